#pragma once
// The preset tables that defaults_h206 (sys_h132_c, four modes) and
// defaults_h211 (the 300-entry number table and the four field tables) load
// through the record setters.
//
// Every row says whether it is a known factory row or a continued one:
// the first rows of each table are the factory's; the rest carry on the
// pattern those rows show, or hold zeros where they show none. A continued
// row is marked `continued`.

#include <array>
#include <cstddef>
#include <cstdint>

struct H132RecordRow {
    std::uint8_t entry;
    std::uint16_t a, b, w1, w2, w3;
    bool continued;
};
struct H132WordRow {
    std::uint8_t entry;
    std::uint8_t k;  // 1..3
    std::uint16_t value;
    bool continued;
};
struct H132PairRow {
    std::uint8_t entry;
    std::uint8_t x, y;
    bool continued;
};
struct PresetNumberRow {
    std::uint16_t entry;
    std::uint8_t bytes[3];
    bool continued;
};
struct PresetFieldRow {
    std::uint16_t entry;
    std::uint8_t field;  // 1..3
    std::uint8_t first, second;
    bool continued;
};

inline constexpr std::size_t h206_record_rows = 160;
inline constexpr std::size_t h206_word_rows = 480;
inline constexpr std::size_t h206_pair_rows = 160;
inline constexpr std::size_t h211_number_rows = 300;
inline constexpr std::size_t h211_field_rows = 900;  // per group
inline constexpr std::uint8_t h211_groups = 4;
inline constexpr std::uint8_t h206_modes = 4;

using H132RecordTable = std::array<H132RecordRow, h206_record_rows>;
using H132WordTable = std::array<H132WordRow, h206_word_rows>;
using H132PairTable = std::array<H132PairRow, h206_pair_rows>;
using PresetNumberTable = std::array<PresetNumberRow, h211_number_rows>;
using PresetFieldTable = std::array<PresetFieldRow, h211_field_rows>;

// The three tables of a preset mode; all null for a mode above 3.
struct H206Preset {
    const H132RecordTable* records;
    const H132WordTable* words;
    const H132PairTable* pairs;
};
H206Preset h206_preset(std::uint8_t mode);

const PresetNumberTable& h211_numbers();
// The table of group 1..4; null for any other group.
const PresetFieldTable* h211_fields(std::uint8_t group);
