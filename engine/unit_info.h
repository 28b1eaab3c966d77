#pragma once
// The slot information store: per shelf slot, the short fields that the main
// unit reports about the unit installed there, and the line-state messages
// built for the units.
//
// slot_info: 114 records of 44 bytes; record r describes slot index r - 1
// (record 0 belongs to no slot). A tag byte t names record t >> 1. Records 113
// and above are refused: getters answer 0, setters change nothing and answer 0.
//   0 length of field 1, 1..2 field 1 (tag 15)
//   3 length of field 2, 4..11 field 2 (tag 16)
//   12 length of field 3, 13..20 field 3 (tag 22)
//   21 address present, 24..27 u32 IPv4 address, first octet most significant
//   28 MAC present, 29..34 six bytes
//   35 state pair present, 36, 37 the pair
//   38 length of field 4, 39..42 field 4 (tag 25)

#include <cstddef>
#include <cstdint>

inline constexpr std::uint8_t slot_info_records = 113;   // records that may be read or written
inline constexpr std::size_t slot_info_rec = 44;

// ---- copies ----
// Copies min(n, m) bytes and returns that count.
std::uint32_t unit_copy_bounded(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t n, std::uint32_t m);
// Fills length bytes and returns the address.
std::uint8_t* unit_mem_fill(std::uint8_t* dst, std::uint8_t value, std::uint32_t length);

// ---- the store ----
// Zeroes records 0..112 and the unit message table.
void unit_info_clear();
void unit_info_reset();
// Copy field 1 (at most 2 bytes), 2 (8), 3 (8), 4 (4) of record r and answer
// the number of bytes copied; 0 for r >= 113.
std::uint8_t unit_info_get_a(std::uint8_t* dst, std::uint8_t r);
std::uint8_t unit_info_get_b(std::uint8_t* dst, std::uint8_t r);
std::uint8_t unit_info_get_fld3(std::uint8_t* dst, std::uint8_t r);
std::uint8_t unit_info_get_fld4(std::uint8_t* dst, std::uint8_t r);
// The address word (1) or 0 with *dst = 0 when absent or r >= 113.
std::uint8_t unit_info_get_c(std::uint32_t* dst, std::uint8_t r);
// The address of the six MAC bytes (1), or null (0).
std::uint8_t unit_info_get_d(const std::uint8_t** dst, std::uint8_t r);
// The state pair (1), or 0, 0 (0).
std::uint8_t unit_info_get_pair(std::uint8_t* a, std::uint8_t* b, std::uint8_t r);
// Record t >> 1: the address word and its present byte; 1, or 0 for r >= 113.
std::uint8_t slot_info_set_word(std::uint32_t value, std::uint8_t tag);
bool unit_info_set6(const std::uint8_t* six, std::uint8_t tag);
// Clears field 2 and its length.
bool unit_info_clear_b(std::uint8_t tag);
// Stores the state pair and reports kind 11 (a = 0, b = 2) or kind 12 (a = 1).
bool unit_info_set_pair(std::uint8_t a, std::uint8_t b, std::uint8_t tag);

// The main unit's own fields in sys_b0_664 (lengths at 0, 3, 10; data of at
// most 2, 6, 4 bytes behind them); answers the number of bytes copied.
std::uint8_t unit_main_get_a(std::uint8_t* dst);
std::uint8_t unit_main_get_b(std::uint8_t* dst);
std::uint8_t unit_main_get_c(std::uint8_t* dst);

// ---- messages ----
// Posts the message 197, code, 1, 1, k, n, then x and y where nonzero (n of
// them); answers 1.
std::uint8_t unit_msg_send(std::uint8_t code, std::uint8_t kind, std::uint8_t x, std::uint8_t y);
// Asks the message-buffer hook for a buffer; on the PC there is none and
// nothing is posted (false). With a buffer: 256 bytes cleared from byte 16,
// u16 0x0F01 at 12, n at 14, 0 at 15, the message from 16, sent as kind 15.
bool unit_msg_post(const std::uint8_t* msg, std::uint8_t n);
// The line-state message of outside line n: -1 when the line has no port, its
// slot class is 212, or no port of its group of four lines has sub-type 2;
// otherwise sends (2 x ((port - 1) / 4) + 2, 21, 21, 21) and answers 0.
int unit_msg_build(std::uint8_t line);

// ---- unit message table (136 entries) and intake, no caller ----
struct UNIT_MSG_ENTRY {
    std::uint8_t stored;
    std::uint8_t requested;
    std::uint8_t* buffer;
};
inline constexpr std::uint8_t unit_msg_entries = 136;
extern UNIT_MSG_ENTRY unit_msg_tbl[unit_msg_entries];

// Marks the entry requested and asks its unit with a kind-18 message.
void unit_msg_entry_req(std::uint8_t entry);
// The stored buffer of the entry, or null.
const std::uint8_t* unit_msg_entry_get(std::uint8_t entry);
// Gives a stored buffer back and clears the entry.
void unit_msg_entry_drop(std::uint8_t entry);
// Offers a tag-18 item to a requested entry that holds nothing yet; the buffer
// request supplies no buffer on the PC, so nothing is stored.
void unit_info_store18(std::uint8_t entry, const std::uint8_t* item, std::uint8_t length);
// The outside line 1..96 whose port is p; 0 when none.
std::uint8_t port_to_line(std::uint16_t port);
// unit_msg_build for the line of a port; -1 when the port has none.
int unit_msg_port(std::uint16_t port);
// Reads a unit report of n bytes in tag-length-value form into the record
// named by its byte 14.
void unit_info_put_tlv(const std::uint8_t* report, std::uint32_t n);

// ---- poll state ----
// Selected slot: 0 none, 2s + 1 and 2s + 2 the two halves of slot s.
extern std::uint8_t unit_poll_tick;
extern std::uint8_t unit_poll_sel;
extern std::uint8_t unit_poll_state[112];
// 0 for no selection, 2 for an odd, 1 for an even selection; *slot =
// (selection - 1) / 2 when a selection exists.
std::uint8_t unit_info_flag(std::uint8_t* slot);

// The poll tick: counts, and runs phase 1, 2 or 3 when the count mod 4 is 1,
// 2 or 3. Phase 1 cycles each line unit (card type 8, 12, 17, 216, 217, 254)
// between asking its unit and taking the answer; phase 2 keeps or drops the
// selection, or seeks one; phase 3 runs a hook while a slot is selected.
void unit_info_tick();
void unit_poll_phase1();
void unit_poll_phase2();
// The selection that sys_opt_g asks for: printed slot 11..18, 21..28, 31..38
// or 41..48 in byte 0 and the half (1 or 2) in bits 3..4 of byte 1 give
// 2s + half; 0 when they name none.
std::uint8_t unit_poll_select();
// The selection is kept while it is still asked for and the unit reports the
// half present; the unit's answer is 0 on the PC.
bool unit_poll_select_b(std::uint8_t selection);
// Records a change of the selection with the time stamp of sys_m002 (bytes
// 5..0) in a ring of the last 127 changes.
void unit_poll_log(std::uint8_t selection);
struct UNIT_POLL_LOG {
    std::uint8_t selection;
    std::uint8_t stamp[6];
};
inline constexpr std::uint8_t unit_poll_log_size = 127;
extern UNIT_POLL_LOG unit_poll_log_ring[unit_poll_log_size];
extern std::uint8_t unit_poll_log_next;   // wraps at 127
extern std::uint8_t unit_poll_log_count;  // wraps at 256
