// The page files of the PDF import (<pages><page><flow><block><line>),
// measured and read into the model with their lines joined where they
// were wrapped and hyphenated words put together.
//
// Checks: no crash, leak or hang on any page file; every item the reader
// appends is a word, space, newline or page marker, and words are never
// empty; the characters of the words, hyphens aside, are those of the
// lines' text, in order, when the page holds only lines in blocks in flows
// of plain text; nothing is written anywhere.
#include <wx/xml/xml.h>

#include "FuzzSupport.h"
#include "TextExpectations.h"
#include "docmodel/DataManager.h"
#include "docmodel_serializer/XpdfPagesXMLParser.h"
#include "xmlload/XmlLoader.h"

namespace {

wxString withoutBlanksAndHyphens(const wxString& strText)
{
    wxString strOut;
    for (wxChar ch : strText) {
        if (ch != '-' && !(ch == ' ' || (ch >= 0 && ch < 32) || ch == 160))
            strOut.append(1, ch);
    }
    return strOut;
}

// The text of a simple page file: pages/page/flow/block/line with text
// only; false for anything else.
bool simpleText(const wxXmlNode* pNode, int nLevel, wxString& strText)
{
    static const char* const kLevels[] = {"pages", "page", "flow", "block", "line"};
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_TEXT_NODE) {
            if (nLevel == 5)
                strText += pChild->GetContent() + " ";
            else if (!pChild->GetContent().Strip(wxString::both).empty())
                return false;
            continue;
        }
        if (pChild->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (nLevel == 1 && pChild->GetName() == "version")
            continue;
        if (nLevel >= 5 || pChild->GetName() != kLevels[nLevel] || !simpleText(pChild, nLevel + 1, strText))
            return false;
    }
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
            QV_FUZZ_CHECK(withoutBlanksAndHyphens(strWords) == withoutBlanksAndHyphens(strText),
                          "the lines' text reaches the model: " + qvfuzz::show(strWords) + " from " +
                              qvfuzz::show(strText));
    }
    qvfuzz::resetModel();
    qvfuzz::checkSandbox();
    return 0;
}
