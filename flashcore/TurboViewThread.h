// The engine's worker thread: waits for a start, then walks the document
// from the manager's current node, posting words, pauses, media, notes,
// styles, pages and view changes to the reader's windows and sleeping
// for each item's duration.
//
// Timing. Each walk keeps one timeline, from its start or its last
// continue or modify: every awaited event is due when the computed
// durations of the events before it have passed, counted from the first
// one, never from when an earlier one actually came. So the time the
// reader takes to draw, the thread's own wake-up latency and bookkeeping,
// and any event that came late (a busy machine, a slow window) are made
// up over the durations that follow, and a whole reading keeps its pace.
// Two limits: no word (or piece) is shown for less than half its computed
// time, and a walk held up for longer than kMaxCatchUpMillisecs (the
// reader's window was busy, not merely late) starts a new timeline rather
// than rush the words after it.
//
// The thread copies what an item's handlers need out of the model under
// the model lock, then posts, waits and sleeps without any lock. Every
// event of an item carries the document generation read with it. Once a
// reading command has come during an item, the item posts nothing more
// and does not sleep: the command's own walk (or none) follows at once.
//
// Between a start signal and the end of the walk that it wakes, the
// thread marks the model (CDataManager::markEngineWalk), so a reset that
// comes without the manager's stopAndWait first is caught.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "docmodel/DataInfo.h"
#include "docmodel/StyleInfo.h"
#include "flashcore/TurboCommandEvent.h"
#include "flashcore/TurboManager.h"
#include "flashcore/TurboTimer.h"

class CTurboViewThread : public wxEvtHandler, public wxThread {
public:
    // The manager owns the thread and outlives it.
    explicit CTurboViewThread(CTurboManager& manager, wxThreadKind eKind = wxTHREAD_JOINABLE);
    ~CTurboViewThread() override;

    // User-interface thread: wakes the thread for a walk (start, continue,
    // a modify while reading). The manager's command serial tells the
    // walk that its next item is the first after a restart.
    void signalStart();
    void signalContinue() { signalStart(); }
    // User-interface thread: ends the thread's sleeps and start wait and
    // returns once the thread has left its body (join it afterwards).
    void signalShutdown();
    // User-interface thread: returns once the thread waits for a start
    // with none pending (or has ended). The caller has set a state in
    // which a walk ends after its item and abandoned the item in hand.
    void waitUntilIdle();
    // Returns once the thread has begun to run.
    void waitUntilStarted();
    // Walks that have ended so far (tests, the debug dialog).
    uint64_t getFinishedWalkCount() const { return m_nFinishedWalks.load(); }

    // The most milliseconds a document may ask to sleep for one item
    // (a day); longer requests sleep this long.
    static constexpr int64_t kMaxItemSleepMillisecs = int64_t(24) * 3600 * 1000;
    // Behind the timeline by more than this, a walk starts a new one.
    static constexpr int64_t kMaxCatchUpMillisecs = 1000;

protected:
    // What the handlers need of a link record, copied out of the model.
    struct CLinkCopy {
        wxInt32 m_iType = 0;
        wxString m_strArg1;
        wxString m_strArg2;
    };
    // A colour tag, or none (the default text colour).
    struct CTagCopy {
        bool m_bHasTag = false;
        wxColour m_colour;
        bool m_bFlag = false;
    };
    // One item, copied out of the model under the model lock.
    struct CItemCopy {
        wxUint32 m_eType = 0;
        wxUint32 m_uiValue = 0;  // count, note, dog-ear or mail number
        CStyleInfo m_styleInfo;  // a word's
        bool m_bHasBackground = false;
        CLinkCopy m_background;  // a word's background link
        CTagCopy m_tag;          // a word's text colour, or a tag reference
        bool m_bHasLink = false;
        CLinkCopy m_link;  // a link reference
        bool m_bHasPage = false;
        bool m_bStartPage = false;
        wxUint32 m_uiPageNum = 0;        // a page reference
        wxUint32 m_uiPageNumOfNode = 0;  // the page of the item (restarts)
        int m_iViewType = 0;
        int m_iCommandType = 0;
    };

    ExitCode Entry() override;
    void OnExit() override {}

    // ---- Posting ---------------------------------------------------------
    // With bWait the event is awaited: posted inside the rendered-handshake
    // when it is due on the walk's timeline, which then moves on by
    // nSleepMillisecs; the thread sleeps until the next event is due, but
    // at least nMinShownMillisecs after the drawing ended. A missing window
    // gets nothing and is not waited for; the timeline still moves on.
    // False when the item was abandoned meanwhile (see postEvent).
    bool postTurboViewWindowEvent(const CTurboCommandEvent& event, bool bWait, int64_t nSleepMillisecs = 0,
                                  int64_t nMinShownMillisecs = 0);
    bool postMainFrameWindowEvent(const CTurboCommandEvent& event, bool bWait, int64_t nSleepMillisecs = 0);
    bool postAssessmentViewWindowEvent(const CTurboCommandEvent& event, bool bWait, int64_t nSleepMillisecs = 0);
    void postDoneMessage();
    void postStopMessage(wxCDataInfoListNode* pNode);

    // ---- Item handlers: false when a step failed ---------------------------
    bool handleRestart(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleWord(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool postWordToTurboView(const wxString& strText, char cNextChar, wxCDataInfoListNode* pNode);
    bool handleRest(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleSustain(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleTagInfoRef(wxCDataInfoListNode* pNode, const CTagCopy& tag);
    bool handleStyleChange(wxCDataInfoListNode* pNode, const CStyleInfo& styleInfo);
    bool handleCourseNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleGlossaryNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleQuorNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleUserNoteRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleDogearRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handlePageInfoRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool displayPageNum(wxCDataInfoListNode* pNode, wxUint32 uiPageNum);
    bool displaySpeed(wxCDataInfoListNode* pNode, int nSpeed);
    bool handleLinkInfoRef(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleBackgroundCommon(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleBackground(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleLGraphic(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleBGraphic(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleDefaultBackground(wxCDataInfoListNode* pNode);
    bool displayBkgndFor(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleSound(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleSpeed(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleVideo(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleHyperlink(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleMailtoLink(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleAssessment(wxCDataInfoListNode* pNode, const CLinkCopy& link);
    bool handleAssessmentReview(wxCDataInfoListNode* pNode);
    bool handleEmailItem(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleEmailItemAttachmentAnnounce(wxCDataInfoListNode* pNode);
    bool handleEmailItemAttachmentSkip(wxCDataInfoListNode* pNode);
    bool handleEmailItemAttachmentInfoRef(wxCDataInfoListNode* pNode);
    bool handleChangeView(wxCDataInfoListNode* pNode, const CItemCopy& item);
    bool handleChangeViewCommon(wxCDataInfoListNode* pNode, eTCEViewID eViewID);
    bool handleTurboCommand(wxCDataInfoListNode* pNode, const CItemCopy& item);

private:
    // One walk: from the manager's current node while the state lets it.
    void walk();
    // A command has come since the item in hand began, or shut-down.
    bool isItemAbandoned() const;
    // Marks the model while a walk is pending or running.
    void markModelWalk(bool bActive);
    // The item's handler by its exact type.
    void handleItem(wxCDataInfoListNode* pNode, const CItemCopy& item);
    // Under the model lock.
    void copyItem(wxCDataInfoListNode* pNode, bool bRestart, CItemCopy& item) const;
    // The speed for the next shown text: the ramp after a restart, the
    // target speed after it.
    int speedForNextText();
    // A note, dog-ear or page number event, not awaited.
    bool postNumberEvent(wxEventType eventType, wxCDataInfoListNode* pNode, int nValue);
    // The course's copy of the link's file; the model reports failures.
    bool extractLinkFile(const CLinkCopy& link, wxString& strPath);

    // False when the item was abandoned (nothing more is posted) or the
    // rendered-wait ended without the receiver's signal.
    bool postEvent(wxEvtHandler* pTarget, const CTurboCommandEvent& event, bool bWait, int64_t nSleepMillisecs,
                   int64_t nMinShownMillisecs = 0);
    // The copy that is queued, stamped with the document generation in
    // which the item in hand was read.
    CTurboCommandEvent* cloneForPost(const CTurboCommandEvent& event) const;
    // Before an awaited post: the walk's timeline starts now at its first
    // awaited event, and again after a hold-up longer than
    // kMaxCatchUpMillisecs.
    void keepTimeline();
    // Moves the timeline on by the event's duration and sleeps until the
    // next event is due, at least nMinShownMillisecs after tShown. False
    // when a command or shut-down cut the sleep short.
    bool sleepAfterPost(CTurboTimer::CTimePoint tShown, int64_t nSleepMillisecs, int64_t nMinShownMillisecs);

    void markStarted();
    void markExited();

    CTurboManager& m_manager;
    CTurboTimer& m_timer;

    // Walk state: this thread only.
    CTurboManager::CWalkItem m_walkItem;  // the item in hand
    wxUint32 m_uiPendingSustain = 0;
    bool m_bRamping = false;
    bool m_bRestoreBackground = false;
    CStyleInfo m_lastStyle;
    // The walk's timeline: when the next awaited event is due.
    bool m_bHaveTimeline = false;
    CTurboTimer::CTimePoint m_tDue;

    std::mutex m_mutexStart;
    std::condition_variable m_condStart;
    bool m_bStartSignalled = false;  // under m_mutexStart
    bool m_bWalking = false;         // under m_mutexStart
    std::condition_variable m_condIdle;

    std::atomic<bool> m_bShutdown{false};
    std::atomic<uint64_t> m_nFinishedWalks{0};

    std::mutex m_mutexExit;
    std::condition_variable m_condExit;
    bool m_bExited = false;  // under m_mutexExit

    std::mutex m_mutexStartUp;
    std::condition_variable m_condStartUp;
    bool m_bStarted = false;  // under m_mutexStartUp
};
