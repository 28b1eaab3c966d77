#pragma once
// The programme definition table and the dispatch of a programme line to the
// SET or GET handler of its record's slot.
//
// A line names its programme by the number at its head; the number selects
// one 13-byte record of prog_def_table, whose slot (byte 9) indexes the two
// handler tables. Handler contract: the dispatcher sets prog_cur_index and
// prog_digit_shift, then calls the handler with the terminal record whose
// prog_line holds the line.
//   SET: 0 stored, 1 a field or the address is invalid (nothing changed),
//        2 stored but the value read back differs.
//   GET: 0 the value was appended at write_pos, non-zero invalid address.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/term.h"

using PROG_SET_RESULT = std::uint8_t;
inline constexpr PROG_SET_RESULT prog_ok = 0;
inline constexpr PROG_SET_RESULT prog_invalid = 1;
inline constexpr PROG_SET_RESULT prog_differs = 2;

using PROG_HANDLER = PROG_SET_RESULT (*)(T_TERM_REC* rec);

struct T_PROG_REC {
    std::uint8_t special_id;  // 0 ordinary; 0xFF end record of a group
    std::uint8_t counts;      // high nibble address fields, low nibble value fields
    std::uint8_t digits[6];   // per field: high nibble min digits, low nibble max (0 = 16)
    std::uint8_t cont;        // field at which entry continues after a SET or GET; 0 ends
    std::uint8_t slot;        // handler slot; 60 empty, 255 never dispatched
    std::uint8_t variant;
    std::uint8_t extra1;
    std::uint8_t extra2;
};
static_assert(sizeof(T_PROG_REC) == 13);
static_assert(offsetof(T_PROG_REC, cont) == 8);
static_assert(offsetof(T_PROG_REC, slot) == 9);
static_assert(offsetof(T_PROG_REC, extra2) == 12);

inline constexpr std::uint16_t prog_group_count = 30;
inline constexpr std::uint16_t prog_record_count = 1509;  // with the end records
inline constexpr std::uint16_t prog_not_found = 1509;     // the catch-all record
inline constexpr std::uint16_t prog_row_not_found = 1124; // get_prog_row's not-found row
inline constexpr std::uint8_t prog_slot_count = 244;
inline constexpr std::uint8_t prog_slot_empty = 60;
inline constexpr std::uint8_t prog_slot_none = 255;
inline constexpr std::uint8_t prog_end_mark = 0xFF;

// 1,509 records in 30 groups, then the catch-all record (slot 60) that
// stands for every number not in the table.
extern const T_PROG_REC prog_def_table[prog_record_count + 1];

// Parallel to prog_def_table: the programme number as text for the
// programme step keys, or four spaces where there is none to offer.
extern const char prog_no_text[prog_record_count + 1][5];

// Writable only through prog_slot_swap; the dispatch calls them directly.
extern PROG_HANDLER prog_set_handlers[prog_slot_count];
extern PROG_HANDLER prog_get_handlers[prog_slot_count];

// Puts another SET and GET handler into a slot and returns the pair it held,
// so that tests and benchmarks can run lines through handlers of their own
// (and put the old pair back afterwards).
struct PROG_SLOT_PAIR {
    PROG_HANDLER set;
    PROG_HANDLER get;
};
PROG_SLOT_PAIR prog_slot_swap(std::uint8_t slot, PROG_SLOT_PAIR pair);

inline std::uint8_t prog_addr_count(const T_PROG_REC& r) { return r.counts >> 4; }
inline std::uint8_t prog_value_count(const T_PROG_REC& r) { return r.counts & 0x0F; }
inline std::uint8_t prog_field_min(const T_PROG_REC& r, std::uint8_t field) { return r.digits[field] >> 4; }
// Maximum digits of a field (0-based, address fields first); a 0 nibble means 16.
inline std::uint8_t prog_field_max(const T_PROG_REC& r, std::uint8_t field) {
    const std::uint8_t n = r.digits[field] & 0x0F;
    return n == 0 ? 16 : n;
}
// The record of the programme being dispatched.
inline const T_PROG_REC& prog_cur_rec() { return prog_def_table[prog_cur_index]; }

// 1 when the line's programme number has four digits (starts with '0' or '9').
std::uint8_t prog_is_4digit(const T_TERM_REC* rec);

// Record index of the line's programme number; prog_not_found when the number
// is not in the table (any non-digit where a digit is read, too).
std::uint16_t prog_index_of_line(const T_TERM_REC* rec);

// Set prog_cur_index and prog_digit_shift from the line and run the record's
// SET or GET handler. A record without a handler slot (0023, 0024) and a
// line whose writes ran into the entry counters answer 1.
PROG_SET_RESULT prog_set(T_TERM_REC* rec);
PROG_SET_RESULT prog_get(T_TERM_REC* rec);

// The data-file converter's row lookup: a number text (up to its NUL, at most
// 5 bytes) mapped onto the first 19 groups by a numbering of its own, which
// for most texts finds another programme's record (0080 finds 0008). Not
// found: prog_row_not_found. The converter's files depend on these rows.
std::uint16_t get_prog_row(const char* text);

// Address-field count of the row get_prog_row finds.
std::uint32_t get_paramsu(const char* text);

// Value-field count n of the row get_prog_row finds; stores the maximum-digit
// nibble (0 standing for 16) of fields 1..n, counted from the first field,
// into lengths, as many as it has room for; returns n.
std::uint32_t get_datlenmax(const char* text, std::span<std::uint32_t> lengths);

// Value-field count of the row of number formatted with "%03d".
std::uint32_t prog_value_count_of(std::uint32_t number);

// The number of '%' characters in format ("%%" counts two).
std::int32_t fmt_count_specs(const void* ignored, const char* format, const void* ignored2);
