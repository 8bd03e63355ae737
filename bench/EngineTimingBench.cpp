// How closely the word-flash engine keeps its schedule on the real clock,
// on a quiet machine and with every core busy.
//
// The real worker thread with real sleeps walks a generated document; a
// stand-in user interface on a thread of its own takes 1.5 ms to "draw"
// every awaited event before it signals. For each word the moments when
// the word and its blank were signalled as drawn give the actual display
// time and inter-word delay, compared with the durations the timing
// table gives. Prints median and 99th percentile of the differences, the
// shortest word shown against its computed time, and the drift of the
// whole run against the sum of the computed durations. For the busy runs
// the benchmark itself keeps every core busy with spinning threads.
//
//   engine_timing_bench [seconds [speed ...]]
//     (default: about 120 s of reading per run, at 950 and at 250 wpm)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <wx/init.h>
#include <wx/log.h>

#include "docmodel/DataManager.h"
#include "flashcore/TurboManager.h"
#include "flashcore/TurboWordCalcs.h"

namespace {

using CClock = std::chrono::steady_clock;

constexpr std::chrono::microseconds kDrawTime(1500);
constexpr unsigned kDisplayLength = 20;

// The targets.
constexpr double kMaxDriftPercent = 0.05;
constexpr double kMaxQuietP99Millisecs = 2.0;
constexpr double kMinShownFraction = 0.5;

// Keeps every core busy for its lifetime: one spinning thread per core,
// each touching memory of its own so the caches are busy too.
class CCoreLoad {
public:
    explicit CCoreLoad(unsigned nThreads)
    {
        for (unsigned i = 0; i < nThreads; ++i)
            m_threads.emplace_back([this] { spin(); });
    }
    ~CCoreLoad()
    {
        m_bStop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }

private:
    void spin()
    {
        std::vector<unsigned> memory(1 << 16, 1);
        unsigned nValue = 1;
        size_t nIndex = 0;
        while (!m_bStop.load(std::memory_order_relaxed)) {
            nValue = nValue * 1664525u + 1013904223u;
            memory[nIndex] += nValue;
            nIndex = (nIndex + nValue) & (memory.size() - 1);
        }
        m_nSink += memory[nIndex];
    }

    std::atomic<bool> m_bStop{false};
    std::atomic<unsigned> m_nSink{0};
    std::vector<std::thread> m_threads;
};

// A word of the generated text and the character after it.
struct CBenchWord {
    std::string m_strText;
    char m_cNext;
};

// Ordinary prose: words of 1 to 13 letters, commas and full stops now
// and then, a paragraph every 40 to 80 words.
std::vector<CBenchWord> makeText(size_t nWords)
{
    static const char* const kWords[] = {"the", "reader", "sees", "one", "word", "at", "a", "time", "and",
                                         "extraordinary", "speed", "of", "Thought", "moves", "quickly", "through",
                                         "long", "sentences", "without", "NASA", "1969", "pause", "between", "them"};
    const size_t kNumWords = sizeof(kWords) / sizeof(kWords[0]);
    std::vector<CBenchWord> words;
    unsigned nState = 12345;
    auto next = [&nState] {
        nState = nState * 1103515245u + 12345u;
        return (nState >> 16) & 0x7FFF;
    };
    size_t nUntilParagraph = 40 + next() % 40;
    for (size_t i = 0; i < nWords; ++i) {
        std::string strText = kWords[next() % kNumWords];
        const unsigned nMark = next() % 20;
        if (nMark == 0)
            strText += ",";
        else if (nMark == 1)
            strText += ".";
        char cNext = ' ';
        if (--nUntilParagraph == 0) {
            strText += ".";
            cNext = '\n';
            nUntilParagraph = 40 + next() % 40;
        }
        if (i + 1 == nWords)
            cNext = '\0';
        words.push_back({strText, cNext});
    }
    return words;
}

void buildDocument(CDataManager& dm, const std::vector<CBenchWord>& words)
{
    for (const CBenchWord& word : words) {
        dm.addData(new CDITWord(word.m_strText.c_str()));
        if (word.m_cNext == ' ')
            dm.addData(new CDITSpace);
        else if (word.m_cNext == '\n')
            dm.addData(new CDITNewline);
    }
}

double millisecs(CClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The durations the engine should keep: the same calculations in the
// same order (the punctuation flag carries from word to word), with the
// speed ramp after the start.
struct CComputed {
    int m_nDisplay;
    int m_nInterWord;
};

std::vector<CComputed> computeSchedule(const std::vector<CBenchWord>& words, unsigned uiTarget)
{
    CTurboWordCalcs calcs;
    std::vector<CComputed> schedule;
    unsigned uiRamp = CTurboManager::kRampStartSpeed;
    for (const CBenchWord& word : words) {
        const int nSpeed = static_cast<int>(std::min(uiRamp, uiTarget));
        uiRamp = std::min(uiRamp + CTurboManager::kRampIncrement, uiTarget);
        const int nDisplay = calcs.calcWordDisplayTime(word.m_strText.c_str(), nSpeed);
        const int nInterWord = calcs.calcInterWordDelayTime(word.m_strText.c_str(), word.m_cNext, nSpeed);
        schedule.push_back({std::max(nDisplay, 0), std::max(nInterWord, 0)});
    }
    return schedule;
}

// The real clock, noting how late each sleep of the engine woke up.
class CRecordingSteadyTimer : public CSteadyTurboTimer {
public:
    bool sleepUntil(CTimePoint deadline, const CSleepCancel& cancel) override
    {
        const bool bReached = CSteadyTurboTimer::sleepUntil(deadline, cancel);
        const CTimePoint tWoke = now();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lateness.push_back(std::chrono::duration<double, std::milli>(tWoke - deadline).count());
        return bReached;
    }

    std::vector<double> takeLateness()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> lateness;
        lateness.swap(m_lateness);
        return lateness;
    }

private:
    std::mutex m_mutex;
    std::vector<double> m_lateness;
};

// The stand-in user interface: queued events are drawn one after the
// other on its own thread; each awaited one takes kDrawTime and is then
// signalled, and its moment recorded.
class CSlowUserInterface : public wxEvtHandler {
public:
    struct CDrawn {
        bool m_bBlank;
        CClock::time_point m_tSignalled;
        // From the post to the start of drawing, and drawing beyond kDrawTime.
        double m_dQueueMillisecs;
        double m_dOverdrawMillisecs;
    };

    explicit CSlowUserInterface(CTurboManager& manager) : m_manager(manager), m_thread([this] { run(); }) {}

    ~CSlowUserInterface() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bQuit = true;
        }
        m_condition.notify_all();
        m_thread.join();
    }

    void QueueEvent(wxEvent* pEvent) override
    {
        std::unique_ptr<wxEvent> owned(pEvent);
        const wxEventType type = pEvent->GetEventType();
        const bool bAwaited = type == EVT_TURBO_COMMAND_WORD_MSG || type == EVT_TURBO_COMMAND_DEFAULT_BACKGROUND_MSG ||
                              type == EVT_TURBO_COMMAND_BACKGROUND_MSG || type == EVT_TURBO_COMMAND_BGRAPHIC_MSG;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (type == EVT_TURBO_COMMAND_DONE_MSG)
            m_bDone = true;
        else if (bAwaited)
            m_queue.push_back({static_cast<CTurboCommandEvent*>(owned.release()), CClock::now()});
        m_condition.notify_all();
    }

    // Waits until the walk has ended and everything is drawn.
    void waitUntilDone()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait(lock, [this] { return m_bDone && m_queue.empty() && !m_bDrawing; });
    }

    std::vector<CDrawn> takeDrawn()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<CDrawn> drawn;
        drawn.swap(m_drawn);
        m_bDone = false;
        return drawn;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_condition.wait(lock, [this] { return m_bQuit || !m_queue.empty(); });
            if (m_bQuit)
                return;
            std::unique_ptr<CTurboCommandEvent> pEvent(m_queue.front().m_pEvent);
            const CClock::time_point tQueued = m_queue.front().m_tQueued;
            m_queue.pop_front();
            m_bDrawing = true;
            lock.unlock();
            const CClock::time_point tDrawStart = CClock::now();
            std::this_thread::sleep_for(kDrawTime);
            const CClock::time_point tSignalled = CClock::now();
            m_manager.signalGuiThreadRendered(*pEvent);
            lock.lock();
            if (pEvent->GetEventType() == EVT_TURBO_COMMAND_WORD_MSG)
                m_drawn.push_back({pEvent->m_strVal.empty(), tSignalled, millisecs(tDrawStart - tQueued),
                                   millisecs(tSignalled - tDrawStart - kDrawTime)});
            m_bDrawing = false;
            m_condition.notify_all();
        }
    }

    CTurboManager& m_manager;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    struct CQueued {
        CTurboCommandEvent* m_pEvent;
        CClock::time_point m_tQueued;
    };
    std::deque<CQueued> m_queue;
    std::vector<CDrawn> m_drawn;
    bool m_bDone = false;
    bool m_bDrawing = false;
    bool m_bQuit = false;
    std::thread m_thread;
};

double percentile(std::vector<double> values, double dFraction)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t nIndex = std::min(values.size() - 1, static_cast<size_t>(std::ceil(dFraction * values.size())) - 1);
    return values[nIndex];
}

struct CRunResult {
    bool m_bOk = false;
    double m_dDriftPercent = 0.0;
    double m_dP99 = 0.0;
    double m_dMinShownFraction = 0.0;
};

const char* metOrMissed(bool bMet)
{
    return bMet ? "met" : "missed";
}

CRunResult runAt(CDataManager& dm, const std::vector<CBenchWord>& words, unsigned uiSpeed, bool bBusy)
{
    CRunResult result;
    std::unique_ptr<CRecordingSteadyTimer> pTimer = std::make_unique<CRecordingSteadyTimer>();
    CRecordingSteadyTimer& timer = *pTimer;
    CTurboManager manager(std::move(pTimer));
    CSlowUserInterface ui(manager);
    if (!manager.initialize(&dm, NULL, &ui, NULL)) {
        std::fprintf(stderr, "the engine's thread could not be started\n");
        return result;
    }
    manager.setTargetSpeed(uiSpeed);
    manager.setWordDisplayLength(kDisplayLength);

    const unsigned nCores = std::max(1u, std::thread::hardware_concurrency());
    std::printf("%u wpm, %zu words, %s: running...\n", uiSpeed, words.size(),
                bBusy ? "every core busy" : "quiet");
    std::fflush(stdout);
    {
        std::unique_ptr<CCoreLoad> pLoad = bBusy ? std::make_unique<CCoreLoad>(nCores) : nullptr;
        CTurboCommandEvent start(EVT_TURBO_COMMAND_START_MSG);
        start.m_pDataInfoListNode = dm.getDataHeadNode();
        manager.ProcessEvent(start);
        ui.waitUntilDone();
    }
    manager.shutdown();

    const std::vector<CSlowUserInterface::CDrawn> drawn = ui.takeDrawn();
    if (drawn.size() != 2 * words.size()) {
        std::fprintf(stderr, "expected %zu drawn word events, got %zu\n", 2 * words.size(), drawn.size());
        return result;
    }
    const std::vector<CComputed> computed = computeSchedule(words, uiSpeed);
    std::vector<double> displayErrors;
    std::vector<double> interWordErrors;
    std::vector<double> allErrors;
    double dComputedTotal = 0.0;
    double dMinShownFraction = 1e9;
    for (size_t i = 0; i < words.size(); ++i) {
        const CClock::time_point tWord = drawn[2 * i].m_tSignalled;
        const CClock::time_point tBlank = drawn[2 * i + 1].m_tSignalled;
        const double dShown = millisecs(tBlank - tWord);
        displayErrors.push_back(std::fabs(dShown - computed[i].m_nDisplay));
        if (computed[i].m_nDisplay > 0)
            dMinShownFraction = std::min(dMinShownFraction, dShown / computed[i].m_nDisplay);
        dComputedTotal += computed[i].m_nDisplay;
        if (i + 1 < words.size()) {
            const CClock::time_point tNextWord = drawn[2 * i + 2].m_tSignalled;
            interWordErrors.push_back(std::fabs(millisecs(tNextWord - tBlank) - computed[i].m_nInterWord));
            dComputedTotal += computed[i].m_nInterWord;
        }
    }
    allErrors = displayErrors;
    allErrors.insert(allErrors.end(), interWordErrors.begin(), interWordErrors.end());
    // From the first word drawn to the last blank drawn.
    const double dActualTotal = millisecs(drawn.back().m_tSignalled - drawn.front().m_tSignalled);
    result.m_dDriftPercent = (dActualTotal - dComputedTotal) / dComputedTotal * 100.0;
    result.m_dP99 = percentile(allErrors, 0.99);
    result.m_dMinShownFraction = dMinShownFraction;
    result.m_bOk = true;

    std::printf("  display time   |actual - computed|: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(displayErrors, 0.5), percentile(displayErrors, 0.99), percentile(displayErrors, 1.0));
    std::printf("  inter-word     |actual - computed|: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                percentile(interWordErrors, 0.5), percentile(interWordErrors, 0.99), percentile(interWordErrors, 1.0));
    std::printf("  whole run: actual %.1f ms, computed %.1f ms, drift %+.4f %%\n", dActualTotal, dComputedTotal,
                result.m_dDriftPercent);
    std::printf("  shortest word shown: %.2f of its computed time\n", dMinShownFraction);
    // Where the differences come from: the engine's own wake-ups, and the
    // stand-in user interface's (its thread's wake-up and its sleeps).
    std::vector<double> queueDelays;
    std::vector<double> overdraws;
    for (const CSlowUserInterface::CDrawn& d : drawn) {
        queueDelays.push_back(d.m_dQueueMillisecs);
        overdraws.push_back(d.m_dOverdrawMillisecs);
    }
    const std::vector<double> lateness = timer.takeLateness();
    std::printf("  engine wake-up lateness: median %.3f ms, p99 %.3f ms, max %.3f ms\n", percentile(lateness, 0.5),
                percentile(lateness, 0.99), percentile(lateness, 1.0));
    std::printf("  stand-in UI: post to drawing median %.3f / p99 %.3f ms; drawing beyond 1.5 ms median %.3f / p99 "
                "%.3f ms\n",
                percentile(queueDelays, 0.5), percentile(queueDelays, 0.99), percentile(overdraws, 0.5),
                percentile(overdraws, 0.99));
    std::printf("  targets: |drift| < %.2f %% %s", kMaxDriftPercent,
                metOrMissed(std::fabs(result.m_dDriftPercent) < kMaxDriftPercent));
    if (!bBusy)
        std::printf(", p99 < %.0f ms %s", kMaxQuietP99Millisecs, metOrMissed(result.m_dP99 < kMaxQuietP99Millisecs));
    std::printf(", no word under %.1f of its time %s\n", kMinShownFraction,
                metOrMissed(dMinShownFraction >= kMinShownFraction));
    std::fflush(stdout);
    return result;
}

// Words of the generated text for about the given seconds of reading.
size_t wordsFor(double dSeconds, unsigned uiSpeed)
{
    const std::vector<CBenchWord> sample = makeText(2000);
    const std::vector<CComputed> computed = computeSchedule(sample, uiSpeed);
    double dMillisecs = 0.0;
    for (const CComputed& c : computed)
        dMillisecs += c.m_nDisplay + c.m_nInterWord;
    const double dPerWord = dMillisecs / sample.size();
    return std::max<size_t>(2, static_cast<size_t>(dSeconds * 1000.0 / dPerWord));
}

}  // namespace

int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "Failed to initialise wxWidgets.\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);

    const double dSeconds = argc > 1 ? std::strtod(argv[1], NULL) : 120.0;
    std::vector<unsigned> speeds;
    for (int i = 2; i < argc; ++i)
        speeds.push_back(static_cast<unsigned>(std::strtoul(argv[i], NULL, 10)));
    if (speeds.empty())
        speeds = {950, 250};
    if (!(dSeconds > 0.0)) {
        std::fprintf(stderr, "usage: %s [seconds of reading per run [speed ...]]\n", argv[0]);
        return 2;
    }

    std::string strWorkDir = (std::filesystem::temp_directory_path() / "qv-engine-bench-XXXXXX").string();
    if (!::mkdtemp(strWorkDir.data())) {
        std::fprintf(stderr, "cannot make a working folder\n");
        return 1;
    }
    bool bOk = true;
    std::vector<std::string> summary;
    {
        CDataManager dm(wxString::FromUTF8(strWorkDir + "/work"));
        bOk = dm.initialize(wxString::FromUTF8(strWorkDir));
        for (size_t i = 0; bOk && i < speeds.size(); ++i) {
            const std::vector<CBenchWord> words = makeText(wordsFor(dSeconds, speeds[i]));
            dm.initPerFileParams();
            buildDocument(dm, words);
            for (bool bBusy : {false, true}) {
                const CRunResult result = runAt(dm, words, speeds[i], bBusy);
                bOk = result.m_bOk;
                if (!bOk)
                    break;
                char szLine[256];
                std::snprintf(szLine, sizeof(szLine), "%4u wpm %-16s drift %+.4f %% (%s), p99 %.3f ms%s, shortest word %.2f (%s)",
                              speeds[i], bBusy ? "every core busy" : "quiet", result.m_dDriftPercent,
                              metOrMissed(std::fabs(result.m_dDriftPercent) < kMaxDriftPercent), result.m_dP99,
                              bBusy ? "" : (result.m_dP99 < kMaxQuietP99Millisecs ? " (met)" : " (missed)"),
                              result.m_dMinShownFraction,
                              metOrMissed(result.m_dMinShownFraction >= kMinShownFraction));
                summary.push_back(szLine);
            }
        }
    }
    std::printf("\nSummary (targets: |drift| < %.2f %% quiet and busy, p99 < %.0f ms quiet, no word under %.1f of "
                "its time):\n",
                kMaxDriftPercent, kMaxQuietP99Millisecs, kMinShownFraction);
    for (const std::string& line : summary)
        std::printf("  %s\n", line.c_str());
    std::error_code ec;
    std::filesystem::remove_all(strWorkDir, ec);
    return bOk ? 0 : 1;
}
