#pragma once
// Per-port option bits (handler slot 68) and the two small per-port range
// handlers of slots 59 and 69.
//
// Slot 68 switches one bit of one byte of a per-port array on or off, for one
// port ("109=101,-1") or a range ("109=101,105-1"). The record's variant
// chooses the byte and the port reader, extra2 is the bit mask. Readers that
// accept every group map the linear index with port_index_map (ports missing
// from the configuration inside a range are skipped); the others normalise it
// with port_index_norm (those indexes are written too).

#include <cstdint>

#include "engine/prog_table.h"

// The port field reader a variant uses.
enum PORT_BIT_READER : std::uint8_t {
    PORT_RD_NONE = 0,
    PORT_RD_PORT,  // fld_get_port
    PORT_RD_ANY,   // fld_get_port_any
    PORT_RD_EXT,   // fld_get_port_ext
    PORT_RD_STD,   // fld_get_port_std
    PORT_RD_B,     // fld_get_port_b
    PORT_RD_E,     // fld_get_port_e
};

// The byte a variant of slot 68 switches: record r of the array (storage
// index r + 1) starts at base + r x stride. base is null for a variant
// without a target.
struct PORT_BIT_TARGET {
    std::uint8_t* base = nullptr;
    std::uint16_t stride = 0;
    std::uint16_t records = 0;
    PORT_BIT_READER reader = PORT_RD_NONE;
};

// The target of variants 1..82; none for any other variant.
PORT_BIT_TARGET port_bit_target(std::uint8_t variant);

// Reads a port field with the reader: the linear index, 0 for '000', 65535
// when invalid (always for PORT_RD_NONE).
std::uint16_t port_bit_read(PORT_BIT_READER reader, const T_TERM_REC* rec, std::uint8_t pos);
// The storage index of a linear index as the reader's programmes convert it:
// port_index_map for PORT_RD_ANY and PORT_RD_EXT, port_index_norm otherwise.
std::uint16_t port_bit_store_index(PORT_BIT_READER reader, std::uint16_t linear);

// The handlers of slot 68 over an explicit record.
PROG_SET_RESULT port_bit_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_bit_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h059(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h059(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h068(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h068(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h069(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h069(T_TERM_REC* rec);
