/*
 * Writes the active data list as one "data_info_list" element and reads such an element back into
 * it. On writing, createDataAsXML walks the data manager's list and gathers words and spaces into
 * a pending string. That string becomes a "char_data" element whenever a line end, a reference or
 * a style switch comes between, and also at the end. Bold and highlight switches are written where
 * a word's style differs from m_currentStyle. On reading, loadFromXML sends each child to a
 * handler by its name. Text goes through CCharacterParser with the same m_currentStyle, so the
 * switches read before it style its words. Both directions start m_currentStyle from zero, so each
 * switch is relative to the plain style.
 */
#include "docmodel_serializer/DataInfoListXMLSerializer.h"

#include <memory>
#include <wx/xml/xml.h>

#include "docmodel/DataManager.h"
#include "docmodel/PageManager.h"
#include "docmodel_serializer/CharacterParser.h"
#include "velmodata/VelmoColours.h"
#include "velmodata/wxXMLUtils.h"

namespace {

// All the text of an element, however the reader split it into nodes.
wxString textOf(const wxXmlNode* pNode)
{
    // Joins the element's text and CDATA children in order; any other child node adds nothing.
    wxString strText;
    for (const wxXmlNode* pChild = pNode->GetChildren(); pChild; pChild = pChild->GetNext()) {
        if (pChild->GetType() == wxXML_TEXT_NODE || pChild->GetType() == wxXML_CDATA_SECTION_NODE)
            strText += pChild->GetContent();
    }
    return strText;
}

// Appends a new empty element after *ppTail and moves the tail onto it, so siblings stay in order
// without walking the child list; returns the new element.
wxXmlNode* appendEmpty(const char* pszName, wxXmlNode* pParent, wxXmlNode** ppTail)
{
    *ppTail = CwxXMLUtils::appendChildAfter(pParent, *ppTail, CwxXMLUtils::createElement(pszName));
    return *ppTail;
}

// An unsigned attribute of a new element ("%lu"), written without the
// toolkit's formatter: a long document has thousands of them.
void addNumberAttribute(wxXmlNode* pNode, const char* pszName, unsigned long ulValue)
{
    // 24 bytes hold the 20 digits of a 64-bit value plus the terminator. Digits are written
    // backwards from the end: 305 gives '5', '0', '3', then p points at "305".
    char szDigits[24];
    char* p = szDigits + sizeof szDigits;
    *--p = '\0';
    // A do-while, so 0 still writes one digit, "0".
    do {
        *--p = static_cast<char>('0' + ulValue % 10);
        ulValue /= 10;
    } while (ulValue);
    pNode->AddAttribute(pszName, wxString::FromAscii(p));
}

// Appends a word to the pending text; characters that XML cannot hold
// are replaced here, so the whole text needs no second pass.
void appendWordText(wxString& strPending, const wxString& strWord)
{
    // One character that XML cannot hold sends the whole word through xmlSafeText once and stops
    // the scan; otherwise the word is appended unchanged.
    for (wxString::const_iterator it = strWord.begin(); it != strWord.end(); ++it) {
        if (!CwxXMLUtils::isXmlChar((*it).GetValue())) {
            strPending += CwxXMLUtils::xmlSafeText(strWord);
            return;
        }
    }
    strPending += strWord;
}

}  // namespace

CDataInfoListXMLSerializer::CDataInfoListXMLSerializer(CDataManager* pDataManager, const char* pszPath)
    : CXMLSerializer(pszPath), CDataManagerSerializerBase(pDataManager)
{
}

// ---- Writing -------------------------------------------------------------------

wxXmlNode* CDataInfoListXMLSerializer::createDataAsXML()
{
    if (!m_pDataManager)
        return NULL;
    // The root is owned here until release() hands it to the caller.
    std::unique_ptr<wxXmlNode> pRoot(CwxXMLUtils::createElement(kDataInfoListElementName));
    wxXmlNode* pParent = pRoot.get();
    wxXmlNode* pTail = CwxXMLUtils::appendChildAfter(
        pParent, NULL, CwxXMLUtils::createStringContentElement(kVersionElementName, kCurrentVersion));

    // Switches are written relative to the plain style, which is also the style loadFromXML starts
    // from.
    m_currentStyle.zeroInit();
    wxString strPending;
    // The reader splits a char_data as the text parser does: two words in
    // a row would read back as one word, two spaces as one space. Such a
    // pair (a word after a reference that is not written, a damaged file)
    // is kept apart by starting a new char_data between them.
    eDataInfoType ePendingLast = eDITNewline;
    for (wxCDataInfoListNode* pNode = m_pDataManager->getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pItem = pNode->GetData();
        const eDataInfoType eType = pItem->getDataInfoType();
        // An empty pending string means the last text was already flushed, so nothing can merge
        // with it and no extra split is needed.
        if (strPending.empty())
            ePendingLast = eDITNewline;
        // Two words in a row, for example "abc" then "def": "abc" is flushed as its own char_data,
        // and "def" starts the next one.
        if ((eType == eDITWord || eType == eDITSpace) && eType == ePendingLast)
            addCharDataElement(strPending, pParent, &pTail);
        if (eType == eDITWord || eType == eDITSpace)
            ePendingLast = eType;
        switch (eType) {
        case eDITWord: {
            const CDITWord* pWord = static_cast<const CDITWord*>(pItem);
            // Each changed bit that is written flushes the pending text first, so the text before
            // a switch keeps its old style. The whole style is copied when any bit changed,
            // written or not.
            const wxUint32 uiChange = pWord->getStyleInfo().getChangedStylesMask(m_currentStyle);
            if (uiChange & eStyleBold) {
                addCharDataElement(strPending, pParent, &pTail);
                addInlineBoldElement(pParent, &pTail);
            }
            if (uiChange & eStyleHighlight) {
                addCharDataElement(strPending, pParent, &pTail);
                addInlineHighlightElement(pParent, &pTail);
            }
            if (uiChange)
                m_currentStyle = pWord->getStyleInfo();
            appendWordText(strPending, pWord->getWord());
            break;
        }
        case eDITSpace:
            // A space item is written as a single blank.
            strPending += CVelmoChars::kSpaceChar;
            break;
        case eDITNewline:
            addCharDataElement(strPending, pParent, &pTail);
            addNewlineBreakElement(pParent, &pTail);
            break;
        case eDITUserNoteRef:
            addCharDataElement(strPending, pParent, &pTail);
            addUserNoteRefElement(static_cast<const CDITUserNoteRef*>(pItem), pParent, &pTail);
            break;
        case eDITDogearRef:
            addCharDataElement(strPending, pParent, &pTail);
            addDogearRefElement(static_cast<const CDITDogearRef*>(pItem), pParent, &pTail);
            break;
        case eDITPageInfoRef:
            addCharDataElement(strPending, pParent, &pTail);
            addPageInfoRefElement(static_cast<const CDITPageInfoRef*>(pItem), pParent, &pTail);
            break;
        default:
            break;
        }
    }
    // Flushes whatever text follows the last break or reference.
    addCharDataElement(strPending, pParent, &pTail);
    return pRoot.release();
}

bool CDataInfoListXMLSerializer::addCharDataElement(wxString& strPending, wxXmlNode* pParent, wxXmlNode** ppTail)
{
    // Nothing to flush writes no element, so a "char_data" element is never empty.
    if (strPending.empty())
        return true;
    // The text is already safe for XML (appendWordText).
    wxXmlNode* pNode = CwxXMLUtils::createElement(kCharDataElementName);
    // The pending text becomes the single text node, blanks included.
    pNode->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), strPending));
    *ppTail = CwxXMLUtils::appendChildAfter(pParent, *ppTail, pNode);
    strPending.clear();
    return true;
}

bool CDataInfoListXMLSerializer::addInlineBoldElement(wxXmlNode* pParent, wxXmlNode** ppTail)
{
    appendEmpty(kInlineBoldElementName, pParent, ppTail);
    return true;
}

bool CDataInfoListXMLSerializer::addInlineHighlightElement(wxXmlNode* pParent, wxXmlNode** ppTail)
{
    appendEmpty(kInlineHighlightElementName, pParent, ppTail);
    return true;
}

bool CDataInfoListXMLSerializer::addNewlineBreakElement(wxXmlNode* pParent, wxXmlNode** ppTail)
{
    appendEmpty(kNewlineBreakElementName, pParent, ppTail);
    return true;
}

bool CDataInfoListXMLSerializer::addUserNoteRefElement(const CDITUserNoteRef* pItem, wxXmlNode* pParent,
                                                       wxXmlNode** ppTail)
{
    // The reference is written as an empty element whose only data is its number attribute.
    addNumberAttribute(appendEmpty(kUserNoteRefElementName, pParent, ppTail), kNumberElementName, pItem->getValue());
    return true;
}

bool CDataInfoListXMLSerializer::addDogearRefElement(const CDITDogearRef* pItem, wxXmlNode* pParent,
                                                     wxXmlNode** ppTail)
{
    addNumberAttribute(appendEmpty(kDogearRefElementName, pParent, ppTail), kNumberElementName, pItem->getValue());
    return true;
}

bool CDataInfoListXMLSerializer::addPageInfoRefElement(const CDITPageInfoRef* pItem, wxXmlNode* pParent,
                                                       wxXmlNode** ppTail)
{
    // A page reference with no page node, or a node without data, writes nothing.
    const wxCPageInfoListNode* pPageNode = pItem->getPageInfoListNode();
    if (!pPageNode || !pPageNode->GetData())
        return true;
    const CPageInfo* pPage = pPageNode->GetData();
    wxXmlNode* pNode = appendEmpty(kPageInfoRefElementName, pParent, ppTail);
    // The page's type is written as its numeric value; parsePageInfoRefElement reads it back by
    // comparing it with CPageInfo::eStartPage and eEndPage.
    addNumberAttribute(pNode, kTypeElementName, static_cast<unsigned long>(pPage->getType()));
    addNumberAttribute(pNode, kNumberElementName, pPage->getPageNum());
    return true;
}

// ---- Reading -------------------------------------------------------------------

bool CDataInfoListXMLSerializer::loadFromXML(wxXmlNode* pNode)
{
    // Without a data manager, or for an element of another name, nothing is read.
    if (!m_pDataManager || !CwxXMLUtils::isElementNamed(pNode, kDataInfoListElementName))
        return false;
    // Switches read back toggle from the plain style, matching how createDataAsXML wrote them.
    m_currentStyle.zeroInit();
    // Each handler's result is returned to forEachChildElement. Children with unknown names return
    // true and add nothing.
    return CwxXMLUtils::forEachChildElement(pNode, [this](const wxXmlNode* pChild) {
        const wxString& strName = pChild->GetName();
        if (strName == kVersionElementName)
            return CwxXMLUtils::parseStringContentElement(&m_strVersion, pChild);
        if (strName == kCharDataElementName)
            return parseCharDataElement(pChild);
        if (strName == kInlineBoldElementName)
            return parseInlineBoldElement(pChild);
        // "highlight" is read as the same switch as "inline_highlight".
        if (strName == kInlineHighlightElementName || strName == kHighlightElementName)
            return parseInlineHighlightElement(pChild);
        if (strName == kNewlineBreakElementName)
            return parseNewlineBreakElement(pChild);
        if (strName == kUserNoteRefElementName)
            return parseUserNoteRefElement(pChild);
        if (strName == kDogearRefElementName)
            return parseDogearRefElement(pChild);
        if (strName == kPageInfoRefElementName)
            return parsePageInfoRefElement(pChild);
        return true;
    });
}

bool CDataInfoListXMLSerializer::parseCharDataElement(const wxXmlNode* pNode)
{
    // m_currentStyle is passed by pointer, so the switches read so far style these words.
    CCharacterParser parser(m_pDataManager, textOf(pNode), &m_currentStyle);
    // Blanks at either end separate this text from the references beside it.
    parser.setTrimLinesFlag(false);
    return parser.load();
}

bool CDataInfoListXMLSerializer::parseInlineBoldElement(const wxXmlNode*)
{
    // A switch flips the flag, matching the writer, which emits one element per change.
    m_currentStyle.toggleFlag(eStyleBold);
    return true;
}

bool CDataInfoListXMLSerializer::parseInlineHighlightElement(const wxXmlNode*)
{
    m_currentStyle.toggleFlag(eStyleHighlight);
    return true;
}

bool CDataInfoListXMLSerializer::parseNewlineBreakElement(const wxXmlNode*)
{
    // False when the model takes no new line-end item.
    return m_pDataManager->addData(new CDITNewline) != NULL;
}

bool CDataInfoListXMLSerializer::parseUserNoteRefElement(const wxXmlNode* pNode)
{
    // ulNumber starts at 0, the value used if parseUlongProp does not set it.
    unsigned long ulNumber = 0;
    CwxXMLUtils::parseUlongProp(&ulNumber, kNumberElementName, pNode);
    return m_pDataManager->addData(new CDITUserNoteRef(static_cast<wxUint32>(ulNumber))) != NULL;
}

bool CDataInfoListXMLSerializer::parseDogearRefElement(const wxXmlNode* pNode)
{
    unsigned long ulNumber = 0;
    CwxXMLUtils::parseUlongProp(&ulNumber, kNumberElementName, pNode);
    return m_pDataManager->addData(new CDITDogearRef(static_cast<wxUint32>(ulNumber))) != NULL;
}

bool CDataInfoListXMLSerializer::parsePageInfoRefElement(const wxXmlNode* pNode)
{
    unsigned long ulType = 0;
    unsigned long ulNumber = 0;
    CwxXMLUtils::parseUlongProp(&ulType, kTypeElementName, pNode);
    // The page manager numbers the pages itself.
    CwxXMLUtils::parseUlongProp(&ulNumber, kNumberElementName, pNode);
    // Types other than start and end are accepted and add nothing.
    if (ulType == CPageInfo::eStartPage)
        return m_pDataManager->appendStartPage();
    if (ulType == CPageInfo::eEndPage)
        return m_pDataManager->appendEndPage();
    return true;
}
