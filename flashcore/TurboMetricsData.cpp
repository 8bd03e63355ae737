/*
 * Counts the words shown in one reading and times it on a CTurboTimer, then turns the two into
 * words per minute. CTurboStopWatch keeps a start point and, while paused, the pause point.
 * CTurboMetricsData drives it through start(), pause(), resume() and stop(). stop() freezes the
 * elapsed time into the stored duration, and calcWpmSpeed() reads only that stored value.
 */
#include "flashcore/TurboMetricsData.h"

#include <algorithm>
#include <limits>

namespace {
// A function-local static, built on first use and shared by every stopwatch that was given no
// clock.
const CTurboTimer& defaultClock()
{
    static CSteadyTurboTimer timer;
    return timer;
}

uint32_t saturateToUInt32(uint64_t nValue)
{
    return static_cast<uint32_t>(std::min<uint64_t>(nValue, std::numeric_limits<uint32_t>::max()));
}
}  // namespace

// ---- CTurboStopWatch ------------------------------------------------------------

CTurboStopWatch::CTurboStopWatch(const CTurboTimer* pTimer) : m_pTimer(pTimer ? pTimer : &defaultClock())
{
    start();
}

void CTurboStopWatch::start(int64_t nMillisecs)
{
    // Backdating the start by nMillisecs makes timeMillisecs() begin at that count; 0 starts from
    // now.
    m_tStart = m_pTimer->now() - std::chrono::milliseconds(nMillisecs);
    m_bPaused = false;
}

void CTurboStopWatch::pause()
{
    if (m_bPaused)
        return;
    m_tPausedAt = m_pTimer->now();
    m_bPaused = true;
}

void CTurboStopWatch::resume()
{
    if (!m_bPaused)
        return;
    // Moving the start forward by the paused span leaves that span out of every later reading.
    m_tStart += m_pTimer->now() - m_tPausedAt;
    m_bPaused = false;
}

int64_t CTurboStopWatch::timeMillisecs() const
{
    // While paused the reading is frozen at the pause point. millisecsBetween() never returns a
    // negative value.
    return CTurboTimer::millisecsBetween(m_tStart, m_bPaused ? m_tPausedAt : m_pTimer->now());
}

// ---- CTurboMetricsData ----------------------------------------------------------

CTurboMetricsData::CTurboMetricsData(const CTurboTimer* pTimer) : m_stopWatch(pTimer)
{
    // The stopwatch constructor has already started it; this restarts it at 0 before the counters
    // are cleared.
    m_stopWatch.start(0);
    zeroInit();
}

CTurboMetricsData::~CTurboMetricsData()
{
    zeroInit();
}

CTurboMetricsData::CTurboMetricsData(const CTurboMetricsData& other) : m_stopWatch(other.m_stopWatch)
{
    *this = other;
}

CTurboMetricsData& CTurboMetricsData::operator=(const CTurboMetricsData& other)
{
    // Atomics cannot be copied, so each field is loaded and stored one by one.
    m_uiWordsDisplayed.store(other.m_uiWordsDisplayed.load());
    m_uiDurationMillisecs.store(other.m_uiDurationMillisecs.load());
    m_eState.store(other.m_eState.load());
    m_stopWatch = other.m_stopWatch;
    return *this;
}

void CTurboMetricsData::zeroInit()
{
    m_uiWordsDisplayed.store(0);
    m_uiDurationMillisecs.store(0);
    m_eState.store(eStopped);
}

bool CTurboMetricsData::start()
{
    zeroInit();
    m_eState.store(eRunning);
    m_stopWatch.start(0);
    return true;
}

bool CTurboMetricsData::stop()
{
    // The elapsed time, capped at the uint32_t maximum, becomes the duration that calcWpmSpeed()
    // reads.
    m_uiDurationMillisecs.store(saturateToUInt32(static_cast<uint64_t>(m_stopWatch.timeMillisecs())));
    m_eState.store(eStopped);
    return true;
}

bool CTurboMetricsData::pause()
{
    m_stopWatch.pause();
    m_eState.store(ePaused);
    return true;
}

bool CTurboMetricsData::resume()
{
    if (m_eState.load() == ePaused) {
        m_stopWatch.resume();
        m_eState.store(eRunning);
    }
    return true;
}

unsigned CTurboMetricsData::calcWpmSpeed() const
{
    const uint64_t nDuration = m_uiDurationMillisecs.load();
    if (nDuration == 0)
        return 0;
    // 60000 is milliseconds per minute. For example, 300 words over 120000 ms gives 300 * 60000 /
    // 120000 = 150.
    return saturateToUInt32(uint64_t(m_uiWordsDisplayed.load()) * 60000u / nDuration);
}
