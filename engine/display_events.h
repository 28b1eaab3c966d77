#pragma once
// Event rings and charge counters of the terminal display screens.
//
// Ring 1 (evq_ring, 449 entries of 8 bytes): byte 0 event code, byte 1 set
// for kind 3, byte 2 set for kind 2, u16 at 4 argument, byte 6 second
// argument. Ring 2 (41 entries of 6 bytes): byte 0 code, u16 at 2 argument,
// byte 4 second argument. Each ring keeps one entry free, so ring 1 holds at
// most 448 events and ring 2 at most 40.

#include <cstdint>

inline constexpr std::uint16_t evq_size = 449;
inline constexpr std::uint16_t evq2_size = 41;

extern std::uint16_t evq_write;
extern std::uint16_t evq_read;
extern std::uint8_t evq_mode;  // 1: events are pending whatever the ring holds
extern std::uint8_t evq2_ring[evq2_size * 6];
extern std::uint16_t evq2_write;
extern std::uint16_t evq2_read;

// Puts an event at the write index and advances it; false (nothing stored)
// when the ring is full.
bool evq_put(std::uint8_t code, std::uint8_t kind, std::uint16_t arg, std::uint8_t arg2);
bool evq_has_room();
// evq_mode is 1, or an entry between the read and the write index has byte 1 set.
bool evq_has_pending();
bool evq2_put(std::uint8_t code, std::uint16_t arg, std::uint8_t arg2);
bool evq2_has_room();

// Charge counters per port (1..640): the running count and its value at the
// last release; and the running totals of the 24 charge groups.
extern std::uint32_t port_charge_run[640];
extern std::uint32_t port_charge_last[640];
extern std::uint32_t grp_charge_total[24];

// Releases port p (1..640): its running count becomes its last value and is
// cleared; in its port_b0_103 record the usage at 4 moves to 10 and the
// release time (sys_m002 bytes 5, 4, 3, 2) goes to bytes 6..9; the last value
// is taken from the total of its group (port_b0_50 byte 3: g, or g - 15
// above 15).
void term_release_port(std::uint16_t port);
// Every port of group g, then the group's total = 0.
void term_release_group(std::uint8_t group);
// All 640 ports, then all 24 totals = 0.
void term_release_all();
