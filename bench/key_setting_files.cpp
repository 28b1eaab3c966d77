// The setting files of the large model from its factory image: reading a
// full data setting file, and writing and reading the button setting file
// (15,264 i92 and 54,272 i14 rows).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "files/data_convert.h"
#include "files/xml_access.h"
#include "webpages/wdata_text.h"

namespace fs = std::filesystem;

namespace {

// The size comes first, so that the cold restart builds the factory image for the large model.
void factory_size_l() {
    set_io_syssize(model_size_l);
    Crstprc();
}

fs::path bench_folder() {
    // The process id in the name keeps two runs at the same time from sharing, and then deleting,
    // one folder.
    const fs::path p = fs::temp_directory_path() / ("vq-bench-keys-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

void BM_ReadDataSettingFile_SizeL(benchmark::State& state) {
    factory_size_l();
    wdata_text_install();
    const fs::path folder = bench_folder();
    const fs::path file = folder / "data.txt";
    // Writes the file that the loop reads, once and outside the timing.
    CDataConvert::ConvCmdtoXML_2(file);
    for (auto _ : state) {
        // Repeated before every read, so its cost is part of the measured time.
        CDataConvert::StartDataSetRead();
        benchmark::DoNotOptimize(CDataConvert::ConvXMLtoCmd_Text(file));
    }
    fs::remove_all(folder);
}

void BM_WriteButtonSettingFile_SizeL(benchmark::State& state) {
    factory_size_l();
    const fs::path folder = bench_folder();
    // Every pass writes to the same path, so the folder holds one file however many iterations
    // run.
    for (auto _ : state) benchmark::DoNotOptimize(CDataConvert::ConvICmdtoXML_2(folder / "keys.txt", 0, 0));
    fs::remove_all(folder);
}

void BM_ReadButtonSettingFile_SizeL(benchmark::State& state) {
    factory_size_l();
    const fs::path folder = bench_folder();
    CDataConvert::ConvICmdtoXML_2(folder / "keys.txt", 0, 0);
    for (auto _ : state) {
        // A new object for each pass means the loading and parsing of the file is timed along with
        // the two conversions. The i92 rows are converted before the i14 rows.
        CXMLAccess xml;
        xml.LoadFile(folder / "keys.txt");
        CDataConvert::ConvXMLtoI92(xml.GetElementsByTagName("i92"), nullptr);
        CDataConvert::ConvXMLtoI14(xml.GetElementsByTagName("i14"), nullptr);
    }
    fs::remove_all(folder);
}

void BM_WriteKeyTransferFiles_SizeL(benchmark::State& state) {
    factory_size_l();
    const fs::path folder = bench_folder();
    // One pass covers both files of the transfer, so the figure is for the pair and not for a
    // single file.
    for (auto _ : state)
        benchmark::DoNotOptimize(CDataConvert::ConvICmdtoXML(folder / "one-touch101.txt", folder / "nandemo.txt", 0));
    fs::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_ReadDataSettingFile_SizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteButtonSettingFile_SizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadButtonSettingFile_SizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteKeyTransferFiles_SizeL)->Unit(benchmark::kMillisecond);
