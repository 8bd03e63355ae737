// The turbo manager without a walk: speeds, commands, the handshake and a
// thread that cannot be created.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <wx/log.h>

#include "ErrorLogRecorder.h"
#include "flashcore/TurboManager.h"

namespace {

void sendCommand(CTurboManager& manager, wxEventType type, wxCDataInfoListNode* pNode = NULL)
{
    CTurboCommandEvent event(type);
    event.m_pDataInfoListNode = pNode;
    manager.ProcessEvent(event);
}

wxCDataInfoListNode* fakeNode(uintptr_t n)
{
    // Positions only: without a thread nothing reads them.
    return reinterpret_cast<wxCDataInfoListNode*>(n * 64);
}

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

TEST(TurboManagerTest, SpeedOperations)
{
    struct SCase {
        const char* m_pszName;
        unsigned m_uiFrom;
        std::function<void(CTurboManager&)> m_operation;
        int m_nExpected;
    };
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
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        CTurboManager manager;
        manager.setTargetSpeed(c.m_uiFrom);
        c.m_operation(manager);
        EXPECT_EQ(manager.getTargetSpeed(), c.m_nExpected);
    }
}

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

TEST(TurboManagerTest, CommandsWithoutAThreadOnlyChangeTheFields)
{
    CTurboManager manager;
    struct SStep {
        wxEventType m_type;
        uintptr_t m_nNode;  // 0: none given
        CTurboManager::eStateType m_eState;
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

TEST(TurboManagerTest, ASignalBeforeTheWaitIsNotLost)
{
    CTurboManager manager;
    manager.prepareGuiThreadRenderedMutex();
    // The receiver may draw and signal before the engine begins to wait
    // (even from inside the post itself).
    manager.signalGuiThreadRendered();
    EXPECT_TRUE(manager.waitUntilGuiThreadRendered());
}

TEST(TurboManagerTest, ShutDownReleasesAPendingRenderedWait)
{
    CTurboManager manager;
    std::atomic<bool> bReturned{false};
    std::atomic<bool> bSignalled{true};
    manager.prepareGuiThreadRenderedMutex();
    std::thread waiter([&] {
        bSignalled = manager.waitUntilGuiThreadRendered();
        bReturned = true;
    });
    manager.shutdown();
    waiter.join();
    EXPECT_TRUE(bReturned);
    EXPECT_FALSE(bSignalled);
    // And no later wait blocks.
    manager.prepareGuiThreadRenderedMutex();
    EXPECT_FALSE(manager.waitUntilGuiThreadRendered());
    EXPECT_EQ(manager.getState(), CTurboManager::eStateStopped);
}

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

TEST(TurboManagerTest, AnEarlyShutdownLeavesTheDestructorNothingToDo)
{
    CTurboManager manager;
    ASSERT_TRUE(manager.initialize(NULL, NULL, NULL, NULL));
    manager.shutdown();
    EXPECT_FALSE(manager.hasThread());
    manager.shutdown();
}

}  // namespace
