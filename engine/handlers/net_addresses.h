#pragma once
// IPv4 address programmes (handler slots 195, 197 and 198): the main unit's
// own addresses, the addresses of IP terminals, IP boards, servers, operator
// consoles, remote sites and the image server, the use of each VoIP-unit
// channel, and the simple DHCP server.
//
// An address is stored as four bytes, first octet first (as a u32: first
// octet in the low byte); 0.0.0.0 means none. It is keyed as twelve digits,
// three per octet, or as the lone digit '0' where a programme lets it be
// cleared. A GET appends the twelve digits, byte 0 first.

#include <cstdint>

#include "engine/prog_table.h"

// Slot numbers of the IP boards: rows 0, 1 and 2 (35 places each, 0 where
// unused). Row 2 orders the 36 board records of net_h195 whatever the model.
inline constexpr std::uint8_t ip_board_places = 35;
inline constexpr std::uint8_t ip_board_records = 36;
extern const std::uint8_t ip_board_slots[3][ip_board_places];

// The board record of a slot number: its last place in row 2; 255 when the
// number is not there.
std::uint8_t ip_board_record(std::uint8_t slot_no);

// Port field of the VoIP-unit channels: 0 for '000'; the linear index
// 257..616 of a port the configuration has; 65535 otherwise.
std::uint16_t fld_get_port_257_616(const T_TERM_REC* rec, std::uint8_t pos);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), for the variants that no programme record uses.
PROG_SET_RESULT ip_addr_set_h195(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT ip_addr_get_h195(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT dhcp_set_h198(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT dhcp_get_h198(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h195(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h195(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h197(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h198(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h198(T_TERM_REC* rec);
