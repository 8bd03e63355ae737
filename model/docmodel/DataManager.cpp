// The data manager's life cycle, its lists, building and word numbering,
// and the side lists of links, tags and table-of-contents entries.
#include "docmodel/DataManager.h"

#include <wx/debug.h>

CDataManager::CDataManager(const wxString& strTmpDirOverride) : m_osSpecific(strTmpDirOverride)
{
    // The array has no initializer where it is declared, so each counter is set here before
    // addData can increment one.
    for (std::atomic<wxUint32>& counter : m_auiWordCounter)
        counter = 0;
    // Items handed over before initialize are owned too, so they must not
    // leak; initialize switches deleting on again.
    switchDeletingOn();
    // With deleting already on, this reset frees anything the lists hold and leaves both lists
    // empty with their counters at 0.
    initPerFileParams();
}

CDataManager::~CDataManager()
{
    // Clearing with deleting on frees every item and side record the model still owns, and the
    // files of the working folder are deleted too.
    initPerFileParams();
}

void CDataManager::switchDeletingOn()
{
    m_listMasterDataInfo.DeleteContents(true);
    m_listExamDataInfo.DeleteContents(true);
    m_listLinkInfo.DeleteContents(true);
    m_listTagInfo.DeleteContents(true);
    m_listTOCInfo.DeleteContents(true);
    m_listDataFileLocationInfo.DeleteContents(true);
}

bool CDataManager::initialize(const wxString& strAppPath)
{
    {
        // Only the in-memory switches are made under the model lock; the folder work below runs
        // after the lock is released.
        CModelLock lock(*this);
        switchDeletingOn();
        m_pageManager.initialize();
        m_dogearManager.initialize();
        m_emailItemAttachmentManager.initialize();
    }
    m_strAppPath = strAppPath;
    m_strTmpDirPath.clear();
    // When the folder cannot be made, false is returned and the per-document reset is skipped.
    if (!initTmpDir())
        return false;
    return initPerFileParams();
}

void CDataManager::checkNoEngineWalk() const
{
    wxASSERT_MSG(!isEngineWalkActive(),
                 "The document model is reset while the engine walks it: stop the engine (stopAndWait) first.");
}

bool CDataManager::initPerFileParams()
{
    // Checked before the lock is taken, so a debug build reports a reset while the engine still
    // marks a walk.
    checkNoEngineWalk();
    {
        CModelLock lock(*this);
        // The generations are raised before the clears below. A receiver that carried a node read
        // in generation 5 then sees 6 and drops the node instead of touching a freed item.
        ++m_nDocumentGeneration;
        ++m_nContentsGeneration;
        m_listMasterDataInfo.Clear();
        m_listExamDataInfo.Clear();
        // Zeroed so the first word of the next document gets number 1 again.
        for (std::atomic<wxUint32>& counter : m_auiWordCounter)
            counter = 0;
        m_eActiveListID = eMasterDataInfoList;

        m_listLinkInfo.Clear();
        m_listTagInfo.Clear();
        m_listTOCInfo.Clear();

        m_courseNotesManager.clear();
        m_glossaryNotesManager.clear();
        m_quorNotesManager.clear();
        m_userNotesManager.clear();

        m_listDataFileLocationInfo.Clear();
        m_pageManager.clear();
        m_dogearManager.clear();
        m_emailItemAttachmentManager.initialize();

        m_assessmentsMgr.zeroInit();

        m_bModified = false;
        m_bExternalApp = false;
        m_fileName.Clear();
        m_strEmbeddedFileTitle.clear();
    }
    // File work: outside the model lock.
    deleteAllFilesFromTmpDir();
    clearLinkFileDataStore();

    m_eActiveListID = eMasterDataInfoList;
    // The list type is an atomic, so it can be set without the model lock.
    m_eActiveListType = eNormalDataInfoList;
    return true;
}

// ---- Lists ---------------------------------------------------------------

CDataInfoList* CDataManager::listFor(eDataInfoListID eListID)
{
    switch (eListID) {
    case eMasterDataInfoList:
        return &m_listMasterDataInfo;
    case eExamDataInfoList:
        return &m_listExamDataInfo;
    }
    // An id outside the two enumerators reaches this line, and callers treat the NULL as no active
    // list.
    return NULL;
}

const CDataInfoList* CDataManager::listFor(eDataInfoListID eListID) const
{
    // The const form reuses the other one; that one only returns a member's address and changes
    // nothing.
    return const_cast<CDataManager*>(this)->listFor(eListID);
}

std::atomic<wxUint32>* CDataManager::wordCounterFor(eDataInfoListID eListID)
{
    // The id doubles as the array index, so only 0 and 1 are valid here, matching
    // kNumDataInfoLists.
    if (eListID == eMasterDataInfoList || eListID == eExamDataInfoList)
        return &m_auiWordCounter[eListID];
    return NULL;
}

const std::atomic<wxUint32>* CDataManager::wordCounterFor(eDataInfoListID eListID) const
{
    return const_cast<CDataManager*>(this)->wordCounterFor(eListID);
}

CDataInfoList* CDataManager::getActiveDataInfoList()
{
    return listFor(m_eActiveListID);
}

const CDataInfoList* CDataManager::getActiveDataInfoList() const
{
    return listFor(m_eActiveListID);
}

size_t CDataManager::getDataSize() const
{
    const CDataInfoList* pList = getActiveDataInfoList();
    return pList ? pList->GetCount() : 0;
}

bool CDataManager::doesDataExist() const
{
    return getDataSize() != 0;
}

wxCDataInfoListNode* CDataManager::getDataHeadNode() const
{
    const CDataInfoList* pList = getActiveDataInfoList();
    return pList ? pList->GetFirst() : NULL;
}

wxCDataInfoListNode* CDataManager::getDataTailNode() const
{
    const CDataInfoList* pList = getActiveDataInfoList();
    return pList ? pList->GetLast() : NULL;
}

CDataInfo* CDataManager::getDataAt(wxCDataInfoListNode* pNode) const
{
    return pNode ? pNode->GetData() : NULL;
}

// ---- Building --------------------------------------------------------------

wxCDataInfoListNode* CDataManager::addData(CDataInfo* pDataInfo)
{
    // A NULL item returns before the lock is taken; there is nothing to own or delete.
    if (!pDataInfo)
        return NULL;
    CModelLock lock(*this);
    // The id is read once, so the list and the word counter used below belong to the same list
    // even if the active id changes meanwhile.
    const eDataInfoListID eListID = m_eActiveListID;
    CDataInfoList* pList = listFor(eListID);
    if (!pList) {
        delete pDataInfo;
        return NULL;
    }
    // Pre-increment makes the numbers 1-based, and the counter always equals the last number
    // given. After three words the counter is 3, and the next word gets 4.
    if (pDataInfo->getDataInfoType() == eDITWord)
        static_cast<CDITWord*>(pDataInfo)->setWordIndex(++*wordCounterFor(eListID));
    return pList->Append(pDataInfo);
}

wxCDataInfoListNode* CDataManager::insertDataInfoBeforeNode(wxCDataInfoListNode* pNode, CDataInfo* pDataInfo)
{
    if (!pDataInfo)
        return NULL;
    CModelLock lock(*this);
    CDataInfoList* pList = getActiveDataInfoList();
    // The toolkit refuses a node of another list (NULL).
    wxCDataInfoListNode* pNewNode = (pList && pNode) ? pList->Insert(pNode, pDataInfo) : NULL;
    // Ownership passed on the call, so an item that went into no list is deleted here.
    if (!pNewNode)
        delete pDataInfo;
    return pNewNode;
}

wxCDataInfoListNode* CDataManager::insertDataInfoAfterNode(wxCDataInfoListNode* pNode, CDataInfo* pDataInfo)
{
    if (!pDataInfo)
        return NULL;
    CModelLock lock(*this);
    CDataInfoList* pList = getActiveDataInfoList();
    wxCDataInfoListNode* pNewNode = NULL;
    if (pList && pNode) {
        // The tail has no next node to insert before, so it takes the append path.
        if (pNode == pList->GetLast())
            pNewNode = pList->Append(pDataInfo);
        else if (pNode->GetNext())
            pNewNode = pList->Insert(pNode->GetNext(), pDataInfo);
        // Otherwise the node is the tail of another list.
    }
    if (!pNewNode)
        delete pDataInfo;
    return pNewNode;
}

wxCDataInfoListNode* CDataManager::addExamData(CDataInfo* pDataInfo)
{
    if (!pDataInfo)
        return NULL;
    CModelLock lock(*this);
    // Words appended here are not numbered: they keep kNoWordIndex and the assessment counter does
    // not move.
    return m_listExamDataInfo.Append(pDataInfo);
}

bool CDataManager::initExamDataInfoList()
{
    checkNoEngineWalk();
    CModelLock lock(*this);
    // Only the document generation is raised; the contents generation stays, so table-of-contents
    // entries and extracted files stay valid.
    ++m_nDocumentGeneration;
    m_auiWordCounter[eExamDataInfoList] = 0;
    m_listExamDataInfo.Clear();
    return true;
}

// ---- Word numbers and the reading position -------------------------------

wxUint32 CDataManager::getWordCounter() const
{
    return getWordCounter(m_eActiveListID);
}

wxUint32 CDataManager::getWordCounter(eDataInfoListID eListID) const
{
    const std::atomic<wxUint32>* pCounter = wordCounterFor(eListID);
    return pCounter ? pCounter->load() : 0;
}

bool CDataManager::getDataNodeAsPercent(wxCDataInfoListNode* pNode, unsigned int& uiPercent) const
{
    const CDataInfo* pDataInfo = getDataAt(pNode);
    if (!pDataInfo || pDataInfo->getDataInfoType() != eDITWord)
        return false;
    // The active list's counter is used, not the counter of the list that holds the node.
    const wxUint32 uiWordCounter = getWordCounter();
    if (uiWordCounter == 0)
        return false;
    // 64 bits: index x 100 passes 32 bits in a book of 43 million words.
    const wxUint64 uiIndex = static_cast<const CDITWord*>(pDataInfo)->getWordIndex();
    // Example: word 150 of 600 gives 15000 / 600 = 25; the last word gives 100.
    uiPercent = static_cast<unsigned int>(uiIndex * 100 / uiWordCounter);
    return true;
}

// ---- Flags -----------------------------------------------------------------

bool CDataManager::getModifiedFlag() const
{
    return m_dogearManager.getModifiedFlag() || m_userNotesManager.getModifiedFlag() || m_bModified;
}

void CDataManager::setModifiedFlag(bool bModified)
{
    m_dogearManager.setModifiedFlag(bModified);
    m_userNotesManager.setModifiedFlag(bModified);
    m_bModified = bModified;
}

// ---- Side records ------------------------------------------------------------

wxCLinkInfoListNode* CDataManager::addLink(CLinkInfo* pLinkInfo)
{
    if (!pLinkInfo)
        return NULL;
    CModelLock lock(*this);
    return m_listLinkInfo.Append(pLinkInfo);
}

void CDataManager::addTag(CTagInfo* pTagInfo)
{
    if (!pTagInfo)
        return;
    CModelLock lock(*this);
    m_listTagInfo.Append(pTagInfo);
}

void CDataManager::addTOC(CTOCInfo* pTOCInfo)
{
    if (!pTOCInfo)
        return;
    CModelLock lock(*this);
    m_listTOCInfo.Append(pTOCInfo);
}

wxCTagInfoListNode* CDataManager::getTagNodeFor(const wxString& strName) const
{
    // A linear walk from the head, so a lookup costs one name comparison per tag before the match;
    // with duplicate names the earliest wins.
    for (wxCTagInfoListNode* pNode = m_listTagInfo.GetFirst(); pNode; pNode = pNode->GetNext()) {
        if (pNode->GetData()->getName() == strName)
            return pNode;
    }
    return NULL;
}
