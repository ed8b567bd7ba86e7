// The production solve at the bench's worst case and at a typical setting,
// timed without Google Benchmark so that the same program builds natively
// (long double, or MPFR with -DARDEMIX_REAL_MPFR=ON) and for WebAssembly
// (node build/web/solve_figures.js). Prints the time of one solve, alone and
// with the readout texts as one slider change needs them: median, fastest
// and slowest of SAMPLES batches (the slowest mostly tells how busy the
// machine was).
//
//   solve_figures [SAMPLES]     (50 by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchstate.h"
#include "controls.h"
#include "solver.h"
#include "solvecases.h"

namespace {

using namespace ardemix;

using benchcases::TypicalCase;
using benchcases::WorstCase;

// Microseconds per call of `solve` on a copy of `start`: `samples` batches
// of calls, each batch long enough (about a millisecond) for the clock;
// sorted.
template <typename Solve>
std::vector<double> Time(const TBenchState& start, int samples, Solve solve)
{
    using Clock = std::chrono::steady_clock;
    const auto batch = [&](long calls) {
        Real sum = 0;  // keeps the solves' results in use
        const auto t0 = Clock::now();
        for (long i = 0; i < calls; ++i) {
            TBenchState s = start;
            solve(s);
            sum += s.SpeedCounter;
        }
        const auto t1 = Clock::now();
        if (sum == 0)
            std::abort();
        return std::chrono::duration<double, std::micro>(t1 - t0).count();
    };
    long calls = 1;
    while (batch(calls) < 1000 && calls < (1L << 24))
        calls *= 2;
    std::vector<double> us;
    for (int i = 0; i < samples; ++i)
        us.push_back(batch(calls) / static_cast<double>(calls));
    std::sort(us.begin(), us.end());
    return us;
}

void Print(const char* what, const std::vector<double>& us)
{
    std::printf("%-30s median %8.2f us   fastest %8.2f us   slowest %8.2f us\n", what, us[us.size() / 2], us.front(),
                us.back());
}

}  // namespace

int main(int argc, char** argv)
{
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
#if defined(__EMSCRIPTEN__)
    const char* platform = "WebAssembly";
#else
    const char* platform = "native";
#endif
    std::printf("%s, reals: %s, %d samples each\n", platform,
                ARDEMIX_REAL_MPFR ? "MPFR (64-bit significand)" : "long double (x87)", samples);
    const auto solveOnly = [](TBenchState& s) { ComputeOperatingPoint(s); };
    const auto withTexts = [](TBenchState& s) { SolveOperatingPoint(s, ","); };
    Print("worst case: solve", Time(WorstCase(), samples, solveOnly));
    Print("worst case: solve and readout", Time(WorstCase(), samples, withTexts));
    Print("typical: solve", Time(TypicalCase(), samples, solveOnly));
    Print("typical: solve and readout", Time(TypicalCase(), samples, withTexts));
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
