#pragma once
// The speed-dial rows of the image (tan_rows), their two working copies
// (tan_rows_b, tan_rows_c) and the sorted index of the system rows by number
// (tan_sort_idx).
//
// A row (64 bytes): 0 the number, 24 dial codes packed low nibble first;
// 12 name (20 bytes); 32 reading (20 bytes); 52 unused; 56 the use as up to
// three digit characters; 60 the group as two digit characters; 62 unused;
// 63 the number kind. A row whose first byte is 0 is free.
//
// Layout mode 2 (low two bits of sys_h004) has 1,000 system rows (990
// entries in use) and per-extension blocks of 10 rows from row 1,000; every
// other mode has the system rows 0..599 beside the 10,000-entry phone book
// and blocks of 20 rows from row 600.
//
// The text record (64 bytes) that the readers fill: 0 the number characters
// (only the first 12 stay: the name follows), 12 name, 32 reading (each up
// to 20 bytes), 56 use (up to 3 digits, "0" when empty), 60 group (2 digits,
// "01" when empty), 63 the kind as a digit character.

#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t tan_row_count = 9560;
inline constexpr std::size_t tan_row_len = 64;
inline constexpr std::size_t tan_text_len = 64;

namespace tan_at {
inline constexpr std::size_t number = 0;
inline constexpr std::size_t name = 12;
inline constexpr std::size_t reading = 32;
inline constexpr std::size_t use = 56;
inline constexpr std::size_t group = 60;
inline constexpr std::size_t kind = 63;
inline constexpr std::size_t text_len = 20;
}  // namespace tan_at

// The layout mode, and the first row of the per-extension blocks and their
// size in rows.
std::uint8_t sdial_mode();
std::uint16_t sdial_block_base();
std::uint16_t sdial_block_rows();

// ---- readers ----
// Fill a text record from a row of tan_rows, tan_rows_b or tan_rows_c;
// false (record untouched) for a row beyond the table.
bool tan_get_rec(std::uint16_t row, char* rec);
bool tan_get_rec_tel(std::uint16_t row, char* rec);
bool tan_get_rec_tel_b(std::uint16_t row, char* rec);

// The speed-dial block of an extension port number: 101-160 -> 0-59,
// 201-256 -> 60-115, 301-356 -> 116-171, 401-456 -> 172-227, 601-616 ->
// 228-243, 700-754 -> 244-298, 761-846 -> 299-384; -1 for any other number.
int tan_block_of_port(std::uint16_t port);

// The first row in tan_rows of row `row` of an extension's block; -1 when
// the port has no block, the row lies outside the block or the block
// outside the table.
int tan_block_row(std::uint16_t row, std::uint16_t port);

// Fills number, name and reading of a text record for row `row` of an
// extension's block: the number is the extension's own, read back from its
// programme 0082 line (characters 9..12 up to the 'c'), name and reading
// the first 10 bytes of the row's. False when the port has no such row.
bool tan_get_rec_use(std::uint16_t row, std::uint16_t port, char* rec);

// Fills a text record from row `row` of an extension's block in tan_rows;
// false when the port has no such row. No caller in the system.
bool tan_get_rec_ext(std::uint16_t row, std::uint16_t port, char* rec);

// The same from tan_rows_b, counting in g_nerrTel the other rows of the
// block that hold the same number. No caller in the system.
bool tan_get_rec_ext_b(std::uint16_t row, std::uint16_t port, char* rec);

// ---- writers (no caller in the system) ----
// Store a text record into a system row of tan_rows (re-sorting the row in
// tan_sort_idx), into a row of an extension's block, or into a row of
// tan_rows_c. The name is cleaned and cut like a phone-book name; a reading
// that is not single-byte, and a number with a character that is not a dial
// character, keep their stored values. The use keeps up to three leading
// digits; the group takes two digits 00..16, and any other group keeps the
// stored one and sets g_TanGErr2 for an extension row, g_TanGErr1 for the
// others. The kind is the digit at 63 (0 when none). The record then shows
// what was stored. False, nothing stored, for a row outside its table.
bool tan_set_rec(std::uint16_t row, char* rec);
bool tan_set_rec_use(std::uint16_t row, std::uint16_t port, char* rec);
bool tan_set_rec_c(std::uint16_t row, char* rec);

// ---- working copies ----
// Mode 0 copies tan_rows into both working copies; any other mode copies
// tan_rows_b back into tan_rows. The other two arguments are not used.
void ttelcpy(int mode, int x, int y);

// ---- measuring a table ----
// What dial_sct measures: the table's capacity, its free rows and the first
// of them.
struct DialMeasure {
    int max;
    int free_count;
    int first_free;
};
// n = 0 the system table, otherwise the block of extension n:
// - 10,000-entry layout, n = 0: capacity 10,000; the free entries of the
//   phone book (number 1, name and reading empty) and the first of them
//   (-1 when none);
// - 10,000-entry layout, extension n: n is mapped (109-124 +8, 125-132 +76,
//   133-136 +64, 201-204 -88, 205-236 -72, 301-304 -192, 305-336 -140) to
//   the block n - 101 of 20 rows from row 600; capacity 20; the free rows
//   among the block's first 10, and 80 + the row of the first of them in the
//   block (80 when none);
// - mode 2, n = 0: capacity 990; the free rows among rows 0..999 and the
//   first of them (-1 when none);
// - mode 2, extension n: capacity 10, no free rows, first free 0.
// False, with m untouched, for an extension whose block lies outside the
// table.
bool dial_measure(std::uint16_t n, DialMeasure& m);

// Measures as dial_measure into dial_max, dial_free_count and
// dial_first_free and answers 1; 0, changing nothing, when dial_measure
// fails or n is no table.
int dial_sct(int n);

// The free count and the first free row of the last measure by dial_sct.
extern int dial_free_count;
extern int dial_first_free;

// ---- the sorted index of the system rows ----
// tan_sort_idx: 1,001 u16 slots, each row + 1 of a system row or 0 for
// free; the free slots come first, then the rows ascending by number. Kinds
// 0, 2 and 4 keep the rows in slots 0..80, 0..600 and 0..1000.

// The number search record of a row (numstore_rows, 36 bytes): the row's
// dial codes up to its end without the '-' codes, packed low nibble first
// into bytes 0..11; the rest 0. Rows beyond the table: nothing.
void sdial_index_entry(std::uint16_t row);

// Rebuilds the row's search record and moves row + 1 to its place in the
// slots of kind 0, 2 or 4 (a free row only leaves the index); other kinds
// and rows beyond the table do nothing. An index whose slot 0 is taken is
// full: the row leaves it but does not enter.
void sdial_index_update(std::uint16_t row, std::uint8_t kind);

// Clears the index and enters every used system row: rows 0..599 with
// kind 2, or 0..999 with kind 4 in mode 2.
void sdial_index_rebuild();

// Halving search of a number text (up to 24 characters) over slots 0..600,
// or 0..1000 in mode 2: the slot of a row with an equal number; otherwise
// the slot where the search ended plus 0x1000 when that slot's number was
// greater, 0x2000 when it was smaller or the slot free.
inline constexpr std::uint32_t sdial_found_greater = 0x1000;
inline constexpr std::uint32_t sdial_found_smaller = 0x2000;
std::uint32_t sdial_index_search(const char* number);

// The same over all 1,001 slots.
std::uint32_t sdial_index_search_all(const char* number);

// Rebuilds the search records of rows 0..599, or 0..999 in mode 2.
void sdial_index_fill();

// Moves slots 1..count so that they end at slot top and zeroes the slots
// below them down to slot 0. Nothing when top - count is below 1 or top lies
// beyond the index.
void sdial_index_shift(std::uint16_t top, std::uint16_t count);
