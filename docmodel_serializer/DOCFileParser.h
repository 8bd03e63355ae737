// Reads the text of a Word 97 document (extension "doc", an OLE compound
// file) straight from its "WordDocument" stream: the file information
// block (FIB) at the stream's start gives the text's range [fcMin, fcMac);
// the bytes in it are read in chunks of at most 4096, control bytes other
// than paragraph marks dropped (CR and LF become LF), and each whole
// paragraph decoded (UTF-8 where valid, otherwise Windows-1252) and split
// into words: a word or a character that a chunk's end cuts is never cut
// in the document. A file
// saved in the "complex" (fast-saved) form is refused with an explanation.
// The document is cut into virtual pages afterwards.
//
// A damaged file never makes the import read outside the stream: a range
// that ends past the stream stops at its end, one that ends before it
// starts reads nothing, and a read that yields no bytes ends the loop with
// the text read so far kept.
#pragma once

#include <cstddef>
#include <wx/string.h>

#include "docmodel_serializer/DataManagerSerializerBase.h"
#include "serializer/ParserBase.h"

class CDataManager;
class COLEStream;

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
    // Decodes and splits whole paragraphs of cleaned bytes.
    bool parseText(const char* pText, size_t nLength);

    // Copies the bytes, CR and LF as LF, other bytes below 32 dropped;
    // ends the output with a NUL (pOutput holds nInput + 1 bytes).
    // nOutput receives the count without the NUL. True.
    static bool removeUnsupportedChars(const unsigned char* pInput, size_t nInput, char* pOutput, size_t& nOutput);

    // The complex-file explanation, as shown.
    static wxString getComplexFileMessage();
};
