#pragma once
// Trunk settings and port assignments (handler slots 120, 129, 134, 135, 136
// and 137): small values and flags of the outside lines 1..96 over trunk
// ranges (the range line of engine/handlers/line_ranges.h), and the port
// assigned to a trunk or to an entry of a list.
//
// An assigned port is stored as its storage index (port_index_norm), 0 for
// none; the GET handlers print it back as 'GNN'.

#include <cstdint>

#include "engine/prog_table.h"

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), for the variants that no programme record uses.
PROG_SET_RESULT trunk_pair_set_h120(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_pair_get_h120(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_assign_set_h129(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_assign_get_h129(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_flags_set_h134(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_flags_get_h134(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_field_set_h135(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_field_get_h135(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_flag_set_h137(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT trunk_flag_get_h137(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h120(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h120(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h129(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h129(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h134(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h134(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h135(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h135(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h136(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h136(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h137(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h137(T_TERM_REC* rec);
