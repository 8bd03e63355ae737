// The PDF page tool's inputs: poppler's bbox-layout XHTML, turned into the
// page files that the reader reads, and pdfinfo's output, turned into the
// info lines that the reader parses.
//
// The first input byte picks the input: bit 0 set, pdfinfo's output; clear,
// the XHTML (the first page numbered from the second byte).
//
// Checks: no crash, leak or hang on any input; every page file written is
// well-formed XML of the page format that the program's loader reads;
// where pages, lines and words do not nest in themselves (poppler never
// does), every word of every line reaches the page files, in order, whole
// or joined with its neighbours (boxes that touch), never split (with a
// right-to-left letter anywhere: every character, in any order);
// nothing is written outside the output folder; every info line is one
// "Key: value" line.
#include <algorithm>

#include <wx/dir.h>
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "pdfpagetool/BidiText.h"
#include "pdfpagetool/PdfPageTool.h"
#include "xmlload/XmlLoader.h"

namespace {

// Words of word elements in lines in pages; false when one of those
// elements nests in another of its kind.
bool collectWords(const wxXmlNode* pNode, int nInPage, int nInLine, std::vector<wxString>& words)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString strName = pChild->GetName();
        if ((strName == "page" && nInPage) || (strName == "line" && nInLine) || (strName == "word" && nInLine > 1))
            return false;
        if (strName == "word" && nInPage && nInLine) {
            for (const wxXmlNode* pGrand = pChild->GetChildren(); pGrand; pGrand = pGrand->GetNext()) {
                if (pGrand->GetType() == wxXML_ELEMENT_NODE)
                    return false;
            }
            const std::vector<wxString> more = qvfuzz::splitWords(pChild->GetNodeContent());
            words.insert(words.end(), more.begin(), more.end());
            continue;
        }
        if (!collectWords(pChild, nInPage + (strName == "page"), nInLine + (strName == "line"), words))
            return false;
    }
    return true;
}

void collectLineWords(const wxXmlNode* pNode, std::vector<wxString>& words)
{
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (pChild->GetName() == "line") {
            const std::vector<wxString> more = qvfuzz::splitWords(pChild->GetNodeContent());
            words.insert(words.end(), more.begin(), more.end());
        } else {
            collectLineWords(pChild, words);
        }
    }
}

// Each written word is a run of the expected words, and the runs use up
// every expected word in order.
bool joinedFrom(const std::vector<wxString>& written, const std::vector<wxString>& expected)
{
    size_t nNext = 0;
    for (const wxString& strWord : written) {
        wxString strRun;
        while (nNext < expected.size() && strRun.length() < strWord.length())
            strRun += expected[nNext++];
        if (strRun != strWord)
            return false;
    }
    return nNext == expected.size();
}

// Right-to-left lines are written in reading order: their words keep
// their characters, not their order.
bool sameCharacters(const std::vector<wxString>& written, const std::vector<wxString>& expected)
{
    auto sorted = [](const std::vector<wxString>& words) {
        std::vector<wxUniChar> chars;
        for (const wxString& strWord : words)
            chars.insert(chars.end(), strWord.begin(), strWord.end());
        std::sort(chars.begin(), chars.end());
        return chars;
    };
    return sorted(written) == sorted(expected);
}

void checkPages(const std::string& xhtml, unsigned int uiFirstPage)
{
    const std::string strDir = qvfuzz::outputDir().utf8_string();
    unsigned int uiPages = 0;
    std::string strError;
    const bool bConverted = CPdfPageTool::convertBboxLayout(xhtml, uiFirstPage, strDir.substr(0, strDir.size() - 1),
                                                            uiPages, strError);
    if (!bConverted) {
        QV_FUZZ_CHECK(!strError.empty(), "a refusal says why");
        return;
    }
    wxArrayString files;
    wxDir::GetAllFiles(qvfuzz::outputDir(), &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN);
    QV_FUZZ_CHECK(files.GetCount() == uiPages, "one file per page and nothing else: " +
                                                   std::to_string(files.GetCount()) + " files, " +
                                                   std::to_string(uiPages) + " pages");
    std::vector<wxString> written;
    for (unsigned int i = 0; i < uiPages; ++i) {
        char szName[64];
        std::snprintf(szName, sizeof szName, CPdfPageTool::kPageFileFormat, uiFirstPage + i);
        CXmlLoader loader;
        wxXmlDocument doc;
        QV_FUZZ_CHECK(loader.loadFile(qvfuzz::outputDir() + szName, doc),
                      std::string(szName) + " is well-formed: " + loader.getErrorMessage().utf8_string());
        QV_FUZZ_CHECK(doc.GetRoot()->GetName() == "pages", "a pages document");
        collectLineWords(doc.GetRoot(), written);
    }
    CXmlLoader loader;
    wxXmlDocument source;
    std::vector<wxString> expected;
    if (loader.loadBytes(xhtml, source) && collectWords(source.GetDocumentNode(), 0, 0, expected)) {
        if (pdfbidi::hasRightToLeft(xhtml))
            QV_FUZZ_CHECK(sameCharacters(written, expected), "every character reaches the page files");
        else
            QV_FUZZ_CHECK(joinedFrom(written, expected), "every word reaches the page files");
    }
}

void checkInfo(const std::string& raw)
{
    const std::string info = CPdfPageTool::normaliseInfo(raw);
    size_t nStart = 0;
    while (nStart < info.size()) {
        size_t nEnd = info.find('\n', nStart);
        QV_FUZZ_CHECK(nEnd != std::string::npos, "every info line ends");
        const std::string line = info.substr(nStart, nEnd - nStart);
        QV_FUZZ_CHECK(line.find('\r') == std::string::npos, "one line: " + line);
        const size_t nColon = line.find(": ");
        QV_FUZZ_CHECK(nColon != std::string::npos && nColon > 0 && nColon + 2 < line.size(),
                      "a key and a value: " + line);
        nStart = nEnd + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    qvfuzz::CInputReader input(pData, nSize);
    const uint8_t byForm = input.byte();
    if (byForm & 1) {
        checkInfo(input.rest());
    } else {
        const unsigned int uiFirstPage = 1 + input.byte();
        checkPages(input.rest(), uiFirstPage);
    }
    qvfuzz::checkSandbox();
    return 0;
}
