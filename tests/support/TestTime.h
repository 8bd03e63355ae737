// How long a test may wait for a condition. Every wait in a test is for a
// condition, never a fixed pause; its limit is a generous bound that
// scales with one factor, QV_TEST_TIME_SCALE (1 when unset), which the
// sanitizer build raises and a busy machine may raise further.
#pragma once

#include <chrono>
#include <cstdlib>

namespace qvtest {

// The factor from QV_TEST_TIME_SCALE; anything unreadable or below 1 is 1.
inline double timeScale()
{
    static const double factor = [] {
        const char* text = std::getenv("QV_TEST_TIME_SCALE");
        if (!text || !*text)
            return 1.0;
        char* end = nullptr;
        const double value = std::strtod(text, &end);
        return (end && *end == '\0' && value >= 1.0 && value <= 1000.0) ? value : 1.0;
    }();
    return factor;
}

// A limit of iMs milliseconds on a quiet machine, scaled.
inline int scaledMs(int iMs)
{
    return static_cast<int>(iMs * timeScale());
}

inline std::chrono::milliseconds scaled(std::chrono::milliseconds limit)
{
    return std::chrono::milliseconds(static_cast<long long>(limit.count() * timeScale()));
}

} // namespace qvtest
