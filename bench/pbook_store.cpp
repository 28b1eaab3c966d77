// The checked write of a page of the phone-book editor: 100 entries of one
// group into a full book of 10,000, with the duplicate check on; and the
// share of it that re-links the entries in the browse orders.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/pbook_readings.h"
#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "datastore/tel_index.h"
#include "image/block_list.h"
#include "image/image.h"

namespace {

constexpr int page_group = 37;


struct FullBook {
    std::array<std::vector<T_PHONEBOOK_APL>, 2> pages;

    FullBook() {
        set_io_syssize(0);
        for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
        store_results_reset();
        ClearTelData();
        std::mt19937 rng(36);
        for (int g = 0; g < 100; ++g) SetUse(g, g % 10 == 9 ? 5 : 0);
        g_nTelNumChk = 0;
        for (int e = 0; e < 10000; ++e) {
            T_PHONEBOOK_APL r = entry_record(rng);
            sys_tel_set_ko(e, &r);
        }
        g_nTelNumChk = 1;
        for (auto& page : pages)
            for (int i = 0; i < 100; ++i) page.push_back(entry_record(rng));
    }
};

FullBook& book() {
    static FullBook b;
    return b;
}

void BM_CheckedPageWrite(benchmark::State& state) {
    FullBook& b = book();
    std::size_t turn = 0;
    for (auto _ : state) {
        const auto& page = b.pages[turn++ % 2];
        g_nerrTelCnt = 0;
        for (int i = 0; i < 100; ++i) {
            T_PHONEBOOK_APL r = page[static_cast<std::size_t>(i)];
            benchmark::DoNotOptimize(sys_tel_set_use_chk_ko(page_group * 100 + i, &r, 0));
        }
    }
    state.counters["duplicates"] = g_nerrTelCnt;
}
BENCHMARK(BM_CheckedPageWrite)->Unit(benchmark::kMillisecond);

// The re-link walk alone: the page's readings change as in the write above.
void BM_RelinkPage(benchmark::State& state) {
    FullBook& b = book();
    std::size_t turn = 0;
    for (auto _ : state) {
        const auto& page = b.pages[turn++ % 2];
        for (int i = 0; i < 100; ++i) {
            const int e = page_group * 100 + i;
            std::memcpy(pbook_rows + 128 * e + 75, page[static_cast<std::size_t>(i)].reading, 21);
            pbook_rows[128 * e + 117] = page[static_cast<std::size_t>(i)].partner_class;
            tel_index_update(static_cast<std::uint16_t>(e), 1);
        }
    }
}
BENCHMARK(BM_RelinkPage)->Unit(benchmark::kMillisecond);

}  // namespace
