#pragma once
// Services of the data store that the engine and its handlers call. They are
// the data store's own and are defined in datastore/; the engine knows them
// only by these declarations.

#include <cstdint>

// ---- member indexes ----
// Members 1..1736: ports 1..640 (name in port_m070, number in port_ext_no),
// virtual extensions 641..736 (trunk_labels, sys_h044 entries 100..195),
// features 737..1736 (key_labels, ext_h044). A name is the first 20 bytes of
// the member's 40-byte record; a number its two bytes of four nibbles.

// Re-links member m in the name order (links in the first half of
// ext_numtbl, first member in the first word of sys_p0081); a member whose
// name is empty stays out. 0 clears the links and the first-member word;
// members from 1737 up are ignored.
void num_index_update(std::uint16_t m);

// The same for the number order (name_sort_links_b, name_sort_head_b), into
// which every member goes.
void num_index_update_b(std::uint16_t m);

// ---- numbers ----

// Storage index (0-based) of a port or member number, or -1 when the number
// is not valid for the configuration. No side effects.
std::int16_t member_no_check(std::uint16_t number);

// Port of a printed accommodation number: 101..160 -> 1..60, 201..256 ->
// 85..140, 301..356 -> 141..196, 401..456 -> 197..252; anything else 0.
std::uint8_t acc_no_to_port(std::uint16_t number);

// Unpacks up to 24 dial codes, low nibble first (1..9, 10 '0', 11 '*',
// 12 '#', 13 'P', 14 '-', 15 'M'); code 0 ends the number and the rest of the
// 24 output bytes are NUL. Writes exactly 24 bytes, no terminator beyond.
void telno_to_ascii(const std::uint8_t* packed, char* out);

// Compares two 24-character number texts: 0 equal, 1 when b sorts before a,
// 2 when after. A line feed in a counts as its end. Neither text is changed.
std::uint8_t telno_cmp(const char* a, const char* b);

// ---- small system values ----

// Byte 0 of sys_flag_bytes.
std::int8_t get_sys_flag_a(std::uint8_t ignored);
// Byte n of sys_flag_bytes for n below 2, byte n + 1 from 2 up (callers pass
// 1..8); -1 beyond the table.
std::int8_t get_sys_flag_b(std::uint8_t n);
// Byte 2 of sys_flag_bytes.
std::int8_t get_sys_flag_c(std::uint8_t ignored);

// Byte n - 1 of sys_p0217 (entries 1..99); 255 outside the table.
std::uint8_t get_sys_byte_e(std::uint8_t n);

// ---- label tables ----

// Refills the label tables with their factory texts: all 1,000 entries of
// key_labels and the 96 of trunk_labels (40 bytes each: the reading in the
// first 20, the name in the second 20). An entry without a default text is
// left empty. No failure.
void keylabel_set_defaults();

// ---- preset loads ----

// Loads preset `mode` (0..3) into the 160 records of sys_h132_c through the
// record setters, passing verify on: the record rows, then the word rows,
// then the pair rows of the mode. Stops at the first setter that does not
// answer 0 and returns its answer; 1 for a mode above 3 (nothing stored).
std::uint8_t defaults_h206(std::uint8_t mode, std::uint8_t verify);

// Loads the preset of the 300-entry number table and of the four field
// tables of sys_h050_b / sys_h050 through the record setters, passing verify
// on. Stops at the first setter that does not answer 0 and returns its
// answer; else 0.
std::uint8_t defaults_h211(std::uint8_t verify);
