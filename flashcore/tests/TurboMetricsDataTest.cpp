// Run metrics on the virtual clock, so durations are exact.
#include <gtest/gtest.h>

#include <chrono>

#include "flashcore/TurboMetricsData.h"

namespace {

using std::chrono::milliseconds;

// m_clock is declared before m_metrics, so it is constructed first and outlives the metrics that
// hold its address.
class TurboMetricsDataTest : public ::testing::Test {
protected:
    // Calls incrementWordCount n times; n = 0 counts nothing.
    void countWords(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            m_metrics.incrementWordCount();
    }

    CFakeTurboTimer m_clock;
    CTurboMetricsData m_metrics{&m_clock};
};

// The speed is words * 60000 / milliseconds: 120 words in 30000 ms gives 240 and 7 in 2000 gives
// 210. Zero words gives 0, and a zero duration gives 0 rather than dividing by zero. The fixture
// is reused, and each start begins a new measurement.
TEST_F(TurboMetricsDataTest, TheSpeedIsWordsPerMinuteOfTheRecordedDuration)
{
    struct SCase {
        unsigned m_nWords;
        int m_nMillisecs;
        unsigned m_nWpm;
    };
    const SCase cases[] = {{120, 30000, 240}, {7, 2000, 210}, {0, 5000, 0}, {5, 0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_nWords);
        m_metrics.start();
        countWords(c.m_nWords);
        m_clock.advance(milliseconds(c.m_nMillisecs));
        m_metrics.stop();
        EXPECT_EQ(m_metrics.getNumWordsDisplayed(), c.m_nWords);
        EXPECT_EQ(m_metrics.getDurationInMillisecs(), static_cast<unsigned>(c.m_nMillisecs));
        EXPECT_EQ(m_metrics.calcWpmSpeed(), c.m_nWpm);
    }
}

// Words are counted at once, but the duration stays 0 until stop.
TEST_F(TurboMetricsDataTest, BeforeTheStopTheDurationAndSpeedAreZero)
{
    m_metrics.start();
    countWords(50);
    m_clock.advance(milliseconds(10000));
    EXPECT_EQ(m_metrics.getDurationInMillisecs(), 0u);
    EXPECT_EQ(m_metrics.calcWpmSpeed(), 0u);
    EXPECT_EQ(m_metrics.getNumWordsDisplayed(), 50u);
    EXPECT_EQ(m_metrics.getState(), CTurboMetricsData::eRunning);
}

// Only the running spans count, 1000 + 2000 + 3000 = 6000 ms; the 5000 and 7000 ms paused spans
// are left out.
TEST_F(TurboMetricsDataTest, PausedSpansAreLeftOut)
{
    m_metrics.start();
    m_clock.advance(milliseconds(1000));
    m_metrics.pause();
    m_clock.advance(milliseconds(5000));
    m_metrics.resume();
    m_clock.advance(milliseconds(2000));
    m_metrics.pause();
    m_clock.advance(milliseconds(7000));
    m_metrics.resume();
    m_clock.advance(milliseconds(3000));
    m_metrics.stop();
    EXPECT_EQ(m_metrics.getDurationInMillisecs(), 6000u);
    EXPECT_EQ(m_metrics.getState(), CTurboMetricsData::eStopped);
}

// Counted are 1000 ms before the first pause, 1000 after the resume, and 1000 after the extra
// resume; the 2000 ms paused span is not.
TEST_F(TurboMetricsDataTest, PausesDoNotNestAndResumesDoNotDouble)
{
    m_metrics.start();
    m_clock.advance(milliseconds(1000));
    m_metrics.pause();
    m_clock.advance(milliseconds(1000));
    m_metrics.pause();  // a second pause while paused
    m_clock.advance(milliseconds(1000));
    m_metrics.resume();  // one continue resumes
    EXPECT_EQ(m_metrics.getState(), CTurboMetricsData::eRunning);
    m_clock.advance(milliseconds(1000));
    m_metrics.resume();  // a continue without a pause changes nothing
    m_clock.advance(milliseconds(1000));
    m_metrics.stop();
    EXPECT_EQ(m_metrics.getDurationInMillisecs(), 3000u);
}

// Stopping while paused keeps only the 4000 ms run; the 9000 ms pause is not added.
TEST_F(TurboMetricsDataTest, AStopWhilePausedLeavesThePauseOut)
{
    m_metrics.start();
    m_clock.advance(milliseconds(4000));
    m_metrics.pause();
    m_clock.advance(milliseconds(9000));
    m_metrics.stop();
    EXPECT_EQ(m_metrics.getDurationInMillisecs(), 4000u);
}

// A start while paused clears the word count and the old 4000 ms, so only the 1500 ms after it is
// measured.
TEST_F(TurboMetricsDataTest, AStartBeginsANewMeasurement)
{
    m_metrics.start();
    countWords(10);
    m_clock.advance(milliseconds(4000));
    m_metrics.pause();
    m_metrics.start();
    EXPECT_EQ(m_metrics.getNumWordsDisplayed(), 0u);
    EXPECT_EQ(m_metrics.getState(), CTurboMetricsData::eRunning);
    m_clock.advance(milliseconds(1500));
    m_metrics.stop();
    EXPECT_EQ(m_metrics.getDurationInMillisecs(), 1500u);
}

// The product 100000 * 60000 = 6e9 is computed without wrapping; divided by 6000000 ms it gives
// 1000.
TEST_F(TurboMetricsDataTest, LargeCountsDoNotOverflow)
{
    m_metrics.start();
    // 100000 words x 60000 passes 32 bits.
    countWords(100000);
    m_clock.advance(milliseconds(6000000));
    m_metrics.stop();
    EXPECT_EQ(m_metrics.calcWpmSpeed(), 1000u);
}

// Copy construction and assignment both carry the word count and duration (3 * 60000 / 600 = 300).
// A new object starts stopped with no words.
TEST_F(TurboMetricsDataTest, CopiesCarryTheFigures)
{
    m_metrics.start();
    countWords(3);
    m_clock.advance(milliseconds(600));
    m_metrics.stop();
    const CTurboMetricsData copy(m_metrics);
    EXPECT_EQ(copy.getNumWordsDisplayed(), 3u);
    EXPECT_EQ(copy.getDurationInMillisecs(), 600u);
    EXPECT_EQ(copy.calcWpmSpeed(), 300u);
    CTurboMetricsData fresh(&m_clock);
    EXPECT_EQ(fresh.getNumWordsDisplayed(), 0u);
    EXPECT_EQ(fresh.getState(), CTurboMetricsData::eStopped);
    fresh = m_metrics;
    EXPECT_EQ(fresh.getDurationInMillisecs(), 600u);
}

}  // namespace
