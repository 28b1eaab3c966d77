// Clearing and loading the image: the work behind every reset and every
// dump load.

#include <benchmark/benchmark.h>

#include <vector>

#include "image/block_list.h"
#include "image/dump.h"

static void BM_ClearGroups(benchmark::State& state) {
    for (auto _ : state) {
        for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
        // Makes the compiler treat the cleared memory as observed, so it cannot drop the writes as
        // unused.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearGroups);

static void BM_LoadDump(benchmark::State& state) {
    const auto group = static_cast<std::uint8_t>(state.range(0));
    // Sized for the chosen group and filled once before timing, so the loop measures the load and
    // not the building of the buffer.
    std::vector<std::uint8_t> dump(data_dump_size(group), 0x42);
    for (auto _ : state) {
        benchmark::DoNotOptimize(data_dump_load(group, dump));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(dump.size()));
}
BENCHMARK(BM_LoadDump)->Arg(0)->Arg(1)->Arg(2);
