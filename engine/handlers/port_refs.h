#pragma once
// Port references and number entries (handler slots 71, 73, 78 and 161):
// per port or per numbered entry, a reference to another port or a dialled
// number rather than an option field.
//   slot 71  programme 351: 300 numbers, each with a port and a flag
//   slot 73  programme 0205: clears the address record of extension ports
//   slot 78  programmes 707, 9158, 9143: a port or a number per port of a range
//   slot 161 programme 711: the port paired with a port

#include <cstddef>
#include <cstdint>

#include "engine/prog_table.h"

// Programme 351: entries 1..300; the port word 990 stands for no port.
inline constexpr std::uint16_t num_entry_count = 300;
inline constexpr std::uint16_t num_entry_no_port = 990;
// The 4 packed number bytes of entry e (1..300) in sys_h023 and its record
// of port word and flag byte in sys_p351.
std::uint8_t* num_entry_number(std::uint16_t e);
std::uint8_t* num_entry_rec(std::uint16_t e);

// Programme 0205: the mark it leaves in channel 0 of term_chan.
inline constexpr std::size_t chan_p0205_index = 70;  // u16: storage index of a single port
inline constexpr std::uint16_t key_result_p0205_single = 5;
inline constexpr std::uint16_t key_result_p0205_range = 8;

// Slot 78: the word of each variant (707, 9158, 9143) for storage index p;
// null for another variant or an index outside 1..640.
std::uint8_t* port_dest_word(std::uint8_t variant, std::uint16_t p);
// The handlers over an explicit record (the slot's handlers pass the record
// being dispatched).
PROG_SET_RESULT port_dest_set(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT port_dest_get(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h071(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h071(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h073(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h073(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h078(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h078(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h161(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h161(T_TERM_REC* rec);
