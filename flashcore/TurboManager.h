// The front object of the word-flash engine: run state, speeds, word
// display length and current node; the reader's reading commands; the
// worker thread that walks the document; and the rendered-handshake
// through which that thread waits until the user interface has drawn
// what it sent.
//
// What the reader's windows must do
// ---------------------------------
// 1. Replacing the document. Every reset or replacement of the model
//    (CDataManager::initPerFileParams, initExamDataInfoList, opening
//    another document, building an assessment review) comes after
//    stopAndWait() has returned: the walk is then idle and holds no node
//    of the model. A reset while a walk is active trips a debug check in
//    the model.
// 2. Events of an earlier document. Events already queued to a window
//    may refer to nodes of a document that has since been replaced. Each
//    engine event carries in m_nDocumentGeneration the generation in
//    which its item was read; a handler first tests
//        if (!dataManager.isCurrentDocumentGeneration(event.m_nDocumentGeneration))
//    and, when it is not current, touches neither the node nor the item
//    (it still answers the handshake, point 3).
// 3. The rendered-handshake. An event the engine waits for carries a
//    ticket (CTurboCommandEvent::m_nRenderedTicket, isAwaited()). Its
//    handler calls signalGuiThreadRendered(event) exactly once on every
//    path, also when it draws nothing, fails or drops the event as stale.
//    The signal releases only the wait of that very event: a late signal
//    for an event whose wait a command has abandoned, or a signal for an
//    event that is not awaited, does nothing.
// 4. Commands. The reader queues start, pause, continue, stop and modify
//    as CTurboCommandEvents on the manager. When it stamps a command with
//    the model's current generation (m_nDocumentGeneration), a command
//    that is handled only after the document was replaced is dropped; an
//    unstamped command (generation 0) counts as current.
//
// Commands and the walk
// ---------------------
// A start, continue, modify, pause or stop abandons the item in hand at
// once: its pending rendered-wait is released, its sleep ends, and it
// posts nothing more. A pause or stop then ends the walk; a start,
// continue or modify goes on at the command's node with a restart, so
// the first word of a new start is posted without waiting for the old
// item's duration. The release comes after the state change, outside
// the manager mutex, so the walk may already have begun the command's
// own first item and be waiting for it: that wait is left alone.
//
// Threads
// -------
// The command handlers, the speed operations, stopAndWait and
// signalGuiThreadRendered run on the user-interface thread; the walk
// support and the handshake's engine side run on the worker thread. The
// run state, current node, speeds and display length are atomics. One
// manager mutex makes a command's update of node and state and the
// thread's step after an item indivisible: every start, continue and
// modify bumps a command serial, and every command of any kind bumps an
// interruption serial; the thread notes both when it begins an item and
// steps on after it only when the state is running and no command came
// meanwhile, so a repositioning is applied exactly once. Lock order: the
// model lock before the manager mutex before the handshake mutex; no
// lock is held across a post, a rendered-wait or a sleep, and
// stopAndWait must not be called with the model lock held.
//
// The engine reads the document model under the model lock while it
// handles one item, and keeps only a node (a position) between items,
// together with the generation that node belongs to: a node of an
// earlier generation is never read. The user interface removes items
// (dog-ears, user notes) only from the paragraph view, which is not
// shown while a walk runs, so the node the engine holds is never removed
// under it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <wx/event.h>
#include <wx/string.h>

#include "docmodel/DataManager.h"
#include "flashcore/TurboCommandEvent.h"
#include "flashcore/TurboMetricsData.h"
#include "flashcore/TurboTimer.h"
#include "flashcore/TurboWordCalcs.h"

class CTurboViewThread;

class CTurboManager : public wxEvtHandler {
public:
    enum eStateType : int {
        eStateRunning = 0,
        eStatePaused = 1,
        eStateStopped = 2,
        // The current node was replaced while reading; the walk goes on
        // at the new node without stepping.
        eStateModifyDataInfoListPtr = 3
    };

    static constexpr unsigned kDefaultWpmSpeed = 250;
    static constexpr unsigned kMinWpmSpeed = 100;
    static constexpr unsigned kMaxWpmSpeed = 950;
    static constexpr unsigned kDefaultSpeedIncrement = 25;
    static constexpr unsigned kRampStartSpeed = 100;
    static constexpr unsigned kRampIncrement = 75;

    // The thread's state when it begins an item (worker thread).
    struct CWalkItem {
        wxCDataInfoListNode* m_pNode = NULL;
        // The first item after a start, continue or modify command.
        bool m_bRestart = false;
        // The model's document generation, read under the model lock
        // together with the node: every event of the item carries it.
        uint64_t m_nGeneration = 0;
        // The interruption serial when the item began: a command since
        // then abandons the item.
        uint64_t m_nInterruptSerial = 0;
    };

    // Idle; no thread yet. The engine sleeps and reads the time only
    // through the timer (NULL: the real steady clock).
    explicit CTurboManager(std::unique_ptr<CTurboTimer> pTimer = nullptr);
    // Ends reading and the thread.
    ~CTurboManager() override;
    CTurboManager(const CTurboManager&) = delete;
    CTurboManager& operator=(const CTurboManager&) = delete;

    // Stores the model and the three event targets (any may be NULL: the
    // engine then posts nothing there and does not wait for it), then
    // creates the worker thread and waits until it runs. False, with
    // "Failed to create TurboViewThread." in the toolkit's log, when the
    // thread cannot be created; the manager then keeps no thread. Once:
    // after shutdown() it is refused with false (nothing is started).
    bool initialize(CDataManager* pDataManager, wxEvtHandler* pMainFrameWindow, wxEvtHandler* pTurboViewWindow,
                    wxEvtHandler* pAssessmentViewWindow);
    // User-interface thread: stops reading and returns once the worker is
    // idle (waiting for a start) and holds no node of the model: the
    // state becomes stopped, the current node none, a pending
    // rendered-wait is released and the walk's sleep ends. Every reset or
    // replacement of the model comes after it. Prompt in every state; a
    // no-op without a thread beyond the state and node. Commands still
    // queued to the manager are dropped, so none revives the walk.
    void stopAndWait();
    // Ends the worker thread now (state stopped, a pending rendered-wait
    // released, sleeps ended, thread joined), so the application can end
    // it before it destroys the windows the thread posts to. Idempotent;
    // the destructor calls it.
    void shutdown();
    // Test seam: the next initialize fails as if the toolkit could not
    // create the thread.
    void failNextThreadCreation() { m_bFailNextThreadCreation = true; }
    // Test seam: the next command that releases the item in hand runs the
    // function on its own thread after its state change and before the
    // release, so a test can let the walk go on in between (once).
    void holdNextCommandBeforeRelease(std::function<void()> fnHold) { m_fnHoldBeforeRelease = std::move(fnHold); }
    bool hasThread() const { return m_pThread != NULL; }
    // Walks of the thread that have ended so far (tests, the debug
    // dialog); 0 without a thread.
    uint64_t getFinishedWalkCount() const;

    CDataManager* getDataManager() const { return m_pDataManager; }
    CTurboWordCalcs& getTurboWordCalcs() { return m_turboWordCalcs; }
    CTurboWordCalcs& getWordCalculator() { return m_turboWordCalcs; }
    CTurboMetricsData& getTurboMetricsData() { return m_turboMetricsData; }
    wxEvtHandler* getMainFrameWindow() const { return m_pMainFrameWindow; }
    wxEvtHandler* getTurboViewWindow() const { return m_pTurboViewWindow; }
    wxEvtHandler* getAssessmentViewWindow() const { return m_pAssessmentViewWindow; }
    CTurboTimer& getTimer() { return *m_pTimer; }

    eStateType getState() const { return m_eState.load(); }
    void setState(eStateType eState);
    wxCDataInfoListNode* getDataInfoListNode() const { return m_pDataInfoListNode.load(); }
    void setDataInfoListNode(wxCDataInfoListNode* pNode);

    // The most characters shown at once; the turbo view sets it at each
    // start from the width of its word control.
    unsigned getWordDisplayLength() const { return m_uiWordDisplayLength.load(); }
    void setWordDisplayLength(unsigned uiLength) { m_uiWordDisplayLength.store(uiLength); }

    // ---- Speeds, words per minute -----------------------------------------
    // The speed used while the ramp after a start runs; unchecked.
    int getCurrentSpeed() const { return static_cast<int>(m_uiCurrentSpeed.load()); }
    void setCurrentSpeed(unsigned uiSpeed) { m_uiCurrentSpeed.store(uiSpeed); }
    // Adds the step when the sum is at most 950.
    void increaseCurrentSpeed(unsigned uiStep);

    // The reader's chosen speed. The thread reads it afresh for every
    // word, rest and sustain; none of these wakes the thread.
    int getTargetSpeed() const { return static_cast<int>(m_uiTargetSpeed.load()); }
    // Clamped to 100..950 (a negative number passed in gives 950).
    void setTargetSpeed(unsigned uiSpeed);
    // Only when the sum stays at most 950 / the result at least 100.
    void increaseTargetSpeed(unsigned uiStep);
    void decreaseTargetSpeed(unsigned uiStep);
    // Half, at least 100 / double, at most 950.
    void halfTargetSpeed();
    void doubleTargetSpeed();

    // ---- Rendered-handshake ------------------------------------------------
    // Worker thread, before posting an awaited event of the item that
    // began with the interruption serial: the ticket that the event
    // carries and that this wait answers to (no lock is kept). 0 when a
    // command has abandoned the item meanwhile or shut-down has begun:
    // post nothing then.
    uint64_t prepareGuiThreadRenderedMutex(uint64_t nItemInterruptSerial);
    // Worker thread, after posting: waits until the receiver signalled
    // this ticket, a command abandoned the item, or shut-down began (no
    // time-out). True only when the receiver signalled.
    bool waitUntilGuiThreadRendered(uint64_t nTicket);
    // User-interface thread, in the receiver of an awaited event after
    // drawing, exactly once on every path of its handler. Releases the
    // engine's wait only when the event carries the ticket awaited now;
    // true then. Any other event (not awaited, or abandoned) does nothing.
    bool signalGuiThreadRendered(const CTurboCommandEvent& event);
    // The ticket the engine waits for now; 0 when it waits for none
    // (tests, the debug dialog).
    uint64_t getAwaitedRenderedTicket() const;

    // ---- Abandoning the item in hand (worker thread) -----------------------
    // Bumped by every command; beginWalkItem notes it in the item.
    uint64_t getInterruptSerial() const { return m_nInterruptSerial.load(); }
    // True once a command has come since the item with this serial began.
    bool isInterruptedSince(uint64_t nItemInterruptSerial) const
    {
        return m_nInterruptSerial.load() != nItemInterruptSerial;
    }
    // A sleep of the item that a command ends early.
    CTurboTimer::CSleepCancel sleepCancelFor(uint64_t nItemInterruptSerial) const
    {
        return CTurboTimer::CSleepCancel{&m_nInterruptSerial, nItemInterruptSerial};
    }

    // ---- Walk support (worker thread) --------------------------------------
    // Call under the model lock. False when the walk is to end (paused,
    // stopped, or modified while not reading), also when the current node
    // belongs to an earlier document generation (the walk then stops
    // quietly and forgets the node). A modify state met here becomes
    // running without stepping.
    bool beginWalkItem(CWalkItem& item);
    // After every item, under the model lock: steps iCount nodes on when
    // running and no command came since the item began; a modify state
    // becomes running without stepping; otherwise nothing. A node of an
    // earlier document generation is never stepped from: the walk stops.
    void getNextDataInfoNodeIfApplicable(int iCount);
    // When running and the item's document is still the model's: the
    // text of the word item at the item's node (a deep copy), the next
    // word, space or newline node after it (NULL when none) and the
    // character it stands for (space, newline, or NUL for a word or no
    // node), and one word counted when the text is not empty; true.
    // Otherwise false and the outputs untouched. Takes the model lock.
    bool getNextWord(const CWalkItem& item, wxString& strText, wxCDataInfoListNode** ppNextNode, char* pcNextChar);
    // The walk's own state changes (end of document, view changes,
    // graphics that wait): applied only when no command came since the
    // item began, so a command is never overwritten. True when applied.
    bool setStateFromWalk(eStateType eState);
    // An attachment skip: the walk goes on at the next e-mail item after
    // the item's node (none ends it), without a restart. Same condition as
    // setStateFromWalk; the search runs under the model lock, only while
    // the item's document is the model's.
    bool repositionFromWalk(const CWalkItem& item, wxUint32 uiTypeMask);

protected:
    void onTurboCommandStart(CTurboCommandEvent& event);
    void onTurboCommandContinue(CTurboCommandEvent& event);
    void onTurboCommandPause(CTurboCommandEvent& event);
    void onTurboCommandStop(CTurboCommandEvent& event);
    void onTurboCommandModifyDataInfoListPtr(CTurboCommandEvent& event);

private:
    // A command of an earlier document generation than the model's.
    bool isStaleCommand(const CTurboCommandEvent& event) const;
    // The generation a command's node belongs to.
    uint64_t generationOf(const CTurboCommandEvent& event) const;
    // A start or continue: node, running, new serial.
    void restartAt(wxCDataInfoListNode* pNode, uint64_t nGeneration);
    void wakeThread();
    // Whether the thread may walk in the state (under the manager mutex).
    bool isWalkableLocked() const;
    // Under the manager mutex: every command abandons the item in hand.
    // Gives the command's own interruption serial.
    uint64_t noteCommandLocked() { return ++m_nInterruptSerial; }
    // After noteCommandLocked, outside the manager mutex: releases the
    // pending rendered-wait of an item that began before the command
    // with that serial, and ends its sleep. A wait of an item that began
    // after the command's state change belongs to the command's own walk
    // and is kept.
    void releaseItemInHand(uint64_t nCommandSerial);
    // Whether the item's document is the model's (under the model lock).
    bool isItemDocumentCurrent(const CWalkItem& item) const;

    std::unique_ptr<CTurboTimer> m_pTimer;
    CTurboMetricsData m_turboMetricsData;
    CTurboWordCalcs m_turboWordCalcs;
    CTurboViewThread* m_pThread = NULL;
    CDataManager* m_pDataManager = NULL;

    std::atomic<eStateType> m_eState{eStateStopped};
    std::atomic<unsigned> m_uiCurrentSpeed{0};
    std::atomic<unsigned> m_uiTargetSpeed{kDefaultWpmSpeed};
    std::atomic<unsigned> m_uiWordDisplayLength{0};
    std::atomic<wxCDataInfoListNode*> m_pDataInfoListNode{NULL};

    // Set once by initialize, before the thread runs.
    wxEvtHandler* m_pMainFrameWindow = NULL;
    wxEvtHandler* m_pTurboViewWindow = NULL;
    wxEvtHandler* m_pAssessmentViewWindow = NULL;

    // Guards the node and state together with the serials below.
    mutable std::mutex m_mutexManager;
    unsigned m_uiCommandSerial = 0;
    unsigned m_uiItemSerial = 0;
    // The generation the current node belongs to.
    uint64_t m_nNodeGeneration = 0;
    // The interruption serial when the current item began.
    uint64_t m_nItemInterruptSerial = 0;
    // A modify state given while reading resumes the walk; one given
    // while paused or stopped only moves the node.
    bool m_bWalkOnModify = false;
    // Bumped under m_mutexManager by every command; read by the walk's
    // sleeps and waits without it.
    std::atomic<uint64_t> m_nInterruptSerial{0};

    // The rendered-handshake: guards the ticket awaited now, whether it
    // was signalled, and the shut-down mark.
    mutable std::mutex m_mutexRendered;
    std::condition_variable m_condRendered;
    uint64_t m_nLastTicket = 0;
    uint64_t m_nAwaitedTicket = 0;
    // The interruption serial of the item whose wait that ticket answers.
    uint64_t m_nAwaitedItemSerial = 0;
    bool m_bRendered = false;
    bool m_bShutdownBegun = false;

    bool m_bFailNextThreadCreation = false;
    std::function<void()> m_fnHoldBeforeRelease;
};
