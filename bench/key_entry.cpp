// Programme lines keyed through term_key_event, key by key, as the data store
// keys its command texts: a SET and a GET of a programme with one one-digit
// value (0002) and of a programme with three address fields (0013).
// The slots run handlers that store nothing and read a fixed value, so the
// figures are those of the key entry itself.

#include <benchmark/benchmark.h>

#include <string_view>

#include "datastore/model_size.h"
#include "engine/key_entry.h"
#include "engine/keyin.h"

namespace {

PROG_SET_RESULT bench_set(T_TERM_REC*) { return prog_ok; }
PROG_SET_RESULT bench_get(T_TERM_REC* rec) {
    prog_line_put(rec, '1');
    return prog_ok;
}

// Keys one line into terminal 1 and returns its first character.
char key_line(std::string_view text) {
    std::uint8_t* row = chan_row();
    for (char c : text) {
        wr16(row + chan_key_code, static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<signed char>(c))));
        term_key_event();
    }
    return term_rec_of(1)->prog_line[0];
}

void run_lines(benchmark::State& state, std::string_view text, std::uint8_t slot, char expect) {
    set_io_syssize(0);
    const PROG_SLOT_PAIR old = prog_slot_swap(slot, {bench_set, bench_get});
    wr16(chan_row() + chan_key_terminal, 1);
    wr16(chan_row() + chan_cur_terminal, 1);
    if (key_line(text) != expect) state.SkipWithError("line refused");
    for (auto _ : state) benchmark::DoNotOptimize(key_line(text));
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    prog_slot_swap(slot, old);
}

void BM_Set_OneDigit(benchmark::State& state) { run_lines(state, "*00021#", 0, '0'); }
void BM_Get_OneDigit(benchmark::State& state) { run_lines(state, "*0002#", 0, '0'); }
void BM_Set_ThreeAddressFields(benchmark::State& state) { run_lines(state, "*0013101#001123456#", 228, '0'); }
void BM_Get_ThreeAddressFields(benchmark::State& state) { run_lines(state, "*0013101#001#", 228, '0'); }

// The same SET through the key-text helper, which also returns the line.
void BM_Set_OneDigit_KeyLine(benchmark::State& state) {
    set_io_syssize(0);
    const PROG_SLOT_PAIR old = prog_slot_swap(0, {bench_set, bench_get});
    for (auto _ : state) benchmark::DoNotOptimize(term_key_line("*00021#"));
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    prog_slot_swap(0, old);
}

}  // namespace

BENCHMARK(BM_Set_OneDigit);
BENCHMARK(BM_Get_OneDigit);
BENCHMARK(BM_Set_ThreeAddressFields);
BENCHMARK(BM_Get_ThreeAddressFields);
BENCHMARK(BM_Set_OneDigit_KeyLine);
