// The engine under commands from the user-interface thread: shut-down in
// every state, and a long barrage of commands against a running walk.
// These tests also run under a thread sanitizer; their time limits guard
// against hangs and measure nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <wx/log.h>

#include "EngineTestSupport.h"

namespace {

using namespace enginetest;
using std::chrono::steady_clock;

// ---- Shut-down ------------------------------------------------------------------

// Long enough that only an interrupted sleep ends in time.
constexpr std::chrono::seconds kPromptShutdown(5);

// Shut-down is timed in wall time, so this fixture uses the real clock; each case must finish
// destroying the manager within kPromptShutdown.
class TurboShutdownTest : public CEngineFixture {
protected:
    bool usesRealClock() const override { return true; }

    void SetUp() override
    {
        CEngineFixture::SetUp();
        // The single media item "sky.jpg" is the file that the graphic and background links in
        // kLongSteps name as their first argument.
        CCourseMedia(m_dm).build({{"sky.jpg", "sky"}});
        m_pManager->setTargetSpeed(100);
    }

    // Destroys the manager and tells how long that took.
    steady_clock::duration destroyManager()
    {
        // The watchdog aborts the process if the reset below blocks, so a deadlocked shut-down
        // fails the run instead of hanging it.
        CWatchdog watchdog(std::chrono::seconds(60));
        const steady_clock::time_point tStart = steady_clock::now();
        // Destroying the manager is the shut-down being measured; whatever thread or wait the
        // scenario left running must end inside this call.
        m_pManager.reset();
        return steady_clock::now() - tStart;
    }
};

TEST_F(TurboShutdownTest, PromptWhenStoppedBeforeAnyReading)
{
    initializeManager();
    EXPECT_LT(destroyManager(), kPromptShutdown);
}

TEST_F(TurboShutdownTest, PromptAfterAFailedThreadStart)
{
    // wxLogNull silences wx logging for this scope, so the expected thread-start failure prints
    // nothing.
    wxLogNull quiet;
    // With the thread start failing, initialize returns false, and the START sent afterwards goes
    // to a manager that has no engine thread.
    m_pManager->failNextThreadCreation();
    EXPECT_FALSE(m_pManager->initialize(&m_dm, &m_frameSink, &m_turboSink, &m_assessmentSink));
    sendCommand(EVT_TURBO_COMMAND_START_MSG, CDocBuilder::appendText(m_dm, "a b"));
    EXPECT_LT(destroyManager(), kPromptShutdown);
}

TEST_F(TurboShutdownTest, PromptWhilePaused)
{
    initializeManager();
    m_pManager->setTargetSpeed(950);
    sendCommand(EVT_TURBO_COMMAND_START_MSG, CDocBuilder::appendText(m_dm, "a b c d"));
    // Pausing only after the first WORD makes the pause reach a walk that is already running.
    ASSERT_TRUE(m_log.waitForCount(EVT_TURBO_COMMAND_WORD_MSG, 1));
    sendCommand(EVT_TURBO_COMMAND_PAUSE_MSG);
    // The pause ends the walk, so the finished-walk count reaches 1 and the state reads paused.
    ASSERT_TRUE(waitForWalksEnded(1));
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStatePaused);
    EXPECT_LT(destroyManager(), kPromptShutdown);
}

// A scenario that leaves the engine inside a long step: it builds the
// document, starts, and names the event after which the engine is in
// that step.
struct SLongStep {
    const char* m_pszName;
    eAnswer m_answer;
    // Builds the document and returns the node the walk starts from.
    std::function<wxCDataInfoListNode*(CDataManager&)> m_build;
    // The event after which the engine is inside the long step; the test destroys the manager only
    // once it has arrived.
    wxEventType m_waitFor;
};

class TurboShutdownLongStepTest : public TurboShutdownTest, public ::testing::WithParamInterface<SLongStep> {};

TEST_P(TurboShutdownLongStepTest, PromptDuringTheStep)
{
    const SLongStep& step = GetParam();
    // The answer mode is set before initialize and START, so the first awaited event is handled
    // that way; with eNever the sinks neither answer nor keep the ticket, and the engine's wait
    // stays pending.
    attachSinks(step.m_answer);
    initializeManager();
    sendCommand(EVT_TURBO_COMMAND_START_MSG, step.m_build(m_dm));
    ASSERT_TRUE(m_log.waitForCount(step.m_waitFor, 1));
    EXPECT_LT(destroyManager(), kPromptShutdown);
}

const SLongStep kLongSteps[] = {
    {"AWordWithADaysSustain", eAnswer::eAtOnce,
     [](CDataManager& dm) {
         // The walk starts at the sustain item; the test waits for the WORD of the text that
         // follows it.
         wxCDataInfoListNode* pFirst = dm.addData(new CDITSustain(100000));
         CDocBuilder::appendText(dm, "long");
         return pFirst;
     },
     EVT_TURBO_COMMAND_WORD_MSG},
    {"ALongRest", eAnswer::eAtOnce,
     [](CDataManager& dm) { return dm.addData(new CDITRest(100000)); }, EVT_TURBO_COMMAND_WORD_MSG},
    {"AGraphicsTenMinutes", eAnswer::eAtOnce,
     [](CDataManager& dm) {
         return addLinkRef(dm, addLink(dm, CLinkInfo::eLinkBGraphic, "bgraphic", "sky.jpg", "600"));
     },
     EVT_TURBO_COMMAND_BGRAPHIC_MSG},
    {"ABackgroundsSecondsAtARestart", eAnswer::eAtOnce,
     [](CDataManager& dm) {
         // A word that carries a background link, so the BACKGROUND event comes from the word
         // itself.
         return dm.addData(
             new CDITWord("w", NULL, addLink(dm, CLinkInfo::eLinkBackground, "backgrnd", "sky.jpg", "600")));
     },
     EVT_TURBO_COMMAND_BACKGROUND_MSG},
    {"ARenderedWaitThatIsNeverAnswered", eAnswer::eNever,
     [](CDataManager& dm) { return CDocBuilder::appendText(dm, "never drawn"); },
     EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG},
    {"AnAssessmentThatIsNeverAnswered", eAnswer::eNever,
     [](CDataManager& dm) { return addLinkRef(dm, addLink(dm, CLinkInfo::eLinkAssessment, "assessment", "q")); },
     EVT_TURBO_COMMAND_ASSESSMENT_MSG},
};

// Each case is named after its scenario's m_pszName, so a failure shows which step hung.
INSTANTIATE_TEST_SUITE_P(States, TurboShutdownLongStepTest, ::testing::ValuesIn(kLongSteps),
                         [](const ::testing::TestParamInfo<SLongStep>& info) { return info.param.m_pszName; });

// ---- A barrage of commands ----------------------------------------------------------

// Stands in for the reader's windows: counts what arrives and answers
// every awaited event exactly once, at once or when the "UI" gets to it.
// A signal may release the engine only while that very event is the one
// it waits for: never an older, abandoned one after a newer was posted.
class CHandshakeSink : public wxEvtHandler {
public:
    CHandshakeSink(CTurboManager& manager, bool bAnswerAtOnce) : m_manager(manager), m_bAnswerAtOnce(bAnswerAtOnce) {}

    // The sink takes ownership of the queued event and frees it on return; the static_cast assumes
    // every event posted here is the engine's event class.
    void QueueEvent(wxEvent* pEvent) override
    {
        std::unique_ptr<wxEvent> owned(pEvent);
        const CTurboCommandEvent& event = static_cast<const CTurboCommandEvent&>(*pEvent);
        ++m_nEvents;
        if (event.GetEventType() == EVT_TURBO_COMMAND_DONE_MSG)
            ++m_nDone;
        // A ticket on a type outside isAwaitedType, or none on a type inside it, counts as a
        // violation.
        if (event.isAwaited() != isAwaitedType(event.GetEventType()))
            ++m_nViolations;
        if (!event.isAwaited())
            return;
        ++m_nAwaited;
        // The newest ticket is stored before any answer, so answer() can tell a stale ticket from
        // the current one.
        m_nNewestTicket.store(event.m_nRenderedTicket);
        // Answering at once signals from inside QueueEvent, on the engine thread that posted the
        // event.
        if (m_bAnswerAtOnce) {
            answer(event.m_nRenderedTicket);
            return;
        }
        // Deferred tickets wait under the mutex until answerOutstanding runs on the test thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outstanding.push_back(event.m_nRenderedTicket);
    }

    // The user-interface thread draws what is waiting, oldest first.
    void answerOutstanding()
    {
        // The tickets are moved out under the lock and answered outside it, so the engine thread
        // can queue new ones while answer() calls into the manager.
        std::vector<uint64_t> tickets;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            tickets.assign(m_outstanding.begin(), m_outstanding.end());
            m_outstanding.clear();
        }
        for (uint64_t nTicket : tickets)
            answer(nTicket);
    }

    uint64_t events() const { return m_nEvents.load(); }
    uint64_t awaited() const { return m_nAwaited.load(); }
    uint64_t answered() const { return m_nAnswered.load(); }
    uint64_t released() const { return m_nReleased.load(); }
    uint64_t done() const { return m_nDone.load(); }
    uint64_t violations() const { return m_nViolations.load(); }
    size_t outstanding() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_outstanding.size();
    }

private:
    void answer(uint64_t nTicket)
    {
        // A true return for any ticket other than the newest one read here is counted as a
        // violation; every call counts as an answer whether or not it releases the engine.
        const uint64_t nNewest = m_nNewestTicket.load();
        ++m_nAnswered;
        CTurboCommandEvent drawn(EVT_TURBO_COMMAND_WORD_MSG);
        drawn.m_nRenderedTicket = nTicket;
        if (m_manager.signalGuiThreadRendered(drawn)) {
            ++m_nReleased;
            if (nTicket != nNewest)
                ++m_nViolations;
        }
    }

    CTurboManager& m_manager;
    const bool m_bAnswerAtOnce;
    mutable std::mutex m_mutex;
    std::deque<uint64_t> m_outstanding;
    std::atomic<uint64_t> m_nNewestTicket{0};
    std::atomic<uint64_t> m_nEvents{0};
    std::atomic<uint64_t> m_nAwaited{0};
    std::atomic<uint64_t> m_nAnswered{0};
    std::atomic<uint64_t> m_nReleased{0};
    std::atomic<uint64_t> m_nDone{0};
    std::atomic<uint64_t> m_nViolations{0};
};

struct SBarrage {
    const char* m_pszName;
    bool m_bAnswerAtOnce;
};

class TurboCommandBarrageTest : public ::testing::TestWithParam<SBarrage> {};

TEST_P(TurboCommandBarrageTest, ThousandsOfCommandsLeaveAConsistentEngine)
{
    // The number of loop rounds; about 92 in 100 of them send a command or a setting, the rest
    // only sleep and draw.
    const int kCommands = 4000;
    CWatchdog watchdog(std::chrono::seconds(120));
    CTestTempDir appDir;
    CTestTempDir parentDir;
    CDataManager dm(parentDir.path() + "work");
    ASSERT_TRUE(dm.initialize(appDir.path()));
    // Forty passages, each with text, a rest, a sustain and a course-note reference; i % 10 == 9
    // adds an assessment link at i = 9, 19, 29 and 39, and i % 10 == 4 adds a view change at i =
    // 4, 14, 24 and 34.
    for (int i = 0; i < 40; ++i) {
        CDocBuilder::appendText(dm, "The quick brown fox, jumps over extraordinarily lazy dogs.\n");
        dm.addData(new CDITRest(1));
        dm.addData(new CDITSustain(1));
        dm.addData(new CDITCourseNoteRef(static_cast<wxUint32>(i)));
        // Now and then the walk ends in another view.
        if (i % 10 == 9)
            addLinkRef(dm, addLink(dm, CLinkInfo::eLinkAssessment, "assessment", "quiz"));
        if (i % 10 == 4)
            dm.addData(new CDITChangeView(CDITChangeView::eTurboView));
    }
    std::vector<wxCDataInfoListNode*> nodes;
    // The nodes are gathered once so commands can pick one by index.
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext())
        nodes.push_back(pNode);

    std::unique_ptr<CTurboManager> pManager = std::make_unique<CTurboManager>(std::make_unique<CFakeTurboTimer>());
    // One sink class stands in for all three targets; note that initialize takes the frame sink
    // before the turbo sink.
    CHandshakeSink turbo(*pManager, GetParam().m_bAnswerAtOnce);
    CHandshakeSink frame(*pManager, GetParam().m_bAnswerAtOnce);
    CHandshakeSink assessment(*pManager, GetParam().m_bAnswerAtOnce);
    ASSERT_TRUE(pManager->initialize(&dm, &frame, &turbo, &assessment));
    pManager->setWordDisplayLength(6);

    // A fixed seed repeats the same command sequence on every run, though thread timing still
    // varies.
    std::mt19937 random(20240611u);
    auto anyNode = [&]() -> wxCDataInfoListNode* {
        // n runs from 0 to nodes.size(); the top value gives NULL, so with 400 nodes about 1 pick
        // in 401 sends no node.
        const size_t n = random() % (nodes.size() + 1);
        return n == nodes.size() ? NULL : nodes[n];
    };
    auto command = [&](wxEventType type, wxCDataInfoListNode* pNode) {
        CTurboCommandEvent event(type);
        event.m_pDataInfoListNode = pNode;
        pManager->ProcessEvent(event);
    };
    auto drawWaiting = [&] {
        turbo.answerOutstanding();
        frame.answerOutstanding();
        assessment.answerOutstanding();
    };

    for (int i = 0; i < kCommands; ++i) {
        // Choices 0–19 start, 20–34 pause, 35–49 continue, 50–64 modify, 65–71 stop, 72–79 set a
        // speed of 100–999, 80–83 raise it, 84–87 set a word length of 0–9, 88–91 add a dog-ear,
        // and 92–99 do nothing.
        const unsigned nChoice = random() % 100;
        if (nChoice < 20)
            command(EVT_TURBO_COMMAND_START_MSG, anyNode());
        else if (nChoice < 35)
            command(EVT_TURBO_COMMAND_PAUSE_MSG, NULL);
        else if (nChoice < 50)
            command(EVT_TURBO_COMMAND_CONTINUE_MSG, anyNode());
        else if (nChoice < 65)
            command(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, anyNode());
        else if (nChoice < 72)
            command(EVT_TURBO_COMMAND_STOP_MSG, NULL);
        else if (nChoice < 80)
            pManager->setTargetSpeed(100 + random() % 900);
        else if (nChoice < 84)
            pManager->increaseTargetSpeed(CTurboManager::kDefaultSpeedIncrement);
        else if (nChoice < 88)
            pManager->setWordDisplayLength(random() % 10);
        else if (nChoice < 92)
            // The reader makes a dog-ear while reading.
            dm.appendDogearAt(nodes[random() % nodes.size()], NULL);
        // Give the engine time to take each command up and post again.
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        // In the deferred mode this answers what arrived since the last round; in the at-once mode
        // nothing is ever outstanding, so it does nothing.
        drawWaiting();
    }

    // Stop, and let the item in hand finish.
    command(EVT_TURBO_COMMAND_STOP_MSG, NULL);
    // Starting at the largest value makes sure the first round never counts as quiet.
    uint64_t nLastEvents = ~uint64_t(0);
    int nQuietRounds = 0;
    // The loop ends after 20 rounds in a row with no new event; each round still answers deferred
    // tickets, so a walk that is stopping is not left waiting.
    while (nQuietRounds < 20) {
        drawWaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const uint64_t nEvents = turbo.events() + frame.events() + assessment.events();
        nQuietRounds = nEvents == nLastEvents ? nQuietRounds + 1 : 0;
        nLastEvents = nEvents;
    }

    // Each sink must answer every awaited event exactly once, keep nothing back and record no
    // violation; releases can be fewer than answers because a stale ticket returns false.
    for (const CHandshakeSink* pSink : {&turbo, &frame, &assessment}) {
        EXPECT_EQ(pSink->violations(), 0u);
        EXPECT_EQ(pSink->outstanding(), 0u);
        EXPECT_EQ(pSink->awaited(), pSink->answered());
        EXPECT_LE(pSink->released(), pSink->answered());
    }
    EXPECT_GT(turbo.released(), 0u);
    // The frame sink receives events, but none of them wait for an answer.
    EXPECT_EQ(frame.awaited(), 0u);
    EXPECT_GT(frame.events(), 0u);
    EXPECT_GT(assessment.awaited(), 0u);
    EXPECT_GT(turbo.awaited(), 0u);
    EXPECT_EQ(pManager->getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(pManager->getTurboMetricsData().getState(), CTurboMetricsData::eStopped);
    // The manager's final node must be NULL or one of the list's nodes.
    wxCDataInfoListNode* pEnd = pManager->getDataInfoListNode();
    bool bInList = pEnd == NULL;
    for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode && !bInList; pNode = pNode->GetNext())
        bInList = pNode == pEnd;
    EXPECT_TRUE(bInList);
    // Locals are destroyed in reverse order, so the sinks would go before the manager; resetting
    // it here ends the engine while the sinks and the model still exist.
    pManager.reset();
}

// The same barrage runs once with answers from the engine thread and once with answers from the
// test thread.
const SBarrage kBarrages[] = {{"AnsweredAtOnce", true}, {"AnsweredByTheUserInterface", false}};

INSTANTIATE_TEST_SUITE_P(Answers, TurboCommandBarrageTest, ::testing::ValuesIn(kBarrages),
                         [](const ::testing::TestParamInfo<SBarrage>& info) { return info.param.m_pszName; });

}  // namespace
