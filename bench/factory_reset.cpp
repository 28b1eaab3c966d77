// The cold restart of the image, once per model size.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"

namespace {

void BM_Crstprc(benchmark::State& state) {
    set_io_syssize(static_cast<std::uint8_t>(state.range(0)));
    for (auto _ : state) Crstprc();
}

}  // namespace

BENCHMARK(BM_Crstprc)->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
