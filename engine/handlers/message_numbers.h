#pragma once
// Numbers of voice messages and tones, kept as 16-bit words: slot 225 (one
// entry field, seventeen programmes by variant), slot 226 (no address field,
// 407 and 724) and slot 227 (9253: entry and kind). Each programme accepts
// its own class of numbers out of 0..300 and a few single numbers from 900
// up; 301..899 are refused everywhere.

#include <cstdint>

#include "engine/prog_table.h"

// The classes of accepted numbers, 1..8; 0 is no class.
bool message_no_ok(std::uint8_t value_class, std::uint16_t value);

// Slots 225 and 226 over an explicit record, by variant.
PROG_SET_RESULT message_no_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT message_no_get(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT message_word_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT message_word_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h225(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h225(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h226(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h226(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h227(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h227(T_TERM_REC* rec);
