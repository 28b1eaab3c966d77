#pragma once
// Small queries of the system data image shared by the engine, the handlers,
// the store and the page codec: per-port fields read through the base port,
// the extension-number search, phone-book blocks, group and network words.
// Out of range, a byte answers 255, a word 65535, a flag or address 0.

#include <cstdint>

// ---- ports and terminals ----
// Bits 0..1 (key page) / bits 2..3 of byte 32, and the u16 at byte 30, of the
// base port's port_cfg record.
std::uint8_t port_kind_bits(std::uint16_t port);
std::uint8_t port_kind_bits2(std::uint16_t port);
std::uint16_t port_rec_word(std::uint16_t port);
// 1 when bit 2 of byte 15 of port_m062[p] is set, else 0; 255 for p 0 or above 640.
std::uint8_t get_port_byte(std::uint16_t port);
// Bytes 0..1 of port_ext_no[p] as a word, byte 0 high.
std::uint16_t port_ext_no_get(std::uint16_t port);

// The port (1..640) whose extension number equals the packed number v (four
// dial codes, high nibble first) for a number of class k (k + 1 digits);
// 0 when the number cannot be one, 65535 when more digits are needed.
std::uint16_t ext_no_search(std::uint8_t k, std::uint16_t v);
// ext_no_search by the class of the first digit.
std::uint16_t ext_no_to_port(std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t d4);

// Ports 257..312, 313..368, 369..424: unit group 1, 2, 3 (else 0) and the
// position 8..63 in it (else 255).
std::uint8_t port_unit_group(std::uint16_t port);
std::uint8_t port_unit_pos(std::uint16_t port);
// Sets the port's member flag and answers false; true (nothing set) for a
// port outside 257..424.
bool mark_member(std::uint16_t port);
// One flag per position of the ports 257..424, by unit group; outside the image.
extern std::uint8_t member_flags[3][64];

// The terminal-message step of a key lamp: 1 when the low nibble of message
// byte 3 is nonzero and the flag is 1, else that low nibble ORed with the high
// nibble shifted right by one. Sends nothing.
std::uint8_t nibble_adjust(const std::uint8_t* msg, std::uint8_t code, std::uint16_t terminal, std::uint8_t flag);

// ---- phone-book blocks: block b is the rows 100b .. 100b + 99 ----
bool tel_block_is_empty(std::uint8_t block);
void tel_block_flag(std::uint8_t block, std::uint8_t value);

// ---- group and network words ----
// Word i (1..16) of the grp_words row of group g; 0 outside.
std::uint16_t get_trunk_word(std::uint16_t group, std::uint8_t i);
// Server entry n (1..8) of net_h195 from byte 5120: the u16 at byte 4, and
// bytes 0..3 as a u32 with byte 0 most significant.
std::uint16_t get_addr_word(std::uint8_t n);
std::uint32_t get_addr_u32(std::uint8_t n);
// Byte 0 of the ext_flag_801 row of number n (801..1000) is nonzero.
bool get_tmp_value(std::uint16_t n);
// Low nibble k of byte 95 + n of sys_h192: 1..6 -> k + 128, else 0.
std::uint8_t get_line_kind_b(std::uint16_t n);
// Byte 74 of sys_opt_f.
std::uint8_t get_sys_byte_a();
