/*
 * Reads the text of a Word binary document from its OLE storage. doLoad reads the header of the
 * kWordDocumentStreamName stream and returns success with no text for an nFib at or below
 * kMaxNFibWithoutText. It shows a message and fails when the complex flag is set. Otherwise it
 * tries the piece table in the table stream and, when that cannot be read or fails a check, falls
 * back to the single run of bytes between the header's fcMin and fcMac offsets. Both paths read in
 * chunks of kChunkSize, pass each character through CWordTextFilter, and hand only whole
 * paragraphs to CCharacterParser, so a word or character cut by a chunk's edge waits for its rest.
 */
#include "docmodel_serializer/DOCFileParser.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "docmodel_serializer/OLEStorage.h"
#include "velmodata/TextDecoding.h"
#include "velmodata/UserMessage.h"
#include "velmodata/VelmoColours.h"

namespace {

// Assembles four bytes lowest first with the class's kPower_256_to_* factors; the result is
// unsigned long long, so callers can add to it or compare it with 64-bit sizes.
unsigned long long readUint32(const unsigned char* p)
{
    return p[0] * CDOCFileParser::kPower_256_to_0 + p[1] * CDOCFileParser::kPower_256_to_1 +
           p[2] * CDOCFileParser::kPower_256_to_2 + p[3] * CDOCFileParser::kPower_256_to_3;
}

// Two bytes, lowest first.
unsigned int readUint16(const unsigned char* p) { return p[0] + p[1] * 256u; }

// Turns the filter's verdict into the character to keep: a space for eBlank, a newline for
// eNewline, the character itself otherwise; eDrop never reaches here.
wxUniChar filteredChar(CWordTextFilter::EOutput eOutput, wxUniChar ch)
{
    return eOutput == CWordTextFilter::eBlank     ? wxUniChar(CVelmoChars::kSpaceChar)
           : eOutput == CWordTextFilter::eNewline ? wxUniChar(CVelmoChars::kNewlineChar)
                                                  : ch;
}

// The text of the pieces as it is read: decoded, filtered, and handed on
// a whole paragraph at a time. UTF-16 units wait while they end with the
// first half of a surrogate pair, so a pair that a chunk's or a piece's
// edge cuts stays one character; a half without its partner becomes
// U+FFFD.
class CPieceTextReader {
public:
    explicit CPieceTextReader(CDOCFileParser& parser) : m_parser(parser) {}

    bool addCompressed(const unsigned char* pBytes, size_t nCount)
    {
        // Compressed bytes become 16-bit units through Word's single-byte table, so both kinds of
        // piece share one decoding path.
        for (size_t n = 0; n < nCount; ++n)
            m_units.push_back(static_cast<char16_t>(CDOCFileParser::compressedCharToUnicode(pBytes[n])));
        return decodeUnits(false);
    }
    bool addUtf16(const unsigned char* pBytes, size_t nCount)
    {
        // Units are little-endian byte pairs.
        for (size_t n = 0; n + 1 < nCount; n += 2)
            m_units.push_back(static_cast<char16_t>(pBytes[n] | (pBytes[n + 1] << 8)));
        return decodeUnits(false);
    }
    // Decodes every unit left, including a held-back first half, and hands on the last paragraph
    // even though no newline ends it.
    bool finish() { return decodeUnits(true) && (m_strPending.empty() || splitParagraphs(m_strPending.length())); }

private:
    bool decodeUnits(bool bAll)
    {
        size_t nUnits = m_units.size();
        // A last unit from 0xD800 to 0xDBFF is held back unless finishing; e.g. a chunk ending in
        // 0xD83D keeps it until the next chunk brings the second half.
        if (!bAll && nUnits > 0 && m_units[nUnits - 1] >= 0xD800 && m_units[nUnits - 1] <= 0xDBFF)
            --nUnits;
        if (nUnits == 0)
            return true;
        const size_t nOld = m_strPending.length();
        for (wxUniChar ch : CTextDecoding::decodeUtf16(m_units.data(), nUnits)) {
            const CWordTextFilter::EOutput eOutput = m_filter.take(ch.GetValue());
            if (eOutput != CWordTextFilter::eDrop)
                m_strPending += filteredChar(eOutput, ch);
        }
        // Only the decoded units are removed, so a held-back first half stays at the front for the
        // next call.
        m_units.erase(0, nUnits);
        // Only the new text is searched for the last paragraph mark, so a
        // long paragraph costs linear time.
        size_t nEnd = m_strPending.length();
        while (nEnd > nOld && m_strPending[nEnd - 1] != CVelmoChars::kNewlineChar)
            --nEnd;
        // When the new text holds a newline, everything up to and including the last one is
        // parsed; the rest waits in m_strPending.
        return nEnd == nOld || splitParagraphs(nEnd);
    }
    bool splitParagraphs(size_t nEnd)
    {
        // The text handed over ends in a newline, so the character parser adds no word item after
        // it, and no word is split between two calls.
        CCharacterParser parser(m_parser.getDataManager(), m_strPending.Left(nEnd));
        if (!parser.load())
            return false;
        m_strPending.erase(0, nEnd);
        return true;
    }

    CDOCFileParser& m_parser;
    // Fields and separators are read on decoded characters, so a field's
    // skipped instruction never joins the halves of a broken pair.
    CWordTextFilter m_filter;
    std::u16string m_units;
    wxString m_strPending;
};

}  // namespace

// Field codes are tracked as a stack: a begin opens a field in its instruction part, a separator
// moves the innermost field to its result part, and an end closes it. Instruction characters are
// dropped and result characters kept; e.g. begin, "PAGE", separator, "3", end gives "3".
// m_nInInstruction counts the open fields still in their instruction part.
CWordTextFilter::EOutput CWordTextFilter::take(uint32_t uiCode)
{
    switch (uiCode) {
    case kFieldBegin:
        m_openFields.push_back(true);
        ++m_nInInstruction;
        return eDrop;
    case kFieldSeparator:
        // A separator outside any field, or a second one in the same field, changes nothing.
        if (!m_openFields.empty() && m_openFields.back()) {
            m_openFields.back() = false;
            --m_nInInstruction;
        }
        return eDrop;
    case kFieldEnd:
        // An end with no open field is dropped and changes nothing.
        if (!m_openFields.empty()) {
            if (m_openFields.back())
                --m_nInInstruction;
            m_openFields.pop_back();
        }
        return eDrop;
    default:
        break;
    }
    const bool bLineEnd = uiCode == static_cast<uint32_t>(CVelmoChars::kCarriageReturnChar) ||
                          uiCode == static_cast<uint32_t>(CVelmoChars::kNewlineChar);
    if (m_nInInstruction > 0) {
        // Inside an instruction only a line end, a cell mark or a page break ends the skipping;
        // any other character is dropped.
        if (!bLineEnd && uiCode != kCellMark && uiCode != kPageBreak)
            return eDrop;
        // Damaged nesting: skipping stops at the paragraph's end rather than
        // swallowing the rest of the document.
        m_openFields.clear();
        m_nInInstruction = 0;
    }
    // A cell mark that follows another cell mark gives a newline, a single one gives a blank.
    const bool bAfterCellMark = m_bAfterCellMark;
    m_bAfterCellMark = uiCode == kCellMark;
    if (bLineEnd || uiCode == kLineBreak || uiCode == kPageBreak)
        return eNewline;
    if (uiCode == kCellMark)
        return bAfterCellMark ? eNewline : eBlank;
    if (uiCode == kTab)
        return eBlank;
    // Remaining control characters below 32 are dropped; everything else is kept as it is.
    return uiCode < 32 ? eDrop : eKeep;
}

CDOCFileParser::CDOCFileParser(CDataManager* pDataManager, const wxString& strPath)
    : CFileParser(strPath), CDataManagerSerializerBase(pDataManager)
{
}

bool CDOCFileParser::doPreLoad()
{
    if (!m_pDataManager || !CFileParser::doPreLoad())
        return false;
    // The model's file name gets the DOC extension whatever the file's own extension.
    wxFileName documentName(m_fileName);
    documentName.SetExt(kDOCExtension);
    m_pDataManager->setFileName(documentName);
    // doLoad opens the file itself through COLEStorage, so the stream the base class opened is
    // closed here.
    closeInputStream();
    return true;
}

bool CDOCFileParser::doLoad()
{
    if (!m_pDataManager)
        return false;
    COLEStorage storage;
    if (!storage.open(m_fileName.GetFullPath())) {
        wxLogError("%s", kStorageErrorMessage);
        return false;
    }
    std::unique_ptr<COLEStream> pStream = storage.openStream(kWordDocumentStreamName);
    if (!pStream) {
        wxLogError("%s", kStreamErrorMessage);
        return false;
    }
    // A stream too short for the fields we read is damaged; the rest of the
    // header is zero-filled.
    unsigned char header[kHeaderSize] = {};
    // The buffer starts zero-filled, so fields beyond a short read are zero.
    const size_t nHeader = pStream->read(header, kHeaderSize);
    // At least the four bytes at kFcMacOffset must have been read.
    if (nHeader < kFcMacOffset + 4) {
        wxLogError("%s", kStreamErrorMessage);
        return false;
    }
    const unsigned int uiNFib = header[kNFibOffset] + header[kNFibOffset + 1] * 256u;
    if (uiNFib <= kMaxNFibWithoutText)
        return true;
    // The complex path only shows a message and fails, so the piece table is never tried for these
    // files.
    if (header[kFlagsOffset] & kComplexFlag)
        return parseComplexFile(header, *pStream);
    std::vector<CWordPiece> pieces;
    // Any failure in finding or checking the piece table falls back to the fcMin..fcMac run; a
    // failure while parsing its text does not.
    if (readPieceTable(storage, *pStream, pieces))
        return parsePieces(pieces, *pStream);
    return parseNonComplexFile(header, *pStream);
}

bool CDOCFileParser::doPostLoad()
{
    return CFileParser::doPostLoad() && m_pDataManager && m_pDataManager->generateVirtualPages();
}

wxString CDOCFileParser::getComplexFileMessage()
{
    return wxString("This document has been detected as a 'complex' MSWord \n") +
           "document.  MSWord files in this format are currently \n" + "not supported. \n" + "\n" +
           "Workaround: Open this document in MSWord and save \n" +
           "to a new file name.  By doing this, the file should \n" +
           "be saved in a 'non-complex' format, which is supported.\n" + "After this, try re-opening the new file.\n";
}

bool CDOCFileParser::parseComplexFile(const unsigned char*, COLEStream&)
{
    CUserMessageSeam::show(getComplexFileMessage(), kInvalidFormatCaption, wxOK | wxICON_INFORMATION);
    return false;
}

bool CDOCFileParser::parseNonComplexFile(const unsigned char* pHeader, COLEStream& stream)
{
    // fcMin and fcMac are unsigned 32-bit values held as signed 64-bit, so their difference cannot
    // wrap; fcMac at or below fcMin gives an empty, successful load.
    const long long llMin = static_cast<long long>(readUint32(pHeader + kFcMinOffset));
    const long long llMac = static_cast<long long>(readUint32(pHeader + kFcMacOffset));
    const long long llLength = llMac - llMin;
    if (llLength <= 0)
        return true;
    if (!stream.seek(static_cast<uint64_t>(llMin))) {
        // The text would start past the stream's end: nothing to read.
        return true;
    }
    std::vector<unsigned char> input(kChunkSize);
    // The stream is read in chunks, but only whole paragraphs are decoded
    // and split: a word or a character that a chunk's end cuts waits for
    // the rest of it. Only the new bytes are searched for the last
    // paragraph mark, so a long paragraph costs linear time.
    std::string pending;
    CWordTextFilter filter;
    long long llRead = 0;
    while (llRead < llLength) {
        // Each read asks for at most kChunkSize bytes and never more than remain of the text's
        // length.
        const size_t nWant = static_cast<size_t>(std::min<long long>(llLength - llRead, kChunkSize));
        const size_t nGot = stream.read(input.data(), nWant);
        // A stream shorter than fcMac ends the reading; what was collected is still parsed below.
        if (nGot == 0)
            break;
        const size_t nOld = pending.size();
        appendFiltered(filter, input.data(), nGot, pending);
        size_t nEnd = pending.size();
        // E.g. pending "ab\ncd" with nOld 0 stops nEnd at 3, so "ab\n" is parsed and "cd" waits
        // for the next chunk.
        while (nEnd > nOld && pending[nEnd - 1] != CVelmoChars::kNewlineChar)
            --nEnd;
        if (nEnd > nOld) {
            if (!parseText(pending.data(), nEnd))
                return false;
            pending.erase(0, nEnd);
        }
        llRead += static_cast<long long>(nGot);
    }
    // The tail after the last newline is parsed at the end.
    return pending.empty() || parseText(pending.data(), pending.size());
}

bool CDOCFileParser::parseText(const char* pText, size_t nLength)
{
    // Each call decodes its bytes separately; the calls are cut only after a newline byte.
    CCharacterParser parser(m_pDataManager, CTextDecoding::decodeBytes(pText, nLength));
    return parser.load();
}

void CDOCFileParser::appendFiltered(CWordTextFilter& filter, const unsigned char* pInput, size_t nInput,
                                    std::string& output)
{
    for (size_t n = 0; n < nInput; ++n) {
        // Every byte goes to the filter as a code of its own, so bytes of 128 and above are kept
        // as they are and only decoded later in parseText.
        switch (filter.take(pInput[n])) {
        case CWordTextFilter::eKeep:
            output += static_cast<char>(pInput[n]);
            break;
        case CWordTextFilter::eBlank:
            output += CVelmoChars::kSpaceChar;
            break;
        case CWordTextFilter::eNewline:
            output += CVelmoChars::kNewlineChar;
            break;
        case CWordTextFilter::eDrop:
            break;
        }
    }
}

wchar_t CDOCFileParser::compressedCharToUnicode(unsigned char byte)
{
    // Word's table is Windows-1252's but for these three, which it keeps
    // as their own values (it writes the euro sign, Ž and ž in UTF-16).
    if (byte == 0x80 || byte == 0x8E || byte == 0x9E)
        return byte;
    return CTextDecoding::windows1252ToUnicode(byte);
}

bool CDOCFileParser::findPieceTable(const unsigned char* pFib, CWordPieceTableLocation& location)
{
    // The FIB must have the expected csw and cslw counts and enough fcLcb entries, and must not be
    // marked encrypted; otherwise the caller falls back.
    if (readUint16(pFib + kCswOffset) != kCsw || readUint16(pFib + kCslwOffset) != kCslw ||
        readUint16(pFib + kCbRgFcLcbOffset) < kMinCbRgFcLcb || (pFib[kFlags2Offset] & kEncryptedFlag))
        return false;
    // The flag picks which of the two table streams holds the clx.
    location.m_pszTableStream = (pFib[kFlags2Offset] & kWhichTableFlag) ? kTable1StreamName : kTable0StreamName;
    location.m_uiFcClx = static_cast<uint32_t>(readUint32(pFib + kFcClxOffset));
    location.m_uiLcbClx = static_cast<uint32_t>(readUint32(pFib + kLcbClxOffset));
    location.m_uiCcpText = static_cast<uint32_t>(readUint32(pFib + kCcpTextOffset));
    // ccpText is signed: a negative one is damage, not a long text.
    return location.m_uiLcbClx > 0 && location.m_uiCcpText > 0 && location.m_uiCcpText <= 0x7FFFFFFFu;
}

bool CDOCFileParser::readPieceTable(COLEStorage& storage, COLEStream& wordStream, std::vector<CWordPiece>& pieces)
{
    unsigned char fib[kPieceTableFibSize] = {};
    CWordPieceTableLocation location;
    // The seek to 0 is needed because reading the header has already moved the stream.
    if (!wordStream.seek(0) || wordStream.read(fib, kPieceTableFibSize) != kPieceTableFibSize ||
        !findPieceTable(fib, location))
        return false;
    std::unique_ptr<COLEStream> pTable = storage.openStream(location.m_pszTableStream);
    // The sum is taken in 64 bits, so a large fcClx and lcbClx cannot wrap to pass the size check.
    if (!pTable || uint64_t(location.m_uiFcClx) + location.m_uiLcbClx > pTable->size() ||
        !pTable->seek(location.m_uiFcClx))
        return false;
    std::vector<unsigned char> clx(location.m_uiLcbClx);
    if (pTable->read(clx.data(), clx.size()) != clx.size())
        return false;
    return parseClx(clx.data(), clx.size(), location.m_uiCcpText, wordStream.size(), pieces);
}

bool CDOCFileParser::parseClx(const unsigned char* pClx, size_t nClx, uint32_t uiCcpText, uint64_t uiStreamSize,
                              std::vector<CWordPiece>& pieces)
{
    pieces.clear();
    size_t nPos = 0;
    // Prc blocks before the piece table are skipped: one type byte, a signed 16-bit size, then
    // that many bytes; e.g. a size of 10 moves nPos on by 13.
    while (nPos < nClx && pClx[nPos] == kClxPrc) {
        if (nClx - nPos < 3)
            return false;
        const int16_t iCount = static_cast<int16_t>(readUint16(pClx + nPos + 1));
        if (iCount < 0 || static_cast<size_t>(iCount) > nClx - nPos - 3)
            return false;
        nPos += 3 + static_cast<size_t>(iCount);
    }
    if (nClx - nPos < 5 || pClx[nPos] != kClxPcdt)
        return false;
    // The piece table: n + 1 character positions, then n descriptors.
    const uint64_t uiLcb = readUint32(pClx + nPos + 1);
    const size_t nEntry = 4 + kPcdSize;
    // lcb must be 4 plus a whole number of entries, each a 4-byte position and a descriptor; e.g.
    // two pieces need 4 + 2 * nEntry.
    if (uiLcb > nClx - nPos - 5 || uiLcb < 4 + nEntry || (uiLcb - 4) % nEntry != 0)
        return false;
    const unsigned char* pCps = pClx + nPos + 5;
    const size_t nPieces = static_cast<size_t>((uiLcb - 4) / nEntry);
    const unsigned char* pPcds = pCps + 4 * (nPieces + 1);
    // The first character position must be 0.
    if (readUint32(pCps) != 0)
        return false;
    uint64_t uiCovered = 0;
    uint64_t uiBytes = 0;
    // Reading stops once ccpText characters are covered; any later pieces are ignored.
    for (size_t n = 0; n < nPieces && uiCovered < uiCcpText; ++n) {
        const uint64_t uiStart = readUint32(pCps + 4 * n);
        const uint64_t uiEnd = readUint32(pCps + 4 * (n + 1));
        // Character positions must strictly increase.
        if (uiEnd <= uiStart)
            return false;
        // The second bit from the top says 8-bit; the top one means nothing.
        const uint32_t uiFc = static_cast<uint32_t>(readUint32(pPcds + kPcdSize * n + 2));
        CWordPiece piece;
        piece.m_bCompressed = (uiFc & kFcCompressedFlag) != 0;
        // For a compressed piece the masked value is halved to give the byte offset.
        piece.m_uiOffset = piece.m_bCompressed ? (uiFc & kFcMask) / 2 : (uiFc & kFcMask);
        // The last piece is cut at ccpText; e.g. ccpText 100 and a piece from 90 to 120 give a
        // count of 10.
        uiCovered = std::min<uint64_t>(uiEnd, uiCcpText);
        piece.m_uiCount = static_cast<uint32_t>(uiCovered - uiStart);
        // Pieces that name more text than the stream holds would make the
        // work grow beyond the file's size.
        uiBytes += piece.byteCount();
        // Each piece must lie inside the stream, and all pieces together may not name more bytes
        // than the stream holds.
        if (piece.m_uiOffset + piece.byteCount() > uiStreamSize || uiBytes > uiStreamSize)
            return false;
        pieces.push_back(piece);
    }
    // Pieces that end before ccpText make the table fail, and the caller falls back.
    return uiCovered == uiCcpText;
}

bool CDOCFileParser::parsePieces(const std::vector<CWordPiece>& pieces, COLEStream& stream)
{
    CPieceTextReader reader(*this);
    std::vector<unsigned char> input(kChunkSize);
    for (const CWordPiece& piece : pieces) {
        // A piece that starts past the stream's end stops the reading; the text read so far is
        // still finished below.
        if (!stream.seek(piece.m_uiOffset))
            break;
        uint64_t uiRead = 0;
        bool bEnded = false;
        while (uiRead < piece.byteCount()) {
            const size_t nWant = static_cast<size_t>(std::min<uint64_t>(piece.byteCount() - uiRead, kChunkSize));
            const size_t nGot = stream.read(input.data(), nWant);
            // A short read of zero bytes ends the whole read, not just this piece.
            if (nGot == 0) {
                bEnded = true;
                break;
            }
            if (!(piece.m_bCompressed ? reader.addCompressed(input.data(), nGot) : reader.addUtf16(input.data(), nGot)))
                return false;
            uiRead += nGot;
        }
        if (bEnded)
            break;
    }
    // Hands on whatever text is still waiting, even when the reading stopped early.
    return reader.finish();
}
