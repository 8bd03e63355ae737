// Stopping the engine and replacing the document under it: stopAndWait
// in every state, commands that end the item in hand at once, signals
// that belong to one awaited event, and events that carry the document
// generation their item was read in. The sleeps of the virtual clock are
// held here, so the engine really is inside a sleep when a command comes.
// The last test repeats the whole cycle with a barrage of commands; run
// under AddressSanitizer it shows that no node of a replaced document is
// ever read.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AssertRecorder.h"
#include "EngineTestSupport.h"

namespace {

using namespace enginetest;

// How the engine is brought into the step that a command must cut short.
enum class eReach {
    eUnansweredEvent,  // it waits for an awaited event that is never drawn
    eSleeping,         // it sleeps for an item's duration
    ePaused,           // the reader paused it while a word was drawn
    eEnded             // it read to the end of the document
};

struct SStep {
    const char* m_pszName;
    eReach m_reach;
    // Builds the document's first items; gives the node to start at.
    std::function<wxCDataInfoListNode*(CDataManager&)> m_build;
};

const SStep kSteps[] = {
    {"APendingRenderedWait", eReach::eUnansweredEvent,
     [](CDataManager& dm) { return CDocBuilder::appendText(dm, "never drawn "); }},
    {"ARestOfTenAt250", eReach::eSleeping, [](CDataManager& dm) { return dm.addData(new CDITRest(10)); }},
    {"AWordsDisplayTime", eReach::eSleeping,
     [](CDataManager& dm) { return CDocBuilder::appendText(dm, "Long "); }},
    {"AGraphicHeldTenMinutes", eReach::eSleeping,
     [](CDataManager& dm) {
         CCourseMedia(dm).build({{"sky.jpg", "sky"}});
         return addLinkRef(dm, addLink(dm, CLinkInfo::eLinkBGraphic, "bgraphic", "sky.jpg", "600"));
     }},
    {"ABackgroundsSecondsAtARestart", eReach::eSleeping,
     [](CDataManager& dm) {
         CCourseMedia(dm).build({{"sky.jpg", "sky"}});
         wxCDataInfoListNode* pFirst =
             dm.addData(new CDITWord("w", NULL, addLink(dm, CLinkInfo::eLinkBackground, "backgrnd", "sky.jpg", "600")));
         dm.addData(new CDITSpace);
         return pFirst;
     }},
    {"Paused", eReach::ePaused, [](CDataManager& dm) { return CDocBuilder::appendText(dm, "paused here "); }},
    {"ReadToTheEnd", eReach::eEnded, [](CDataManager& dm) { return CDocBuilder::appendText(dm, "short "); }},
};

std::string stepName(const ::testing::TestParamInfo<SStep>& info)
{
    return info.param.m_pszName;
}

class TurboStopTest : public CEngineFixture {
protected:
    void SetUp() override
    {
        CEngineFixture::SetUp();
        attachSinks(eAnswer::eDeferred);
        m_pClock->setHoldSleeps(true);
        initializeManager();
        m_pManager->setTargetSpeed(250);
    }

    // Answers every awaited event that waits for the "UI" except the kept
    // ticket, until the predicate over the events holds.
    bool answerUntil(const std::function<bool(const std::vector<CRecordedEvent>&)>& pred, uint64_t nKeep = 0)
    {
        const auto tEnd = std::chrono::steady_clock::now() + guard();
        while (!pred(m_log.events())) {
            if (std::chrono::steady_clock::now() > tEnd)
                return false;
            for (uint64_t nTicket : m_log.takeUnanswered()) {
                if (nTicket != nKeep)
                    answerTicket(*m_pManager, nTicket);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
    }

    // The position of the first event from nFrom on that shows the word;
    // -1 when there is none yet.
    static int findWord(const std::vector<CRecordedEvent>& events, size_t nFrom, const char* pszWord)
    {
        for (size_t i = nFrom; i < events.size(); ++i) {
            if (events[i].m_type == EVT_TURBO_COMMAND_WORD_MSG && events[i].m_strVal == pszWord)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Builds the step's document followed by "Fresh start", starts at its
    // first node and brings the engine into the step. Gives the ticket
    // left unanswered (0 when none).
    uint64_t reach(const SStep& step)
    {
        wxCDataInfoListNode* pFirst = step.m_build(m_dm);
        CDocBuilder::appendText(m_dm, "Fresh start");
        sendCommand(EVT_TURBO_COMMAND_START_MSG, pFirst);
        switch (step.m_reach) {
        case eReach::eUnansweredEvent: {
            EXPECT_TRUE(m_log.waitForUnanswered());
            const std::vector<uint64_t> tickets = m_log.takeUnanswered();
            EXPECT_EQ(tickets.size(), 1u);
            return tickets.empty() ? 0 : tickets[0];
        }
        case eReach::eSleeping:
            EXPECT_TRUE(answerUntil([this](const std::vector<CRecordedEvent>&) {
                return m_pClock->waitUntilSleeping(std::chrono::milliseconds(1));
            }));
            return 0;
        case eReach::ePaused: {
            EXPECT_TRUE(answerUntil([](const std::vector<CRecordedEvent>& events) {
                return findWord(events, 0, "paused") >= 0;
            }, ~uint64_t(0)));
            const uint64_t nWalks = m_pManager->getFinishedWalkCount();
            sendCommand(EVT_TURBO_COMMAND_PAUSE_MSG);
            EXPECT_TRUE(waitForWalksEnded(nWalks + 1));
            const std::vector<uint64_t> tickets = m_log.takeUnanswered();
            return tickets.empty() ? 0 : tickets.back();
        }
        case eReach::eEnded:
            m_pClock->setHoldSleeps(false);
            EXPECT_TRUE(answerUntil([](const std::vector<CRecordedEvent>& events) {
                return !events.empty() && events.back().m_type == EVT_TURBO_COMMAND_DONE_MSG;
            }));
            m_pClock->setHoldSleeps(true);
            return 0;
        }
        return 0;
    }
};

class TurboStopStepTest : public TurboStopTest, public ::testing::WithParamInterface<SStep> {};

// ---- A new start does not wait for the item in hand --------------------------------

TEST_P(TurboStopStepTest, AStopAndAStartElsewhereShowTheFirstWordAtOnce)
{
    const uint64_t nPending = reach(GetParam());
    const int64_t nStopAt = m_pClock->elapsedMillisecs();
    const size_t nBefore = m_log.size();
    sendCommand(EVT_TURBO_COMMAND_STOP_MSG);
    sendCommand(EVT_TURBO_COMMAND_START_MSG, CDocBuilder::findWordNode(m_dm, "Fresh"));
    // The old item's wait is never answered and its sleep never runs out
    // on the held clock: only a command that ends them lets "Fresh" come.
    ASSERT_TRUE(answerUntil(
        [&](const std::vector<CRecordedEvent>& events) { return findWord(events, nBefore, "Fresh") >= 0; },
        nPending));
    const std::vector<CRecordedEvent> events = m_log.events();
    const CRecordedEvent& fresh = events[findWord(events, nBefore, "Fresh")];
    EXPECT_EQ(fresh.m_nMillisecs, nStopAt);
    // Nothing of the abandoned item came after the command.
    for (size_t i = nBefore; i < events.size(); ++i)
        EXPECT_NE(events[i].m_strVal, "never") << i;
}

// ---- stopAndWait, then a new document --------------------------------------------------

TEST_P(TurboStopStepTest, StopAndWaitLeavesAnIdleEngineAndANewDocumentReadsCleanly)
{
    const uint64_t nPending = reach(GetParam());
    {
        CWatchdog watchdog(std::chrono::seconds(60));
        m_pManager->stopAndWait();
    }
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(m_pManager->getDataInfoListNode(), nullptr);
    EXPECT_EQ(m_pManager->getAwaitedRenderedTicket(), 0u);
    EXPECT_FALSE(m_dm.isEngineWalkActive());
    if (nPending) {
        EXPECT_FALSE(answerTicket(*m_pManager, nPending));
    }

    // The frame's order: stop and wait, reset, build, start.
    CAssertRecorder asserts;
    const uint64_t nOldGeneration = m_dm.getDocumentGeneration();
    m_dm.initPerFileParams();
    const uint64_t nNewGeneration = m_dm.getDocumentGeneration();
    EXPECT_NE(nNewGeneration, nOldGeneration);
    wxCDataInfoListNode* pNew = CDocBuilder::appendText(m_dm, "New text");
    const size_t nBefore = m_log.size();
    sendCommand(EVT_TURBO_COMMAND_START_MSG, pNew);
    ASSERT_TRUE(answerUntil([&](const std::vector<CRecordedEvent>& events) {
        return findWord(events, nBefore, "New") >= 0;
    }));
    const std::vector<CRecordedEvent> events = m_log.events();
    for (size_t i = nBefore; i < events.size(); ++i) {
        EXPECT_EQ(events[i].m_nGeneration, nNewGeneration) << describe(events[i]);
        EXPECT_EQ(events[i].m_pNode, pNew) << describe(events[i]);
    }
    EXPECT_TRUE(asserts.failures().empty());
}

INSTANTIATE_TEST_SUITE_P(Steps, TurboStopStepTest, ::testing::ValuesIn(kSteps), stepName);

// ---- The debug check and the generation of an item -------------------------------

TEST_F(TurboStopTest, AResetDuringAWalkIsCaughtAndTheItemsEventsKeepTheirGeneration)
{
    wxCDataInfoListNode* pFirst = CDocBuilder::appendText(m_dm, "x y z");
    const uint64_t nGeneration = m_dm.getDocumentGeneration();
    sendCommand(EVT_TURBO_COMMAND_START_MSG, pFirst);
    ASSERT_TRUE(m_log.waitForUnanswered());
    const std::vector<uint64_t> tickets = m_log.takeUnanswered();
    ASSERT_EQ(tickets.size(), 1u);
    {
        // A frame that forgot to stop the engine first.
        CAssertRecorder asserts;
        m_dm.initPerFileParams();
        ASSERT_EQ(asserts.failures().size(), 1u);
        EXPECT_TRUE(asserts.failures()[0].Contains("stopAndWait"));
    }
    CDocBuilder::appendText(m_dm, "other words here");
    // The engine still waits for its default background; it goes on with
    // what it copied of its item, and reads no node of the gone document.
    EXPECT_TRUE(answerTicket(*m_pManager, tickets[0]));
    ASSERT_TRUE(waitForWalksEnded(1));
    const std::vector<CRecordedEvent> events = m_log.events();
    EXPECT_EQ(schedule(false), (std::vector<std::string>{"DEFAULT_BACKGROUND", "RESET_TEXT_COLOUR", "SPEED 250",
                                                         "PAGE_NUM 0"}));
    for (const CRecordedEvent& e : events) {
        EXPECT_EQ(e.m_nGeneration, nGeneration) << describe(e);
        EXPECT_FALSE(m_dm.isCurrentDocumentGeneration(e.m_nGeneration));
    }
    EXPECT_EQ(m_pManager->getState(), CTurboManager::eStateStopped);
    EXPECT_EQ(m_pManager->getDataInfoListNode(), nullptr);
    EXPECT_FALSE(m_dm.isEngineWalkActive());

    CAssertRecorder asserts;
    m_pManager->stopAndWait();
    m_dm.initPerFileParams();
    EXPECT_TRUE(asserts.failures().empty());
}

TEST_F(TurboStopTest, EventsCarryTheGenerationOfTheDocumentTheyCameFrom)
{
    m_pClock->setHoldSleeps(false);
    attachSinks(eAnswer::eAtOnce);
    std::vector<uint64_t> generations;
    for (const char* pszText : {"first document", "second one"}) {
        m_pManager->stopAndWait();
        m_dm.initPerFileParams();
        m_log.clear();
        runFrom(CDocBuilder::appendText(m_dm, pszText));
        generations.push_back(m_dm.getDocumentGeneration());
        for (const CRecordedEvent& e : m_log.events())
            EXPECT_EQ(e.m_nGeneration, generations.back()) << describe(e);
    }
    EXPECT_NE(generations[0], generations[1]);
    EXPECT_FALSE(m_dm.isCurrentDocumentGeneration(generations[0]));
    EXPECT_TRUE(m_dm.isCurrentDocumentGeneration(generations[1]));
}

// ---- A signal belongs to one awaited event ---------------------------------------

TEST_F(TurboStopTest, ALateSignalOfAnAbandonedEventNeverReleasesALaterWait)
{
    CDocBuilder::appendText(m_dm, "one two three four");
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    ASSERT_TRUE(m_log.waitForUnanswered());
    const uint64_t nAbandoned = m_log.takeUnanswered().at(0);
    sendCommand(EVT_TURBO_COMMAND_STOP_MSG);
    sendCommand(EVT_TURBO_COMMAND_START_MSG, CDocBuilder::findWordNode(m_dm, "four"));
    ASSERT_TRUE(m_log.waitForUnanswered());
    const uint64_t nAwaited = m_log.takeUnanswered().at(0);
    ASSERT_NE(nAwaited, nAbandoned);
    const size_t nEvents = m_log.size();

    // The screen answers the abandoned event only now.
    EXPECT_FALSE(answerTicket(*m_pManager, nAbandoned));
    EXPECT_EQ(m_pManager->getAwaitedRenderedTicket(), nAwaited);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(m_log.size(), nEvents);

    EXPECT_TRUE(answerTicket(*m_pManager, nAwaited));
    ASSERT_TRUE(answerUntil([](const std::vector<CRecordedEvent>& events) {
        return findWord(events, 0, "four") >= 0;
    }));
}

// ---- A command releases only the waits that began before it ----------------------

struct SGoOnCommand {
    const char* m_pszName;
    wxEventType m_type;
};

// The commands after which the walk goes on at the command's node.
const SGoOnCommand kGoOnCommands[] = {
    {"Start", EVT_TURBO_COMMAND_START_MSG},
    {"Continue", EVT_TURBO_COMMAND_CONTINUE_MSG},
    {"Modify", EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG},
};

// Names the command in a failure instead of its bytes.
void PrintTo(const SGoOnCommand& command, std::ostream* pStream)
{
    *pStream << command.m_pszName;
}

class TurboStopHeldCommandTest : public TurboStopTest, public ::testing::WithParamInterface<SGoOnCommand> {};

TEST_P(TurboStopHeldCommandTest, TheCommandsOwnFirstWaitOutlivesItsRelease)
{
    CDocBuilder::appendText(m_dm, "one two three four");
    sendCommand(EVT_TURBO_COMMAND_START_MSG, m_dm.getDataHeadNode());
    ASSERT_TRUE(m_log.waitForUnanswered());
    const uint64_t nOld = m_log.takeUnanswered().at(0);

    // The command is held after its state change: the screen draws the old
    // item's event just then, so the walk leaves that item and begins the
    // command's, whose first awaited event is posted before the release.
    bool bOldDrawn = false;
    uint64_t nFirst = 0;
    m_pManager->holdNextCommandBeforeRelease([&] {
        bOldDrawn = answerTicket(*m_pManager, nOld);
        if (m_log.waitForUnanswered())
            nFirst = m_log.takeUnanswered().at(0);
    });
    sendCommand(GetParam().m_type, CDocBuilder::findWordNode(m_dm, "four"));
    EXPECT_TRUE(bOldDrawn);
    ASSERT_NE(nFirst, 0u);
    ASSERT_NE(nFirst, nOld);

    // The release ended none of the command's own walk: its first event is
    // still awaited, and drawing it is what lets the walk go on.
    EXPECT_EQ(m_pManager->getAwaitedRenderedTicket(), nFirst);
    EXPECT_TRUE(answerTicket(*m_pManager, nFirst));
    ASSERT_TRUE(m_log.waitForUnanswered());
    const uint64_t nWord = m_log.takeUnanswered().at(0);
    const std::vector<CRecordedEvent> events = m_log.events();
    const int iFour = findWord(events, 0, "four");
    ASSERT_GE(iFour, 0);
    EXPECT_EQ(events[iFour].m_nTicket, nWord);
    EXPECT_EQ(m_pManager->getAwaitedRenderedTicket(), nWord);
    EXPECT_TRUE(answerTicket(*m_pManager, nWord));
}

INSTANTIATE_TEST_SUITE_P(Commands, TurboStopHeldCommandTest, ::testing::ValuesIn(kGoOnCommands),
                         [](const ::testing::TestParamInfo<SGoOnCommand>& info) { return info.param.m_pszName; });

// ---- The whole cycle, over and over, under a barrage of commands -------------------

// Stands in for a view: events are queued from the engine thread and
// handled later on the "user-interface" (test) thread, as the toolkit
// would. A handler reads the node of an event of the current document,
// drops one of an earlier document unread, and answers every awaited
// event exactly once.
class CViewStandIn : public wxEvtHandler {
public:
    void QueueEvent(wxEvent* pEvent) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.emplace_back(static_cast<CTurboCommandEvent*>(pEvent));
        if (m_queue.back()->isAwaited())
            ++m_nAwaited;
    }

    // Handles up to nMax queued events.
    void handleQueued(CTurboManager& manager, const CDataManager& dm, const std::set<wxCDataInfoListNode*>& nodes,
                      size_t nMax = ~size_t(0))
    {
        for (size_t n = 0; n < nMax; ++n) {
            std::unique_ptr<CTurboCommandEvent> pEvent;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_queue.empty())
                    return;
                pEvent = std::move(m_queue.front());
                m_queue.pop_front();
            }
            if (!dm.isCurrentDocumentGeneration(pEvent->m_nDocumentGeneration)) {
                ++m_nStale;
            } else if (wxCDataInfoListNode* pNode = pEvent->m_pDataInfoListNode) {
                // What a view does with the node; a freed one is a report.
                m_nTypesSeen |= pNode->GetData()->getDataInfoType();
                if (nodes.count(pNode) == 0)
                    ++m_nForeignNodes;
            }
            if (pEvent->isAwaited()) {
                ++m_nAnswered;
                if (manager.signalGuiThreadRendered(*pEvent))
                    ++m_nReleased;
            } else if (isAwaitedType(pEvent->GetEventType())) {
                ++m_nMissingTickets;
            }
        }
    }

    size_t queued() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.size();
    }

    std::atomic<uint64_t> m_nAwaited{0};  // queued by the engine
    uint64_t m_nAnswered = 0;
    uint64_t m_nReleased = 0;
    uint64_t m_nStale = 0;
    uint64_t m_nForeignNodes = 0;
    uint64_t m_nMissingTickets = 0;
    wxUint32 m_nTypesSeen = 0;

private:
    mutable std::mutex m_mutex;
    std::deque<std::unique_ptr<CTurboCommandEvent>> m_queue;
};

TEST(TurboDocumentReplacementTest, StopResetBuildStartAgainAndAgainUnderABarrage)
{
    const int kRounds = 160;
    CWatchdog watchdog(std::chrono::seconds(240));
    CTestTempDir appDir;
    CTestTempDir parentDir;
    CDataManager dm(parentDir.path() + "work");
    ASSERT_TRUE(dm.initialize(appDir.path()));
    std::unique_ptr<CFakeTurboTimer> pOwnedClock = std::make_unique<CFakeTurboTimer>();
    CFakeTurboTimer& clock = *pOwnedClock;
    clock.setHoldSleeps(true);
    CTurboManager manager(std::move(pOwnedClock));
    CViewStandIn turbo;
    CViewStandIn frame;
    CViewStandIn assessment;
    ASSERT_TRUE(manager.initialize(&dm, &frame, &turbo, &assessment));
    manager.setWordDisplayLength(6);
    CAssertRecorder asserts;
    std::mt19937 random(20260611u);

    std::set<wxCDataInfoListNode*> nodes;
    std::vector<wxCDataInfoListNode*> nodeList;
    auto handleAll = [&](size_t nMax = ~size_t(0)) {
        for (CViewStandIn* pView : {&turbo, &frame, &assessment})
            pView->handleQueued(manager, dm, nodes, nMax);
    };
    auto command = [&](wxEventType type, wxCDataInfoListNode* pNode, uint64_t nGeneration) {
        CTurboCommandEvent event(type);
        event.m_pDataInfoListNode = pNode;
        event.m_nDocumentGeneration = nGeneration;
        manager.ProcessEvent(event);
    };
    auto guardedUntil = [&](const std::function<bool()>& pred) {
        const auto tEnd = std::chrono::steady_clock::now() + guard();
        while (!pred()) {
            if (std::chrono::steady_clock::now() > tEnd)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return true;
    };

    uint64_t nPreviousGeneration = 0;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        SCOPED_TRACE(nRound);
        // A document that holds the engine in one kind of step.
        const int nKind = nRound % 4;
        if (nKind == 1)
            dm.addData(new CDITRest(100000));
        if (nKind == 2) {
            CCourseMedia(dm).build({{"sky.jpg", "sky"}});
            addLinkRef(dm, addLink(dm, CLinkInfo::eLinkBGraphic, "bgraphic", "sky.jpg", "600"));
        }
        for (int i = 0; i < 6; ++i) {
            CDocBuilder::appendText(dm, "The quick brown fox, jumps over extraordinarily lazy dogs.\n");
            dm.addData(new CDITRest(1));
            dm.addData(new CDITSustain(1));
            dm.addData(new CDITCourseNoteRef(static_cast<wxUint32>(i)));
        }
        addLinkRef(dm, addLink(dm, CLinkInfo::eLinkAssessment, "assessment", "quiz"));
        nodes.clear();
        nodeList.clear();
        for (wxCDataInfoListNode* pNode = dm.getDataHeadNode(); pNode; pNode = pNode->GetNext()) {
            nodes.insert(pNode);
            nodeList.push_back(pNode);
        }
        const uint64_t nGeneration = dm.getDocumentGeneration();

        command(EVT_TURBO_COMMAND_START_MSG, dm.getDataHeadNode(), nGeneration);
        // Into the step: a wait that is not answered yet, the rest's or the
        // graphic's sleep, or a pause while a word waits to be drawn.
        if (nKind == 0 || nKind == 3) {
            ASSERT_TRUE(guardedUntil([&] { return turbo.queued() > 0; }));
            if (nKind == 3)
                command(EVT_TURBO_COMMAND_PAUSE_MSG, NULL, nGeneration);
        } else {
            ASSERT_TRUE(guardedUntil([&] {
                handleAll();
                return clock.waitUntilSleeping(std::chrono::milliseconds(1));
            }));
        }

        // The barrage: commands of this document and of the one before,
        // speeds, time passing, and the views drawing now and then.
        const int nActions = 10 + static_cast<int>(random() % 30);
        for (int i = 0; i < nActions; ++i) {
            const unsigned nChoice = random() % 100;
            wxCDataInfoListNode* pAny = nodeList[random() % nodeList.size()];
            const uint64_t nStamp = random() % 8 == 0 ? nPreviousGeneration : (random() % 2 ? nGeneration : 0);
            if (nChoice < 15)
                command(EVT_TURBO_COMMAND_START_MSG, pAny, nStamp);
            else if (nChoice < 25)
                command(EVT_TURBO_COMMAND_PAUSE_MSG, NULL, nStamp);
            else if (nChoice < 35)
                command(EVT_TURBO_COMMAND_CONTINUE_MSG, pAny, nStamp);
            else if (nChoice < 45)
                command(EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, pAny, nStamp);
            else if (nChoice < 50)
                command(EVT_TURBO_COMMAND_STOP_MSG, NULL, nStamp);
            else if (nChoice < 55)
                manager.setTargetSpeed(100 + random() % 900);
            else if (nChoice < 75)
                clock.advance(std::chrono::milliseconds(random() % 3000));
            else
                handleAll(random() % 4);
            std::this_thread::sleep_for(std::chrono::microseconds(30));
        }

        // The frame opens the next document.
        manager.stopAndWait();
        ASSERT_EQ(manager.getState(), CTurboManager::eStateStopped);
        ASSERT_EQ(manager.getDataInfoListNode(), nullptr);
        ASSERT_EQ(manager.getAwaitedRenderedTicket(), 0u);
        ASSERT_FALSE(dm.isEngineWalkActive());
        // Some events are handled only after the reset, as in the program.
        handleAll(random() % 3);
        nPreviousGeneration = nGeneration;
        dm.initPerFileParams();
        handleAll();
    }
    manager.shutdown();
    handleAll();

    EXPECT_TRUE(asserts.failures().empty());
    for (const CViewStandIn* pView : {&turbo, &frame, &assessment}) {
        EXPECT_EQ(pView->m_nAnswered, pView->m_nAwaited.load());
        EXPECT_LE(pView->m_nReleased, pView->m_nAnswered);
        EXPECT_EQ(pView->m_nForeignNodes, 0u);
        EXPECT_EQ(pView->m_nMissingTickets, 0u);
    }
    // The scenario really went where it meant to.
    EXPECT_GT(turbo.m_nReleased, 0u);
    EXPECT_GT(turbo.m_nStale, 0u);
    EXPECT_TRUE(turbo.m_nTypesSeen & eDITWord);
    EXPECT_TRUE(turbo.m_nTypesSeen & eDITRest);
}

}  // namespace
