#pragma once
// Per-port one-digit settings (handler slot 149): programmes that store one
// small number for every port of a port range, or for every four-port unit,
// into one field of a per-port or per-unit array. The record's variant
// chooses the port reader, the storage index and the field.
//
// The line: first port at 4, '-' at 8 and the value from 9 (single port), or
// the last port at 8 and the value from 12 (range). The value has one digit,
// two for 0642, 0643 and 9424, four for 9455.

#include <cstddef>
#include <cstdint>

#include "engine/prog_table.h"

// How the port of a line becomes the index of its record.
enum PORT_DIGIT_INDEX : std::uint8_t {
    PORT_DIGIT_NORM,  // port_index_norm
    PORT_DIGIT_MAP,   // port_index_map
    PORT_DIGIT_UNIT,  // the first port of a four-port unit, as the unit number 1..64
};

// The shape of the field within its byte (or word).
enum PORT_DIGIT_SHAPE : std::uint8_t {
    PD_B76, PD_B65, PD_B54, PD_B32, PD_B21, PD_B10, PD_B210, PD_B654,
    PD_HI4, PD_LO4, PD_U8, PD_U16,
    PD_MASK,  // 1 sets the bits of the mask, 0 clears them
};

// Extra behaviour of a programme.
enum PORT_DIGIT_FLAG : std::uint8_t {
    PD_INIT_PORTS = 0x01,  // term_init_ports after each store
    PD_SWAP12 = 0x02,      // 1 stored as 2 and 2 as 1
    PD_REFUSE2 = 0x04,     // the value 2 is read but refused
    PD_MARK = 0x08,        // changed ports marked in the port bitmap of term_chan
    PD_BIT0 = 0x10,        // the GET shows bit 0 of the field
    PD_DIV4 = 0x20,        // the value must be a multiple of 4
    PD_NOT_GRP7 = 0x40,    // ports of 369..424 and from 485 up are refused and skipped
};

struct PORT_DIGIT_ROW {
    std::uint8_t variant = 0;
    std::uint16_t (*reader)(const T_TERM_REC*, std::uint8_t) = nullptr;
    PORT_DIGIT_INDEX index = PORT_DIGIT_NORM;
    std::uint16_t min = 0;  // value range
    std::uint16_t max = 0;
    std::uint8_t digits = 1;
    std::uint8_t* array = nullptr;  // the target: byte (i - base) x rec + at of array
    std::size_t size = 0;
    std::uint8_t rec = 1;
    std::int16_t base = 1;
    std::uint8_t at = 0;
    PORT_DIGIT_SHAPE shape = PD_U8;
    std::uint8_t mask = 0;  // PD_MASK: 0 takes the record's extra2
    std::uint8_t flags = 0;
};

// The row of a variant; null for a variant that names no setting.
const PORT_DIGIT_ROW* port_digit_row(std::uint8_t variant);

// The handlers over an explicit record (the slot's handlers pass the record
// being dispatched).
PROG_SET_RESULT port_digit_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_digit_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h149(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h149(T_TERM_REC* rec);
