#pragma once
// Membership tests of an IPv4 address in the address tables of the image,
// asked before an address is stored for one purpose so that it is not already
// in use for another. The address is given as four octets o1.o2.o3.o4, o1 the
// most significant; each test answers 1 when the table already holds it.

#include <cstdint>

// net_cfg bytes 12..15 / 20..23: 0.0.0.0 matches a stored 0.0.0.0.
std::uint8_t ip_eq_a(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_eq_b(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
// net_cfg bytes 24..27 / 28..31, net_h195 bytes 5384..5387: never for 0.0.0.0.
std::uint8_t ip_eq_c(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_eq_d(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_eq_e(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);

// Tables, never for 0.0.0.0: the 640 per-port records of net_h195, its 36
// board records from byte 5168 (ip_in_3: the first 3 of them), the 20
// excluded addresses from byte 126 of sys_h008_b, the 4 console addresses of
// sys_h195, the 16 site addresses of sys_h149, the 30 entries of ip_entry_tbl.
std::uint8_t ip_in_port_table(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_in_36(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_in_3(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_in_20(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_in_4(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_in_16(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_in_30(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);

// The same, ignoring board entry i (0..35) / the console entry of port index
// p (entry k belongs to port 257 + k).
std::uint8_t ip_dup_in_36(std::uint8_t i, std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_dup_in_4(std::uint16_t p, std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);

// Stand-ins for address tables this system does not have: always 0.
std::uint8_t ip_check_stub(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_check_stub2(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_check_stub3(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_check_stub4(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_check_stub5(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
std::uint8_t ip_check_stub6(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4);
