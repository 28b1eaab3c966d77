// Writing and reading the phone-book CSV of a full book of 10,000 entries.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "image/block_list.h"

namespace {

struct FullBook {
    std::filesystem::path folder;

    // Sets up the folder and the emptied store before any entry is written, then points the file
    // functions at the same folder. The size has to be chosen before the groups are cleared and
    // filled.
    FullBook() {
        folder = std::filesystem::temp_directory_path() / "vq_bench_data_files";
        std::filesystem::create_directories(folder);
        setenv("VORNAP_QV_HOME", folder.c_str(), 1);
        set_io_syssize(0);
        for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
        store_results_reset();
        ClearTelData();
        for (int g = 0; g < 100; ++g) SetUse(g, 0);
        g_nTelNumChk = 0;
        // Entry 31 gets the numbers 0300000031 and 09000000031, the name "Name 00031" and partner
        // class 2; the class runs from 1 to 30 and then repeats.
        for (int e = 0; e < 10000; ++e) {
            T_PHONEBOOK_APL r{};
            std::snprintf(r.tel_no1, sizeof r.tel_no1, "03%08d", e);
            std::snprintf(r.tel_no2, sizeof r.tel_no2, "090%08d", e);
            std::snprintf(r.name, sizeof r.name, "Name %05d", e);
            // Only four bytes are copied; the zeroed record supplies the end of the text. All
            // entries share this one reading.
            std::memcpy(r.reading, "\xD4\xCF\xC0\xDE", 4);
            r.partner_class = static_cast<std::uint8_t>(1 + e % 30);
            sys_tel_set_ko(e, &r);
        }
        path01 = folder;
        pFilename0 = "sys-tan.txt";
    }
    ~FullBook() { std::filesystem::remove_all(folder); }
};

FullBook& book() {
    // Filled on the first call, outside the timed loops, and removed with its folder at program
    // exit.
    static FullBook b;
    return b;
}

void BM_WritePhoneBook(benchmark::State& state) {
    book();
    for (auto _ : state) benchmark::DoNotOptimize(all_file(1));
}
BENCHMARK(BM_WritePhoneBook)->Unit(benchmark::kMillisecond);

void BM_ReadPhoneBook(benchmark::State& state) {
    book();
    // Writes the file once before timing, so the read also works when this benchmark is run alone.
    all_file(1);
    for (auto _ : state) benchmark::DoNotOptimize(all_read(1));
}
BENCHMARK(BM_ReadPhoneBook)->Unit(benchmark::kMillisecond);

}  // namespace
