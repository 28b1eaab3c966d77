// Rendering the system data into text rows: all_lcd over every command list
// of the large model with board B (the longest lists), in rows per second;
// once with the lists read from their files each time, as the callers do,
// and once over lists read beforehand (the keying alone).

#include <benchmark/benchmark.h>

#include <vector>

#include "datastore/text_rows.h"
#include "tools/make_command_lists/command_lists.h"

namespace {

constexpr std::uint8_t size_l = 2;

std::size_t rendered_rows() {
    std::size_t n = 0;
    while (n < lcd_all_rows && lcd_all[n][0] != ' ') ++n;
    return n;
}

void BM_AllLcd_EveryListOfSizeL(benchmark::State& state) {
    command_lists_image(size_l);
    std::size_t rows = 0;
    for (auto _ : state) {
        for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
            all_lcd(mode);
            rows += rendered_rows();
        }
    }
    if (rows == 0) state.SkipWithError("no command lists in the data folder");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

void BM_AllLcdRecords_EveryListOfSizeL(benchmark::State& state) {
    command_lists_image(size_l);
    struct Lists {
        std::vector<CMD_RECORD> reads, sends;
    };
    std::vector<Lists> lists;
    const char letter = cmd_size_letter(size_l);
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode)
        lists.push_back({cmd_list_read(cmd_list_folder() / cmd_list_name(false, mode, letter)),
                         cmd_list_read(cmd_list_folder() / cmd_list_name(true, mode, letter))});
    std::size_t rows = 0;
    for (auto _ : state) {
        for (const Lists& l : lists) {
            all_lcd_records(l.reads, l.sends);
            rows += l.reads.size();
        }
    }
    if (rows == 0) state.SkipWithError("no command lists in the data folder");
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_AllLcd_EveryListOfSizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLcdRecords_EveryListOfSizeL)->Unit(benchmark::kMillisecond);
