// The turbo manager without a walk: speeds, commands, the handshake and a
// thread that cannot be created.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/log.h>

#include "ErrorLogRecorder.h"
#include "TestFiles.h"
#include "flashcore/TurboManager.h"

namespace {

// Dispatches through ProcessEvent, so the manager's handler runs on the calling thread before this
// returns and its state can be checked at once. The event's document generation is left at its
// default.
void sendCommand(CTurboManager& manager, wxEventType type, wxCDataInfoListNode* pNode = NULL)
{
    CTurboCommandEvent event(type);
    event.m_pDataInfoListNode = pNode;
    manager.ProcessEvent(event);
}

// Spacing the values by 64 gives each small n its own pointer value (1 gives 64, 2 gives 128),
// while 0 would give a null pointer; callers pass NULL themselves for "no node".
wxCDataInfoListNode* fakeNode(uintptr_t n)
{
    // Positions only: without a thread nothing reads them.
    return reinterpret_cast<wxCDataInfoListNode*>(n * 64);
}

// A default-built manager has no thread and no attached windows or data manager, starts stopped at
// a target speed of 250, and has a current speed and word length of zero.
TEST(TurboManagerTest, ANewManagerIsIdle)
{
    CTurboManager manager;
    EXPECT_EQ(manager.getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(manager.getTargetSpeed(), 250);
    EXPECT_EQ(manager.getCurrentSpeed(), 0);
    EXPECT_EQ(manager.getWordDisplayLength(), 0u);
    EXPECT_EQ(manager.getDataInfoListNode(), nullptr);
    EXPECT_FALSE(manager.hasThread());
    EXPECT_EQ(manager.getDataManager(), nullptr);
    EXPECT_EQ(manager.getTurboViewWindow(), nullptr);
}

// Each case starts a fresh manager at m_uiFrom, applies one operation and checks the target. The
// expectations show the target kept within 100 to 950: 50 becomes 100, while 2000 and -1 (a huge
// unsigned value) become 950.
TEST(TurboManagerTest, SpeedOperations)
{
    struct SCase {
        const char* m_pszName;
        unsigned m_uiFrom;
        std::function<void(CTurboManager&)> m_operation;
        int m_nExpected;
    };
    // An increase or decrease that would leave the range is refused rather than clamped (940 + 25
    // = 965 keeps 940, 110 - 25 = 85 keeps 110). Halving uses integer division and is clamped (180
    // / 2 = 90 gives 100, 201 / 2 = 100, 202 / 2 = 101), and so is doubling (500 * 2 = 1000 gives
    // 950).
    const SCase cases[] = {
        {"set 50", 250, [](CTurboManager& m) { m.setTargetSpeed(50); }, 100},
        {"set 2000", 250, [](CTurboManager& m) { m.setTargetSpeed(2000); }, 950},
        {"set 375", 250, [](CTurboManager& m) { m.setTargetSpeed(375); }, 375},
        {"set -1", 250, [](CTurboManager& m) { m.setTargetSpeed(static_cast<unsigned>(-1)); }, 950},
        {"940 + 25", 940, [](CTurboManager& m) { m.increaseTargetSpeed(25); }, 940},
        {"925 + 25", 925, [](CTurboManager& m) { m.increaseTargetSpeed(25); }, 950},
        {"110 - 25", 110, [](CTurboManager& m) { m.decreaseTargetSpeed(25); }, 110},
        {"125 - 25", 125, [](CTurboManager& m) { m.decreaseTargetSpeed(25); }, 100},
        {"half 950", 950, [](CTurboManager& m) { m.halfTargetSpeed(); }, 475},
        {"half 250", 250, [](CTurboManager& m) { m.halfTargetSpeed(); }, 125},
        {"half 180", 180, [](CTurboManager& m) { m.halfTargetSpeed(); }, 100},
        {"half 201", 201, [](CTurboManager& m) { m.halfTargetSpeed(); }, 100},
        {"half 202", 202, [](CTurboManager& m) { m.halfTargetSpeed(); }, 101},
        {"double 475", 475, [](CTurboManager& m) { m.doubleTargetSpeed(); }, 950},
        {"double 500", 500, [](CTurboManager& m) { m.doubleTargetSpeed(); }, 950},
        {"double 400", 400, [](CTurboManager& m) { m.doubleTargetSpeed(); }, 800},
    };
    // A new manager per case keeps one case's speed from feeding the next; SCOPED_TRACE names the
    // failing case.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        CTurboManager manager;
        manager.setTargetSpeed(c.m_uiFrom);
        c.m_operation(manager);
        EXPECT_EQ(manager.getTargetSpeed(), c.m_nExpected);
    }
}

// setCurrentSpeed stores 5000 as given. An increase is taken only while the sum stays at or below
// 950: 850 + 75 = 925 is taken, but 925 + 75 = 1000 leaves 925 rather than clamping to 950.
TEST(TurboManagerTest, TheCurrentSpeedIsUncheckedButItsIncreaseStopsAt950)
{
    CTurboManager manager;
    manager.setCurrentSpeed(5000);
    EXPECT_EQ(manager.getCurrentSpeed(), 5000);
    manager.setCurrentSpeed(850);
    manager.increaseCurrentSpeed(75);
    EXPECT_EQ(manager.getCurrentSpeed(), 925);
    manager.increaseCurrentSpeed(75);
    EXPECT_EQ(manager.getCurrentSpeed(), 925);
}

// Without initialize there is no thread, so each command only updates the state and the stored
// node. Pause and stop keep the previous node when given none, a start stores whatever it is given
// (the last step clears it to null), and continue and modify store their new node.
TEST(TurboManagerTest, CommandsWithoutAThreadOnlyChangeTheFields)
{
    CTurboManager manager;
    struct SStep {
        wxEventType m_type;
        uintptr_t m_nNode;  // 0: none given
        CTurboManager::eStateType m_eState;
        // The node expected to be stored after the step; 0 means null.
        uintptr_t m_nNodeAfter;
    };
    const SStep steps[] = {
        {EVT_TURBO_COMMAND_START_MSG, 1, CTurboManager::eStateRunning, 1},
        {EVT_TURBO_COMMAND_PAUSE_MSG, 0, CTurboManager::eStatePaused, 1},
        {EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, 2, CTurboManager::eStateModifyDataInfoListPtr, 2},
        {EVT_TURBO_COMMAND_CONTINUE_MSG, 3, CTurboManager::eStateRunning, 3},
        {EVT_TURBO_COMMAND_STOP_MSG, 0, CTurboManager::eStateStopped, 3},
        {EVT_TURBO_COMMAND_START_MSG, 0, CTurboManager::eStateRunning, 0},
    };
    for (const SStep& step : steps) {
        sendCommand(manager, step.m_type, step.m_nNode ? fakeNode(step.m_nNode) : NULL);
        EXPECT_EQ(manager.getState(), step.m_eState);
        EXPECT_EQ(manager.getDataInfoListNode(), step.m_nNodeAfter ? fakeNode(step.m_nNodeAfter) : nullptr);
    }
}

// The flag is set through the writable word calcs before each command and read back through the
// word calculator after it, so each command type is checked on its own.
TEST(TurboManagerTest, EveryCommandClearsThePunctuationFlag)
{
    CTurboManager manager;
    const wxEventType commands[] = {EVT_TURBO_COMMAND_START_MSG, EVT_TURBO_COMMAND_PAUSE_MSG,
                                    EVT_TURBO_COMMAND_CONTINUE_MSG, EVT_TURBO_COMMAND_STOP_MSG,
                                    EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG};
    for (wxEventType type : commands) {
        manager.getTurboWordCalcs().setPunctuationFlag(true);
        sendCommand(manager, type);
        EXPECT_FALSE(manager.getWordCalculator().getPunctuationFlag());
    }
}

// The manager takes ownership of the fake timer; the raw pointer is kept only to advance it. The
// expected 1250 ms is the 1000 ms before the pause plus the 250 ms after the continue; the 500 ms
// spent paused, across the reposition, is not counted.
TEST(TurboManagerTest, CommandsDriveTheRunMetrics)
{
    auto pClock = std::make_unique<CFakeTurboTimer>();
    CFakeTurboTimer* pRawClock = pClock.get();
    CTurboManager manager(std::move(pClock));
    sendCommand(manager, EVT_TURBO_COMMAND_START_MSG);
    EXPECT_EQ(manager.getTurboMetricsData().getState(), CTurboMetricsData::eRunning);
    pRawClock->advance(std::chrono::milliseconds(1000));
    sendCommand(manager, EVT_TURBO_COMMAND_PAUSE_MSG);
    pRawClock->advance(std::chrono::milliseconds(500));
    // A reposition leaves the metrics alone.
    sendCommand(manager, EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG);
    EXPECT_EQ(manager.getTurboMetricsData().getState(), CTurboMetricsData::ePaused);
    sendCommand(manager, EVT_TURBO_COMMAND_CONTINUE_MSG);
    pRawClock->advance(std::chrono::milliseconds(250));
    sendCommand(manager, EVT_TURBO_COMMAND_STOP_MSG);
    EXPECT_EQ(manager.getTurboMetricsData().getDurationInMillisecs(), 1250u);
}

// The event a receiver hands back for a ticket.
CTurboCommandEvent drawnEvent(uint64_t nTicket)
{
    CTurboCommandEvent event(EVT_TURBO_COMMAND_WORD_MSG);
    event.m_nRenderedTicket = nTicket;
    return event;
}

// prepareGuiThreadRenderedMutex gives a nonzero ticket and records it as awaited. A signal that
// arrives first returns true and is kept, so the later wait returns true at once instead of
// blocking.
TEST(TurboManagerTest, ASignalBeforeTheWaitIsNotLost)
{
    CTurboManager manager;
    const uint64_t nTicket = manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial());
    ASSERT_NE(nTicket, 0u);
    EXPECT_EQ(manager.getAwaitedRenderedTicket(), nTicket);
    // The receiver may draw and signal before the engine begins to wait
    // (even from inside the post itself).
    EXPECT_TRUE(manager.signalGuiThreadRendered(drawnEvent(nTicket)));
    EXPECT_TRUE(manager.waitUntilGuiThreadRendered(nTicket));
}

// A stop clears the awaited ticket to 0, makes a wait on the old ticket return false, and makes
// prepareGuiThreadRenderedMutex refuse, with ticket 0, a serial below the current one.
TEST(TurboManagerTest, OnlyTheAwaitedEventsOwnSignalReleasesItsWait)
{
    CTurboManager manager;
    const uint64_t nFirst = manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial());
    // A stop abandons the wait for the first event.
    sendCommand(manager, EVT_TURBO_COMMAND_STOP_MSG);
    EXPECT_EQ(manager.getAwaitedRenderedTicket(), 0u);
    EXPECT_FALSE(manager.waitUntilGuiThreadRendered(nFirst));
    // The item that began before the stop may not post again.
    EXPECT_EQ(manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial() - 1), 0u);

    const uint64_t nSecond = manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial());
    ASSERT_NE(nSecond, 0u);
    // A new ticket for each prepared wait is what lets a late signal of the first ticket be told
    // apart from the second.
    ASSERT_NE(nSecond, nFirst);
    // The late signal of the abandoned event, a signal of an event that
    // is not awaited, and one of a ticket never given release nothing.
    EXPECT_FALSE(manager.signalGuiThreadRendered(drawnEvent(nFirst)));
    // An event built without a ticket does not match the awaited ticket either.
    EXPECT_FALSE(manager.signalGuiThreadRendered(CTurboCommandEvent(EVT_TURBO_COMMAND_SPEED_MSG)));
    EXPECT_FALSE(manager.signalGuiThreadRendered(drawnEvent(nSecond + 1)));
    EXPECT_EQ(manager.getAwaitedRenderedTicket(), nSecond);
    // Its own signal does, once.
    EXPECT_TRUE(manager.signalGuiThreadRendered(drawnEvent(nSecond)));
    // Only the first matching signal returns true; the released wait still returns true
    // afterwards.
    EXPECT_FALSE(manager.signalGuiThreadRendered(drawnEvent(nSecond)));
    EXPECT_TRUE(manager.waitUntilGuiThreadRendered(nSecond));
}

// Each command type, sent while another thread may be blocked in waitUntilGuiThreadRendered, must
// make that wait return false. nResult starts at -1 so a wait that never returned shows up as
// different from false; a command that left the wait blocked would hang the join.
TEST(TurboManagerTest, EveryCommandReleasesAPendingRenderedWait)
{
    const wxEventType commands[] = {EVT_TURBO_COMMAND_START_MSG, EVT_TURBO_COMMAND_PAUSE_MSG,
                                    EVT_TURBO_COMMAND_CONTINUE_MSG, EVT_TURBO_COMMAND_STOP_MSG,
                                    EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG};
    for (wxEventType type : commands) {
        SCOPED_TRACE(type);
        CTurboManager manager;
        const uint64_t nTicket = manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial());
        std::atomic<int> nResult{-1};
        std::thread waiter([&] { nResult = manager.waitUntilGuiThreadRendered(nTicket) ? 1 : 0; });
        sendCommand(manager, type);
        waiter.join();
        EXPECT_EQ(nResult.load(), 0);
    }
}

// bSignalled starts true, so it becomes false only when the wait really returns false. After
// shutdown, prepareGuiThreadRenderedMutex gives 0 and a wait on 0 returns false without blocking.
TEST(TurboManagerTest, ShutDownReleasesAPendingRenderedWait)
{
    CTurboManager manager;
    std::atomic<bool> bReturned{false};
    std::atomic<bool> bSignalled{true};
    const uint64_t nTicket = manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial());
    std::thread waiter([&] {
        bSignalled = manager.waitUntilGuiThreadRendered(nTicket);
        bReturned = true;
    });
    manager.shutdown();
    waiter.join();
    EXPECT_TRUE(bReturned);
    EXPECT_FALSE(bSignalled);
    // And no later wait blocks: nothing may be posted for it.
    EXPECT_EQ(manager.prepareGuiThreadRenderedMutex(manager.getInterruptSerial()), 0u);
    EXPECT_FALSE(manager.waitUntilGuiThreadRendered(0));
    EXPECT_EQ(manager.getState(), CTurboManager::eStateStopped);
}

// failNextThreadCreation makes initialize fail after logging exactly one error with that text. The
// manager is held in a unique_ptr so reset runs its destructor at a known point, with no thread to
// join.
TEST(TurboManagerTest, AThreadThatCannotBeCreatedIsReportedAndLeavesNoThread)
{
    CErrorLogRecorder log;
    auto pManager = std::make_unique<CTurboManager>();
    pManager->failNextThreadCreation();
    EXPECT_FALSE(pManager->initialize(NULL, NULL, NULL, NULL));
    EXPECT_FALSE(pManager->hasThread());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Failed to create TurboViewThread.");
    // Commands only change the state; destruction has nothing to wait for.
    sendCommand(*pManager, EVT_TURBO_COMMAND_START_MSG, fakeNode(1));
    EXPECT_EQ(pManager->getState(), CTurboManager::eStateRunning);
    pManager.reset();
}

// The manager is declared after the three handlers, so it is destroyed first and its destructor
// ends the thread while the handlers still exist.
TEST(TurboManagerTest, InitializeRunsTheThreadAndTheDestructorEndsIt)
{
    wxEvtHandler frame, turbo, assessment;
    CTurboManager manager;
    ASSERT_TRUE(manager.initialize(NULL, &frame, &turbo, &assessment));
    EXPECT_TRUE(manager.hasThread());
    EXPECT_EQ(manager.getMainFrameWindow(), &frame);
    EXPECT_EQ(manager.getTurboViewWindow(), &turbo);
    EXPECT_EQ(manager.getAssessmentViewWindow(), &assessment);
}

// The second shutdown, with no thread left, must do nothing harmful.
TEST(TurboManagerTest, AnEarlyShutdownLeavesTheDestructorNothingToDo)
{
    CTurboManager manager;
    ASSERT_TRUE(manager.initialize(NULL, NULL, NULL, NULL));
    manager.shutdown();
    EXPECT_FALSE(manager.hasThread());
    manager.shutdown();
}

// The recorder is created after the first shutdown, so it counts only the error of the refused
// initialize.
TEST(TurboManagerTest, InitializeAfterShutdownIsRefused)
{
    // Its clock and handshake are ended for good: a new thread would walk
    // without waiting for the screen or sleeping.
    wxEvtHandler frame, turbo, assessment;
    CTurboManager manager;
    ASSERT_TRUE(manager.initialize(NULL, &frame, &turbo, &assessment));
    manager.shutdown();
    CErrorLogRecorder log;
    EXPECT_FALSE(manager.initialize(NULL, &frame, &turbo, &assessment));
    EXPECT_FALSE(manager.hasThread());
    EXPECT_EQ(log.errors().size(), 1u);
}

// The manager has a data manager but no thread. wxLogNull silences the expected thread-creation
// error. nOld is read before initPerFileParams resets the document, and the cases show that a
// command stamped nOld is dropped, while one stamped 0 or with the current generation is obeyed.
TEST(TurboManagerTest, CommandsOfAnEarlierDocumentAreDropped)
{
    CTestTempDir appDir;
    CTestTempDir workDir;
    CDataManager dm(workDir.path());
    ASSERT_TRUE(dm.initialize(appDir.path()));
    CTurboManager manager;
    wxLogNull quiet;
    manager.failNextThreadCreation();
    ASSERT_FALSE(manager.initialize(&dm, NULL, NULL, NULL));
    const uint64_t nOld = dm.getDocumentGeneration();
    dm.initPerFileParams();
    struct SCase {
        wxEventType m_type;
        uint64_t m_nGeneration;
        CTurboManager::eStateType m_eState;
    };
    const SCase cases[] = {
        {EVT_TURBO_COMMAND_START_MSG, nOld, CTurboManager::eStateStopped},
        {EVT_TURBO_COMMAND_START_MSG, 0, CTurboManager::eStateRunning},
        {EVT_TURBO_COMMAND_STOP_MSG, nOld, CTurboManager::eStateRunning},
        {EVT_TURBO_COMMAND_PAUSE_MSG, dm.getDocumentGeneration(), CTurboManager::eStatePaused},
        {EVT_TURBO_COMMAND_CONTINUE_MSG, nOld, CTurboManager::eStatePaused},
        {EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, nOld, CTurboManager::eStatePaused},
        {EVT_TURBO_COMMAND_CONTINUE_MSG, dm.getDocumentGeneration(), CTurboManager::eStateRunning},
    };
    // Every event carries node 7, so only the type and the generation decide whether it is obeyed.
    for (const SCase& c : cases) {
        CTurboCommandEvent event(c.m_type);
        event.m_pDataInfoListNode = fakeNode(7);
        event.m_nDocumentGeneration = c.m_nGeneration;
        manager.ProcessEvent(event);
        EXPECT_EQ(manager.getState(), c.m_eState);
    }
    // With no thread, stopAndWait still leaves the manager stopped with no node.
    manager.stopAndWait();
    EXPECT_EQ(manager.getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(manager.getDataInfoListNode(), nullptr);

    // A continue still queued when reading stops (the second press of a
    // double click) never revives the walk.
    CTurboCommandEvent queued(EVT_TURBO_COMMAND_CONTINUE_MSG);
    queued.m_pDataInfoListNode = fakeNode(7);
    queued.m_nDocumentGeneration = dm.getDocumentGeneration();
    // QueueEvent takes ownership of the clone. The following stopAndWait must discard it, so the
    // application has no pending events, and processing them afterwards changes neither the state
    // nor the node.
    manager.QueueEvent(queued.Clone());
    manager.stopAndWait();
    // Nothing is left for the application to hand on: a handler it lists
    // with an empty queue would be asked for events again and again.
    wxAppConsole* pApp = wxAppConsole::GetInstance();
    ASSERT_NE(pApp, nullptr);
    ASSERT_FALSE(pApp->HasPendingEvents());
    pApp->ProcessPendingEvents();
    EXPECT_EQ(manager.getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(manager.getDataInfoListNode(), nullptr);
}

}  // namespace
