#pragma once
// Capacity counts: how many more lines, extensions or units of a kind the
// main unit can take. The counts scan the slot pairs (2j, 2j + 1) by the
// unit type codes in the slots (slot_kind_get, 255 empty) and the terminals
// by their kind, compare with the capacities of the model and write
// nothing.

#include <array>
#include <cstdint>

// ---- slot-pair kinds 31..63: the type codes of the first and second slot ----
struct T_CAP_PAIR {
    std::uint8_t first;
    std::uint8_t second;
};
inline constexpr std::uint8_t cap_kind_first = 31;
inline constexpr std::uint8_t cap_kind_last = 63;
extern const std::array<T_CAP_PAIR, cap_kind_last - cap_kind_first + 1> cap_pair_table;

// ---- terminal kinds: (type byte, kind), ended by type byte 0 ----
struct T_CAP_KIND {
    std::uint8_t type;
    std::uint8_t kind;
};
extern const std::array<T_CAP_KIND, 37> cap_kind_table;

// Terminals counted at most (the terminal records).
inline constexpr std::uint16_t cap_terminal_max = 648;

// code equals the first (half 0) or second (half 1) type code of kind k.
bool cap_pair_match(std::uint8_t code, std::uint8_t k, std::uint8_t half);
// Pairs holding kind k, limited by the model.
std::uint16_t cap_units(std::uint8_t k);
// The same; a matching pair whose first slot holds type 35 skips the next
// pair. Its own limits.
std::uint16_t cap_units_b(std::uint8_t k);
// True for the kinds 53, 56 and 59.
bool cap_is_kind_ip(std::uint8_t k);
// Terminals of kind k (terminal kinds 10..17, 21..27), limited by the model.
std::uint16_t cap_terminals(std::uint8_t k);
// Ports first..last of port class 1.
std::uint16_t cap_count_ports(std::uint16_t first, std::uint16_t last);
// Lines of the line units less the terminals of kinds 10..17; 0 at least.
std::uint16_t cap_free_lines();
// Extension ports from 257 less the terminals of kinds 21..27; 0 at least.
std::uint16_t cap_free_ext();
// Empty pairs, the last pair of each 16-slot shelf left out.
std::uint16_t cap_empty_pairs();
// Empty last pairs of the model's shelves.
std::uint16_t cap_empty_shelf_ends();
std::uint16_t cap_free_slots();
