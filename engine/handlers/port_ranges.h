#pragma once
// Port-range settings, group membership and port links (handler slots 118,
// 147, 148, 212, 213, 215 and 216): per-port values over a port range, or
// per entry of a table of 48 entries addressed as '0NN'.
//
// The range line: the first port (or entry) at 4..6, ',' at 7, then either
// '-' at 8 and the value from 9 on, or the last port at 8..10, '-' at 11 and
// the value from 12 on. Ports inside a range that have no storage index on the
// model are skipped. Positions are counted with prog_digit_shift added.
//
// Slot 118 keeps the outside-line group membership of the ports (48 bits from
// byte 9 of port_m051), at most 50 ports to a group. Slot 147 links an
// extension to another port: the linked port's parent word (port_cfg byte 30)
// and link bits (byte 32: kind in bits 3-2, position in bits 1-0), and the
// parent's first linked-port word (port_h049 byte 22).

#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint8_t group_member_limit = 50;

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), for the variants that no programme record uses.
PROG_SET_RESULT port_mask_set_h213(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_mask_get_h213(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_value_set_h215(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_value_get_h215(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h118(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h118(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h147(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h147(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h148(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h148(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h212(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h212(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h213(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h213(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h215(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h215(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h216(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h216(T_TERM_REC* rec);
