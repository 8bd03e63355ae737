// The front object of the word-flash engine: run state, speeds, word
// display length and current node; the reader's reading commands; the
// worker thread that walks the document; and the rendered-handshake
// through which that thread waits until the user interface has drawn
// what it sent.
//
// Threads
// -------
// The command handlers, the speed operations and signalGuiThreadRendered
// run on the user-interface thread; the walk support and the handshake's
// engine side run on the worker thread. The run state, current node,
// speeds and display length are atomics. One manager mutex makes a
// command's update of node and state and the thread's step after an item
// indivisible: every start, continue and modify bumps a command serial;
// the thread notes the serial when it begins an item and steps on after
// it only when the state is running and no command came meanwhile, so a
// repositioning is applied exactly once. Lock order: the model lock
// before the manager mutex; no lock is held across a post, a
// rendered-wait or a sleep.
//
// The engine reads the document model under the model lock while it
// handles one item, and keeps only a node (a position) between items. The
// user interface removes items (dog-ears, user notes) only from the
// paragraph view, which is not shown while a walk runs, so the node the
// engine holds is never removed under it.
#pragma once

#include <atomic>
#include <condition_variable>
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
    // thread cannot be created; the manager then keeps no thread. Once.
    bool initialize(CDataManager* pDataManager, wxEvtHandler* pMainFrameWindow, wxEvtHandler* pTurboViewWindow,
                    wxEvtHandler* pAssessmentViewWindow);
    // Ends the worker thread now (state stopped, a pending rendered-wait
    // released, sleeps ended, thread joined), so the application can end
    // it before it destroys the windows the thread posts to. Idempotent;
    // the destructor calls it.
    void shutdown();
    // Test seam: the next initialize fails as if the toolkit could not
    // create the thread.
    void failNextThreadCreation() { m_bFailNextThreadCreation = true; }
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
    // Worker thread, before posting an awaited event: clears the rendered
    // flag (no lock is kept).
    void prepareGuiThreadRenderedMutex();
    // Worker thread, after posting: waits until the receiver signalled or
    // shut-down began (no time-out). False when released by shut-down.
    bool waitUntilGuiThreadRendered();
    // User-interface thread, in the receiver of an awaited event after
    // drawing, exactly once on every path of its handler.
    void signalGuiThreadRendered();

    // ---- Walk support (worker thread) --------------------------------------
    // Call under the model lock. False when the walk is to end (paused,
    // stopped, or modified while not reading). A modify state met here
    // becomes running without stepping.
    bool beginWalkItem(CWalkItem& item);
    // After every item, under the model lock: steps iCount nodes on when
    // running and no command came since the item began; a modify state
    // becomes running without stepping; otherwise nothing.
    void getNextDataInfoNodeIfApplicable(int iCount);
    // When running: the text of the word item at pNode (a deep copy), the
    // next word, space or newline node after it (NULL when none), and one
    // word counted when the text is not empty; true. Otherwise false and
    // the outputs untouched. Takes the model lock.
    bool getNextWord(wxCDataInfoListNode* pNode, wxString& strText, wxCDataInfoListNode** ppNextNode);
    // The walk's own state changes (end of document, view changes,
    // graphics that wait): applied only when no command came since the
    // item began, so a command is never overwritten. True when applied.
    bool setStateFromWalk(eStateType eState);
    // An attachment skip: the walk goes on at pNode (NULL ends it),
    // without a restart. Same condition as setStateFromWalk.
    bool repositionFromWalk(wxCDataInfoListNode* pNode);

protected:
    void onTurboCommandStart(CTurboCommandEvent& event);
    void onTurboCommandContinue(CTurboCommandEvent& event);
    void onTurboCommandPause(CTurboCommandEvent& event);
    void onTurboCommandStop(CTurboCommandEvent& event);
    void onTurboCommandModifyDataInfoListPtr(CTurboCommandEvent& event);

private:
    // A start or continue: node, running, new serial.
    void restartAt(wxCDataInfoListNode* pNode);
    void wakeThread();
    // Whether the thread may walk in the state (under the manager mutex).
    bool isWalkableLocked() const;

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
    // A modify state given while reading resumes the walk; one given
    // while paused or stopped only moves the node.
    bool m_bWalkOnModify = false;

    // The rendered-handshake: guards only its two flags.
    std::mutex m_mutexRendered;
    std::condition_variable m_condRendered;
    bool m_bRendered = false;
    bool m_bShutdownBegun = false;

    bool m_bFailNextThreadCreation = false;
};
