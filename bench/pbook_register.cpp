// 登録 of a full page of the phone-book editor: 100 rows of three numbers
// each written back into a book of 10,000 filled entries, with the
// My-phone-book count and the duplicate check on, once per model size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench/pbook_readings.h"
#include "datastore/command_driver.h"
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "framework/headless.h"
#include "phonebook/dialbook_manage.h"

namespace {

constexpr int page_block = 37;

void fill_book(std::mt19937& rng) {
    g_nTelNumChk = 0;
    for (int e = 0; e < pbook_entries; ++e) {
        T_PHONEBOOK_APL r = entry_record(rng);
        sys_tel_set_ko(e, &r);
    }
    g_nTelNumChk = 1;
}

void BM_RegisterPhoneBookPage(benchmark::State& state) {
    set_io_syssize(static_cast<std::uint8_t>(state.range(0)));
    Crstprc();
    std::mt19937 rng(58);
    fill_book(rng);

    fw::HeadlessBackend ui;
    fw::ScopedBackend use(ui);
    DialbookForm form;
    CDialbookFormManage bridge;
    bridge.m_hForm = &form;
    bridge.SetEvent(form);
    form.treeView1.Select(form.treeView1.Node(0)->Node(0));
    form.treeView2.Select(form.treeView2.Node(page_block));
    for (auto _ : state) form.btnRegist.PerformClick();
    state.counters["messages"] = static_cast<double>(ui.message_boxes().size());
    bridge.m_hForm = nullptr;
}

}  // namespace

BENCHMARK(BM_RegisterPhoneBookPage)->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
