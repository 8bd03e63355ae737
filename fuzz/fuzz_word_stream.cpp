// The Word 97 import: the text range that the file information block at
// the start of the "WordDocument" stream names, read from the compound
// file in chunks.
//
// The first input byte picks the form: bit 0 set, the rest is the file as
// it is; clear, the rest is the WordDocument stream, written here into a
// compound file so that the fuzzer reaches the import's own reading.
//
// Checks: no crash, leak or read outside the stream on any file; in the
// second form, every word of the text range (control bytes dropped, CR
// and LF line ends, each line decoded on its own) reaches the model, in
// order, however the chunks fall; nothing is written outside the working
// folder.
#include <gsf/gsf.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/DOCFileParser.h"
#include "velmodata/TextDecoding.h"

namespace {

bool writeCompoundFile(const wxString& strPath, const std::string& bytes)
{
    GError* pError = nullptr;
    GsfOutput* pFile = gsf_output_stdio_new(strPath.fn_str(), &pError);
    if (!pFile) {
        if (pError)
            g_error_free(pError);
        return false;
    }
    GsfOutfile* pStorage = gsf_outfile_msole_new(pFile);
    GsfOutput* pStream = gsf_outfile_new_child(pStorage, CDOCFileParser::kWordDocumentStreamName, FALSE);
    bool bOk = gsf_output_write(pStream, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
    bOk = gsf_output_close(pStream) && bOk;
    g_object_unref(pStream);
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
    std::string text;
    for (unsigned long ul = ulMin; ul < ulMac; ++ul) {
        const unsigned char byte = static_cast<unsigned char>(stream[ul]);
        if (byte == '\r' || byte == '\n')
            text += '\n';
        else if (byte >= 32)
            text += static_cast<char>(byte);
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
    const std::string bytes(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    wxString strPath = qvfuzz::inputDir() + "document.doc";
    if (bRaw) {
        qvfuzz::writeInput(bytes.data(), bytes.size(), "document.doc");
    } else if (!writeCompoundFile(strPath, bytes)) {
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
        const std::vector<wxString> expected = expectedWords(bytes);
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
