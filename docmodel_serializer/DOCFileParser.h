// Reads the text of a Word 97 document (extension "doc", an OLE compound
// file) from its "WordDocument" stream. A file saved in the "complex"
// (fast-saved) form is refused with an explanation. The document is cut
// into virtual pages afterwards.
//
// The text is read through the piece table where the file has one that
// can be trusted: the FIB (file information block) at the stream's start
// names the table stream ("0Table" or "1Table") and the CLX in it, whose
// pieces each hold a run of the text, 8-bit (Word's Windows-1252 mapping)
// or UTF-16LE; the pieces are read in order up to the main text's length
// (ccpText), so footnotes, headers and the like are not read. Word and
// LibreOffice keep text beyond Latin-1 in UTF-16 pieces.
//
// Without such a table (none, damaged, an older FIB) the bytes of the
// range [fcMin, fcMac) that the FIB gives are read as they are: each whole
// paragraph decoded as UTF-8 where valid, otherwise Windows-1252.
//
// Either way the text is read in chunks of at most 4096 bytes through one
// CWordTextFilter, whose state carries across chunks and pieces: a field
// gives its result only, Word's separators (tab, cell mark, line, page and
// section break) separate words, other control characters are dropped; only
// whole paragraphs are split into words, so a word, a character or a
// field that a chunk's or a piece's end cuts is never cut in the document.
//
// A damaged file never makes the import read outside the stream: a piece
// table whose pieces lie past the stream, overlap, or name more text than
// the stream holds is not used; a range that ends past the stream stops
// at its end, one that ends before it starts reads nothing, and a read
// that yields no bytes ends the loop with the text read so far kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;
class COLEStorage;
class COLEStream;

// One piece of the main text: nCount characters at byte offset uiOffset
// of the WordDocument stream, 8-bit or UTF-16LE.
struct CWordPiece {
    uint64_t m_uiOffset = 0;
    uint32_t m_uiCount = 0;
    bool m_bCompressed = false;

    uint64_t byteCount() const { return m_bCompressed ? m_uiCount : 2ULL * m_uiCount; }
};

// Where a Word 97 (or later) FIB puts the piece table.
struct CWordPieceTableLocation {
    const char* m_pszTableStream = nullptr;
    uint32_t m_uiFcClx = 0;
    uint32_t m_uiLcbClx = 0;
    uint32_t m_uiCcpText = 0;
};

// What Word's marks in the main text make of it, one character at a time
// (8-bit byte or decoded character alike):
// - a field is "begin, instruction, separator, result, end" (0x13, 0x14,
//   0x15); it reads as its result only, one without a separator as nothing.
//   Fields nest: a separator or an end belongs to the innermost open field,
//   one with no open field is ignored. The marks themselves are no text.
// - an instruction never spans a paragraph: a paragraph end (CR, LF, cell
//   mark, page break) met inside one means damaged nesting, so every open
//   field is forgotten there and reading goes on with that mark, not a
//   character of the rest lost.
// - of the characters read, CR, LF, line break (11) and page or section
//   break (12) end a line; a tab ends a word; a cell mark (7) ends a word,
//   and ends a line where it follows a cell mark, as a row's end mark
//   follows its last cell's (an empty cell reads as a row's end too: words
//   still never merge); other control characters vanish.
class CWordTextFilter {
public:
    enum EOutput { eDrop, eKeep, eBlank, eNewline };

    static constexpr uint32_t kCellMark = 0x07;
    static constexpr uint32_t kTab = 0x09;
    static constexpr uint32_t kLineBreak = 0x0B;
    static constexpr uint32_t kPageBreak = 0x0C;
    static constexpr uint32_t kFieldBegin = 0x13;
    static constexpr uint32_t kFieldSeparator = 0x14;
    static constexpr uint32_t kFieldEnd = 0x15;

    // What the next character of the text gives.
    EOutput take(uint32_t uiCode);

private:
    // One flag per open field, innermost last: still in its instruction.
    std::vector<bool> m_openFields;
    size_t m_nInInstruction = 0;
    bool m_bAfterCellMark = false;
};

class CDOCFileParser : public CFileParser, public CDataManagerSerializerBase {
public:
    static constexpr const char* kDOCExtension = "doc";
    static constexpr const char* kWordDocumentStreamName = "WordDocument";
    static constexpr size_t kHeaderSize = 384;
    static constexpr size_t kChunkSize = 4096;
    static constexpr unsigned long long kPower_256_to_0 = 1ULL;
    static constexpr unsigned long long kPower_256_to_1 = 256ULL;
    static constexpr unsigned long long kPower_256_to_2 = 65536ULL;
    static constexpr unsigned long long kPower_256_to_3 = 16777216ULL;
    // FIB fields used.
    static constexpr size_t kNFibOffset = 2;
    static constexpr size_t kFlagsOffset = 10;
    static constexpr unsigned char kComplexFlag = 0x04;
    static constexpr size_t kFcMinOffset = 24;
    static constexpr size_t kFcMacOffset = 28;
    // nFib values up to this hold no text that is read.
    static constexpr unsigned int kMaxNFibWithoutText = 100;
    // FIB fields of Word 97 and later that lead to the piece table: the
    // counts of the FIB's 16-bit and 32-bit field arrays are fixed there,
    // so the fields lie at fixed offsets.
    static constexpr size_t kFlags2Offset = 11;
    static constexpr unsigned char kEncryptedFlag = 0x01;
    static constexpr unsigned char kWhichTableFlag = 0x02;
    static constexpr size_t kCswOffset = 32;
    static constexpr unsigned int kCsw = 14;
    static constexpr size_t kCslwOffset = 62;
    static constexpr unsigned int kCslw = 22;
    static constexpr size_t kCcpTextOffset = 76;
    static constexpr size_t kCbRgFcLcbOffset = 152;
    // fcClx and lcbClx are pair 33 of the offset-and-length array.
    static constexpr unsigned int kMinCbRgFcLcb = 34;
    static constexpr size_t kFcClxOffset = 418;
    static constexpr size_t kLcbClxOffset = 422;
    static constexpr size_t kPieceTableFibSize = 426;
    static constexpr const char* kTable0StreamName = "0Table";
    static constexpr const char* kTable1StreamName = "1Table";
    // CLX entries: property modifiers (skipped), then the piece table.
    static constexpr unsigned char kClxPrc = 0x01;
    static constexpr unsigned char kClxPcdt = 0x02;
    static constexpr size_t kPcdSize = 8;
    static constexpr uint32_t kFcCompressedFlag = 0x40000000;
    static constexpr uint32_t kFcMask = 0x3FFFFFFF;

    static constexpr const char* kStorageErrorMessage =
        "ERROR: Failed to open storage object to file. \n\nPerhaps another application has opened the file \nand "
        "created a lock.";
    static constexpr const char* kStreamErrorMessage =
        "ERROR: Failed to open a stream to the \n       allocated storage object.\n";
    static constexpr const char* kInvalidFormatCaption = "Invalid Format";

    CDOCFileParser(CDataManager* pDataManager, const wxString& strPath);

    // Names the document after the file with the extension "doc" and
    // closes the input stream (the file is read through its storage).
    bool doPreLoad() override;
    bool doLoad() override;
    // Virtual pages of 280 words.
    bool doPostLoad() override;

    // The "Invalid Format" box; false.
    bool parseComplexFile(const unsigned char* pHeader, COLEStream& stream);
    bool parseNonComplexFile(const unsigned char* pHeader, COLEStream& stream);
    // Reads the main text through the pieces, in order; a read that
    // yields no bytes ends it with the text read so far kept.
    bool parsePieces(const std::vector<CWordPiece>& pieces, COLEStream& stream);
    // Decodes and splits whole paragraphs of cleaned bytes.
    bool parseText(const char* pText, size_t nLength);

    // The pieces of the main text, through the FIB at the start of the
    // WordDocument stream and the table stream it names; false where the
    // file has no piece table that can be trusted.
    static bool readPieceTable(COLEStorage& storage, COLEStream& wordStream, std::vector<CWordPiece>& pieces);
    // The piece table's place, from the first kPieceTableFibSize bytes of
    // the stream; false for an older FIB, an encrypted file (its table
    // stream is encrypted too) or an empty main text.
    static bool findPieceTable(const unsigned char* pFib, CWordPieceTableLocation& location);
    // The pieces of the CLX that cover the main text's uiCcpText
    // characters, the last one cut at its end. False for a CLX that does
    // not parse, pieces out of order or overlapping, too few to cover the
    // text, lying past the stream, or naming more bytes than it holds.
    static bool parseClx(const unsigned char* pClx, size_t nClx, uint32_t uiCcpText, uint64_t uiStreamSize,
                         std::vector<CWordPiece>& pieces);
    // Word's mapping of an 8-bit piece's byte.
    static wchar_t compressedCharToUnicode(unsigned char byte);

    // Appends the bytes as the filter reads them: blanks and LFs for the
    // separators, nothing for what it drops.
    static void appendFiltered(CWordTextFilter& filter, const unsigned char* pInput, size_t nInput,
                               std::string& output);

    // The complex-file explanation, as shown.
    static wxString getComplexFileMessage();
};
