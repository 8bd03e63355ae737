// Test-side pieces for the engine: recording event targets in place of
// the reader's windows, a course builder for link media, and a fixture
// that runs a manager on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/event.h>

#include "model/docmodel/tests/DocBuilder.h"
#include "TestFiles.h"
#include "TestTime.h"
#include "docmodel/DataManager.h"
#include "flashcore/TurboCommandEvent.h"
#include "flashcore/TurboManager.h"
#include "flashcore/TurboTimer.h"
#include "velmodata/OBLDataFile.h"
#include "velmodata/OBLSupplementalDataCodec.h"

namespace enginetest {

// How long a test waits for the engine before it gives up: a guard
// against a hang, never a measurement (on a quiet machine; scaled).
constexpr std::chrono::seconds kGuard(20);
inline std::chrono::milliseconds guard()
{
    return qvtest::scaled(kGuard);
}

// Ends the process when a scenario hangs, instead of hanging the suite;
// the limit is scaled as every wait's.
class CWatchdog {
public:
    explicit CWatchdog(std::chrono::seconds unscaledLimit)
        : m_thread([this, limit = qvtest::scaled(unscaledLimit)] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_condition.wait_for(lock, limit, [this] { return m_bDone; })) {
                  std::fprintf(stderr, "engine test hung: a deadlock is likely\n");
                  std::abort();
              }
          })
    {
    }
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_condition.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_bDone = false;
    std::thread m_thread;
};

inline std::string eventName(wxEventType type)
{
    struct SName {
        wxEventType m_type;
        const char* m_pszName;
    };
    const SName names[] = {
        {EVT_TURBO_COMMAND_DONE_MSG, "DONE"},
        {EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG, "DEFAULT_BACKGROUND"},
        {EVT_TURBO_COMMAND_BACKGROUND_MSG, "BACKGROUND"},
        {EVT_TURBO_COMMAND_TEXT_COLOUR_MSG, "TEXT_COLOUR"},
        {EVT_TURBO_COMMAND_RESET_TEXT_COLOUR_MSG, "RESET_TEXT_COLOUR"},
        {EVT_TURBO_COMMAND_WORD_MSG, "WORD"},
        {EVT_TURBO_COMMAND_VIDEO_MSG, "VIDEO"},
        {EVT_TURBO_COMMAND_SOUND_MSG, "SOUND"},
        {EVT_TURBO_COMMAND_CHANGE_VIEW_MSG, "CHANGE_VIEW"},
        {EVT_TURBO_COMMAND_ASSESSMENT_MSG, "ASSESSMENT"},
        {EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG, "ASSESSMENT_REVIEW"},
        {EVT_TURBO_COMMAND_BGRAPHIC_MSG, "BGRAPHIC"},
        {EVT_TURBO_COMMAND_COURSE_NOTE_MSG, "COURSE_NOTE"},
        {EVT_TURBO_COMMAND_GLOSSARY_NOTE_MSG, "GLOSSARY_NOTE"},
        {EVT_TURBO_COMMAND_QUOR_NOTE_MSG, "QUOR_NOTE"},
        {EVT_TURBO_COMMAND_USER_NOTE_MSG, "USER_NOTE"},
        {EVT_TURBO_COMMAND_DOGEAR_MSG, "DOGEAR"},
        {EVT_TURBO_COMMAND_PAGE_NUM_MSG, "PAGE_NUM"},
        {EVT_TURBO_COMMAND_SPEED_MSG, "SPEED"},
        {EVT_TURBO_COMMAND_STYLE_BOLD_MSG, "STYLE_BOLD"},
        {EVT_TURBO_COMMAND_STYLE_HIGHLIGHT_MSG, "STYLE_HIGHLIGHT"},
        {EVT_TURBO_COMMAND_START_MSG, "START"},
        {EVT_TURBO_COMMAND_PAUSE_MSG, "PAUSE"},
        {EVT_TURBO_COMMAND_CONTINUE_MSG, "CONTINUE"},
        {EVT_TURBO_COMMAND_STOP_MSG, "STOP"},
        {EVT_TURBO_COMMAND_MODIFY_DATA_INFO_LIST_PTR_MSG, "MODIFY"},
        {EVT_TURBO_COMMAND_RETURN_TO_PREVIOUS_APP_MSG, "RETURN"},
    };
    for (const SName& name : names) {
        if (name.m_type == type)
            return name.m_pszName;
    }
    return "?";
}

// The events the engine waits for: the receiver signals each once.
inline bool isAwaitedType(wxEventType type)
{
    return type == EVT_TURBO_COMMAND_WORD_MSG || type == EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG ||
           type == EVT_TURBO_COMMAND_BACKGROUND_MSG || type == EVT_TURBO_COMMAND_BGRAPHIC_MSG ||
           type == EVT_TURBO_COMMAND_ASSESSMENT_MSG || type == EVT_TURBO_COMMAND_ASSESSMENT_REVIEW_MSG;
}

struct CRecordedEvent {
    std::string m_strTarget;  // "turbo", "frame" or "assessment"
    wxEventType m_type = wxEVT_NULL;
    wxString m_strVal;
    int m_nVal = -1;
    wxColour m_colourVal;
    wxCDataInfoListNode* m_pNode = NULL;
    uint64_t m_nGeneration = 0;
    uint64_t m_nTicket = 0;
    int64_t m_nMillisecs = 0;  // on the virtual clock, when one is given
    int64_t m_nDrawnMillisecs = 0;  // when the sink drew it (after any delay)

    std::string name() const { return eventName(m_type); }
};

// How a sink answers awaited events.
enum class eAnswer {
    eAtOnce,    // signals from inside QueueEvent, on the engine thread
    eDeferred,  // keeps them for the test thread (the "UI") to answer
    eNever      // never answers (shut-down while a wait is pending)
};

// Hands the ticket of an awaited event back, as the reader's handler does.
inline bool answerTicket(CTurboManager& manager, uint64_t nTicket)
{
    CTurboCommandEvent event(EVT_TURBO_COMMAND_WORD_MSG);
    event.m_nRenderedTicket = nTicket;
    return manager.signalGuiThreadRendered(event);
}

// The log that the three sinks of a fixture share.
class CEventLog {
public:
    void add(const CRecordedEvent& event, bool bKeepForAnswer)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
            if (bKeepForAnswer)
                m_unanswered.push_back(event.m_nTicket);
        }
        m_condition.notify_all();
    }

    std::vector<CRecordedEvent> events() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

    size_t size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events.size();
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.clear();
    }

    // Waits (at most the guard) until the predicate over the events holds.
    bool waitUntil(const std::function<bool(const std::vector<CRecordedEvent>&)>& pred)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, guard(), [&] { return pred(m_events); });
    }

    bool waitForCount(wxEventType type, size_t nCount)
    {
        return waitUntil([&](const std::vector<CRecordedEvent>& events) {
            size_t n = 0;
            for (const CRecordedEvent& e : events)
                n += e.m_type == type;
            return n >= nCount;
        });
    }

    // Deferred answers: the tickets of the awaited events that wait for
    // the "UI", oldest first.
    std::vector<uint64_t> takeUnanswered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<uint64_t> tickets(m_unanswered.begin(), m_unanswered.end());
        m_unanswered.clear();
        return tickets;
    }
    bool waitForUnanswered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, guard(), [&] { return !m_unanswered.empty(); });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::vector<CRecordedEvent> m_events;
    std::deque<uint64_t> m_unanswered;
};

// Stands in for one of the reader's windows.
class CRecordingSink : public wxEvtHandler {
public:
    CRecordingSink(const std::string& strTarget, CEventLog& log)
        : m_strTarget(strTarget), m_log(log)
    {
    }

    void attach(CTurboManager* pManager, CFakeTurboTimer* pClock, eAnswer answer)
    {
        m_pManager = pManager;
        m_pClock = pClock;
        m_answer = answer;
    }

    // Answering at once on the virtual clock: the drawing of an event
    // takes the milliseconds the function gives (a slow window, a busy
    // machine).
    void setDrawTime(std::function<int64_t(const CRecordedEvent&)> drawTime) { m_drawTime = std::move(drawTime); }

    void QueueEvent(wxEvent* pEvent) override
    {
        std::unique_ptr<wxEvent> owned(pEvent);
        const CTurboCommandEvent* pTurboEvent = dynamic_cast<const CTurboCommandEvent*>(pEvent);
        ASSERT_NE(pTurboEvent, nullptr);
        CRecordedEvent record;
        record.m_strTarget = m_strTarget;
        record.m_type = pTurboEvent->GetEventType();
        record.m_strVal = pTurboEvent->m_strVal;
        record.m_nVal = pTurboEvent->m_nVal;
        record.m_colourVal = pTurboEvent->m_colourVal;
        record.m_pNode = pTurboEvent->m_pDataInfoListNode;
        record.m_nGeneration = pTurboEvent->m_nDocumentGeneration;
        record.m_nTicket = pTurboEvent->m_nRenderedTicket;
        record.m_nMillisecs = m_pClock ? m_pClock->elapsedMillisecs() : 0;
        const bool bAwaited = isAwaitedType(record.m_type);
        if (bAwaited && m_drawTime && m_pClock)
            m_pClock->advance(std::chrono::milliseconds(m_drawTime(record)));
        record.m_nDrawnMillisecs = m_pClock ? m_pClock->elapsedMillisecs() : 0;
        // Exactly the awaited kinds carry a ticket.
        EXPECT_EQ(pTurboEvent->isAwaited(), bAwaited) << record.name();
        // Answered before the test can see the event, so no command of the
        // test comes in between.
        if (bAwaited && m_answer == eAnswer::eAtOnce && m_pManager) {
            EXPECT_TRUE(m_pManager->signalGuiThreadRendered(*pTurboEvent)) << record.name();
        }
        m_log.add(record, bAwaited && m_answer == eAnswer::eDeferred);
    }

private:
    std::string m_strTarget;
    CEventLog& m_log;
    CTurboManager* m_pManager = NULL;
    CFakeTurboTimer* m_pClock = NULL;
    eAnswer m_answer = eAnswer::eAtOnce;
    std::function<int64_t(const CRecordedEvent&)> m_drawTime;
};

// A course data file with media items, as a course import leaves it.
class CCourseMedia {
public:
    explicit CCourseMedia(CDataManager& dataManager) : m_dataManager(dataManager) {}

    // Writes the data file with the named items and tells the model.
    void build(const std::vector<std::pair<wxString, std::string>>& items)
    {
        std::string data;
        for (const auto& item : items) {
            m_dataManager.addOBLDataFileLocation(new CDataFileLocationInfo(
                item.first, static_cast<int>(data.size()), static_cast<int>(item.second.size())));
            COBLSupplementalDataCodec codec(reinterpret_cast<const unsigned char*>(item.second.data()),
                                            static_cast<int>(item.second.size()));
            codec.encodeBuffer();
            data.append(reinterpret_cast<const char*>(codec.getBuffer()), item.second.size());
        }
        const wxString strTitle = "course";
        ASSERT_TRUE(writeTestFile(m_dataManager.getTmpDirPath() + strTitle + "." + COBLDataFile::kDTZ_FileExtension,
                                  data));
        m_dataManager.setEmbeddedFileTitle(strTitle);
    }

private:
    CDataManager& m_dataManager;
};

inline wxCLinkInfoListNode* addLink(CDataManager& dm, CLinkInfo::eLinkType eType, const wxString& strKeyword,
                                    const wxString& strArg1, const wxString& strArg2 = wxString())
{
    CLinkInfo* pLink = new CLinkInfo;
    pLink->setType(eType);
    pLink->setKeyword(strKeyword);
    pLink->setArg1(strArg1);
    pLink->setArg2(strArg2);
    return dm.addLink(pLink);
}

inline wxCDataInfoListNode* addLinkRef(CDataManager& dm, wxCLinkInfoListNode* pLinkNode)
{
    return dm.addData(new CDITLinkInfoRef(pLinkNode));
}

// A manager on the virtual clock with the three recording targets.
class CEngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dm.initialize(m_appDir.path()));
        if (usesRealClock()) {
            m_pManager = std::make_unique<CTurboManager>();
        } else {
            std::unique_ptr<CFakeTurboTimer> pClock = std::make_unique<CFakeTurboTimer>();
            m_pClock = pClock.get();
            m_pManager = std::make_unique<CTurboManager>(std::move(pClock));
        }
        attachSinks(eAnswer::eAtOnce);
        m_pManager->setWordDisplayLength(20);
    }

    void TearDown() override { m_pManager.reset(); }

    // The real steady clock instead of the virtual one.
    virtual bool usesRealClock() const { return false; }

    void attachSinks(eAnswer answer)
    {
        m_turboSink.attach(m_pManager.get(), m_pClock, answer);
        m_frameSink.attach(m_pManager.get(), m_pClock, answer);
        m_assessmentSink.attach(m_pManager.get(), m_pClock, answer);
    }

    void initializeManager()
    {
        ASSERT_TRUE(m_pManager->initialize(&m_dm, &m_frameSink, &m_turboSink, &m_assessmentSink));
    }

    void sendCommand(wxEventType type, wxCDataInfoListNode* pNode = NULL)
    {
        CTurboCommandEvent event(type);
        event.m_pDataInfoListNode = pNode;
        m_pManager->ProcessEvent(event);
    }

    // Starts at the node and waits until the walk has ended.
    void runFrom(wxCDataInfoListNode* pNode)
    {
        const uint64_t nWalks = m_pManager->getFinishedWalkCount();
        sendCommand(EVT_TURBO_COMMAND_START_MSG, pNode);
        ASSERT_TRUE(waitForWalksEnded(nWalks + 1));
    }

    bool waitForWalksEnded(uint64_t nCount)
    {
        const auto tEnd = std::chrono::steady_clock::now() + guard();
        while (m_pManager->getFinishedWalkCount() < nCount) {
            if (std::chrono::steady_clock::now() > tEnd)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The events as "t=<ms> NAME [text] [value]" from the first one's time,
    // so schedules read as the tables they come from.
    std::vector<std::string> schedule(bool bWithTimes = true) const
    {
        std::vector<std::string> lines;
        const std::vector<CRecordedEvent> events = m_log.events();
        const int64_t nStart = events.empty() ? 0 : events.front().m_nMillisecs;
        for (const CRecordedEvent& e : events)
            lines.push_back(describe(e, bWithTimes ? e.m_nMillisecs - nStart : -1));
        return lines;
    }

    static std::string describe(const CRecordedEvent& e, int64_t nMillisecs = -1)
    {
        std::string line;
        if (nMillisecs >= 0)
            line = "t=" + std::to_string(nMillisecs) + " ";
        line += e.name();
        if (e.m_strTarget != "turbo")
            line += "@" + e.m_strTarget;
        if (!e.m_strVal.empty())
            line += " " + e.m_strVal.utf8_string();
        if (e.m_nVal != -1)
            line += " " + std::to_string(e.m_nVal);
        return line;
    }

    CTestTempDir m_appDir;
    CTestTempDir m_parentDir;
    CDataManager m_dm{m_parentDir.path() + "work"};
    CEventLog m_log;
    CRecordingSink m_turboSink{"turbo", m_log};
    CRecordingSink m_frameSink{"frame", m_log};
    CRecordingSink m_assessmentSink{"assessment", m_log};
    CFakeTurboTimer* m_pClock = NULL;
    std::unique_ptr<CTurboManager> m_pManager;
};

}  // namespace enginetest
