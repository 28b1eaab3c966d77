// Page scripts on a factory image: the item script of the largest item of
// the model's table set, and the row script of a 64-row port table.
// Goal: under 1 ms each.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "webpages/page_script.h"

namespace {

// The script name of the item whose script is the longest.
std::string largest_item(std::vector<char>& buf) {
    std::string best;
    int best_len = -1;
    const page_desc_set& set = page_desc_current();
    for (int p = 0; p < page_count; ++p)
        for (std::size_t i = 0; i < set.pages[p].size(); ++i) {
            const std::string name = std::to_string(p + 1) + "x_" + std::to_string(i + 1) + "m.js";
            const int room = ExecCmdFromFile(name.c_str(), buf.data(), page_script_limit, nullptr);
            if (room >= 0 && page_script_limit - room > best_len) best_len = page_script_limit - room, best = name;
        }
    return best;
}

void BM_LargestItemScript(benchmark::State& state) {
    set_io_syssize(static_cast<std::uint8_t>(state.range(0)));
    Crstprc();
    std::vector<char> buf(page_script_limit + 1);
    const std::string name = largest_item(buf);
    for (auto _ : state) benchmark::DoNotOptimize(ExecCmdFromFile(name.c_str(), buf.data(), page_script_limit, nullptr));
    state.SetLabel(name + " " + std::to_string(std::string(buf.data()).size()) + " bytes");
}

// One row of 64 ports, each port's extension number read from its line.
void BM_PortTableRowScript(benchmark::State& state) {
    set_io_syssize(static_cast<std::uint8_t>(state.range(0)));
    Crstprc();
    constexpr std::uint16_t ranges[] = {101, 164, 201, 264};
    const field_desc fd{"h0082_%03d", "", 1, 1, 2, {0, 0, 0, 0}, ranges};
    for (auto _ : state) {
        page_walk walk;
        walk.limit = page_script_limit;
        walk.append("<!--\r\n");
        page_format_arrays(fd, 0, walk);
        walk.append("arVals=[ \"");
        fielddesc_walk(fd, &walk, page_value_cb, &walk);
        benchmark::DoNotOptimize(walk.out.data());
    }
}

}  // namespace

BENCHMARK(BM_LargestItemScript)->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortTableRowScript)->ArgName("size")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
