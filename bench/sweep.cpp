// The consistency sweep over the whole programme table (the engine test's
// walk, tests/support/programme_sweep.*), once per model size on the factory
// image: its time and the programme lines keyed per second during it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "tests/support/programme_sweep.h"

namespace {

void BM_Sweep(benchmark::State& state) {
    const auto size = static_cast<std::uint8_t>(state.range(0));
    set_io_syssize(size);
    Crstprc();

    std::uint64_t lines = 0;
    for (auto _ : state) {
        const SweepReport report = run_programme_sweep();
        lines += report.lines;
        if (!report.faults.empty()) {
            state.SkipWithError(("the sweep found faults, the first: " + report.faults.front()).c_str());
            break;
        }
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_Sweep)->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
