/*
 * Implements the static time helpers and two clocks behind CTurboTimer. CSteadyTurboTimer reads
 * steady_clock and sleeps in a timed wait on a condition variable. CFakeTurboTimer keeps its time
 * as an atomic tick count, and a sleep jumps that count to its deadline. Both end a sleep on
 * interrupt() or when the cancel test holds, and they look at the test again each time
 * wakeSleeper() notifies the condition. With held sleeps, the fake clock really waits until
 * advance() reaches the deadline.
 */
#include "flashcore/TurboTimer.h"

#include <algorithm>
#include <limits>

namespace {
// Far beyond any pause a document may ask for, and far inside the
// clock's range from any point the clock gives.
constexpr int64_t kMaxMillisecs = int64_t(366) * 24 * 3600 * 1000;
}  // namespace

CTurboTimer::~CTurboTimer() = default;

CTurboTimer::CTimePoint CTurboTimer::addMillisecs(CTimePoint tp, int64_t nMillisecs)
{
    // A negative count becomes 0, so -5 returns tp unchanged; a huge count is capped at
    // kMaxMillisecs.
    const int64_t nBounded = std::clamp<int64_t>(nMillisecs, 0, kMaxMillisecs);
    const CDuration step = std::chrono::duration_cast<CDuration>(std::chrono::milliseconds(nBounded));
    // Comparing against max() - step avoids computing tp + step when that would overflow the time
    // point.
    if (tp > CTimePoint::max() - step)
        return CTimePoint::max();
    return tp + step;
}

int64_t CTurboTimer::millisecsBetween(CTimePoint from, CTimePoint to)
{
    // Covers equal points too, so a clock read before the start yields 0 rather than a negative
    // count.
    if (to <= from)
        return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// ---- CSteadyTurboTimer --------------------------------------------------------

CTurboTimer::CTimePoint CSteadyTurboTimer::now() const
{
    return CClock::now();
}

bool CSteadyTurboTimer::sleepUntil(CTimePoint deadline, const CSleepCancel& cancel)
{
    // wait_until returns the predicate's value, so the negation is true only when the deadline
    // passed with neither interrupt nor cancel.
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_until may wake early (spuriously); the predicate loop does not.
    return !m_condition.wait_until(lock, deadline, [&] { return m_bInterrupted || cancel.isCancelled(); });
}

void CSteadyTurboTimer::wakeSleeper()
{
    {
        // Taken so that a sleeper between its test and its wait cannot
        // miss the notification.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    // The notification wakes any sleeper, which then evaluates its cancel test again.
    m_condition.notify_all();
}

void CSteadyTurboTimer::interrupt()
{
    {
        // The flag is set under the mutex that the sleeper's predicate reads, so a sleeper cannot
        // test it as false and then miss the notify.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bInterrupted = true;
    }
    m_condition.notify_all();
}

bool CSteadyTurboTimer::isInterrupted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bInterrupted;
}

// ---- CFakeTurboTimer -----------------------------------------------------------

CFakeTurboTimer::CFakeTurboTimer()
    : m_nNow(std::chrono::duration_cast<CDuration>(std::chrono::milliseconds(kStartMillisecs)).count())
{
}

CTurboTimer::CTimePoint CFakeTurboTimer::now() const
{
    return CTimePoint(CDuration(m_nNow.load()));
}

bool CFakeTurboTimer::sleepUntil(CTimePoint deadline, const CSleepCancel& cancel)
{
    ++m_nSleeps;
    const CDuration::rep nTarget = deadline.time_since_epoch().count();
    std::unique_lock<std::mutex> lock(m_mutex);
    // A held sleep with a deadline still ahead is counted in m_nSleeping. The notify lets
    // waitUntilSleeping() see it; the wait then ends on interrupt, cancel, or advance() reaching
    // the target.
    if (m_bHold && m_nNow.load() < nTarget) {
        ++m_nSleeping;
        m_condition.notify_all();
        m_condition.wait(lock, [&] {
            return m_bInterrupted.load() || cancel.isCancelled() || m_nNow.load() >= nTarget;
        });
        --m_nSleeping;
    }
    // An interrupted or cancelled sleep leaves the clock where it is.
    if (m_bInterrupted.load() || cancel.isCancelled())
        return false;
    // Only the engine thread sleeps; a clock moved on by a test meanwhile
    // is not moved back.
    CDuration::rep nCurrent = m_nNow.load();
    // On failure compare_exchange_weak reloads nCurrent. If advance() has already passed the
    // target, the loop ends without a write.
    while (nCurrent < nTarget && !m_nNow.compare_exchange_weak(nCurrent, nTarget)) {
    }
    return true;
}

void CFakeTurboTimer::wakeSleeper()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_condition.notify_all();
}

void CFakeTurboTimer::interrupt()
{
    m_bInterrupted.store(true);
    // Setting the flag before the notify means a held sleeper wakes up and sees it.
    wakeSleeper();
}

void CFakeTurboTimer::setHoldSleeps(bool bHold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHold = bHold;
    }
    m_condition.notify_all();
}

bool CFakeTurboTimer::waitUntilSleeping(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Waiting on the same condition means the notify made when a held sleep begins ends this wait.
    return m_condition.wait_for(lock, limit, [this] { return m_nSleeping > 0; });
}

bool CFakeTurboTimer::isInterrupted() const
{
    return m_bInterrupted.load();
}

void CFakeTurboTimer::advance(CDuration duration)
{
    m_nNow.fetch_add(duration.count());
    wakeSleeper();
}

int64_t CFakeTurboTimer::elapsedMillisecs() const
{
    // Subtracting the start point reports advances and sleeps only. For example, a fresh clock
    // after advance(250 ms) gives 250.
    const CDuration elapsed = now().time_since_epoch() - std::chrono::milliseconds(kStartMillisecs);
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}
