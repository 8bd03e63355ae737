// Per-word cost of the timing calculations, as the engine pays it: one
// display time and one inter-word delay per shown word.
#include <benchmark/benchmark.h>

#include "flashcore/TurboWordCalcs.h"

namespace {
const char* const kWords[] = {"The", "NASA", "budget", "1969", "Mr.", "Smith's,", "extraordinary", "decision."};

void BM_TimeOneWord(benchmark::State& state)
{
    CTurboWordCalcs calcs;
    const int nSpeed = static_cast<int>(state.range(0));
    size_t nWord = 0;
    for (auto _ : state) {
        const char* pszWord = kWords[nWord++ % (sizeof(kWords) / sizeof(kWords[0]))];
        benchmark::DoNotOptimize(calcs.calcWordDisplayTime(pszWord, nSpeed));
        benchmark::DoNotOptimize(calcs.calcInterWordDelayTime(pszWord, ' ', nSpeed));
    }
}
// An exact row and an interpolated one.
BENCHMARK(BM_TimeOneWord)->Arg(250)->Arg(475);
}  // namespace
