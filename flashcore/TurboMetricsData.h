// Measures one reading: how many words were shown and for how long
// reading ran, and from that the real reading speed.
#pragma once

#include <atomic>
#include <cstdint>

#include "flashcore/TurboTimer.h"

// Elapsed time on the engine's clock, leaving out paused spans. A pause
// while paused does nothing, so one resume always resumes.
class CTurboStopWatch {
public:
    // Not owned; NULL takes a process-wide steady clock.
    explicit CTurboStopWatch(const CTurboTimer* pTimer = NULL);

    // Restarts at nMillisecs.
    void start(int64_t nMillisecs = 0);
    void pause();
    void resume();
    bool isPaused() const { return m_bPaused; }
    // Milliseconds since the start, paused spans left out.
    int64_t timeMillisecs() const;

private:
    const CTurboTimer* m_pTimer;
    CTurboTimer::CTimePoint m_tStart;
    CTurboTimer::CTimePoint m_tPausedAt;
    bool m_bPaused = false;
};

class CTurboMetricsData {
public:
    enum eMetricsState : int { eStopped = 0, ePaused = 1, eRunning = 2 };

    // The clock is not owned and must outlive the metrics; NULL takes a
    // process-wide steady clock.
    explicit CTurboMetricsData(const CTurboTimer* pTimer = NULL);
    ~CTurboMetricsData();
    CTurboMetricsData(const CTurboMetricsData& other);
    CTurboMetricsData& operator=(const CTurboMetricsData& other);

    // Words, duration and state to 0 (stopped).
    void zeroInit();

    // The commands run on the user-interface thread; each gives true.
    // A new measurement from any state.
    bool start();
    // Records the elapsed time as the duration, from any state.
    bool stop();
    // A pause while paused does not nest.
    bool pause();
    // Only when paused; otherwise nothing.
    bool resume();

    // The engine thread counts each word it takes to show.
    void incrementWordCount() { m_uiWordsDisplayed.fetch_add(1, std::memory_order_relaxed); }

    // Words x 60000 / duration (in 64 bits), 0 for a zero duration; a
    // result beyond 32 bits saturates.
    unsigned calcWpmSpeed() const;
    unsigned getNumWordsDisplayed() const { return m_uiWordsDisplayed.load(std::memory_order_relaxed); }
    unsigned getDurationInMillisecs() const { return m_uiDurationMillisecs.load(std::memory_order_relaxed); }
    eMetricsState getState() const { return m_eState.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_uiWordsDisplayed{0};
    std::atomic<uint32_t> m_uiDurationMillisecs{0};
    std::atomic<eMetricsState> m_eState{eStopped};
    CTurboStopWatch m_stopWatch;
};
