// The preset tables of sys_h132_c and of the 300-entry number and field
// tables, and their loaders.
//
// Known factory rows are listed as they are; every other row is continued
// (marked `continued`):
//   record tables (both)      entries 4..160: (e, 0, 0, 0, 0, 0)
//   word table 1              entries 2..160: 360, 360, 360, as entry 1
//   word table 2              entries 2..160: 360, 360, 480, as entry 1
//   pair tables of modes 0, 3 entries 3..160: (e, 8, 10), as entries 1, 2
//   pair table of modes 1, 2  entries 2..160: (e, 9, 10), as entry 1
//   number table              entries 2..300: 0, 0, 0
//   field table of group 1    entries 2..300: all fields 0, 0
//   field table of group 4    entry 1 fields 2, 3 and entries 2..300: 0, 0
//   field tables of groups 2, 3: every row 0, 0
// The two pair tables of modes 0 and 3 differ in the factory data; the rows
// known of them are the same, so their continued rows are the same too.

#include "datastore/preset_tables.h"

#include <span>

#include "engine/handlers/preset_records.h"
#include "engine/store_services.h"

namespace {

// ---- sys_h132_c ----

constexpr H132RecordRow factory_records[] = {
    {1, 0, 0, 6000, 0, 0, false},
    {2, 0, 0, 4464, 0, 0, false},
    {3, 0, 0, 41258, 0, 0, false},
};

constexpr H132RecordTable record_table(std::span<const H132RecordRow> known) {
    H132RecordTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i < known.size()) t[i] = known[i];
        else t[i] = {static_cast<std::uint8_t>(i + 1), 0, 0, 0, 0, 0, true};
    }
    return t;
}

// Entry 1's three words are known; every entry repeats them.
constexpr H132WordTable word_table(std::uint16_t w1, std::uint16_t w2, std::uint16_t w3) {
    H132WordTable t{};
    const std::uint16_t words[3] = {w1, w2, w3};
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto entry = static_cast<std::uint8_t>(i / 3 + 1);
        const auto k = static_cast<std::uint8_t>(i % 3 + 1);
        t[i] = {entry, k, words[i % 3], entry != 1};
    }
    return t;
}

// The first `known` entries are factory rows; every entry holds x, y.
constexpr H132PairTable pair_table(std::uint8_t x, std::uint8_t y, std::size_t known) {
    H132PairTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {static_cast<std::uint8_t>(i + 1), x, y, i >= known};
    return t;
}

constexpr H132RecordTable records_1 = record_table(factory_records);
constexpr H132RecordTable records_2 = record_table(factory_records);
constexpr H132WordTable words_1 = word_table(360, 360, 360);
constexpr H132WordTable words_2 = word_table(360, 360, 480);
constexpr H132PairTable pairs_mode0 = pair_table(8, 10, 2);
constexpr H132PairTable pairs_mode3 = pair_table(8, 10, 2);
constexpr H132PairTable pairs_mode12 = pair_table(9, 10, 1);

// ---- the number table and the four field tables ----

constexpr PresetNumberTable number_table() {
    PresetNumberTable t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = {static_cast<std::uint16_t>(i + 1), {0, 0, 0}, true};
    t[0] = {1, {18, 164, 0}, false};
    return t;
}

struct KnownField {
    std::uint16_t entry;
    std::uint8_t field, first, second;
};
constexpr KnownField known_group1[] = {{1, 1, 9, 8}, {1, 2, 8, 7}, {1, 3, 7, 6}};
constexpr KnownField known_group4[] = {{1, 1, 10, 10}};

// Rows in entry order, fields 1..3 of each entry; the known rows lead.
constexpr PresetFieldTable field_table(std::span<const KnownField> known) {
    PresetFieldTable t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = {static_cast<std::uint16_t>(i / 3 + 1), static_cast<std::uint8_t>(i % 3 + 1), 0, 0, true};
    for (std::size_t i = 0; i < known.size(); ++i)
        t[i] = {known[i].entry, known[i].field, known[i].first, known[i].second, false};
    return t;
}

constexpr PresetNumberTable numbers = number_table();
constexpr PresetFieldTable fields_1 = field_table(known_group1);
constexpr PresetFieldTable fields_2 = field_table({});
constexpr PresetFieldTable fields_3 = field_table({});
constexpr PresetFieldTable fields_4 = field_table(known_group4);

}  // namespace

H206Preset h206_preset(std::uint8_t mode) {
    switch (mode) {
    case 0: return {&records_1, &words_1, &pairs_mode0};
    case 1:
    case 2: return {&records_2, &words_2, &pairs_mode12};
    case 3: return {&records_1, &words_1, &pairs_mode3};
    default: return {nullptr, nullptr, nullptr};
    }
}

const PresetNumberTable& h211_numbers() { return numbers; }

const PresetFieldTable* h211_fields(std::uint8_t group) {
    switch (group) {
    case 1: return &fields_1;
    case 2: return &fields_2;
    case 3: return &fields_3;
    case 4: return &fields_4;
    default: return nullptr;
    }
}

std::uint8_t defaults_h206(std::uint8_t mode, std::uint8_t verify) {
    const H206Preset p = h206_preset(mode);
    if (p.records == nullptr) return 1;
    for (const H132RecordRow& r : *p.records)
        if (const std::uint8_t rc = sys_h132_c_set(r.entry, r.a, r.b, r.w1, r.w2, r.w3, verify); rc != 0) return rc;
    for (const H132WordRow& r : *p.words)
        if (const std::uint8_t rc = sys_h132_c_set_word(r.entry, r.k, r.value, verify); rc != 0) return rc;
    for (const H132PairRow& r : *p.pairs)
        if (const std::uint8_t rc = sys_h132_c_set_pair(r.entry, r.x, r.y, verify); rc != 0) return rc;
    return 0;
}

std::uint8_t defaults_h211(std::uint8_t verify) {
    for (const PresetNumberRow& r : numbers)
        if (const std::uint8_t rc = sys_p9320_set(r.entry, r.bytes[0], r.bytes[1], r.bytes[2], verify); rc != 0)
            return rc;
    for (std::uint8_t g = 1; g <= h211_groups; ++g)
        for (const PresetFieldRow& r : *h211_fields(g))
            if (const std::uint8_t rc = sys_h050_set(g, r.entry, r.field, r.first, r.second, verify); rc != 0)
                return rc;
    return 0;
}
