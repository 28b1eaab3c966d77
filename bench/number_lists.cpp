// The restriction list as a file reader fills it: 10,000 numbers, each
// written into the working table (each write resolves equal numbers), then
// committed. Goal: the whole list under 100 ms.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "datastore/model_size.h"
#include "datastore/name_lists.h"
#include "datastore/number_lists.h"
#include "image/block_list.h"

namespace {

void BM_RestrictionListOf10000(benchmark::State& state) {
    set_io_syssize(0);
    for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
    T_HATSU_KISEI recs[100];
    for (auto _ : state) {
        state.PauseTiming();
        clear_name_tables();
        state.ResumeTiming();
        for (int e = 0; e < 10000; ++e) {
            T_HATSU_KISEI& r = recs[e % 100];
            r = T_HATSU_KISEI{};
            r.entry_no = static_cast<std::uint16_t>(e);
            std::snprintf(r.tel_no, sizeof r.tel_no, "0312%06d", e * 7 % 10000);
            sys_hatsukisei_set(e, &r, 1);
        }
        hkiseicpy(0);
    }
    T_HATSU_KISEI last{};
    sys_hatsukisei_get(9999, &last, 0);
    if (last.tel_no[0] == 0) state.SkipWithError("list not committed");
}
BENCHMARK(BM_RestrictionListOf10000)->Unit(benchmark::kMillisecond);

}  // namespace
