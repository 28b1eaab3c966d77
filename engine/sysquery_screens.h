#pragma once
// Queries of the system data image that only the terminal display screens
// use, or nothing. Out of range, a byte answers 255 unless noted, a word
// 65535 unless noted, a flag or address 0.

#include <cstdint>

// Byte 8 of port_m051 / bit 4 of byte 1 of port_cfg of the base port.
std::uint8_t port_rec_byte(std::uint16_t port);
std::uint8_t port_cfg_bit4(std::uint16_t port);

// The u16 at byte 8 / 10 / 12 of term_rec[t] = v (terminals 1..648).
void set_ext_word(std::uint16_t terminal, std::uint16_t v);
void set_ext_word_10(std::uint16_t terminal, std::uint16_t v);
void set_ext_word_b(std::uint16_t terminal, std::uint16_t v);
// The u16 at byte 0 / 2 / 4 of the line record n - 704 of sys_p0301 = v
// (n 704..767).
void set_line_word(std::uint16_t n, std::uint16_t v);
void set_line_word_2(std::uint16_t n, std::uint16_t v);
void set_line_word_4(std::uint16_t n, std::uint16_t v);

// Bytes 41, 42, 43 of sys_opt_a as bits 24..31, 16..23, 8..15.
std::uint32_t get_sys_id3();
// Byte 4 / bits 0..2 of byte 17 of the trunk_cfg record of line 1..96.
std::uint8_t get_line_byte_a(std::uint8_t line);
std::uint8_t get_line_byte_b(std::uint8_t line);
// One of six unit words when the unit's presence test answers true; it never
// does on the PC, so always 0.
std::uint16_t get_unit_word(std::uint8_t kind);
// Bits 4..6 of byte 2 of the line's trunk_h120 record when the two low bits of
// byte 32 of the sys_m028 row named by the low 6 bits of its byte 0 are
// nonzero, else bits 4..6 of its byte 1.
std::uint8_t get_port_mode_bits(std::uint8_t line);

// Phone-book rows by row number 0..9999; null for any other row.
std::uint8_t* tel_row(std::uint16_t row);
std::uint8_t* tel_row_b(std::uint16_t row);
// The row has a name, a reading whose first byte is neither 0 nor '*', or a
// second reading byte.
bool tel_row_in_use(std::uint16_t ignored, std::uint16_t row);
std::uint8_t* tel_row_name(std::uint16_t row);
// The name when its first byte is nonzero, else the reading.
std::uint8_t* tel_row_name_or_reading(std::uint16_t row);
// Hook on the high nibble of a byte: does nothing, answers 0.
inline std::uint8_t hook_nibble_test(std::uint8_t) { return 0; }

// Bits 4..5 of byte 2 of port_h068_b[port] for ports 1..424; 0 otherwise.
std::uint8_t get_port_byte_b(std::uint16_t port);
// Clears the write position and the 48 display characters of term_rec[t].
void term_clear_line(std::uint16_t terminal);
// Two display work bytes (bytes 38 and 39) of the current terminal.
void term_work_set2(std::uint8_t a, std::uint8_t b);
// The u16 at byte 10 of port_m062[port] = v (ports 1..640).
void set_port_word(std::uint16_t port, std::uint16_t v);

std::uint32_t num_to_bcd8_b(std::uint32_t n);
// 1 for the Shift-JIS lead bytes 128..159 and 224..239.
std::uint8_t is_sjis_lead(std::uint8_t c);
// Kind of byte n of text: 0 a single-byte character, 1 the lead byte of a
// double-byte character, 2 its trail byte.
std::uint8_t str_char_kind(const char* text, std::uint16_t n);
// Word i (1..3) of the option record n - 4273 (n 4273..4292) from byte 90 of
// sys_opt_a; 0 otherwise.
std::uint16_t get_sys_byte_c(std::uint16_t n, std::uint8_t i);

// The base port is one of the two terminal words at bytes 52 and 54 of sys_opt_b.
bool port_rec_bits(std::uint16_t port);
// Clears every entry of the 16-entry table whose u16 equals v.
void get_tbl_word(std::uint16_t v);
extern std::uint8_t word_tbl16[16 * 4];
// Bit 4 of byte 48 of sys_opt_a; the byte of sys_b1_7.
std::uint8_t get_sys_byte_d();
std::uint8_t get_sys_byte_b();

// Group members: bit t & 7 of byte t >> 3 of the 82-byte row g - 449 of
// grp_members, for g in 449 .. grp_no_base + 128 and t in 0..648.
void set_member_bit(std::uint16_t group, std::uint16_t terminal);
void clr_member_bit(std::uint16_t group, std::uint16_t terminal);
std::uint8_t test_member_bit(std::uint16_t group, std::uint16_t terminal);
// Byte 26 + g - 449 of sys_h138_b, 6 read as 0 and 7 as 5.
std::uint8_t get_line_kind(std::uint16_t group);
// The u32 at byte 0 of sys_h072 record g - 449; 0 outside.
std::uint32_t get_trunk_byte(std::uint16_t group);
// Byte i (0..2) of row 128 of grp_members; 65535 for i > 2.
std::uint16_t get_member_byte(std::uint8_t i);
// Bit 1 of byte 1212 of sys_opt_a.
std::uint8_t sysopt_bit1_get();
// IPv4 address n (0..4) of net_cfg, first byte most significant; error 0.
// Other n: 0 with error 255.
std::uint32_t net_ipv4_get(std::uint8_t n, std::uint8_t* error);

// 1..96 -> line_port_no; 97..286 and 4273..4292 -> two tables of the engine;
// else 0.
std::uint16_t term_no_map(std::uint16_t n);
extern std::uint16_t term_no_tbl_a[190];
extern std::uint16_t term_no_tbl_b[20];
// A display value by selector (low 6 bits 1..15; bit 6 the partner; bit 7
// the mapped terminal): 1..3 the context words at 64, 66, 68; 4 the context's
// terminal; 5..7 the words at 8, 10, 12 of the terminal (line records for
// 704..767); 8..10 the same of the partner named in word 10; 15 -> 176.
std::uint16_t term_value_get(std::uint8_t selector);

// term_rec type 163 with sub-type 18; 163 with sub-type 8; type 100 or 101.
std::uint8_t is_ext_type_a(std::uint16_t port);
std::uint8_t is_ext_type_b(std::uint16_t port);
std::uint8_t is_ext_type_c(std::uint16_t port);
// Low three bits of byte 8(p - 1) + 4 of net_h195, ports 1..640.
std::uint8_t get_port_class(std::uint16_t port);
std::uint8_t get_port_class_b(std::uint16_t port);

// The key classifier of the screens: the four characters at columns col ..
// col + 3 of the row (1..6) of the open display record (lcd_cur), through
// dial4_lookup_a: code 176 gives 240, 145..159 give code + 96, no match (0
// or 65535) with 0xA5 in column col gives 1, anything else 0. 0 before a
// record is open or when the four columns leave the row.
std::uint8_t get_key_func_code(std::uint8_t row, std::uint8_t col);
// The class of a lookup result: the rule above, with first the character in
// column col.
std::uint8_t key_func_class(std::uint16_t code, std::uint8_t first);
