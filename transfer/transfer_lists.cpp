/*
 * Builds the ordered file names of the transfers, for writes from model size, firmware version and
 * selection flags, for reads from the firmware version alone. Constant tables indexed by size hold
 * what differs between models, and the functions turn them into names without keeping any state
 * between calls. The write lists for a full write, the phone book and the number lists end with
 * their last name twice, while vorn_write_names and the read lists do not. A caller that counts
 * names must allow for that extra entry.
 */
#include "transfer/transfer_lists.h"

#include <cstdio>

namespace {

// A vorn family and what each model size has of it: kNone, kSingle (the
// file vorn-<family>.txt) or n parts (vorn-<family>-1.txt to -<n>.txt).
constexpr int kNone = -1;
// Zero is distinct from one part: family "100" gives vorn-100.txt, but "180" at the smallest size
// has 1 and gives vorn-180-1.txt.
constexpr int kSingle = 0;

// by_size is indexed through size_index, in the order size 0, size 1, any other size.
struct Family {
    const char* family;
    int by_size[3];
};

// The row order is the order of the names in the write list, so moving a row changes the sequence
// of the transfer.
constexpr Family kFamilies[] = {
    {"000", {kSingle, kSingle, kSingle}},  {"0030", {kNone, 3, 4}},
    {"0031", {kNone, kSingle, kSingle}},   {"0070", {3, 3, 5}},
    {"100", {kSingle, kSingle, kSingle}},  {"113", {1, 2, 2}},
    {"114", {kSingle, kSingle, kSingle}},  {"140", {kNone, kNone, kSingle}},
    {"180", {1, 6, 11}},                   {"181", {kSingle, kSingle, kSingle}},
    {"251", {kSingle, kSingle, kSingle}},  {"300", {kSingle, kSingle, kSingle}},
    {"310", {1, 4, 12}},                   {"311", {1, 6, 14}},
    {"312", {2, 8, 12}},                   {"313", {2, 12, 14}},
    {"314", {kSingle, kSingle, kSingle}},  {"362", {3, 4, 5}},
    {"366", {2, 8, 12}},                   {"400", {kSingle, kSingle, kSingle}},
    {"500", {kSingle, kSingle, kSingle}},  {"600", {kSingle, kSingle, kSingle}},
    {"619", {kSingle, kSingle, kSingle}},  {"642", {1, 6, 9}},
    {"643", {kSingle, kSingle, kSingle}},  {"652", {2, 2, 2}},
    {"653", {2, 2, 2}},                    {"654", {kSingle, kSingle, kSingle}},
    {"700", {kSingle, kSingle, kSingle}},  {"735", {kNone, kSingle, kSingle}},
    {"800", {kSingle, kSingle, kSingle}},  {"835", {kNone, kSingle, kSingle}},
    {"9100", {kSingle, kSingle, kSingle}}, {"9150", {1, 7, 8}},
    {"9151", {kSingle, kSingle, kSingle}}, {"9162", {kNone, kNone, kSingle}},
    {"9183", {4, 4, 4}},                   {"9184", {kSingle, kSingle, kSingle}},
    {"9190", {kSingle, kSingle, kSingle}}, {"9200", {kSingle, kSingle, kSingle}},
    {"9288", {kNone, kNone, kSingle}},     {"9290", {kNone, kSingle, kSingle}},
    {"9300", {kSingle, kSingle, kSingle}}, {"9321", {kSingle, kSingle, kSingle}},
    {"9400", {kSingle, kSingle, kSingle}}, {"9420", {kNone, kNone, kSingle}},
    {"9500", {kSingle, kSingle, kSingle}}, {"9541", {6, 6, 6}},
    {"9600", {kNone, kSingle, kSingle}},
};

// The w025 files of firmware 6.0 and later, by model size.
const std::vector<const char*> kW025[3] = {
    {"101"},
    {"101", "201", "301", "501", "601", "801", "857"},
    {"101", "201", "301", "401", "501", "601", "701", "801", "865"},
};

// The key groups of the per-key files, by model size.
const std::vector<int> kKeyGroups[3] = {{1, 5}, {1, 2, 3, 5, 6}, {1, 2, 3, 4, 5, 6, 7}};
// The nandemo parts of each group: the small model has only the first two.
const std::vector<int> kNandemoParts[3] = {{1, 13}, {1, 13, 25, 37, 49}, {1, 13, 25, 37, 49}};

// Folds every value other than 0 and 1, negative ones too, into index 2, which keeps the lookups
// in the three-entry tables within bounds.
int size_index(int size) { return size == 0 ? 0 : size == 1 ? 1 : 2; }

// A format may use one or both numbers; printf ignores the surplus argument. The format must take
// int values, and a name over 47 characters would be cut.
std::string numbered(const char* format, int a, int b = 0) {
    char name[48];
    std::snprintf(name, sizeof name, format, a, b);
    return name;
}

// An empty list stays empty, since back() needs an element. The repeat is a real entry, so
// removing duplicates from a finished list would change it.
std::vector<std::string> with_last_repeated(std::vector<std::string> names) {
    if (!names.empty()) names.push_back(names.back());
    return names;
}

}  // namespace

std::vector<std::string> vorn_write_names(int size) {
    const int s = size_index(size);
    std::vector<std::string> names;
    for (const Family& f : kFamilies) {
        const std::string stem = std::string("vorn-") + f.family;
        const int n = f.by_size[s];
        if (n == kSingle) names.push_back(stem + ".txt");
        // kNone and kSingle are both below 1, so this loop adds nothing for them. For size 0,
        // "0070" has 3 and yields vorn-0070-1.txt to vorn-0070-3.txt.
        for (int p = 1; p <= n; ++p) names.push_back(stem + "-" + std::to_string(p) + ".txt");
    }
    return names;
}

std::vector<std::string> all_write_names(int size, float fw_ver) {
    const int s = size_index(size);
    std::vector<std::string> names = vorn_write_names(size);
    // Below 6.0 the first two web files and the w025 files are left out, but vorn-web3.txt is
    // added for any firmware.
    if (fw_ver >= 6.0F) {
        names.emplace_back("vorn-web1.txt");
        names.emplace_back("vorn-web2.txt");
        for (const char* n : kW025[s]) names.push_back(std::string("w025-") + n + ".txt");
    }
    names.emplace_back("vorn-web3.txt");
    // Parts vary fastest: size 0 gives nandemo101, nandemo113, nandemo501, nandemo513, and then
    // one-touch101 and one-touch501, the last of them twice.
    for (int g : kKeyGroups[s])
        for (int nn : kNandemoParts[s]) names.push_back(numbered("nandemo%d%02d.txt", g, nn));
    for (int g : kKeyGroups[s]) names.push_back(numbered("one-touch%d01.txt", g));
    return with_last_repeated(std::move(names));
}

std::vector<std::string> phone_book_write_names(int size, std::span<const int> flags) {
    // Entries beyond the end of the span count as not set, so a short span is allowed. A flag must
    // be exactly 1; other nonzero values do not select.
    const auto flag = [&](std::size_t i) { return i < flags.size() && flags[i] == 1; };
    std::vector<std::string> names;
    bool any_range = false;
    // Flags 0 to 19 stand for blocks of 500 numbers. One set block is enough to put vorn-121.txt,
    // once, ahead of the sys-tan files.
    for (std::size_t i = 0; i < 20; ++i) any_range = any_range || flag(i);
    if (any_range) names.emplace_back("vorn-121.txt");
    for (int i = 0; i < 20; ++i) {
        if (!flag(static_cast<std::size_t>(i))) continue;
        // A block is split into two files of 250 numbers: flag 3 gives sys-tan1500.txt and
        // sys-tan1750.txt, and flag 19 ends at sys-tan9750.txt.
        names.push_back(numbered("sys-tan%04d.txt", 500 * i));
        names.push_back(numbered("sys-tan%04d.txt", 500 * i + 250));
    }
    if (flag(20))
        for (int n = 1; n <= 4; ++n) names.push_back(numbered("naisen%d01.txt", n));
    if (flag(21)) names.emplace_back("grpname.txt");
    if (flag(22)) names.emplace_back("clsname.txt");
    if (flag(23)) names.emplace_back("usertkbn.txt");
    if (flag(24)) {
        names.emplace_back("wcbtname101.txt");
        // The first file goes to all sizes. Size 0 gets no more, size 1 skips wcbtname401.txt, and
        // other sizes get 2 to 5 without a gap.
        if (size == 1) {
            for (int n : {2, 3, 5}) names.push_back(numbered("wcbtname%d01.txt", n));
        } else if (size != 0) {
            for (int n = 2; n <= 5; ++n) names.push_back(numbered("wcbtname%d01.txt", n));
        }
    }
    return with_last_repeated(std::move(names));
}

// Gives stem0000.txt to stem9000.txt in steps of 1000, then the last again: eleven entries for ten
// files.
std::vector<std::string> number_list_write_names(const char* stem) {
    std::vector<std::string> names;
    for (int n = 0; n <= 9000; n += 1000) names.push_back(std::string(stem) + numbered("%04d.txt", n));
    return with_last_repeated(std::move(names));
}

// Full reads use whole files without parts, so size plays no role. The order matters to the
// conversion, which works through the files as received: command text first, then one-touch.txt,
// then nandemo.txt.
std::vector<std::string> all_read_names(float fw_ver) {
    std::vector<std::string> names{"vorn-000.txt", "vorn-100.txt", "vorn-200.txt", "vorn-500.txt",
                                   "vorn-600.txt", "vorn-700.txt", "vorn-800.txt", "vorn-300.txt",
                                   "vorn-400.txt", "vorn-9000.txt"};
    if (fw_ver >= 5.0F) names.emplace_back("vorn-web.txt");
    names.emplace_back("one-touch.txt");
    names.emplace_back("nandemo.txt");
    return names;
}

std::vector<std::string> phone_book_read_names(float fw_ver) {
    std::vector<std::string> names{"vorn-121.txt", "naisen.txt",  "sys-tan.txt",
                                   "usertkbn.txt", "grpname.txt", "clsname.txt"};
    // From 6.0 on both wcbtname files are requested; older firmware gets the six names above.
    if (fw_ver >= 6.0F) {
        names.emplace_back("wcbtname.txt");
        names.emplace_back("wcbtname2.txt");
    }
    return names;
}
