#pragma once
// Display-parsing stores: the characters of fixed rows and columns of the
// current display record (digits, dial characters or hexadecimal pairs) are
// parsed into packed fields of the image, most with a clearing twin and a
// few with a screen that shows the stored value again.
//
// A dial pair is two dial characters packed into a byte, the first in the
// high nibble unless said otherwise; a hexadecimal pair the same with
// hexadecimal characters. Four dial characters that name an extension or
// object are resolved through the extension lookup (0 or 65535: none; the
// index for none is stored as found). An entry, record or slot outside its
// table stores and shows nothing.

#include <cstdint>

// ---- keyset_m058 (24-byte records of terminals 1..448) ----
void store_m058_a();  // entry i = dial code of row 1 column 20 (1..8)
void clear_m058_a();
void store_m058_b(const char* text, std::uint8_t v);  // entry i 1..5
void clear_m058_b();
// ---- the clock block sys_b0_276 ----
void store_clock(const char* text);
// ---- sys_h053 ----
void store_h053();
// ---- dial_entries (entries 1..80 from row 1 columns 19..20) ----
void store_dial_entry();
void store_dial_entry_digits(std::uint8_t row, std::uint8_t col);
void clear_dial_entry();
void scr_dial_entry();
void dial_entry_prev();
void dial_entry_next();
// ---- the 20 option records of sys_opt_a (n from row 1 columns 19..20) ----
void store_opt_code_entry();
void clear_opt_code_entry();
void store_opt_key_entry();
void clear_opt_key_entry();
void scr_opt_code_number(std::uint8_t row, std::uint8_t col, std::uint8_t n, std::uint8_t i);
// ---- sys_p9210 (records a - 1 of 20 bytes; i from row 2 column 1, 1..2) ----
void store_p9210(std::uint8_t a);
void clear_p9210(std::uint8_t a);
void scr_p9210_code(std::uint8_t a, std::uint8_t i);
void scr_p9210_number(std::uint8_t row, std::uint8_t col, std::uint8_t a, std::uint8_t i);
// ---- sys_h102 and its tables ----
void store_h102_list();  // position 1..15 from row 2 columns 8..9
void store_h102_c(std::uint8_t n);  // entries 1..60
void clear_h102_c(std::uint8_t n);
void store_h102_d(std::uint8_t n);  // entries 1..80
void clear_h102_d(std::uint8_t n);
void scr_h102_d(std::uint8_t n);
// ---- sys_m038 ----
void scr_m038_number(std::uint8_t a, std::uint8_t b, std::uint8_t row, bool flag);
void store_m038_digits();  // number n = the digit of row 2 column 10
void clear_m038_digits(std::uint8_t n);  // n 0..9
// ---- small tables ----
void clear_pbook_codes(std::uint16_t n);  // pbook_m015 entry n 0..9999
void store_code4(std::uint16_t i, const char* text);  // sys_b1_21 entry i 0..499
void clear_code4(std::uint16_t i);
void store_m021_code(std::uint8_t n, const char* text);  // sys_m021 records n - 1, n 1..99
void clear_m021_code(std::uint8_t n);
void store_m021_digits(std::uint8_t n, const char* text);
void clear_m021_digits(std::uint8_t n);
void store_h064_entry();
void store_h064_first();
void clear_h064_first();
// ---- the tenant's records (tenants 0..48) ----
void store_tenant_entry(std::uint8_t kind, std::uint8_t slot, const char* text, std::uint8_t a, std::uint8_t b);
void clear_tenant_entry(std::uint8_t slot);  // tenants 1..48
void store_tenant_number();  // number n 1..14 from row 2 columns 1..2
// ---- the terminal's time code ----
void store_term_time();
void scr_term_time();
void set_line_mode(std::uint8_t v);
