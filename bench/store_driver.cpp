// The command-text driver: GetUse keys one GET of programme 121 and reads the
// use back (the phone-book duplicate check calls it 10,000 times per
// entry); SetComm applies one keyed line (programme 121's SET) and one
// line that the driver stores directly (9499).

#include <benchmark/benchmark.h>

#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "image/block_list.h"

namespace {

void prepare() {
    set_io_syssize(0);
    for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
}

void BM_GetUse(benchmark::State& state) {
    prepare();
    if (SetUse(42, 7) != 7) state.SkipWithError("use not stored");
    int entry = 4200;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetUse(entry));
        entry = entry == 4299 ? 4200 : entry + 1;
    }
    state.counters["GetUse/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void run_set_comm(benchmark::State& state, const char* line) {
    prepare();
    char text[64];
    for (auto _ : state) {
        std::strcpy(text, line);
        benchmark::DoNotOptimize(SetComm(text, sizeof text));
    }
    state.counters["SetComm/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_SetComm_KeyedLine(benchmark::State& state) { run_set_comm(state, "*12142#07#"); }
void BM_SetComm_DirectStore(benchmark::State& state) { run_set_comm(state, "*94998013#"); }

}  // namespace

BENCHMARK(BM_GetUse);
BENCHMARK(BM_SetComm_KeyedLine);
BENCHMARK(BM_SetComm_DirectStore);
