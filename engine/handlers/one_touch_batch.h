#pragma once
// Extension one-touch keys (handler slot 228) and the batch programmes of
// slot 233.
//
// Slot 228: 728 gives key 1..36 of the telephones first..last, 9602 button
// 1..130 of the consoles 257..260, an extension one-touch function for an
// extension. The SET writes no key table: it posts a one-touch key request in
// the running task's row of term_chan (the port bitmap of the range, the
// first and last port, the key number, 37..166 for a console button, the
// extension's storage index and key_result 9), which the store's command
// driver carries out. The GET reads keyset_buttons and keyset_buttons_b:
// a key of kind 10 shows the printed number of the port in its code.
// 0013 lays port numbers onto console keys (range_prog_c).
//
// Slot 233: 0011 and 0012 are carried out by range_prog_a and range_prog_b;
// variant 0, which no programme record uses, refills the label tables with
// their defaults.

#include <cstdint>

#include "engine/prog_table.h"

inline constexpr std::uint16_t key_result_one_touch = 9;  // key_result: a one-touch request is pending
inline constexpr std::uint8_t key_kind_port = 10;           // a key whose code is a storage index

// The handlers over an explicit record. Slot 228: variant 0 is 728, 1 is
// 9602, 2 is 0013; any other answers 1. Slot 233: variant 1 is 0011, 2 is
// 0012, 0 the label reset; any other answers 0.
PROG_SET_RESULT one_touch_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT one_touch_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT batch_set(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h228(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h228(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h233(T_TERM_REC* rec);
