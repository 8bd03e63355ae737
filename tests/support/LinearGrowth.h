// Checks that work grows linearly with its input, without an absolute
// time bound (which a loaded machine or a sanitizer build breaks): the
// processor time for an input four times as large over the time for the
// small one, each the best of a few interleaved tries. Linear work gives
// about 4 (up to about 7.5 under the sanitizers, where the larger input no
// longer fits a cache), quadratic work about 16.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <sstream>
#include <time.h>

#include <gtest/gtest.h>

constexpr double kLinearGrowthBound = 10.0;
constexpr size_t kLinearGrowthFactor = 4;
// Shorter small runs are timed as this long: below it the caches that
// other processes share would swamp the ratio. Choose sizes at which
// quadratic work would take far longer.
constexpr double kLinearGrowthFloorSeconds = 0.005;

// The processor seconds that f takes on the calling thread: unlike the
// clock on the wall, they do not grow while other processes hold the
// processor.
template <class F>
double cpuSecondsOf(F&& f)
{
    const auto now = [] {
        timespec time{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    };
    const double dStart = now();
    f();
    return now() - dStart;
}

// timedRun(n) prepares an input of size n, does the work on it and returns
// the seconds of the work alone (cpuSecondsOf). After one untimed run (a
// cold first run would make the small time look long), runs n and
// kLinearGrowthFactor * n in turns, at least twice and up to nTries times,
// and stops as soon as the best times show linear growth: a machine that
// is busy for a moment costs another try, not a failure, and one slow
// small run cannot hide quadratic growth.
inline ::testing::AssertionResult growsLinearly(size_t nSmall, const std::function<double(size_t)>& timedRun,
                                                int nTries = 5)
{
    timedRun(nSmall);
    double dSmall = std::numeric_limits<double>::infinity();
    double dLarge = std::numeric_limits<double>::infinity();
    double dRatio = 0;
    for (int i = 0; i < nTries; ++i) {
        dSmall = std::min(dSmall, timedRun(nSmall));
        dLarge = std::min(dLarge, timedRun(kLinearGrowthFactor * nSmall));
        dRatio = dLarge / std::max(dSmall, kLinearGrowthFloorSeconds);
        if (i > 0 && dRatio < kLinearGrowthBound)
            return ::testing::AssertionSuccess();
    }
    std::ostringstream out;
    out << "size " << nSmall << " took " << dSmall << " s, size " << kLinearGrowthFactor * nSmall << " took "
        << dLarge << " s: " << dRatio << " times as long (linear growth stays under " << kLinearGrowthBound << ")";
    return ::testing::AssertionFailure() << out.str();
}
