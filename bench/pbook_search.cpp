// The search of the phone-book editor over a book of 10,000 filled entries
// with kanji names: a name criterion with wildcards, and no criterion (every
// entry a hit, 100 pages).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "bench/pbook_readings.h"
#include "datastore/command_driver.h"
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "framework/headless.h"
#include "framework/text.h"
#include "phonebook/dialbook_manage.h"
#include "phonebook/pbook_search.h"

namespace {

void fill_book(std::mt19937& rng) {
    const std::string family[] = {fw::sjis("田中"), fw::sjis("山田"), fw::sjis("佐藤"), fw::sjis("鈴木"), fw::sjis("高橋")};
    const std::string given[] = {fw::sjis("太郎"), fw::sjis("花子"), fw::sjis("一郎"), fw::sjis("商店"), fw::sjis("工業")};
    // The duplicate check is off while the book is filled and on again afterwards, so the 10,000
    // writes are made without it.
    g_nTelNumChk = 0;
    for (int e = 0; e < pbook_entries; ++e) {
        T_PHONEBOOK_APL r{};
        // Five family and five given names make 25 combinations, so each name recurs many times in
        // the book. The copy carries no NUL; the zeroed record supplies it.
        const std::string name = family[rng() % 5] + given[rng() % 5];
        std::memcpy(r.name, name.data(), name.size());
        const std::string y = reading(rng);
        std::memcpy(r.reading, y.data(), y.size());
        // The random part runs from 100000000 to 999999999, always nine digits, so each number has
        // ten characters with its leading 0.
        for (char* n : {r.tel_no1, r.tel_no2, r.tel_no3})
            std::snprintf(n, sizeof r.tel_no1, "0%u", static_cast<unsigned>(100000000 + rng() % 900000000));
        r.partner_class = static_cast<std::uint8_t>(1 + rng() % 30);
        sys_tel_set_ko(e, &r);
    }
    g_nTelNumChk = 1;
}

void run_search(benchmark::State& state, const std::string& name) {
    set_io_syssize(model_size_s);
    Crstprc();
    // A fixed seed gives both searches the same book, which keeps their times comparable between
    // runs.
    std::mt19937 rng(59);
    fill_book(rng);

    fw::HeadlessBackend ui;
    fw::ScopedBackend use(ui);
    DialbookForm form;
    CDialbookFormManage bridge;
    bridge.m_hForm = &form;
    // Escaped once before the loop, so only the search itself is timed.
    const std::string escaped = EscapeCriterion(name, 20);
    for (auto _ : state) bridge.SetSearchData(form, escaped, "", "", "");
    state.counters["hits"] = static_cast<double>(form.SearchHitCount());
    // The form is a local, so the bridge lets go of its pointer before the two are destroyed.
    bridge.m_hForm = nullptr;
}

// Read with the usual meaning of the wildcards, one character for _ and any run for %, this fits
// 山田太郎 and 山田一郎, two of the 25 combinations.
void BM_SearchByName(benchmark::State& state) { run_search(state, fw::sjis("_田%郎")); }
void BM_SearchEveryEntry(benchmark::State& state) { run_search(state, ""); }

}  // namespace

BENCHMARK(BM_SearchByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEveryEntry)->Unit(benchmark::kMillisecond);
