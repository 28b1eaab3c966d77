#pragma once
// Flag and field setters: a value confirmed on a screen (the argument, the
// list on the screen or a few display characters) is written into a bit, a
// nibble, a byte or a word of the image or of the runtime state, for the
// current terminal t, its port or its tenant; some send a fixed control
// record afterwards.
//
// Per-port records are those of port t (ports 1..640); a terminal above 640
// has none and its port setters store nothing. Tenant setters store nothing
// when the terminal has no tenant. Values outside a setter's cases change
// nothing.

#include <cstdint>

// ---- port_cfg (44-byte records) ----
void set_port_flag_list();            // bit 4 of byte 38 by the list value: 2 clear, 3 set
void set_port_kind3(std::uint8_t v);  // byte 38 bits 0..2 = v & 7
void set_port_byte36_split();         // byte 36 = (term_line 31 & 0xF0) | term_line 28; sends 0A 04 B0 00
void set_port_byte36();               // byte 36 = term_line 31; sends 0A 04 B0 00
void set_port_bits42(std::uint8_t v); // v 1..5: bits 1..3 of byte 42 = 2 (v - 1)
void set_port_bit42(std::uint8_t v);  // bit 0 of byte 42: v 1 clear, 2 set
// ---- options ----
void set_opt_b_bit0(std::uint8_t v);  // bit 0 of sys_opt_b byte 30: v 0 clear, 1 set
void set_opt_a_low(std::uint8_t v);   // sys_opt_a byte 46 bits 0..3 = v & 15
void set_opt_e_low2(std::uint8_t v);  // sys_opt_e byte 10: bits 0..1 cleared, then ORed with v
void set_opt_e7(std::uint8_t v);      // sys_opt_e byte 7 bits 0..1: v 0 -> 1, 1 -> 2, other -> 0
void set_opt_e_bit6(std::uint8_t v);  // bit 6 of sys_opt_e byte 5 = v != 0
void set_opt_e_bit4(std::uint8_t v);  // bit 4 of sys_opt_e byte 5 = v != 1
// ---- term_line ----
void set_term_line11(std::uint8_t v); // byte 11 = v; sends 14 04 01 80
// ---- port_m051 (18-byte records) ----
void set_port_m051_8(std::uint8_t v);
void set_port_m051_bit1(std::uint8_t v);                // bit 1 of byte 0: v 1 clear, 2 set
void set_port_m051_bits(std::uint8_t a, std::uint8_t b);
void set_port_m051_low(std::uint8_t v);                 // byte 3 bits 0..3 = v & 15
void save_port_m051_3();                                // byte 3 -> the terminal's save byte
void restore_port_m051_3();                             // and back
void set_port_m051_2_bit2(std::uint16_t port, std::uint8_t v);  // bit 2 of byte 2 of port p = (v == 1)
// ---- port_m062 (20-byte records) ----
void clear_port_m062_bits();          // byte 9 bits 0 and 1 cleared
void set_port_m062_bits(std::uint8_t v);  // byte 9: v 1 bit 0, 2 bit 1, 3 both
void set_port_m062_bit6(std::uint8_t v);  // bit 6 of byte 13: v 2 set + 0B 04 04 00, else clear + 0B 04 03 00
// ---- port_m060 (24-byte records) ----
void set_port_m060_code(const char* text);  // u16 at 20 = the index of text's four dial characters
void set_port_m060_vm();                    // u16 at 20 = 433
void set_port_m060_b16_line();              // byte 16 = term_line 31 & 15; notification (t, 24), key 14
void set_port_m060_b16(std::uint8_t v);     // byte 16 = v ? 11 : 10; notification (t, 24), key 14
void clear_port_m060();                     // bytes 0..7 cleared
// ---- the engine's port word ----
void set_port_word_ext();   // = the index of row 2 columns 4..7
void set_port_word_vm();    // = 433
void set_port_word_zero();  // = 0
// ---- sys_m038 ----
// Byte (code - 1), code = the dial code of row 1 column 7; nothing for code 0.
void set_m038_by_code(std::uint8_t v);
// Night flag of the tenant (byte 100 + tenant), or of all 49 when bit 4 of
// sys_opt_e byte 5 is set, from the code of the chosen item of list_cur.
void set_night_flag();
// ---- sys_h043_b (298-byte records of tenants 0..48) ----
void set_tenant_high(std::uint8_t v);   // byte 21 bits 4..7 = v
void set_tenant_low3(std::uint8_t v);   // byte 20 bits 0..2: v 0 -> 1, 1 -> 2, other -> 0
void set_tenant_class(std::uint8_t v);  // byte 34 bits 0..2: 1..7 -> 1, 2, 4, 3, 5, 6, 7; other 0
void set_tenant_bit4(std::uint8_t n);   // bit 4 of byte 35 of record n (0: all 0..48) = screen flag
void set_flag_bit0(std::uint8_t n);     // bit 0 of sys_p608 (n 99) or byte 21 of record n = screen flag
// ---- sys_m017 (48 records of 2980 bytes, numbered from 1; a flag byte per port after them) ----
void set_m017_flag(std::uint8_t n, std::uint8_t v);
void set_m017_term_bit0(std::uint8_t v);
void set_m017_port_bit1(std::uint16_t port, std::uint8_t v);
void set_m017_word(std::uint8_t n, std::uint16_t i, std::uint16_t v);  // u16 i (byte 2i)
void set_m017_w14(std::uint8_t n, std::uint16_t v);
void set_m017_w16(std::uint8_t n, std::uint16_t v);
// ---- byte 3 of the terminal's T_TERM_REC ----
void set_term_rec_bit1();    // then 02 48 F1 07 (third sender)
void clear_term_rec_bit1();  // then 02 48 F1 00 (third sender)
void clear_term_rec_bit3();  // then the nine-command reset record
// ---- runtime state ----
void set_runtime_byte(std::uint8_t i, std::uint8_t v);  // then send_unit_record(i)
void copy_sys_m002();
