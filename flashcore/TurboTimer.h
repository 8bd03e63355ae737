// The engine's clock and sleeper. The engine never sleeps or reads the
// time any other way, so tests can check its exact schedule on a virtual
// clock and a benchmark can measure the real one.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CTurboTimer {
public:
    using CClock = std::chrono::steady_clock;
    using CTimePoint = CClock::time_point;
    using CDuration = CClock::duration;

    CTurboTimer() = default;
    virtual ~CTurboTimer();
    CTurboTimer(const CTurboTimer&) = delete;
    CTurboTimer& operator=(const CTurboTimer&) = delete;

    virtual CTimePoint now() const = 0;
    // Returns once the deadline has passed (at once for one in the past),
    // or at once after interrupt(): true when the deadline was reached.
    virtual bool sleepUntil(CTimePoint deadline) = 0;
    // Ends the sleep in progress and every later one. Shut-down only:
    // there is no way back.
    virtual void interrupt() = 0;
    virtual bool isInterrupted() const = 0;

    // tp + nMillisecs, never below tp (a negative count counts as 0) and
    // never past the clock's range.
    static CTimePoint addMillisecs(CTimePoint tp, int64_t nMillisecs);
    // Whole milliseconds from one point to a later one; 0 when it is not
    // later.
    static int64_t millisecsBetween(CTimePoint from, CTimePoint to);
};

// steady_clock and a timed wait on a condition that interrupt() signals.
class CSteadyTurboTimer : public CTurboTimer {
public:
    CSteadyTurboTimer() = default;

    CTimePoint now() const override;
    bool sleepUntil(CTimePoint deadline) override;
    void interrupt() override;
    bool isInterrupted() const override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_bInterrupted = false;  // under m_mutex
};

// A virtual clock for tests: a sleep moves the clock to its deadline at
// once, so a walk runs its whole schedule without waiting, and every
// recorded time is exact. The clock starts at a fixed point well after
// the clock's epoch; only differences matter.
class CFakeTurboTimer : public CTurboTimer {
public:
    static constexpr int64_t kStartMillisecs = 1000000;

    CFakeTurboTimer();

    CTimePoint now() const override;
    bool sleepUntil(CTimePoint deadline) override;
    void interrupt() override;
    bool isInterrupted() const override;

    // Moves the clock on (tests of the run metrics).
    void advance(CDuration duration);
    // The clock in milliseconds since its start point.
    int64_t elapsedMillisecs() const;
    // Sleeps made so far, interrupted ones included.
    uint64_t getSleepCount() const { return m_nSleeps.load(); }

private:
    std::atomic<CDuration::rep> m_nNow;
    std::atomic<bool> m_bInterrupted{false};
    std::atomic<uint64_t> m_nSleeps{0};
};
