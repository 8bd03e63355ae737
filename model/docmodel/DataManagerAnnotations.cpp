// Pages, virtual pages, dog-ears, highlights and user notes: the marks
// that live in the item list as reference items or as style bits.
//
// Every change here takes the model lock: the engine's worker thread may
// be walking the list (and reading highlight bits) while the user marks
// up the document on the user-interface thread.
#include "docmodel/DataManager.h"

namespace {

const wxUint32 kWordsPerVirtualPage = 280;

bool isWordNode(const wxCDataInfoListNode* pNode)
{
    return pNode->GetData()->getDataInfoType() == eDITWord;
}

CStyleInfo& styleOf(wxCDataInfoListNode* pNode)
{
    return static_cast<CDITWord*>(pNode->GetData())->getStyleInfo();
}

bool isHighlighted(const wxCDataInfoListNode* pNode)
{
    return static_cast<const CDITWord*>(pNode->GetData())->getStyleInfo().isOn(eStyleHighlight);
}

// The page record of a page reference; NULL for any other node.
const CPageInfo* pageInfoOf(const wxCDataInfoListNode* pNode)
{
    if (pNode->GetData()->getDataInfoType() != eDITPageInfoRef)
        return NULL;
    const wxCPageInfoListNode* pPageNode = static_cast<const CDITPageInfoRef*>(pNode->GetData())->getPageInfoListNode();
    return pPageNode ? pPageNode->GetData() : NULL;
}

bool isNodeOfType(const wxCDataInfoListNode* pNode, eDataInfoType eType)
{
    return pNode && pNode->GetData()->getDataInfoType() == eType;
}

}  // namespace

// ---- Pages -------------------------------------------------------------------

bool CDataManager::insertStartPageBefore(wxCDataInfoListNode* pNode)
{
    if (getActiveDataInfoListType() == eEmailDataInfoList)
        return true;
    CModelLock lock(*this);
    if (!getActiveDataInfoList() || m_pageManager.isFull())
        return false;
    // The record is made only once its reference is in the list, so a
    // refused insert leaves no page without a place.
    CDITPageInfoRef* pPageRef = new CDITPageInfoRef(NULL);
    if ((pNode ? insertDataInfoBeforeNode(pNode, pPageRef) : addData(pPageRef)) == NULL)
        return false;
    pPageRef->setPageInfoListNode(m_pageManager.appendStartPage());
    return true;
}

bool CDataManager::insertEndPageBefore(wxCDataInfoListNode* pNode)
{
    if (getActiveDataInfoListType() == eEmailDataInfoList)
        return true;
    CModelLock lock(*this);
    if (!getActiveDataInfoList())
        return false;
    CDITPageInfoRef* pPageRef = new CDITPageInfoRef(NULL);
    if ((pNode ? insertDataInfoBeforeNode(pNode, pPageRef) : addData(pPageRef)) == NULL)
        return false;
    pPageRef->setPageInfoListNode(m_pageManager.appendEndPage());
    return true;
}

bool CDataManager::appendStartPage()
{
    return insertStartPageBefore(NULL);
}

bool CDataManager::appendEndPage()
{
    return insertEndPageBefore(NULL);
}

void CDataManager::removePageReferences()
{
    CModelLock lock(*this);
    CDataInfoList* pList = getActiveDataInfoList();
    if (!pList)
        return;
    for (wxCDataInfoListNode* pNode = pList->GetFirst(); pNode;) {
        wxCDataInfoListNode* pNext = pNode->GetNext();
        if (pNode->GetData()->getDataInfoType() == eDITPageInfoRef)
            pList->DeleteNode(pNode);
        pNode = pNext;
    }
}

bool CDataManager::generateVirtualPages()
{
    if (getActiveDataInfoListType() == eEmailDataInfoList)
        return true;
    CModelLock lock(*this);
    // A second cut (a second import into one model) replaces the pages:
    // references to the old records would outlive them.
    removePageReferences();
    m_pageManager.clear();
    wxCDataInfoListNode* pNode = getDataHeadNode();
    while (pNode) {
        if (!insertStartPageBefore(pNode))
            break;
        // The last page the counter can number holds the rest.
        const wxUint32 uiWords = m_pageManager.isFull() ? ~wxUint32(0) : kWordsPerVirtualPage;
        // The page ends right after its last word, before the blank that
        // follows it.
        for (wxUint32 uiWord = 0; uiWord < uiWords && pNode; ++uiWord) {
            wxCDataInfoListNode* pWord = NULL;
            pNode = getWordNodeCommon(eSearchForward, pNode, true, &pWord) ? pWord->GetNext() : NULL;
        }
        insertEndPageBefore(pNode);
    }
    return true;
}

bool CDataManager::getPageNum(wxCDataInfoListNode* pNode, wxUint32& uiPageNum) const
{
    if (getActiveDataInfoListType() == eEmailDataInfoList)
        return false;
    // End-page references are passed over: a node between two pages
    // belongs to the page before it.
    for (; pNode; pNode = pNode->GetPrevious()) {
        const CPageInfo* pPageInfo = pageInfoOf(pNode);
        if (pPageInfo && pPageInfo->isStartPage()) {
            uiPageNum = pPageInfo->getPageNum();
            return true;
        }
    }
    return false;
}

bool CDataManager::getDataInfoListNodeForPage(wxUint32 uiPageNum, wxCDataInfoListNode** ppFoundNode) const
{
    if (!ppFoundNode)
        return false;
    for (wxCDataInfoListNode* pNode = getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        const CPageInfo* pPageInfo = pageInfoOf(pNode);
        if (pPageInfo && pPageInfo->isStartPage() && pPageInfo->getPageNum() == uiPageNum) {
            *ppFoundNode = pNode;
            return true;
        }
    }
    return false;
}

// ---- Dog-ears ------------------------------------------------------------------

bool CDataManager::appendDogearAt(wxCDataInfoListNode* pNode, wxCDataInfoListNode** ppNewNode)
{
    if (!pNode)
        return false;
    CModelLock lock(*this);
    const wxUint16 uiNum = m_dogearManager.getNextNum();
    // The 16-bit numbers have run out: a second dog-ear of a number would
    // make the viewer find the wrong one.
    if (uiNum == 0)
        return false;
    wxCDataInfoListNode* pNewNode = insertDataInfoAfterNode(pNode, new CDITDogearRef(uiNum));
    if (!pNewNode)
        return false;
    m_dogearManager.incrementNextNum();
    m_dogearManager.setModifiedFlag(true);
    if (ppNewNode)
        *ppNewNode = pNewNode;
    return true;
}

bool CDataManager::removeDogearAt(wxCDataInfoListNode* pNode)
{
    // Only a dog-ear goes: any other node here is a caller's mistake that
    // must not cost the reader a word of the document.
    if (!isNodeOfType(pNode, eDITDogearRef))
        return false;
    CModelLock lock(*this);
    CDataInfoList* pList = getActiveDataInfoList();
    if (!pList || !pList->DeleteNode(pNode))
        return false;
    m_dogearManager.setModifiedFlag(true);
    return true;
}

// ---- Highlights ----------------------------------------------------------------

bool CDataManager::toggleHighlightStyleForRange(wxCDataInfoListNode* pFromNode, wxCDataInfoListNode* pToNode)
{
    if (!pFromNode || !pToNode)
        return false;
    CModelLock lock(*this);
    // The end must lie at or after the start; find it before changing
    // anything, so that a reversed range changes nothing.
    wxCDataInfoListNode* pNode = pFromNode;
    while (pNode && pNode != pToNode)
        pNode = pNode->GetNext();
    if (!pNode)
        return false;

    wxCDataInfoListNode* pAfterEnd = pToNode->GetNext();
    for (pNode = pFromNode; pNode != pAfterEnd; pNode = pNode->GetNext()) {
        if (isWordNode(pNode))
            styleOf(pNode).toggleFlag(eStyleHighlight);
    }
    m_bModified = true;
    return true;
}

bool CDataManager::highlightsExist() const
{
    for (wxCDataInfoListNode* pNode = getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
        if (isWordNode(pNode) && isHighlighted(pNode))
            return true;
    }
    return false;
}

bool CDataManager::removeHighlight(wxCDataInfoListNode* pNode)
{
    if (!pNode)
        return false;
    CModelLock lock(*this);
    // The items between highlighted words carry no style, so the passage
    // runs from word to word until one is not highlighted.
    wxCDataInfoListNode* pWord = NULL;
    while (getWordNodeCommon(eSearchForward, pNode, true, &pWord) && isHighlighted(pWord)) {
        styleOf(pWord).setFlag(eStyleHighlight, false);
        pNode = pWord->GetNext();
        pWord = NULL;
    }
    m_bModified = true;
    return true;
}

// ---- User notes ------------------------------------------------------------------

bool CDataManager::insertUserNote(wxCDataInfoListNode* pNode, wxUint32& uiNoteNum, wxCDataInfoListNode** ppNewNode)
{
    if (!pNode)
        return false;
    CModelLock lock(*this);
    const wxUint32 uiNum = m_userNotesManager.getNextNum();
    wxCDataInfoListNode* pNewNode = insertDataInfoAfterNode(pNode, new CDITUserNoteRef(uiNum));
    if (!pNewNode)
        return false;
    // The store stamps the same number on the note.
    CNoteData noteData;
    if (!m_userNotesManager.append(noteData)) {
        // The store's numbers have run out: no reference without a note.
        getActiveDataInfoList()->DeleteNode(pNewNode);
        return false;
    }
    uiNoteNum = uiNum;
    if (ppNewNode)
        *ppNewNode = pNewNode;
    return true;
}

bool CDataManager::removeUserNote(wxCDataInfoListNode* pNode)
{
    if (!isNodeOfType(pNode, eDITUserNoteRef))
        return false;
    CModelLock lock(*this);
    const wxUint32 uiNum = static_cast<const CDITUserNoteRef*>(pNode->GetData())->getValue();
    size_t nIndex = 0;
    CDataInfoList* pList = getActiveDataInfoList();
    if (!pList || !m_userNotesManager.getArrayIndexFromNum(uiNum, nIndex))
        return false;
    if (!pList->DeleteNode(pNode))
        return false;
    m_userNotesManager.getDataColl().RemoveAt(nIndex);
    m_userNotesManager.setModifiedFlag(true);
    return true;
}

bool CDataManager::removeUserNote(unsigned int uiArrayIndex)
{
    CModelLock lock(*this);
    const CNoteData* pNoteData = m_userNotesManager.getDataAtIndex(uiArrayIndex);
    if (!pNoteData)
        return false;
    // A note may have lost its reference; then only the note goes.
    wxCDataInfoListNode* pRefNode = NULL;
    if (getDataInfoListNodeForNoteNum(eDITUserNoteRef, pNoteData->getNum(), &pRefNode))
        getActiveDataInfoList()->DeleteNode(pRefNode);
    m_userNotesManager.getDataColl().RemoveAt(uiArrayIndex);
    m_userNotesManager.setModifiedFlag(true);
    return true;
}
