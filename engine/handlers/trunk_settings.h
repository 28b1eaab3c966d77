#pragma once
// Per-trunk settings (handler slots 90, 91, 92, 93, 95, 141, 142, 143, 144,
// 145 and 211): columns, values, dial pairs, ports and numbers of the outside
// lines 1..96, for one trunk or a range of trunks.
//
// The range line: the first trunk at 4..5, ',' at 6, then either '-' at 7 or
// the last trunk at 7..8 and '-' at 9 (a slot with a third address field moves
// the '-' three places on). Trunks are read with fld_get_line2 (up to 96 on
// the large model, 48 otherwise), or as two digits 1..96 on every model where
// a slot says so. Per-trunk records are record trunk - 1. Ports are stored as
// storage indexes (port_index_map of fld_get_port_ext), 0 for none.
// Positions are counted with prog_digit_shift added.

#include <cstdint>

#include "engine/prog_table.h"

// Stores byte (plus 128 when flag is 1) as field 1..4 (byte field - 1) of the
// trunk_h167 records of trunks first..last: 1 unless 1 <= first <= last <= 96,
// field 1..4, flag 0..1 and byte 1..16; 2 when a stored byte reads back
// otherwise; 0.
std::uint8_t trunk_h167_fill(std::uint8_t first, std::uint8_t last, std::uint8_t field, std::uint8_t flag,
                             std::uint8_t byte);
// Presets bytes 0..3 of the trunk_h167 records of trunks first..last for a
// value: 0 or 3 gives 7, 7, 7, 5; 1 or 2 gives 1, 1, 3, 1 (each through
// trunk_h167_fill with flag 0). The first result that is not 0 ends it and is
// returned; 1 for any other value.
std::uint8_t trunk_h167_preset(std::uint8_t first, std::uint8_t last, std::uint8_t value);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), for the variants and the slot that no programme record
// uses.
PROG_SET_RESULT trunk_column_set_h090(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_column_get_h090(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_value_set_h092(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_value_get_h092(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_dial_set_h093(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_dial_get_h093(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_ports_set_h095(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_ports_get_h095(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_odd_set_h141(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_odd_get_h141(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_value_set_h143(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_value_get_h143(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_pair_set_h144(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_pair_get_h144(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h090(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h090(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h091(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h091(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h092(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h092(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h093(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h093(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h095(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h095(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h141(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h141(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h142(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h142(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h143(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h143(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h144(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h144(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h145(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h145(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h211(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h211(T_TERM_REC* rec);
