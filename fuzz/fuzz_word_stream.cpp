// The Word 97 import: the main text through the piece table that the
// file information block at the start of the "WordDocument" stream names,
// or, without a table that can be trusted, the text range that the block
// names; read from the compound file in chunks.
//
// The first input byte picks the form: bit 0 set, the rest is the file as
// it is; clear, the rest is written here into a compound file so that the
// fuzzer reaches the import's own reading: with bit 1 clear, the rest is
// the WordDocument stream; set, 4 bytes (little-endian) give the length
// of the WordDocument stream that follows, and what is left is the table
// stream, named "1Table" when bit 2 is set, else "0Table".
//
// Checks: no crash, leak or read outside the stream on any file; in the
// compound forms, every word of the text reaches the model, in order,
// however the chunks and pieces fall: where the table is whole (its CLX
// inside its stream, pieces in order from 0, covering ccpText, inside the
// WordDocument stream and together no longer than it), the pieces'
// text read at once (8-bit by Word's table, UTF-16LE); otherwise the text
// range (each line decoded on its own); either way with Word's marks read
// here on their own (wordReading): a field as its result, with damaged
// nesting ended at a paragraph's end; tabs, cell marks, line, page and
// paragraph breaks as separators; other control characters dropped.
// Nothing is written outside the working folder.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include <gsf/gsf.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/DOCFileParser.h"
#include "velmodata/TextDecoding.h"

namespace {

// The WordDocument stream and, unless pszTable is NULL, a table stream.
bool writeCompoundFile(const wxString& strPath, const std::string& bytes, const char* pszTable,
                       const std::string& table)
{
    GError* pError = nullptr;
    GsfOutput* pFile = gsf_output_stdio_new(strPath.fn_str(), &pError);
    if (!pFile) {
        if (pError)
            g_error_free(pError);
        return false;
    }
    GsfOutfile* pStorage = gsf_outfile_msole_new(pFile);
    bool bOk = true;
    for (const char* pszName : {CDOCFileParser::kWordDocumentStreamName, pszTable}) {
        if (!pszName)
            continue;
        const std::string& content = pszName == pszTable ? table : bytes;
        GsfOutput* pStream = gsf_outfile_new_child(pStorage, pszName, FALSE);
        bOk = gsf_output_write(pStream, content.size(), reinterpret_cast<const guint8*>(content.data())) && bOk;
        bOk = gsf_output_close(pStream) && bOk;
        g_object_unref(pStream);
    }
    bOk = gsf_output_close(GSF_OUTPUT(pStorage)) && bOk;
    g_object_unref(pStorage);
    g_object_unref(pFile);
    return bOk;
}

unsigned long readUint32(const std::string& bytes, size_t nOffset)
{
    unsigned long ul = 0;
    for (int i = 3; i >= 0; --i)
        ul = ul * 256 + static_cast<unsigned char>(bytes[nOffset + i]);
    return ul;
}

unsigned int readUint16(const std::string& bytes, size_t nOffset)
{
    return static_cast<unsigned char>(bytes[nOffset]) + static_cast<unsigned char>(bytes[nOffset + 1]) * 256u;
}

// Word's 8-bit piece characters: Latin-1 but for these.
wchar_t fromCompressed(unsigned char byte)
{
    static const std::pair<unsigned char, wchar_t> kMapped[] = {
        {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021},
        {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x91, 0x2018},
        {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014},
        {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9F, 0x0178}};
    for (const auto& mapped : kMapped) {
        if (mapped.first == byte)
            return mapped.second;
    }
    return byte;
}

// The main text through the piece table, read at once; false where the
// table is not whole, and the import reads the text range instead.
bool pieceText(const std::string& stream, const char* pszTable, const std::string& table, wxString& strText)
{
    // An nFib that reads no text reads no table either.
    if (!pszTable || stream.size() < CDOCFileParser::kPieceTableFibSize ||
        readUint16(stream, 2) <= CDOCFileParser::kMaxNFibWithoutText || readUint16(stream, 32) != 14 ||
        readUint16(stream, 62) != 22 || readUint16(stream, 152) < 34)
        return false;
    const unsigned char flags = static_cast<unsigned char>(stream[11]);
    if ((flags & 0x01) || std::string(pszTable) != ((flags & 0x02) ? "1Table" : "0Table"))
        return false;
    const unsigned long ulCcpText = readUint32(stream, 76);
    const unsigned long ulFcClx = readUint32(stream, 418);
    const unsigned long ulLcbClx = readUint32(stream, 422);
    if (ulCcpText == 0 || ulCcpText > 0x7FFFFFFFul || ulLcbClx == 0 || ulFcClx + ulLcbClx > table.size())
        return false;
    const std::string clx = table.substr(ulFcClx, ulLcbClx);
    size_t nPos = 0;
    while (nPos < clx.size() && clx[nPos] == 1) {
        if (nPos + 3 > clx.size())
            return false;
        const int iCount = static_cast<int16_t>(readUint16(clx, nPos + 1));
        if (iCount < 0 || nPos + 3 + iCount > clx.size())
            return false;
        nPos += 3 + iCount;
    }
    if (nPos + 5 > clx.size() || clx[nPos] != 2)
        return false;
    const unsigned long ulLcb = readUint32(clx, nPos + 1);
    if (ulLcb > clx.size() - nPos - 5 || ulLcb < 16 || (ulLcb - 4) % 12 != 0)
        return false;
    const size_t nPieces = (ulLcb - 4) / 12;
    const size_t nCps = nPos + 5;
    const size_t nPcds = nCps + 4 * (nPieces + 1);
    if (readUint32(clx, nCps) != 0)
        return false;
    std::u16string units;
    unsigned long ulCovered = 0;
    unsigned long long ullBytes = 0;
    for (size_t n = 0; n < nPieces && ulCovered < ulCcpText; ++n) {
        const unsigned long ulStart = readUint32(clx, nCps + 4 * n);
        const unsigned long ulEnd = readUint32(clx, nCps + 4 * (n + 1));
        if (ulEnd <= ulStart)
            return false;
        const unsigned long ulFc = readUint32(clx, nPcds + 8 * n + 2);
        const bool bCompressed = ulFc & 0x40000000ul;
        const unsigned long long ullAt = bCompressed ? (ulFc & 0x3FFFFFFFul) / 2 : (ulFc & 0x3FFFFFFFul);
        ulCovered = std::min(ulEnd, ulCcpText);
        const unsigned long long ullCount = (ulCovered - ulStart) * (bCompressed ? 1ull : 2ull);
        ullBytes += ullCount;
        if (ullAt + ullCount > stream.size() || ullBytes > stream.size())
            return false;
        for (unsigned long long ull = 0; ull < ullCount; ull += bCompressed ? 1 : 2)
            units.push_back(bCompressed ? static_cast<char16_t>(fromCompressed(stream[ullAt + ull]))
                                        : static_cast<char16_t>(readUint16(stream, ullAt + ull)));
    }
    if (ulCovered != ulCcpText)
        return false;
    strText = CTextDecoding::decodeUtf16(units.data(), units.size());
    return true;
}

// Word's marks, read in two passes: first which characters are read at
// all, then what each of those becomes. Field marks are never read, nor
// what lies in the instruction of any open field, unless it is a
// paragraph's end (CR, LF, cell mark 7, page break 12): that shows the
// nesting damaged, and every open field is forgotten. Of what is read, CR,
// LF, 11 and 12 end a line, a tab a word; a cell mark ends a word, or a
// line (a row) right after another cell mark that was read; other control
// characters vanish. Codes map to a blank (' '), a line end ('\n'), or
// themselves; 0 marks one that vanishes.
std::vector<uint32_t> wordReading(const std::vector<uint32_t>& codes)
{
    std::vector<uint32_t> read;
    std::vector<char> inInstruction;  // per open field, innermost last
    size_t nHiding = 0;
    for (uint32_t uiCode : codes) {
        switch (uiCode) {
        case 0x13:
            inInstruction.push_back(1);
            ++nHiding;
            continue;
        case 0x14:
            if (!inInstruction.empty() && inInstruction.back()) {
                inInstruction.back() = 0;
                --nHiding;
            }
            continue;
        case 0x15:
            if (!inInstruction.empty()) {
                nHiding -= inInstruction.back();
                inInstruction.pop_back();
            }
            continue;
        default:
            break;
        }
        const bool bParagraphEnd = uiCode == '\r' || uiCode == '\n' || uiCode == 7 || uiCode == 12;
        if (nHiding > 0 && !bParagraphEnd)
            continue;
        if (nHiding > 0) {
            inInstruction.clear();
            nHiding = 0;
        }
        read.push_back(uiCode);
    }
    std::vector<uint32_t> out(read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const uint32_t uiCode = read[i];
        if (uiCode == 7)
            out[i] = i > 0 && read[i - 1] == 7 ? '\n' : ' ';
        else if (uiCode == '\r' || uiCode == '\n' || uiCode == 11 || uiCode == 12)
            out[i] = '\n';
        else if (uiCode == 9)
            out[i] = ' ';
        else
            out[i] = uiCode < 32 ? 0 : uiCode;
    }
    return out;
}

// The words of the main text, whose pieces are decoded first, then read.
std::vector<wxString> pieceWords(const wxString& strText)
{
    std::vector<uint32_t> codes;
    for (wxUniChar ch : strText)
        codes.push_back(ch.GetValue());
    wxString strRead;
    for (uint32_t uiCode : wordReading(codes)) {
        if (uiCode != 0)
            strRead += wxUniChar(uiCode);
    }
    return qvfuzz::splitWords(qvfuzz::blankedForWords(strRead));
}

// The words the stream's text range holds.
std::vector<wxString> expectedWords(const std::string& stream)
{
    if (stream.size() < CDOCFileParser::kHeaderSize)
        return {};
    const unsigned int uiNFib = static_cast<unsigned char>(stream[2]) + static_cast<unsigned char>(stream[3]) * 256u;
    if (uiNFib <= CDOCFileParser::kMaxNFibWithoutText)
        return {};
    const unsigned long ulMin = readUint32(stream, CDOCFileParser::kFcMinOffset);
    const unsigned long ulMac = std::min<unsigned long>(readUint32(stream, CDOCFileParser::kFcMacOffset), stream.size());
    std::vector<uint32_t> codes;
    for (unsigned long ul = ulMin; ul < ulMac; ++ul)
        codes.push_back(static_cast<unsigned char>(stream[ul]));
    std::string text;
    for (uint32_t uiCode : wordReading(codes)) {
        if (uiCode != 0)
            text += static_cast<char>(uiCode);
    }
    // Paragraphs decoded one by one; no byte-order mark means anything here.
    std::vector<wxString> words;
    size_t nStart = 0;
    while (nStart <= text.size()) {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = text.size();
        const std::vector<wxString> more = qvfuzz::splitWords(
            qvfuzz::blankedForWords(CTextDecoding::decodeBytes(text.data() + nStart, nEnd - nStart)));
        words.insert(words.end(), more.begin(), more.end());
        nStart = nEnd + 1;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    gsf_init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0)
        return 0;
    const bool bRaw = pData[0] & 1;
    std::string bytes(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    const char* pszTable = nullptr;
    std::string table;
    if (!bRaw && (pData[0] & 2)) {
        pszTable = (pData[0] & 4) ? "1Table" : "0Table";
        const size_t nLength = bytes.size() < 4 ? 0 : std::min<size_t>(readUint32(bytes, 0), bytes.size() - 4);
        table = bytes.size() < 4 ? std::string() : bytes.substr(4 + nLength);
        bytes = bytes.size() < 4 ? std::string() : bytes.substr(4, nLength);
    }
    wxString strPath = qvfuzz::inputDir() + "document.doc";
    if (bRaw) {
        qvfuzz::writeInput(bytes.data(), bytes.size(), "document.doc");
    } else if (!writeCompoundFile(strPath, bytes, pszTable, table)) {
        qvfuzz::fail("the compound file is written", strPath.utf8_string());
    }
    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    bool bLoaded;
    {
        CDOCFileParser parser(&dm, strPath);
        bLoaded = parser.load();
    }
    const bool bComplex = bytes.size() > CDOCFileParser::kFlagsOffset &&
                          (bytes[CDOCFileParser::kFlagsOffset] & CDOCFileParser::kComplexFlag);
    if (!bRaw && !bComplex && bytes.size() >= CDOCFileParser::kHeaderSize) {
        QV_FUZZ_CHECK(bLoaded, "a compound file with a WordDocument stream loads");
        wxString strPieceText;
        const std::vector<wxString> expected =
            pieceText(bytes, pszTable, table, strPieceText) ? pieceWords(strPieceText) : expectedWords(bytes);
        const std::vector<wxString> words = qvfuzz::modelWords(dm);
        for (size_t i = 0; i < words.size() && i < expected.size(); ++i)
            QV_FUZZ_CHECK(words[i] == expected[i], "word " + std::to_string(i) + ": " + qvfuzz::show(words[i]) +
                                                       " instead of " + qvfuzz::show(expected[i]));
        QV_FUZZ_CHECK(words.size() == expected.size(),
                      std::to_string(words.size()) + " words instead of " + std::to_string(expected.size()));
    }
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
