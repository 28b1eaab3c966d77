#pragma once
// Network port-number programmes (handler slots 196 and 199): the TCP and
// UDP ports of the main unit's IP services, the voice ports of the IP
// terminals, the RTP ports of the VoIP-unit channels, the HTTPS ports of the
// IP boards and the TCP ports of the remote sites.
//
// A port number is a 16-bit word, 0 for none, keyed as five digits. Each
// programme accepts 0 and the numbers from its lower limit (1024, or 49152
// for the hub control port) up to 65535. A port that must be unique is
// compared with the others only when it is not 0.

#include <cstdint>

#include "engine/prog_table.h"

// The port of the main-unit protocol, which no service port may take.
inline constexpr std::uint16_t unit_protocol_port = 9000;

// True when v (not 0) is the port of the main-unit protocol or the port of
// programme 9402, 9406, 9484 or 9457: the ports that the service port of
// the network-service block may not take.
bool service_port_clash(std::uint16_t v);

// Port field of the command text of the IP terminals: the linear index
// 57..228 of the port at pos; 65535 for '000', an invalid field or any
// index outside 57..228.
std::uint16_t fld_get_port_57_228(const T_TERM_REC* rec, std::uint8_t pos);

// The handlers over an explicit record (the slots' handlers pass the record
// being dispatched), for the variants that no programme record uses.
PROG_SET_RESULT net_port_set_h196(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT net_port_get_h196(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT net_port_set_h199(T_TERM_REC* rec, const T_PROG_REC& r);
PROG_SET_RESULT net_port_get_h199(T_TERM_REC* rec, const T_PROG_REC& r);

PROG_SET_RESULT prog_set_h196(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h196(T_TERM_REC* rec);
PROG_SET_RESULT prog_set_h199(T_TERM_REC* rec);
PROG_SET_RESULT prog_get_h199(T_TERM_REC* rec);
