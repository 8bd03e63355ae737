// The model of the one open document: its item lists, the side records
// they point to, the notes, pages, dog-ears, attachments, assessments and
// the working folder.
//
// Threads and the model lock
// --------------------------
// The user-interface thread builds, edits and resets the model; the
// word-flash engine's worker thread walks the document list while reading
// runs, and the user may insert dog-ears and notes at the same time. One
// recursive lock serialises the two:
//   - every insertion into and removal from the item lists and the side
//     lists takes it (addData, the insert operations, addExamData,
//     initExamDataInfoList, the clears of initPerFileParams, the removals
//     of dog-ears and user notes, and so on), so a caller on the
//     user-interface thread needs no lock of its own for single edits;
//   - the engine holds it (through CModelLock) while it handles one item:
//     from reading the current node to stepping to the next one;
//   - nobody holds it across a post to another thread, a wait for the
//     user interface or a sleep, so neither thread can block the other
//     for longer than one item takes.
// Reads on the user-interface thread need no lock (only that thread
// writes). Fields that both threads read and write are atomics. The map
// of extracted embedded files has a guard of its own, since extraction
// does file work that must not hold up the user interface.
#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include <wx/arrstr.h>
#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "docmodel/DataInfo.h"
#include "docmodel/DataManagerOsSpecific.h"
#include "docmodel/DogearManager.h"
#include "docmodel/EmailItemAttachment.h"
#include "docmodel/LinkInfo.h"
#include "docmodel/PageManager.h"
#include "docmodel/ProcessWorkDir.h"
#include "docmodel/TOCInfo.h"
#include "docmodel/TagInfo.h"
#include "examdata/examdata.h"
#include "notekeep/NotesManager.h"
#include "velmodata/DataFileLocationInfo.h"
#include "velmodata/ThreadCopy.h"

// Embedded file name (as the caller gave it) to the full path of its
// extracted copy.
WX_DECLARE_STRING_HASH_MAP(wxString, CLinkFileDataHashMap);

class CDataManager {
public:
    enum eDataInfoListID : int { eMasterDataInfoList = 0, eExamDataInfoList = 1 };
    enum eDataInfoListType : int { eNormalDataInfoList = 0, eEmailDataInfoList = 1 };
    enum eSearchDirection { eSearchForward = 0, eSearchBackward = 1 };
    // Character tests of iterateForChar, or-ed. Classes are ASCII-only:
    // characters above 127 are neither letters, digits nor punctuation.
    enum eTypeMask { eTypeMaskChars = 0x1, eTypeMaskAlpha = 0x2, eTypeMaskAlnum = 0x4, eTypeMaskPunct = 0x8 };
    enum eLinkFileDataInfoType { eOBLLinkFileData = 0, eAssessmentLinkFileData = 1 };

    static constexpr int kNumDataInfoLists = 2;
    static constexpr const char* kResourcesDirName = "resources";
    static constexpr const char* kImagesDirName = "images";
    static constexpr const char* kLogFileName = "qvlog.txt";

    using CModelMutex = std::recursive_mutex;

    // Holds the model lock for its lifetime. The engine keeps one while it
    // handles one item; never keep one across a post, a wait or a sleep.
    class CModelLock {
    public:
        explicit CModelLock(const CDataManager& dataManager) : m_guard(dataManager.getModelLock()) {}
        CModelLock(const CModelLock&) = delete;
        CModelLock& operator=(const CModelLock&) = delete;

    private:
        std::lock_guard<CModelMutex> m_guard;
    };

    // A non-empty folder replaces the per-user working folder (tests).
    explicit CDataManager(const wxString& strTmpDirOverride = wxString());
    virtual ~CDataManager();
    CDataManager(const CDataManager&) = delete;
    CDataManager& operator=(const CDataManager&) = delete;

    CModelMutex& getModelLock() const { return m_mutexModel; }

    // ---- Life cycle --------------------------------------------------

    // Once, after construction: lists delete their records from now on,
    // the working folder is made (false when it cannot be), and the
    // per-document state is reset.
    bool initialize(const wxString& strAppPath);
    // Resets everything that belongs to one document, working folder
    // files included; the model is empty afterwards. True. The engine must
    // have been stopped first (CTurboManager::stopAndWait): a reset while
    // a walk is marked is a programming fault that a debug check reports.
    bool initPerFileParams();

    // The document generation: raised by every reset of the model
    // (initPerFileParams, initExamDataInfoList). Whatever carries a node
    // to another thread or into a window's queue carries the generation it
    // was read in; a receiver drops it when the generation is no longer
    // current, before it touches the node. Any thread.
    uint64_t getDocumentGeneration() const { return m_nDocumentGeneration.load(); }
    bool isCurrentDocumentGeneration(uint64_t nGeneration) const { return nGeneration == getDocumentGeneration(); }
    // The generation of the document's own contents: raised only by
    // initPerFileParams. An assessment review rebuilds only the assessment
    // list, so whatever points into the document itself (its table of
    // contents, its extracted files) stays valid across the review and
    // compares this one. Any thread.
    uint64_t getContentsGeneration() const { return m_nContentsGeneration.load(); }
    bool isCurrentContentsGeneration(uint64_t nGeneration) const { return nGeneration == getContentsGeneration(); }

    // The engine marks the model from a start signal until its walk has
    // ended; initPerFileParams and initExamDataInfoList check the mark.
    // Any thread.
    void markEngineWalk(bool bActive) { m_bEngineWalkActive.store(bActive); }
    bool isEngineWalkActive() const { return m_bEngineWalkActive.load(); }

    // ---- Lists -------------------------------------------------------

    void setActiveDataInfoListID(eDataInfoListID eListID) { m_eActiveListID = eListID; }
    eDataInfoListID getActiveDataInfoListID() const { return m_eActiveListID; }
    void setActiveDataInfoListType(eDataInfoListType eListType) { m_eActiveListType = eListType; }
    eDataInfoListType getActiveDataInfoListType() const { return m_eActiveListType; }

    // NULL for a list id that is neither list.
    CDataInfoList* getActiveDataInfoList();
    const CDataInfoList* getActiveDataInfoList() const;

    // These work on the active list; with no active list they give 0,
    // false and NULL.
    size_t getDataSize() const;
    bool doesDataExist() const;
    wxCDataInfoListNode* getDataHeadNode() const;
    wxCDataInfoListNode* getDataTailNode() const;
    CDataInfo* getDataAt(wxCDataInfoListNode* pNode) const;

    CDataInfoList* getMasterDataInfo() { return &m_listMasterDataInfo; }
    CDataInfoList* getExamDataInfo() { return &m_listExamDataInfo; }
    wxCDataInfoListNode* getExamDataHeadNode() const { return m_listExamDataInfo.GetFirst(); }
    wxCDataInfoListNode* getExamDataTailNode() const { return m_listExamDataInfo.GetLast(); }
    size_t getExamDataSize() const { return m_listExamDataInfo.GetCount(); }

    // ---- Building ------------------------------------------------------
    // The model takes ownership of every item handed over. Only addData
    // numbers words; the insert operations are for reference items.

    // Appends to the active list (constant time); a word first gets the
    // next number of the active list's word counter. With no active list
    // the item is deleted and the result is NULL.
    wxCDataInfoListNode* addData(CDataInfo* pDataInfo);
    // Inserts before the node of the active list. A NULL node or item, or
    // no active list: NULL (the item is deleted).
    wxCDataInfoListNode* insertDataInfoBeforeNode(wxCDataInfoListNode* pNode, CDataInfo* pDataInfo);
    // Inserts after the node of the active list (after the tail: appends).
    // A NULL node or item, or no active list: NULL (the item is deleted).
    wxCDataInfoListNode* insertDataInfoAfterNode(wxCDataInfoListNode* pNode, CDataInfo* pDataInfo);
    // Appends to the assessment list whichever list is active.
    wxCDataInfoListNode* addExamData(CDataInfo* pDataInfo);
    // Empties the assessment list and resets its word counter only; a
    // reset like initPerFileParams (the engine stopped first).
    bool initExamDataInfoList();

    // ---- Word numbers and the reading position -------------------------
    // Each list has its own word counter, so building an assessment review
    // leaves the document's numbers and percentages as they were.

    // The number of the last word numbered in the active list (0 without
    // an active list).
    wxUint32 getWordCounter() const;
    wxUint32 getWordCounter(eDataInfoListID eListID) const;
    // For a word node: index x 100 / the active list's word counter,
    // truncated; true. Any other node, a NULL node, or a counter of 0:
    // false and uiPercent unchanged.
    bool getDataNodeAsPercent(wxCDataInfoListNode* pNode, unsigned int& uiPercent) const;

    // ---- Flags and names -----------------------------------------------

    // Or of the dog-ears', the user notes' and the model's own
    // (highlights) flag. Course, glossary and quick notes do not count.
    bool getModifiedFlag() const;
    // Sets all three.
    void setModifiedFlag(bool bModified);

    void setExternalAppFlag(bool bExternalApp) { m_bExternalApp = bExternalApp; }
    bool getExternalAppFlag() const { return m_bExternalApp; }

    void setFileName(const wxFileName& fileName) { m_fileName = fileName; }
    wxFileName getFileName() const { return m_fileName; }
    // The engine's extractions read the title under the model lock.
    void setEmbeddedFileTitle(const wxString& strTitle)
    {
        CModelLock lock(*this);
        m_strEmbeddedFileTitle = CThreadCopy::of(strTitle);
    }
    wxString getEmbeddedFileTitle() const
    {
        CModelLock lock(*this);
        return CThreadCopy::of(m_strEmbeddedFileTitle);
    }
    wxString getAppPath() const { return m_strAppPath; }

    CPageManager* getPageManager() { return &m_pageManager; }
    CDogearManager* getDogearManager() { return &m_dogearManager; }
    CCourseNotesManager* getCourseNotesManager() { return &m_courseNotesManager; }
    CGlossaryNotesManager* getGlossaryNotesManager() { return &m_glossaryNotesManager; }
    CQuorNotesManager* getQuorNotesManager() { return &m_quorNotesManager; }
    CUserNotesManager* getUserNotesManager() { return &m_userNotesManager; }
    CAssessmentsMgr* getAssessmentsMgr() { return &m_assessmentsMgr; }
    CEmailItemAttachmentManager* getEmailItemAttachmentManager() { return &m_emailItemAttachmentManager; }

    // The course import calls it after loading. It removes nothing and
    // gives true: the importers append only items that the views and the
    // engine use, so a loaded course holds no extraneous item.
    bool removeExtraneousDataInfoItems() { return true; }

    // ---- Side records: links, tags, table of contents ------------------
    // The lists take ownership of the records.

    // The node goes into link reference items and, for a background,
    // into the words that follow.
    wxCLinkInfoListNode* addLink(CLinkInfo* pLinkInfo);
    void addTag(CTagInfo* pTagInfo);
    void addTOC(CTOCInfo* pTOCInfo);

    CLinkInfoList* getLinkInfo() { return &m_listLinkInfo; }
    CTagInfoList* getTagInfo() { return &m_listTagInfo; }
    CTOCInfoList* getTOCInfo() { return &m_listTOCInfo; }
    CLinkInfo* getLinkAt(wxCLinkInfoListNode* pNode) const { return pNode ? pNode->GetData() : NULL; }
    CTagInfo* getTagAtNode(wxCTagInfoListNode* pNode) const { return pNode ? pNode->GetData() : NULL; }
    // The first tag from the head whose name equals strName exactly;
    // NULL when none has it.
    wxCTagInfoListNode* getTagNodeFor(const wxString& strName) const;
    bool tocsExist() const { return !m_listTOCInfo.IsEmpty(); }

    // ---- Navigation and search (DataManagerNavigation.cpp) -------------
    // Out nodes are written only when a node is found unless said
    // otherwise; callers set them to NULL first. The walks that start at
    // a node follow that node's list; those from the head use the active
    // list. They only read.

    // Moves *ppNode forward (backward) by up to iCount nodes; it becomes
    // NULL once it walks past the end. Always true.
    bool getNextNode(wxCDataInfoListNode** ppNode, int iCount) const;
    bool getPrevNode(wxCDataInfoListNode** ppNode, int iCount) const;
    // First node, the start included, whose type has a bit of the or-ed
    // eDataInfoType mask.
    bool getNodeOfDataInfoTypeCommon(eSearchDirection eDirection, wxUint32 uiTypeMask,
                                     wxCDataInfoListNode* pStartNode, wxCDataInfoListNode** ppFoundNode) const;
    // First word node, the start included; with bSkip false only the
    // start is examined. True when *ppFoundNode is not NULL afterwards.
    bool getWordNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode, bool bSkip,
                           wxCDataInfoListNode** ppFoundNode) const;
    // First word of the next (or current) sentence / paragraph.
    bool getEndOfSentenceNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                    wxCDataInfoListNode** ppFoundNode) const;
    bool getEndOfParaNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                wxCDataInfoListNode** ppFoundNode) const;
    // The next start-page reference / e-mail item, the start excluded.
    bool getStartPageInfoRefNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                       wxCDataInfoListNode** ppFoundNode) const;
    bool getEmailItemNodeCommon(eSearchDirection eDirection, wxCDataInfoListNode* pStartNode,
                                wxCDataInfoListNode** ppFoundNode) const;
    // The next word, the start excluded, whose text contains strSearch;
    // without bCaseSensitive both are compared case-folded (CTextCase).
    bool isWordMatchFoundCommon(eSearchDirection eDirection, bool bCaseSensitive, const wxString& strSearch,
                                wxCDataInfoListNode* pStartNode, wxCDataInfoListNode** ppFoundNode) const;
    // From the head of the active list.
    bool getDataInfoNodeFromIndex(wxUint32 uiWordIndex, wxCDataInfoListNode** ppFoundNode) const;
    bool getDataInfoListNodeForNoteNum(wxUint32 uiTypeMask, wxUint32 uiNumber,
                                       wxCDataInfoListNode** ppFoundNode) const;
    // The 0-based mail number of the nearest e-mail item at or before the
    // node; false in an ordinary document or when none precedes.
    bool getEmailItemNumber(wxCDataInfoListNode* pNode, wxUint32& uiMailNumber) const;
    // Always false, nothing set: nothing calls it. A mail is reached by
    // walking its items (getEmailItemNodeCommon), and a mail number alone
    // names no node once attachments have been skipped.
    bool getDataInfoListNodeForEmailItem(wxUint32 uiMailNumber, wxCDataInfoListNode** ppFoundNode) const;

    // ---- Pages, dog-ears, highlights, user notes (DataManagerAnnotations.cpp)
    // Page operations do nothing and succeed in an e-mail document.

    // A NULL node appends. A start page past the page counter's top
    // (CPageManager::kMaxPageNum) is refused with false; a page record is
    // made only when its reference went into the list.
    bool insertStartPageBefore(wxCDataInfoListNode* pNode);
    bool insertEndPageBefore(wxCDataInfoListNode* pNode);
    bool appendStartPage();
    bool appendEndPage();
    // Pages of 280 words over the active list, replacing any pages it
    // had; the last page the counter can number holds the rest.
    bool generateVirtualPages();
    bool getPageNum(wxCDataInfoListNode* pNode, wxUint32& uiPageNum) const;
    bool getDataInfoListNodeForPage(wxUint32 uiPageNum, wxCDataInfoListNode** ppFoundNode) const;

    // A NULL node (an empty document) gives false and changes neither the
    // dog-ear manager nor the list; so do spent 16-bit numbers.
    bool appendDogearAt(wxCDataInfoListNode* pNode, wxCDataInfoListNode** ppNewNode);
    // Any node but a dog-ear reference: false, nothing removed.
    bool removeDogearAt(wxCDataInfoListNode* pNode);

    bool toggleHighlightStyleForRange(wxCDataInfoListNode* pFromNode, wxCDataInfoListNode* pToNode);
    bool highlightsExist() const;
    bool removeHighlight(wxCDataInfoListNode* pNode);

    // A NULL node (an empty document) gives false and changes neither the
    // store nor the numbers.
    bool insertUserNote(wxCDataInfoListNode* pNode, wxUint32& uiNoteNum, wxCDataInfoListNode** ppNewNode);
    // By the node of a user-note reference; any other node, or a note no
    // longer in the store: false, nothing removed.
    bool removeUserNote(wxCDataInfoListNode* pNode);
    // By the note's position in the user-notes store (pass an unsigned
    // value: a literal 0 is ambiguous with the node overload). A position
    // past the end: false, nothing removed.
    bool removeUserNote(unsigned int uiArrayIndex);

    // ---- Working folder, embedded files, resources (DataManagerTmpDir.cpp)

    // This process's own subfolder (0700) of the platform part's private
    // folder, locked while the process runs and removed at its end (and by
    // the next copy that starts, should this one crash); false when it
    // cannot be had. Called by initialize.
    bool initTmpDir();
    // This process's working folder; ends in a separator.
    wxString getTmpDirPath() const;

    // The list takes ownership.
    void addOBLDataFileLocation(CDataFileLocationInfo* pLocationInfo);
    CDataFileLocationInfoList* getOBLDataFileLocationInfo() { return &m_listDataFileLocationInfo; }
    // The path of the extracted copy (0600, in the working folder, named
    // with the extension of strName) of an embedded file, extracting it
    // once per document and again only when the copy is gone. False when
    // the item cannot be had or the copy cannot be written completely;
    // nothing is left behind then. The embedded file title must be one
    // plain file name and an extension 1 to 8 ASCII letters and digits,
    // otherwise the data file counts as corrupt. Safe on the engine's
    // worker thread; a failed read of the course data file is shown to
    // the user through the message seam. An extraction that finishes only
    // after the document was reset enters nothing in the map (its copy
    // holds the previous document's bytes) and gives false.
    bool getLinkFileDataStoreAsFile(eLinkFileDataInfoType eType, const wxString& strName, wxString& strPath);
    // The unscrambled bytes of a course item (name compared regardless of
    // letter case) / the raw bytes of an assessment item (exact name).
    // bytes is unchanged on failure.
    bool getOBLLinkFileData(const wxString& strName, std::vector<unsigned char>& bytes);
    bool getAssessmentLinkFileData(const wxString& strName, std::vector<unsigned char>& bytes);

    // Under the application folder given to initialize (made absolute),
    // without a trailing separator.
    wxString getResourcesDirPath() const;
    wxString getResourcesImagesDirPath() const;
    // An empty sub-folder gives the images folder.
    wxString getResourcesImageTypeDirPath(const wxString& strSubDir) const;

    // The full paths of the programs in "Practicums" beside the document:
    // regular files the user may execute, in directory order. False (and
    // no names) without a file name or without that folder.
    bool getPracticumNames(wxArrayString& arrNames) const;
    bool doPracticumsExist() const;

    // Appends the message and a line end to "qvlog.txt" in the
    // application folder; false when it cannot.
    bool logToDebugFile(const wxString& strMessage) const;

protected:
    // (DataManagerNavigation.cpp) First word, the start included, whose
    // text passes one of the eTypeMask tests of uiTypeMask.
    bool iterateForChar(eSearchDirection eDirection, const wxString& strChars, wxUint32 uiTypeMask,
                        wxCDataInfoListNode* pStartNode, wxCDataInfoListNode** ppFoundNode) const;

    // (DataManagerAnnotations.cpp) Deletes every page reference of the
    // active list.
    void removePageReferences();
    // (DataManagerTmpDir.cpp) Deletes the files of the working folder
    // (nothing while its path is still empty); folders stay.
    bool deleteAllFilesFromTmpDir();
    // (DataManagerTmpDir.cpp) Empties the map of extracted files under
    // its guard.
    void clearLinkFileDataStore();
    // (DataManagerTmpDir.cpp) The last step of an extraction begun in
    // generation nGeneration: enters strCopyPath under the name, unless
    // the document has been replaced since (false, nothing entered). When
    // another extraction entered the name first, its copy is used.
    // strPath is the copy to use.
    bool enterExtractedFile(const wxString& strName, const wxString& strCopyPath, uint64_t nGeneration,
                            wxString& strPath);

private:
    // The word counter of a list; NULL for an id that is neither list.
    std::atomic<wxUint32>* wordCounterFor(eDataInfoListID eListID);
    const std::atomic<wxUint32>* wordCounterFor(eDataInfoListID eListID) const;
    CDataInfoList* listFor(eDataInfoListID eListID);
    const CDataInfoList* listFor(eDataInfoListID eListID) const;
    void switchDeletingOn();
    // The debug check of a reset: no engine walk may be marked.
    void checkNoEngineWalk() const;

    // First, so that it outlives every member whose clearing takes it.
    mutable CModelMutex m_mutexModel;
    std::atomic<uint64_t> m_nDocumentGeneration{1};
    std::atomic<uint64_t> m_nContentsGeneration{1};
    std::atomic<bool> m_bEngineWalkActive{false};

    CDataManagerOsSpecific m_osSpecific;
    CDataInfoList m_listMasterDataInfo;
    CDataInfoList m_listExamDataInfo;
    std::atomic<wxUint32> m_auiWordCounter[kNumDataInfoLists];
    std::atomic<eDataInfoListID> m_eActiveListID{eMasterDataInfoList};
    std::atomic<eDataInfoListType> m_eActiveListType{eNormalDataInfoList};
    CLinkInfoList m_listLinkInfo;
    CTagInfoList m_listTagInfo;
    CTOCInfoList m_listTOCInfo;
    CDataFileLocationInfoList m_listDataFileLocationInfo;
    CPageManager m_pageManager;
    CDogearManager m_dogearManager;
    // Written by the engine's worker thread (course media) and the
    // user-interface thread (assessment images): only under its guard.
    // Its entries belong to the document generation beside it.
    CLinkFileDataHashMap m_mapLinkFileData;
    uint64_t m_nLinkFileDataGeneration = 0;
    mutable std::mutex m_mutexLinkFileData;
    CCourseNotesManager m_courseNotesManager;
    CGlossaryNotesManager m_glossaryNotesManager;
    CQuorNotesManager m_quorNotesManager;
    CUserNotesManager m_userNotesManager;
    CAssessmentsMgr m_assessmentsMgr;
    CEmailItemAttachmentManager m_emailItemAttachmentManager;
    std::atomic<bool> m_bModified{false};  // highlights
    std::atomic<bool> m_bExternalApp{false};
    wxFileName m_fileName;
    wxString m_strEmbeddedFileTitle;
    wxString m_strAppPath;
    wxString m_strTmpDirPath;
    CProcessWorkDir m_processWorkDir;
};
