// Times the defining 1-rpm walk against the production solve, on the
// longest walk the bench can produce and on a typical lab setting, and
// prints how many times faster the production solve is.
#include <map>
#include <string>

#include <benchmark/benchmark.h>

#include "benchstate.h"
#include "controls.h"
#include "solver.h"
#include "solvecases.h"

namespace {

using namespace ardemix;

using benchcases::TypicalCase;
using benchcases::WorstCase;

template <void (*Solve)(TBenchState&), TBenchState (*Case)()>
void Run(benchmark::State& st)
{
    const TBenchState start = Case();
    for (auto _ : st) {
        TBenchState s = start;
        benchmark::DoNotOptimize(s);
        Solve(s);
        benchmark::DoNotOptimize(s);
    }
}

void BM_ScanWorstCase(benchmark::State& st) { Run<ScanOperatingPoint, WorstCase>(st); }
void BM_SolveWorstCase(benchmark::State& st) { Run<ComputeOperatingPoint, WorstCase>(st); }
void BM_ScanTypical(benchmark::State& st) { Run<ScanOperatingPoint, TypicalCase>(st); }
void BM_SolveTypical(benchmark::State& st) { Run<ComputeOperatingPoint, TypicalCase>(st); }

BENCHMARK(BM_ScanWorstCase);
BENCHMARK(BM_SolveWorstCase);
BENCHMARK(BM_ScanTypical);
BENCHMARK(BM_SolveTypical);

// Keeps the time per iteration of each run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                nanoseconds[run.benchmark_name()] = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& ns = reporter.nanoseconds;
    for (const char* name : {"WorstCase", "Typical"}) {
        const std::string scan = std::string("BM_Scan") + name, solve = std::string("BM_Solve") + name;
        if (ns.count(scan) && ns.count(solve) && ns[solve] > 0)
            std::printf("%-9s scan %10.0f ns, solve %6.0f ns: solve is %.0f times faster\n", name, ns[scan], ns[solve],
                        ns[scan] / ns[solve]);
    }
    benchmark::Shutdown();
    return 0;
}
