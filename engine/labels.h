#pragma once
// The label tables of the emulated terminal: one 62-byte record per key
// function number, a label code and four display texts of 15 characters
// (variant 0 Japanese, 1 English, 2 and 3 two further sets), blank-padded
// code page 932 bytes.
//
//   function numbers   full-width terminals               other terminals
//   0..96              by model (three tables)            half-width table
//   400..499           label codes 100..199               (full-width table)
//   500..599           201.. for 501..                    (full-width table)
//   600..699           300..                              (full-width table)
//   700..799           401.. for 701..                    none
//   800..899           501.. for 801..                    half-width table
//   900..999           601.. for 901..                    half-width table
//
// The label code of n is n for 0..96 and n - 300 for 400..999; 0 marks a
// number without a function. The three 0..96 tables differ only in how
// many outside-line keys carry a code: 8 (model class 0), 48 (other models
// without the board flag), 96 (with it). Numbers 97..399 have no record and
// are their own label code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/term.h"

inline constexpr std::size_t label_text_len = 15;

struct T_LABEL_REC {
    std::uint8_t code[2];  // u16 label code
    char text[4][label_text_len];
};
static_assert(sizeof(T_LABEL_REC) == 62);

enum LABEL_TABLE : std::uint8_t {
    label_lines_s,     // 0..96, model class 0
    label_lines_m,     // 0..96, other models without the board flag
    label_lines_l,     // 0..96, board B
    label_400,
    label_500,
    label_600,
    label_700,
    label_800,
    label_900,
    label_half_lines,  // 0..96 for terminals without the full-width display
    label_half_800,
    label_half_900,
    label_table_count,
};

// The records of a table: 97 for the 0..96 tables, else 100 (record n - base).
std::span<const T_LABEL_REC> label_tables(LABEL_TABLE table);

inline std::uint16_t label_rec_code(const T_LABEL_REC& rec) { return rd16(rec.code); }
// The 15 bytes of a variant (0..3).
inline std::string_view label_text(const T_LABEL_REC& rec, std::uint8_t variant) {
    return {rec.text[variant & 3], label_text_len};
}

// The 0..96 table of the model being programmed.
LABEL_TABLE label_lines_table();

// A terminal with the full-width display: type word 0 and sub-type 16 or 17.
bool term_full_width(const T_TERM_REC* rec);

// The record of function number n (the 0..96 table by model); on other
// terminals the half-width tables, the full-width ones for 400..699, none
// for 700..799. Null for 97..399 and above 999.
const T_LABEL_REC* label_record(std::uint16_t n, bool full_width = true);

// The label code of function number n by the full-width tables: 97..399 are
// their own code; 0 above 999.
std::uint16_t label_code_of(std::uint16_t n);
