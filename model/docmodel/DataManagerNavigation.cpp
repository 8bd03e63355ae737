// Walks over the item list: next and previous nodes, items of a type,
// words, sentences, paragraphs, pages, mails, word search and the
// look-ups by word index and note number.
//
// These only read. The user-interface thread is the only editor, so its
// own searches need no lock; the engine holds the model lock per item.
#include "docmodel/DataManager.h"

#include "docmodel/PageManager.h"
#include "velmodata/TextCase.h"

namespace {

wxCDataInfoListNode* neighbourOf(wxCDataInfoListNode* pNode, CDataManager::eSearchDirection eDirection)
{
    return eDirection == CDataManager::eSearchForward ? pNode->GetNext() : pNode->GetPrevious();
}

bool isWordNode(const wxCDataInfoListNode* pNode)
{
    return pNode->GetData()->getDataInfoType() == eDITWord;
}

const CDITWord& wordOf(const wxCDataInfoListNode* pNode)
{
    return *static_cast<const CDITWord*>(pNode->GetData());
}

// The item classes that carry a number (CDITSize_tRefBase); only these
// may be read as numbered items.
constexpr wxUint32 kNumberedItemTypes = eDITRest | eDITSustain | eDITCourseNoteRef | eDITGlossaryNoteRef |
                                        eDITQuorNoteRef | eDITUserNoteRef | eDITDogearRef | eDITEmailItem |
                                        eDITEmailItemAttachmentInfoRef;

// Character classes of the "C" locale: ASCII only, so that no thread's
// locale and no character above 127 changes what a word is.
bool isAsciiAlpha(wxUniChar ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool isAsciiDigit(wxUniChar ch)
{
    return ch >= '0' && ch <= '9';
}

bool isAsciiPunct(wxUniChar ch)
{
    return ch > ' ' && ch < 0x7F && !isAsciiAlpha(ch) && !isAsciiDigit(ch);
}

bool passesCharTests(const wxString& strWord, const wxString& strChars, wxUint32 uiTypeMask)
{
    for (wxUniChar ch : strWord) {
        if ((uiTypeMask & CDataManager::eTypeMaskChars) && strChars.find(ch) != wxString::npos)
            return true;
        if ((uiTypeMask & CDataManager::eTypeMaskAlpha) && isAsciiAlpha(ch))
            return true;
        if ((uiTypeMask & CDataManager::eTypeMaskAlnum) && (isAsciiAlpha(ch) || isAsciiDigit(ch)))
            return true;
        if ((uiTypeMask & CDataManager::eTypeMaskPunct) && isAsciiPunct(ch))
            return true;
    }
    return false;
}

// A word ends a sentence when it ends in a full stop, question mark,
// exclamation mark, double quote or apostrophe. Tested directly rather
// than with a regular expression: it runs on both threads and once per
// candidate word.
bool endsSentence(const wxString& strWord)
{
    if (strWord.empty())
        return false;
    const wxUniChar chLast = strWord.Last();
    return chLast == '.' || chLast == '?' || chLast == '!' || chLast == '"' || chLast == '\'';
}

const CPageInfo* pageInfoOf(const wxCDataInfoListNode* pNode)
{
    const wxCPageInfoListNode* pPageNode = static_cast<const CDITPageInfoRef*>(pNode->GetData())->getPageInfoListNode();
    return pPageNode ? pPageNode->GetData() : NULL;
}

bool isStartPageRef(const wxCDataInfoListNode* pNode)
{
    const CPageInfo* pPageInfo = pageInfoOf(pNode);
    return pPageInfo && pPageInfo->isStartPage();
}

// The walk that the sentence and paragraph searches share: find the next
// boundary (a sentence-end candidate, a newline) from the current node;
// when it ends a unit, the first word after it starts the next unit, which
// is the result unless it is the start node itself. Without a boundary,
// going backward gives the document's first word and going forward fails;
// walking past the end of the list gives true with nothing found.
template <typename FindBoundary, typename EndsUnit>
bool walkToUnitStart(const CDataManager& dataManager, CDataManager::eSearchDirection eDirection,
                     wxCDataInfoListNode* pStartNode, wxCDataInfoListNode** ppFoundNode, FindBoundary findBoundary,
                     EndsUnit endsUnit)
{
    if (!pStartNode)
        return true;
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = pStartNode; pNode;) {
        wxCDataInfoListNode* pBoundary = NULL;
        if (!findBoundary(pNode, &pBoundary)) {
            if (eDirection == CDataManager::eSearchForward)
                return false;
            wxCDataInfoListNode* pFirstWord = NULL;
            if (!dataManager.getWordNodeCommon(CDataManager::eSearchForward, dataManager.getDataHeadNode(), true,
                                               &pFirstWord))
                return false;
            *ppFoundNode = pFirstWord;
            return true;
        }
        if (endsUnit(pBoundary)) {
            wxCDataInfoListNode* pUnitStart = NULL;
            if (!dataManager.getWordNodeCommon(CDataManager::eSearchForward, pBoundary->GetNext(), true, &pUnitStart))
                return false;
            if (pUnitStart != pStartNode) {
                *ppFoundNode = pUnitStart;
                return true;
            }
        }
        pNode = neighbourOf(pBoundary, eDirection);
    }
    return true;
}

}  // namespace

bool CDataManager::getNextNode(wxCDataInfoListNode** ppNode, int iCount) const
{
    if (!ppNode)
        return true;
    for (int i = 0; i < iCount && *ppNode; ++i)
        *ppNode = (*ppNode)->GetNext();
    return true;
}

bool CDataManager::getPrevNode(wxCDataInfoListNode** ppNode, int iCount) const
{
    if (!ppNode)
        return true;
    for (int i = 0; i < iCount && *ppNode; ++i)
        *ppNode = (*ppNode)->GetPrevious();
    return true;
}

bool CDataManager::getNodeOfDataInfoTypeCommon(eSearchDirection eDirection, wxUint32 uiTypeMask,
                                               wxCDataInfoListNode* pStartNode,
                                               wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = pStartNode; pNode; pNode = neighbourOf(pNode, eDirection)) {
        if (pNode->GetData()->isOfType(uiTypeMask)) {
            *ppFoundNode = pNode;
            return true;
        }
    }
    return false;
}

bool CDataManager::getWordNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode, bool bSkip,
                                     wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = pStartNode; pNode; pNode = bSkip ? neighbourOf(pNode, eDirection) : NULL) {
        if (isWordNode(pNode)) {
            *ppFoundNode = pNode;
            break;
        }
    }
    // A caller's earlier value counts: the result says whether it has a node.
    return *ppFoundNode != NULL;
}

bool CDataManager::iterateForChar(eSearchDirection eDirection, const wxString& strChars, wxUint32 uiTypeMask,
                                  wxCDataInfoListNode* pStartNode, wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = pStartNode; pNode; pNode = neighbourOf(pNode, eDirection)) {
        if (isWordNode(pNode) && passesCharTests(wordOf(pNode).getWord(), strChars, uiTypeMask)) {
            *ppFoundNode = pNode;
            return true;
        }
    }
    return false;
}

bool CDataManager::getEndOfSentenceNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                              wxCDataInfoListNode** ppFoundNode) const
{
    auto findCandidate = [this, eDirection](wxCDataInfoListNode* pFrom, wxCDataInfoListNode** ppCandidate) {
        return iterateForChar(eDirection, ".?!", eTypeMaskChars, pFrom, ppCandidate);
    };
    // Going back from the last word of a sentence, that word's own end
    // would lead forward to the next sentence: it is passed over.
    auto endsSentenceHere = [eDirection, pStartNode](wxCDataInfoListNode* pCandidate) {
        const bool bOwnEndGoingBack = eDirection == eSearchBackward && pCandidate == pStartNode;
        return !bOwnEndGoingBack && endsSentence(wordOf(pCandidate).getWord());
    };
    return walkToUnitStart(*this, eDirection, pStartNode, ppFoundNode, findCandidate, endsSentenceHere);
}

bool CDataManager::getEndOfParaNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                          wxCDataInfoListNode** ppFoundNode) const
{
    auto findNewline = [this, eDirection](wxCDataInfoListNode* pFrom, wxCDataInfoListNode** ppNewline) {
        return getNodeOfDataInfoTypeCommon(eDirection, eDITNewline, pFrom, ppNewline);
    };
    auto everyNewline = [](wxCDataInfoListNode*) { return true; };
    return walkToUnitStart(*this, eDirection, pStartNode, ppFoundNode, findNewline, everyNewline);
}

bool CDataManager::getStartPageInfoRefNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                                 wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = pStartNode; pNode;) {
        wxCDataInfoListNode* pPageRef = NULL;
        if (!getNodeOfDataInfoTypeCommon(eDirection, eDITPageInfoRef, pNode, &pPageRef))
            return false;
        if (pPageRef != pStartNode && isStartPageRef(pPageRef)) {
            *ppFoundNode = pPageRef;
            return true;
        }
        pNode = neighbourOf(pPageRef, eDirection);
    }
    return false;
}

bool CDataManager::getEmailItemNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                          wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = pStartNode; pNode;) {
        wxCDataInfoListNode* pMail = NULL;
        if (!getNodeOfDataInfoTypeCommon(eDirection, eDITEmailItem, pNode, &pMail))
            return false;
        if (pMail != pStartNode) {
            *ppFoundNode = pMail;
            return true;
        }
        pNode = neighbourOf(pMail, eDirection);
    }
    return false;
}

bool CDataManager::isWordMatchFoundCommon(eSearchDirection eDirection, bool bCaseSensitive,
                                          const wxString& strSearch, wxCDataInfoListNode* pStartNode,
                                          wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    // Ignoring case compares Unicode case folds, whatever the locale.
    const wxString strNeedle = bCaseSensitive ? strSearch : CTextCase::fold(strSearch);
    for (wxCDataInfoListNode* pNode = pStartNode; pNode;) {
        wxCDataInfoListNode* pWord = NULL;
        if (!getWordNodeCommon(eDirection, pNode, true, &pWord))
            return false;
        if (pWord != pStartNode) {
            const wxString& strWord = wordOf(pWord).getWord();
            const bool bFound = bCaseSensitive ? strWord.find(strNeedle) != wxString::npos
                                               : CTextCase::fold(strWord).find(strNeedle) != wxString::npos;
            if (bFound) {
                *ppFoundNode = pWord;
                return true;
            }
        }
        pNode = neighbourOf(pWord, eDirection);
    }
    return false;
}

bool CDataManager::getDataInfoNodeFromIndex(wxUint32 uiWordIndex, wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (isWordNode(pNode) && wordOf(pNode).getWordIndex() == uiWordIndex) {
            *ppFoundNode = pNode;
            return true;
        }
    }
    return false;
}

bool CDataManager::getDataInfoListNodeForNoteNum(wxUint32 uiTypeMask, wxUint32 uiNumber,
                                                 wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    const wxUint32 uiNumberedMask = uiTypeMask & kNumberedItemTypes;
    for (wxCDataInfoListNode* pNode = getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CDataInfo* pDataInfo = pNode->GetData();
        if (pDataInfo->isOfType(uiNumberedMask) &&
            static_cast<const CDITSize_tRefBase*>(pDataInfo)->getValue() == uiNumber) {
            *ppFoundNode = pNode;
            return true;
        }
    }
    return false;
}

bool CDataManager::getEmailItemNumber(wxCDataInfoListNode* pNode, wxUint32& uiMailNumber) const
{
    if (getActiveDataInfoListType() != eEmailDataInfoList)
        return false;
    wxCDataInfoListNode* pMail = NULL;
    if (!getNodeOfDataInfoTypeCommon(eSearchBackward, eDITEmailItem, pNode, &pMail))
        return false;
    uiMailNumber = static_cast<const CDITEmailItem*>(pMail->GetData())->getValue();
    return true;
}

bool CDataManager::getDataInfoListNodeForEmailItem(wxUint32 uiMailNumber, wxCDataInfoListNode** ppFoundNode) const
{
    // Unused on purpose; see the header.
    return false;
}
