#pragma once
// The per-port variants of handler slot 138: each programme line names one
// port or a range of ports, and the routine stores one or two small values
// per port into a per-port array (or reads them back for one port).
//
// Line forms (positions for a three-digit programme number):
//   one port   port at 4..6, ',' at 7, '-' at 8, first value at 9
//   range      first port at 4..6, ',' at 7, last port at 8..10, '-' at 11,
//              first value at 12
// A third address field (a slot or a class) follows the ports; programmes
// 726, 0219, 288 and 9499 name one port only.
//
// Ports over a range are taken in ascending order; a port that the key
// pattern test or the index mapping skips is left alone. Most routines stop at
// the first port whose value reads back different (2); 9529, 9442 and 9491
// go on to the end first.

#include <cstdint>

#include "engine/prog_table.h"

// The index when it is 1..256, else 65535.
std::uint16_t port_index_chk256(std::uint16_t index);

// 9524: attribute and two flags of the ports of groups 8 and 9.
PROG_SET_RESULT prog_set_h138_v02(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v02(T_TERM_REC* rec);
// 9529 and 9442: bits 0 and 2 of byte 14 of sys_h072 for groups 8 and 9.
PROG_SET_RESULT prog_set_h138_v09(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v09(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v11(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v11(T_TERM_REC* rec);
// 419: port_cfg byte 42, a mode 1..5 and the record's mask bit.
PROG_SET_RESULT prog_set_h138_v14(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v14(T_TERM_REC* rec);
// 726: a dial number of up to 16 digits per port in port_m060.
PROG_SET_RESULT prog_set_h138_v15(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v15(T_TERM_REC* rec);
// 9462 and 122: bytes 1 and 2 of port_h068.
PROG_SET_RESULT prog_set_h138_v17(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v17(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v19(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v19(T_TERM_REC* rec);
// 737: port_m051 byte 16, a value 1..5 and the record's mask bit.
PROG_SET_RESULT prog_set_h138_v22(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v22(T_TERM_REC* rec);
// 0219: empties the date and time stamps of sys_h138_f.
PROG_SET_RESULT prog_set_h138_v25(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v25(T_TERM_REC* rec);
// 9449: twelve 4-bit slots per port of groups 8 and 9, a value in one slot only.
PROG_SET_RESULT prog_set_h138_v26(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v26(T_TERM_REC* rec);
// 881, 882 and 883: port_h068_g bytes 0 and 1.
PROG_SET_RESULT prog_set_h138_v27(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v27(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v28(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v28(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v29(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v29(T_TERM_REC* rec);
// 139: port_m051 byte 0, a mode 1..3 and the record's mask bit.
PROG_SET_RESULT prog_set_h138_v30(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v30(T_TERM_REC* rec);
// 0105: marks the ports of groups 5..7 as members.
PROG_SET_RESULT prog_set_h138_v31(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v31(T_TERM_REC* rec);
// 9491 and variant 34 (no programme): port_p9491 bits 2-0 and bit 4.
PROG_SET_RESULT prog_set_h138_v33(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v33(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v34(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v34(T_TERM_REC* rec);
// 867: port_m051 byte 2, the record's mask bit.
PROG_SET_RESULT prog_set_h138_v35(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v35(T_TERM_REC* rec);
// 9290, 9291, 9292: the tables of the ports 1..256.
PROG_SET_RESULT prog_set_h138_v37(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v37(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v38(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v38(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v39(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v39(T_TERM_REC* rec);
// 9287: port_m051 byte 1; 9288: the high nibble of the class bytes.
PROG_SET_RESULT prog_set_h138_v40(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v40(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h138_v41(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v41(T_TERM_REC* rec);
// 288 and 9499: read only.
PROG_SET_RESULT prog_get_h138_v44(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h138_v45(T_TERM_REC* rec);
