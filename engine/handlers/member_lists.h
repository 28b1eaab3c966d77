#pragma once
// Member port lists (handler slots 7 and 43): the members of groups, hunt
// lists and similar collections, each list a fixed number of 16-bit storage
// port indexes in an image array (0 for an empty place). A programme
// addresses an entry (the list) and a member place and stores the port keyed
// as the value; most lists keep a port from appearing twice. Slot 43 also
// holds the entry's own port and number (740), a table of two-bit fields
// (714) and lists of five-digit numbers (9436).
//
// The record's variant chooses the list; the cores run over an explicit
// record and the slots' handlers pass the record being dispatched.

#include <cstdint>

#include "engine/prog_table.h"

PROG_SET_RESULT member_set_h007(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT member_get_h007(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT member_set_h043(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT member_get_h043(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h007(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h007(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h043(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h043(T_TERM_REC* rec);
