#pragma once
// Outside-line settings over line ranges (handler slots 1, 13, 83, 85, 86,
// 87, 88, 89 and 152): one-bit flags and small fields of the outside lines
// 1..96, for one line or a range of lines. The per-line arrays are indexed by
// line - 1.
//
// The line of a range: the first line at 4..5, ',' at 6, then either the last
// line at 7..8, '-' at 9 and the values from 10 on ("332=01,05-1,0"), or '-'
// at 7 and the values from 8 on ("332=01,-1"). Values are one digit each and
// separated by ','; a blank where a second value may stand repeats the first.
// Positions are counted with prog_digit_shift added.

#include <cstdint>

#include "engine/prog_table.h"

// How the lines of a programme are read: two digits 1..96 on every model, or
// up to the model's number of lines (fld_get_line2: 96 or 48).
enum LINE_READER : std::uint8_t { LINE_RD_ALL96, LINE_RD_MODEL };

// The lines of a range line and the position of its first value.
struct LINE_RANGE {
    std::uint8_t first = 255;
    std::uint8_t last = 255;
    std::uint8_t value_pos = 0;  // shift included
};

// Reads the addresses of a range line: false when position 8 holds '-', a
// line is invalid or the first line is above the last.
bool line_range_read(const T_TERM_REC* rec, LINE_READER reader, LINE_RANGE& range);
// One digit min..max at pos; 255 when invalid.
std::uint8_t line_value(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t max);
// The second value at pos: the first value when pos is blank, else one digit
// 0..max (255 when invalid).
std::uint8_t line_value2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t max, std::uint8_t first);
// The line of a GET line: '-' must stand at 7; the line at 4 with minimum 1.
// 255 when invalid.
std::uint8_t line_single_read(const T_TERM_REC* rec, LINE_READER reader);
// True when the line starts with the four characters of a programme number.
bool line_prog_is(const T_TERM_REC* rec, const char (&number)[5]);

// Sets (value 1) or clears (value 0) the mask bits of a byte; true when they
// read back so.
bool line_mask_store(std::uint8_t* b, std::uint8_t mask, std::uint8_t value);

// ---- slot 83: one bit of a per-line byte, chosen by the variant ----

// The byte of a variant for line n is base + (n - 1) x stride; variant 3
// writes a second byte at the same record (second_at bytes further on).
struct LINE_BIT_TARGET {
    std::uint8_t* base = nullptr;
    std::uint8_t stride = 0;
    std::uint8_t second_at = 0;  // 0: one byte only
};
LINE_BIT_TARGET line_bit_target(std::uint8_t variant);
// Variants 4, 8 and 9 address the lines n with n mod 4 of 3 or 0 only.
bool line_bit_quad_variant(std::uint8_t variant);
bool line_in_quad_set(std::uint8_t line);

PROG_SET_RESULT line_bit_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_bit_get(T_TERM_REC* rec, const T_PROG_REC& r);

// ---- the copy that programme 679 runs when it clears its bit ----

// Source value of the copy; nothing in this system sets it.
extern std::uint8_t seq_src_b;
// One mark per line (line - 1): the copy clears the marks of the lines it
// covers.
inline constexpr std::uint8_t trunk_mark_count = 96;
extern std::uint8_t trunk_mark_679[trunk_mark_count];
// Copies the settings of lines first..last from src. Of the copy only this is
// known: it takes src and clears the lines' marks.
void seq_copy_679(std::uint8_t src, std::uint8_t first, std::uint8_t last);

// The handlers of the slots over an explicit record (the slots' handlers pass
// the record being dispatched).
PROG_SET_RESULT line_field_set_h013(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_field_get_h013(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_field_set_h086(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_field_get_h086(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_field_set_h087(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_field_get_h087(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_pair_set_h152(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT line_pair_get_h152(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h001(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h001(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h013(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h013(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h083(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h083(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h085(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h085(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h086(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h086(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h087(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h087(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h088(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h088(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h089(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h089(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h152(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h152(T_TERM_REC* rec);
