#pragma once
// Unit and system information screens: the name of the unit in a slot with
// its version, IPv4 address and MAC address, the system's own version line
// and address, the installation date and the outside-line port of a line.
//
// A unit is a slot index u (slot_no_to_index); its slot records are read
// for u + 1 and then u + 2. Missing information writes nothing.

#include <array>
#include <cstdint>

// ---- unit name table ----
using UNIT_NAME_TEXT = std::array<char, 8>;  // NUL-terminated

// CHOSEN: the maker's unit names are not part of the data; a unit is named
// "UNIT" and a code as three digits.
constexpr UNIT_NAME_TEXT unit_name_text(unsigned code) {
    return {'U', 'N', 'I', 'T', static_cast<char>('0' + code / 100 % 10), static_cast<char>('0' + code / 10 % 10),
            static_cast<char>('0' + code % 10), '\0'};
}

struct T_UNIT_NAME {
    std::uint8_t code;     // unit type code
    bool version;          // the version is shown
    bool address;          // the IPv4 address is shown
    bool mac;              // the MAC address is shown
    UNIT_NAME_TEXT name;
};
inline constexpr std::size_t unit_name_count = 32;
extern const std::array<T_UNIT_NAME, unit_name_count> unit_name_table;
// The row of a type code; null when the table has none.
const T_UNIT_NAME* unit_name_of(std::uint8_t type);
// CHOSEN: the names that the screens show by themselves, in the same form:
// type 5's own name, the second name of type 36 (when model_flag_c is set)
// and the unit of scr_special_unit, which has no type code (999).
inline constexpr UNIT_NAME_TEXT unit_name_type5 = unit_name_text(5);
inline constexpr UNIT_NAME_TEXT unit_name_type36_b = unit_name_text(36);
inline constexpr UNIT_NAME_TEXT unit_name_special = unit_name_text(999);

// Row 2 column 1 = the name of the type; then by the row's flags the version
// (row 2 column 15), the address (row 3 column 5) and the MAC (row 4
// column 5). Nothing for a type without a row.
void scr_unit_info(std::uint8_t type, std::uint8_t slot, std::uint8_t unit);
// Slot 0: the main unit's version text (scr_version5). Another printed slot:
// the version field of its unit by the unit kind: five characters and a
// blank, or six characters; nothing when no record answers.
void scr_unit_version(std::uint8_t slot, std::uint8_t row, std::uint8_t col);
// Characters 0, 1, '-', 3, 4 / five characters and a blank / six characters.
void scr_version5(const char* text, std::uint8_t row, std::uint8_t col);
void scr_version5_col(const char* text, std::uint8_t row, std::uint8_t col);
void scr_version6(const char* text, std::uint8_t row, std::uint8_t col);
// The unit's address as "ddd.ddd.ddd.ddd ", then blanks to column 20 / its
// MAC as twelve lower-case hexadecimal digits, then blanks to column 20.
// True when a record answered (nothing written otherwise).
bool scr_unit_ip(std::uint8_t row, std::uint8_t col, std::uint8_t unit);
bool scr_unit_mac(std::uint8_t row, std::uint8_t col, std::uint8_t unit);
// net_cfg bytes 12..15 as "ddd.ddd.ddd.ddd ".
void scr_net_ip(std::uint8_t row, std::uint8_t col);
// sys_b0_664: the version of bytes 4..9; the address of bytes 20..23 when
// byte 19 is set; the MAC of bytes 25..30 when byte 24 is set.
void scr_sys_version(std::uint8_t row, std::uint8_t col);
void scr_sys_ip(std::uint8_t row, std::uint8_t col);
void scr_sys_mac(std::uint8_t row, std::uint8_t col);
// Row 2 column 1 = the special unit's name; then its address i (1..3).
void scr_special_unit(std::uint8_t i);
// Address row i (1..3) of the board table of net_h195; nothing for other i.
void scr_special_unit_ip(std::uint8_t row, std::uint8_t col, std::uint8_t i);
// "vvvvv,ssss,WWWW,XXXX": the version texts, the version word and the
// engine's version value in hexadecimal.
void scr_version_line(std::uint8_t row);
// Row 3 columns 9..13: "_V" and characters 1..3 of the second version text.
void scr_version_v();
// Row 4 columns 4..13: the code text as "cc-cc_Vccc".
void scr_version_code();
// "設置日:20yy/mm/dd" from install_date (BCD).
void scr_install_date(std::uint8_t row);
// The outside-line port of the selected unit half (unit_info_flag) in row 3
// and "です。" in row 4, or "ありません。" in row 3.
void scr_line_port();
