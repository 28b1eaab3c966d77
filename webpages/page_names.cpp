// The page names of the dynamic-page table.

#include "webpages/page_names.h"

#include <cstdio>

namespace {

// Expands a short list of prefixes and page-number ranges into one flat array of file names, then
// adds two half-page names for each of 26 numbers. The array is filled at run time during static
// initialisation, so another file's static initialiser can't rely on finding it filled.
struct NameRun {
    const char* prefix;
    int first;
    int last;
};

constexpr NameRun runs[] = {
    {"01hosyu_", 2, 10},    {"02system_", 1, 5},    {"03gaisen_", 1, 15}, {"04gaisen_", 1, 28},
    {"05gaisen_", 1, 3},    {"06gaisen_", 1, 12},   {"07naisen_", 1, 3},  {"08tel_", 1, 5},
    {"09naisen_", 1, 1},    {"10gaibu_", 1, 5},     {"11other_", 1, 3},   {"12isdn_", 1, 2},
    {"13kakin_", 1, 16},    {"14ip_", 1, 1},        {"15digital_", 1, 4}, {"16tansyuku_", 1, 20},
    {"17tel_", 1, 14},      {"18nandemo_", 1, 26},  {"19one_", 1, 26},
};

}  // namespace

const std::array<std::string, html_srctbl_count> html_srctbl = [] {
    std::array<std::string, html_srctbl_count> a;
    // The runs give 198 names and the last loop 52. k isn't range-checked, so change the runs and
    // html_srctbl_count together.
    std::size_t k = 0;
    char buf[40];
    for (const NameRun& r : runs)
        for (int n = r.first; n <= r.last; ++n) {
            std::snprintf(buf, sizeof buf, "%s%02dm.html", r.prefix, n);
            a[k++] = buf;
        }
    for (int n = 1; n <= 26; ++n)
        for (int half = 1; half <= 2; ++half) {
            std::snprintf(buf, sizeof buf, "18nandemo_%02d_%dm.html", n, half);
            a[k++] = buf;
        }
    return a;
}();
