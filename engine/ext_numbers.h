#pragma once
// The holders of extension and feature numbers: ext_h044 (features 0..999),
// bytes 0-1 of each port's port_ext_no record, sys_h044 entries 100..195
// (virtual extensions 1..96), and the unsaved copy in port_ext_no_b. A number
// is two bytes of four nibbles, high nibble first.

#include <cstdint>

// Removes the number b0, b1 from every holder that mode names, so that no
// other holder keeps it once it is assigned: mode 1 or 3 the features (index
// key 737 + entry), mode 2 or 3 the ports (key port + 1) and the virtual
// extensions (key 641 + entry - 100); each cleared entry's number index is
// updated. port_ext_no bytes 2-3 and port_ext_no_b stay. The digit count
// plays no part.
void keyfunc_purge(std::uint8_t b0, std::uint8_t b1, std::uint8_t digits, std::uint8_t mode);

// num1_*: byte 0 of the entry equals code with its low nibble cleared (the
// one-digit number in code's high nibble). num2_*: byte 0 equals code and
// byte 1 is 0. Ports 0..639; virtual extensions i 0..95 (entry 100 + i).
// False outside the tables.
bool num1_eq_port(std::uint16_t i, std::uint8_t code);
bool num2_eq_port(std::uint16_t i, std::uint8_t code);
bool num1_eq_portb(std::uint16_t i, std::uint8_t code);
bool num2_eq_portb(std::uint16_t i, std::uint8_t code);
bool num1_eq_h044(std::uint8_t i, std::uint8_t code);
bool num2_eq_h044(std::uint8_t i, std::uint8_t code);
