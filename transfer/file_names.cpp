/*
 * Builds the fixed list of text file names that are served and answers two questions about a name:
 * whether it is on the list, and which tag it carries in a file list. The names come from small
 * tables and numbering rules, expanded on first use and unchanged afterwards. Lookups lower the
 * name first, so the case of a request does not matter. A second, short list holds names that have
 * a tag but do not count as served.
 */
#include "transfer/file_names.h"

#include <algorithm>
#include <cstdio>

namespace {

// A vorn family: the single file vorn-<family>.txt when `single`, and the
// parts vorn-<family>-1.txt to vorn-<family>-<parts>.txt.
struct VornFamily {
    const char* family;
    bool single;
    int parts;
};

// {"642", true, 9} yields vorn-642.txt and then vorn-642-1.txt to vorn-642-9.txt, while {"0030",
// false, 4} yields only the four parts. The served list keeps the order of this table.
constexpr VornFamily kVornFamilies[] = {
    {"000", true, 0},   {"0030", false, 4}, {"0031", true, 0},  {"0070", false, 5}, {"100", true, 0},
    {"113", false, 2},  {"114", true, 0},   {"140", true, 0},   {"180", false, 11}, {"181", true, 0},
    {"251", true, 0},   {"300", true, 0},   {"310", false, 12}, {"311", false, 14}, {"312", false, 12},
    {"313", false, 14}, {"314", true, 0},   {"362", false, 5},  {"366", false, 12}, {"400", true, 0},
    {"500", true, 0},   {"600", true, 0},   {"619", true, 0},   {"642", true, 9},   {"643", true, 0},
    {"652", false, 2},  {"653", false, 2},  {"654", true, 0},   {"700", true, 0},   {"735", true, 0},
    {"800", true, 0},   {"835", true, 0},   {"9100", true, 0},  {"9150", false, 8}, {"9151", true, 0},
    {"9161", true, 0},  {"9162", true, 0},  {"9183", false, 4}, {"9184", true, 0},  {"9190", true, 0},
    {"9200", true, 0},  {"9288", true, 0},  {"9290", true, 0},  {"9300", true, 0},  {"9321", true, 0},
    {"9400", true, 0},  {"9420", true, 0},  {"9500", true, 0},  {"9541", true, 6},  {"9600", true, 0},
    {"web", true, 0},   {"web1", true, 0},  {"web2", true, 0},  {"web3", true, 0},  {"121", true, 0},
};

constexpr const char* kW025[] = {"101", "201", "301", "401", "501", "601", "701", "801", "857", "865"};

// The names with a tag other than their upper-case stem.
struct OwnTag {
    const char* name;
    const char* tag;
};
// Names must be in lower case here, because they are compared with the lowered request. The tags
// are returned exactly as written.
constexpr OwnTag kOwnTags[] = {
    {"tkyohino.txt", "KYOHI"}, {"usertkbn.txt", "m046"},  {"grpname.txt", "m006"},
    {"clsname.txt", "m042"},   {"wcbtname2.txt", "m055"}, {"wcbtname.txt", "m066"},
};

// The format must take exactly one int. A result longer than 39 characters would be cut.
std::string numbered(const char* format, int n) {
    char name[40];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

std::vector<std::string> make_served() {
    std::vector<std::string> names{"data-set.txt"};
    for (const VornFamily& f : kVornFamilies) {
        const std::string stem = std::string("vorn-") + f.family;
        if (f.single) names.push_back(stem + ".txt");
        for (int p = 1; p <= f.parts; ++p) names.push_back(stem + "-" + std::to_string(p) + ".txt");
    }
    for (const char* n : kW025) names.push_back(std::string("w025-") + n + ".txt");
    names.emplace_back("sys-tan.txt");
    // Forty names, sys-tan0000.txt to sys-tan9750.txt; the zero padding keeps the number at four
    // digits.
    for (int n = 0; n <= 9750; n += 250) names.push_back(numbered("sys-tan%04d.txt", n));
    names.emplace_back("naisen.txt");
    // The 01 is literal text after the digit: naisen101.txt, naisen201.txt, up to naisen401.txt.
    for (int n = 1; n <= 4; ++n) names.push_back(numbered("naisen%d01.txt", n));
    for (const char* list : {"hkiseino", "tkyohino"}) {
        names.push_back(std::string(list) + ".txt");
        for (int n = 0; n <= 9000; n += 1000) names.push_back(list + numbered("%04d.txt", n));
    }
    for (const char* n : {"usertkbn.txt", "grpname.txt", "clsname.txt"}) names.emplace_back(n);
    for (int g = 1; g <= 7; ++g) names.push_back(numbered("one-touch%d01.txt", g));
    names.emplace_back("nandemo.txt");
    // Each g from 1 to 7 gets five names; for 1 they are nandemo101.txt, nandemo113.txt,
    // nandemo125.txt, nandemo137.txt and nandemo149.txt.
    for (int g = 1; g <= 7; ++g)
        for (int nn : {1, 13, 25, 37, 49}) names.push_back(numbered("nandemo%d", g) + numbered("%02d.txt", nn));
    for (int n = 1; n <= 5; ++n) names.push_back(numbered("wcbtname%d01.txt", n));
    return names;
}

}  // namespace

// Changes only the ASCII letters, whatever the locale; other bytes pass through as they are.
std::string lower_name(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

const std::vector<std::string>& served_file_names() {
    static const std::vector<std::string> names = make_served();
    return names;
}

// None of these is in the served list, so is_served_file_name is false for them, yet file_list_tag
// still gives them a tag.
const std::vector<std::string>& read_only_file_names() {
    static const std::vector<std::string> names{"vorn-200.txt", "vorn-9000.txt", "one-touch.txt", "wcbtname.txt",
                                                "wcbtname2.txt"};
    return names;
}

bool is_served_file_name(std::string_view name) {
    const std::vector<std::string>& names = served_file_names();
    // The whole name must match, so one with a directory in front is not found.
    return std::find(names.begin(), names.end(), lower_name(name)) != names.end();
}

std::string file_list_tag(std::string_view name) {
    const std::string lower = lower_name(name);
    const std::vector<std::string>& ro = read_only_file_names();
    // Unknown names leave here with an empty tag, which also ensures that the name is long enough
    // for the four characters cut off below.
    if (!is_served_file_name(lower) && std::find(ro.begin(), ro.end(), lower) == ro.end()) return {};
    // Checked before the general rule, which would make GRPNAME of grpname.txt instead of m006. A
    // name without an entry, such as Naisen101.TXT, becomes NAISEN101.
    for (const OwnTag& t : kOwnTags)
        if (lower == t.name) return t.tag;
    std::string tag = lower.substr(0, lower.size() - 4);  // every known name ends with ".txt"
    for (char& c : tag)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return tag;
}
