// Checks that work grows linearly with its input, without an absolute
// time bound (which a loaded machine or a sanitizer build breaks): the
// time for an input four times as large over the time for the small one,
// each the best of a few interleaved tries. Linear work gives about 4 (up
// to about 7.5 under the sanitizers, where the larger input no longer fits
// a cache), quadratic work about 16.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

constexpr double kLinearGrowthBound = 10.0;
constexpr size_t kLinearGrowthFactor = 4;
// Shorter small runs are timed as this long: below it the clock's noise
// would swamp the ratio. Choose sizes whose small run takes longer.
constexpr double kLinearGrowthFloorSeconds = 0.002;

// The seconds that f takes.
template <class F>
double secondsOf(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// timedRun(n) prepares an input of size n, does the work on it and returns
// the seconds of the work alone (secondsOf). After one untimed run (a cold
// first run would make the small time look long), runs n and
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
