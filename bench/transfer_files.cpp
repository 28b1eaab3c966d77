// The transfer files of every command list (0 to 26) on the large model with
// board B, from the reset image into a fresh folder, in three parts: reading
// the list files, rendering the rows (all_lcd, which reads them again), and
// the whole conversion with its encoding and writing.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "datastore/model_size.h"
#include "datastore/text_rows.h"
#include "files/data_convert.h"
#include "image/block_list.h"
#include "webpages/wdata_text.h"

namespace fs = std::filesystem;

namespace {

void reset_size_l() {
    set_io_syssize(model_size_l);
    for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
}

void BM_ReadLists_SizeL(benchmark::State& state) {
    reset_size_l();
    for (auto _ : state)
        for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode)
            benchmark::DoNotOptimize(cmd_list_read(cmd_list_folder() / cmd_list_name(false, mode, cmd_size_letter())));
}

void BM_AllLcd_SizeL(benchmark::State& state) {
    reset_size_l();
    for (auto _ : state)
        for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) all_lcd(mode);
}

void BM_ConvCmdtoXML_EveryList_SizeL(benchmark::State& state) {
    reset_size_l();
    wdata_text_install();
    const fs::path base = fs::temp_directory_path() / ("vq-bench-transfer-" + std::to_string(::getpid()));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = base / std::to_string(run++);
        fs::create_directories(folder);
        state.ResumeTiming();
        for (int list = 0; list <= 26; ++list) CDataConvert::ConvCmdtoXML(list, folder, 0);
    }
    fs::remove_all(base);
}

}  // namespace

BENCHMARK(BM_ReadLists_SizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllLcd_SizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvCmdtoXML_EveryList_SizeL)->Unit(benchmark::kMillisecond);
