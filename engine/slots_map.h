#pragma once
// The port map and the slot map of the engine and the per-port state table.
// Nothing in this system fills the maps, so every look-up through them
// answers 0; they are carried for the functions that read them.

#include <cstdint>

inline constexpr std::uint16_t port_map_size = 640;
inline constexpr std::uint16_t slot_map_size = 704;
inline constexpr std::uint16_t port_state_size = 1408;

extern std::uint16_t port_map[port_map_size];
extern std::uint16_t port_map_count;
extern std::uint16_t slot_map[slot_map_size];
extern std::uint16_t port_state_tbl[port_state_size];

// Copies entries first..last-1 of src into the port map (stopping at 640) and
// raises the entry count to last.
void port_map_copy(const std::uint16_t* src, std::uint16_t first, std::uint16_t last);
// Copies rows first..last of 32 entries of src into the slot map.
void slot_map_copy(const std::uint16_t* src, std::uint8_t first, std::uint8_t last);

// Port 1..640 below the entry count -> its port map entry, else 0; the _b
// form minus 4 when nonzero.
std::uint16_t port_to_slot(std::uint16_t port);
std::uint16_t port_to_slot_b(std::uint16_t port);
// Entry n of the slot map; 0 for n >= 704.
std::uint16_t slot_map_get(std::uint16_t n);
std::uint16_t slot_map_get_b(std::uint16_t n);
// Port map entry of a wireless sub-port itself, else of its base port.
std::uint16_t port_slot_code(std::uint16_t port);
// port_slot_code of the base port, minus 2 for a sub-port; 0 for port 0 or above 640.
std::uint16_t port_slot_code_b(std::uint16_t port);
// Stores v at index i of the port state table when both are below 1408.
void port_state_set(std::uint16_t i, std::uint16_t v);
// The port state of the slot code of a port = v, then the port-state hooks.
void port_state_update(std::uint16_t port, std::uint16_t v);
