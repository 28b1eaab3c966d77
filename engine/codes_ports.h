#pragma once
// Printed port (accommodation) numbers and the port index they name.
//
// A printed number is a shelf digit and a two-digit position. The index runs
// 1..640, with the high port numbers 801..928 on 449..576:
//
//   printed     large configuration   others
//   101..164    1..64                 101..156 -> 1..56
//   201..264    65..128               201..256 -> 65..120
//   301..364    129..192              301..356 -> 129..184
//   401..464    193..256              none
//   501..556    257..312              257..312
//   601..656    313..368              313..368
//   701..756    369..424              none
//   801..928    449..576              801..896 -> 449..544
//
// The large configuration is is_board_b.

#include <cstdint>

// The index of a printed number; 65535 for 0, 0 for a number with no port.
std::uint16_t port_no_to_index(std::uint16_t number);
// The same, but the outside lines 1..96 give 641..736.
std::uint16_t port_no_to_index_ext(std::uint16_t number);
// Splits the printed number of index 1..424 or 449..576 (as on the large
// configuration) into the digit scratch and returns 1; 0 for any other index.
std::uint8_t port_index_to_no_b(std::uint16_t index);
