// The whole phone book through a setting file: 10,000 entries written from
// the store as its intermediate text and then as a setting file, and read
// back (user block, the phone-book reader, the store's import). Goal: under
// half a second. The readings are spread as in a real book: the store's
// import keeps the reading order by walking the entries of the same first
// character.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <random>
#include <string>

#include "bench/pbook_readings.h"
#include "datastore/data_files.h"
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/pbook_store.h"
#include "datastore/store_records.h"
#include "files/data_convert.h"
#include "files/list_text.h"

namespace fs = std::filesystem;

namespace {


void fill_book() {
    std::mt19937 rng(47);
    for (int n = 0; n < pbook_entries; ++n) {
        T_PHONEBOOK_APL r{};
        std::snprintf(r.name, sizeof r.name, "NAME%05d", n);
        const std::string read = reading(rng);
        std::memcpy(r.reading, read.data(), read.size());
        std::snprintf(r.tel_no1, sizeof r.tel_no1, "03%08d", n * 7);
        std::snprintf(r.tel_no2, sizeof r.tel_no2, "090%08d", n);
        r.group[0] = static_cast<std::uint8_t>(1 + n % 16);
        r.kind[0] = static_cast<std::uint8_t>(n % 5);
        r.partner_class = static_cast<std::uint8_t>(1 + n % 30);
        sys_tel_set_ko(n, &r);
    }
}

void BM_PhoneBookSettingFileRoundTrip(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("vq-bench-pbook-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    setenv("VORNAP_QV_HOME", folder.c_str(), 1);
    set_io_syssize(2);
    Crstprc();
    fill_book();
    corp_length = 40;
    path01 = folder;
    for (auto _ : state) {
        pFilename0 = "sys-tan.txt";
        if (all_file(1) != all_file_ok) state.SkipWithError("intermediate not written");
        CDataConvert::ConvSystantoXML_2(folder / "sys-tan.txt", folder / "book.qvd2");
        std::ifstream in(folder / "book.qvd2", std::ios::binary);
        std::string line;
        std::string text;
        while (std::getline(in, line))
            if (line.starts_with("<USER>")) {
                text = read_user_block(in);
                break;
            }
        CDataConvert::ConvXMLtoSystan(folder / "book.qvd2", text, 1);
        std::ofstream(folder / "back.txt", std::ios::binary) << text;
        pFilename0 = "back.txt";
        g_ULTelData = 1;
        if (all_read(1) != all_file_ok) state.SkipWithError("phone book not read");
        g_ULTelData = 0;
    }
    T_PHONEBOOK_APL last{};
    sys_tel_get_ko(9999, &last);
    if (std::strcmp(last.name, "NAME09999") != 0) state.SkipWithError("phone book not read back");
    fs::remove_all(folder);
}
BENCHMARK(BM_PhoneBookSettingFileRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
