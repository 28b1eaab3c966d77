#pragma once
// Accessors of the per-port, per-line and per-group fields of the image that
// the engine, the handlers, the store, the page codec and the screens share.
//
// Ports here are storage indexes 1..640 (record p - 1 of the per-port arrays);
// outside lines are 1..96; group numbers follow the ports as 449..576. An
// accessor answers its none value outside its range: 255 for a byte, 65535
// for a word, 0 for a flag or an address.

#include <cstdint>

inline constexpr std::uint16_t port_rec_count = 640;
inline constexpr std::uint8_t line_max = 96;
inline constexpr std::uint16_t pbook_row_count = 10000;
inline constexpr std::uint16_t grp_first = 449;   // first group number

// The base port of a wireless sub-port (term_rec type 164, sub-type 1): its
// own port number from wl_sub_tbl (the port itself when 0), reduced by
// grp_no_base when above it, then made odd. Any other port: itself.
std::uint16_t get_wl_base_port(std::uint16_t port);

// Key pattern (low 6 bits of byte 2 of port_cfg) of the port's base port.
std::uint8_t ext_kind_of(std::uint16_t port);
// u16 at byte 30 of port_cfg[t] when term_line[t]'s type byte is 6, else 0.
std::uint16_t ext_word_if_type6(std::uint16_t terminal);
// Low 5 bits of byte n of sys_opt_l for n 1..48.
std::uint8_t line_attr_of(std::uint8_t n);

// Phone-book rows (T_PBOOK_ROW, 128 bytes).
inline constexpr std::size_t pbook_number_at = 0;
inline constexpr std::size_t pbook_reading_at = 75;
inline constexpr std::size_t pbook_name_at = 96;
inline constexpr std::size_t pbook_kind_at = 118;
// High nibble of the row's kind byte.
std::uint8_t pbook_kind(std::uint16_t row);
// 1 when the row holds no number, no name and no reading; 0 for a null row.
std::uint8_t pbook_rec_unused(std::uint16_t ignored, const std::uint8_t* row);
// The row's 21-byte reading; null for a row out of range.
// Also known as tel_row_yomi and pbook_mark_ptr.
std::uint8_t* pbook_reading_ptr(std::uint16_t row);

// Bit 0x10 of byte 2 of trunk n's trunk_h083 record, else of its partner
// (n + 1 for odd n, n - 1 for even n).
std::uint8_t pair_flag_of(std::uint8_t trunk);

// Bit 0 of a work flag byte of the engine.
std::uint8_t work_flag_bit0();
extern std::uint8_t engine_work_flags;
std::uint32_t ident_value(std::uint32_t v);

// Group numbers grp_no_base + 1 .. + 128: attribute byte 26 + (n - 449) of
// sys_h138_b (255 outside); usage flag bit 7 of byte 14 of sys_h072 record
// n - 449 (0 outside); usable when the attribute is below 10 and the flag 0.
std::uint8_t hi_port_attr(std::uint16_t n);
std::uint8_t grp_usage_flag(std::uint16_t n);
std::uint8_t hi_port_usable(std::uint16_t n);

// Line entries (line_entry_tbl: u16 port, flag byte, one byte).
// The line 1..96 whose entry holds port n; 0 when none.
std::uint8_t line_index_of_port(std::uint16_t port);
std::uint8_t line_flag_bit0(std::uint16_t port);
std::uint8_t line_flag_bit1(std::uint16_t port);
// Port of line entry i; 0 out of range, or beyond the model's line count
// unless bit 0 of the first byte of sys_opt_l is set.
std::uint16_t line_port_of(std::uint8_t i);
// The trunk 1..96 whose trunk_p280 record starts with the word n; 0 when none.
std::uint8_t trunk_p280_index(std::uint16_t n);
// High nibble of byte 4 of port_h068_d record n - 1; 0 outside 1..640.
std::uint8_t port_h068_hi(std::uint16_t n);

// Copies the channel use of each port between sys_h110 (byte p) and net_h195
// (low 3 bits of byte 8p + 4): towards net_h195 when bit 0 of byte 640 of
// sys_h110 is set (and clears that bit), else the other way.
void port_bits_sync();
