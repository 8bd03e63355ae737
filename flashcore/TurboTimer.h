// The engine's clock and sleeper. The engine never sleeps or reads the
// time any other way, so tests can check its exact schedule on a virtual
// clock and a benchmark can measure the real one.
//
// A sleep ends at its deadline, at once after interrupt() (shut-down,
// for good), or early when its cancel test says the sleep is no longer
// wanted: a reading command has come since the walk began the item it
// sleeps for. Whoever makes the cancel test true calls wakeSleeper()
// afterwards, so the sleeper looks again.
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

    // Cancelled once the serial differs from the value the sleeper
    // expects. Without a serial a sleep is never cancelled.
    struct CSleepCancel {
        const std::atomic<uint64_t>* m_pSerial = nullptr;
        uint64_t m_nExpected = 0;

        bool isCancelled() const { return m_pSerial && m_pSerial->load() != m_nExpected; }
    };

    CTurboTimer() = default;
    virtual ~CTurboTimer();
    CTurboTimer(const CTurboTimer&) = delete;
    CTurboTimer& operator=(const CTurboTimer&) = delete;

    virtual CTimePoint now() const = 0;
    // Returns once the deadline has passed (at once for one in the past),
    // at once after interrupt(), or once the cancel test holds (looked at
    // when the sleep begins and after every wakeSleeper()): true when the
    // deadline was reached.
    virtual bool sleepUntil(CTimePoint deadline, const CSleepCancel& cancel) = 0;
    // Makes the sleep in progress look at its cancel test again.
    virtual void wakeSleeper() = 0;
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

// steady_clock and a timed wait on a condition that interrupt() and
// wakeSleeper() signal.
class CSteadyTurboTimer : public CTurboTimer {
public:
    CSteadyTurboTimer() = default;

    CTimePoint now() const override;
    bool sleepUntil(CTimePoint deadline, const CSleepCancel& cancel) override;
    void wakeSleeper() override;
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
//
// With held sleeps a sleep instead waits (really) until advance() has
// moved the clock to its deadline, or it is cancelled or interrupted, so
// a test can act while the engine is inside a sleep.
class CFakeTurboTimer : public CTurboTimer {
public:
    static constexpr int64_t kStartMillisecs = 1000000;

    CFakeTurboTimer();

    CTimePoint now() const override;
    bool sleepUntil(CTimePoint deadline, const CSleepCancel& cancel) override;
    void wakeSleeper() override;
    void interrupt() override;
    bool isInterrupted() const override;

    // Moves the clock on (tests of the run metrics, held sleeps).
    void advance(CDuration duration);
    // The clock in milliseconds since its start point.
    int64_t elapsedMillisecs() const;
    // Sleeps made so far, interrupted and cancelled ones included.
    uint64_t getSleepCount() const { return m_nSleeps.load(); }

    void setHoldSleeps(bool bHold);
    // Held sleeps: waits (at most the limit) until a sleep whose deadline
    // lies ahead is in progress; true when one is.
    bool waitUntilSleeping(std::chrono::milliseconds limit);

private:
    std::atomic<CDuration::rep> m_nNow;
    std::atomic<bool> m_bInterrupted{false};
    std::atomic<uint64_t> m_nSleeps{0};

    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_bHold = false;   // under m_mutex
    int m_nSleeping = 0;    // under m_mutex
};
