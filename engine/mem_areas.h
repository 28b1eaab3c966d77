#pragma once
// The memory map of the memory-address commands (programmes 0023 and 0024).
//
// An address is read, shown and stepped only inside areas 1..5 or the
// register area, and written only inside areas 2, 5 and the register area.
// Each area holds the addresses from its start up to its end - 1; an area
// whose end lies below its start holds none. The areas with addresses are
// backed by arrays beside the image: a typed address only ever selects a
// byte of those arrays.

#include <cstdint>

struct T_MEM_AREA {
    std::uint32_t start;
    std::uint32_t end;       // one past the last address
    std::uint8_t* backing;   // the bytes of the area; null when it holds none
};

// Areas 1..5 (index 0..4), then the register area (index 5).
inline constexpr std::uint8_t mem_area_count = 6;
inline constexpr std::uint8_t mem_area_regs = 5;
extern const T_MEM_AREA mem_area_table[mem_area_count];

inline constexpr std::uint32_t mem_area4_start = 0xFFF01000;
inline constexpr std::uint32_t mem_regs_start = 0xFFF02000;
inline constexpr std::uint32_t mem_regs_end = 0xFFF03000;

bool mem_addr_readable(std::uint32_t addr);
bool mem_addr_writable(std::uint32_t addr);

// The byte at a readable address; 0 anywhere else.
std::uint8_t mem_byte_get(std::uint32_t addr);
// Stores the byte at a writable address; nothing anywhere else.
void mem_byte_put(std::uint32_t addr, std::uint8_t value);
