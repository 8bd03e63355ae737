// The page files of the PDF import (<pages><page><flow><block><line>),
// measured and read into the model with their lines joined where they
// were wrapped and hyphenated words put together.
//
// Checks: no crash, leak or hang on any page file; every item the reader
// appends is a word, space, newline or page marker, and words are never
// empty; the characters of the words are those of the lines' text, in
// order, when the page holds only lines in blocks in flows of plain text,
// less the hyphen of each word broken at a line's end whose next line in
// the same block goes on with it (never across blocks); nothing is
// written anywhere.
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/XpdfPagesXMLParser.h"
#include "xmlload/XmlLoader.h"

namespace {

wxString withoutBlanks(const wxString& strText)
{
    wxString strOut;
    for (wxChar ch : strText) {
        if (!(ch == ' ' || (ch >= 0 && ch < 32) || ch == 160))
            strOut.append(1, ch);
    }
    return strOut;
}

bool isBlankOrTab(wxChar ch) { return ch == ' ' || ch == '\t'; }

// A block's lines (the text nodes of each) as they must read: where a
// line's last text ends in a hyphen after a word and the block's next
// line has text, the word loses its hyphen and goes on at that line's
// first text (whose leading blanks go).
void appendBlockText(const std::vector<std::vector<wxString>>& lines, wxString& strText)
{
    wxString strBroken;
    for (size_t nLine = 0; nLine < lines.size(); ++nLine) {
        const bool bNextHasText = nLine + 1 < lines.size() && !lines[nLine + 1].empty();
        for (size_t nText = 0; nText < lines[nLine].size(); ++nText) {
            wxString strPart = lines[nLine][nText];
            if (!strBroken.empty()) {
                size_t nStart = 0;
                while (nStart < strPart.length() && isBlankOrTab(strPart[nStart]))
                    ++nStart;
                strPart = strBroken + strPart.Mid(nStart);
                strBroken.clear();
            }
            if (nText + 1 == lines[nLine].size() && bNextHasText && !strPart.empty() && strPart.Last() == '-') {
                size_t nWord = strPart.length() - 1;
                while (nWord > 0 && !isBlankOrTab(strPart[nWord - 1]))
                    --nWord;
                if (nWord + 1 < strPart.length()) {
                    strBroken = strPart.Mid(nWord, strPart.length() - nWord - 1);
                    strPart.Truncate(nWord);
                }
            }
            strText += strPart + " ";
        }
    }
}

// The text of a simple page file: pages/page/flow/block/line with text
// only; false for anything else.
bool simpleText(const wxXmlNode* pNode, int nLevel, wxString& strText)
{
    static const char* const kLevels[] = {"pages", "page", "flow", "block", "line"};
    std::vector<std::vector<wxString>> lines;  // of a block
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_TEXT_NODE) {
            if (nLevel != 5 && !pChild->GetContent().Strip(wxString::both).empty())
                return false;
            continue;
        }
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (nLevel == 1 && pChild->GetName() == "version")
            continue;
        if (nLevel >= 5 || pChild->GetName() != kLevels[nLevel])
            return false;
        if (nLevel == 4) {
            lines.emplace_back();
            for (const wxXmlNode* pText = pChild->GetChildren(); pText; pText = pText->GetNext()) {
                if (pText->GetType() == wxXML_ELEMENT_NODE)
                    return false;
                if (pText->GetType() == wxXML_TEXT_NODE && !pText->GetContent().empty())
                    lines.back().push_back(pText->GetContent());
            }
        } else if (!simpleText(pChild, nLevel + 1, strText)) {
            return false;
        }
    }
    appendBlockText(lines, strText);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qvfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    qvfuzz::resetModel();
    CDataManager& dm = qvfuzz::model();
    bool bLoaded;
    {
        CXpdfPagesXMLParser parser(&dm, qvfuzz::writeInput(pData, nSize, "page_1.xml"));
        bLoaded = parser.load();
    }
    wxString strWords;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const eDataInfoType eType = pNode->GetData()->getDataInfoType();
        QV_FUZZ_CHECK(eType == eDITWord || eType == eDITSpace || eType == eDITNewline || eType == eDITPageInfoRef,
                      "words, spaces, newlines and page markers only");
        if (eType == eDITWord) {
            const wxString& strWord = static_cast<const CDITWord*>(pNode->GetData())->getWord();
            QV_FUZZ_CHECK(!strWord.empty(), "no empty word");
            strWords += strWord;
        }
    }
    if (bLoaded) {
        CXmlLoader loader;
        wxXmlDocument doc;
        wxString strText;
        if (loader.loadBytes(reinterpret_cast<const char*>(pData), nSize, doc) && doc.GetRoot() &&
            doc.GetRoot()->GetName() == "pages" && simpleText(doc.GetRoot(), 1, strText))
            QV_FUZZ_CHECK(withoutBlanks(strWords) == withoutBlanks(strText),
                          "the lines' text reaches the model: " + qvfuzz::show(strWords) + " from " +
                              qvfuzz::show(strText));
    }
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
