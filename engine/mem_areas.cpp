/*
 * Serves reads and writes of 32-bit addresses from byte arrays, with mem_area_table deciding which
 * array an address falls in. A read searches the areas in table order, while a write must first
 * pass a narrower test. An address outside the areas reads as 0 and a write to it is dropped.
 */
#include "engine/mem_areas.h"

#include "image/image.h"

// Accesses are checked against the area's end only, so the array must be as long as the register
// range.
static_assert(image_size::mem_regs == mem_regs_end - mem_regs_start);

// clang-format off
const T_MEM_AREA mem_area_table[mem_area_count] = {
    {1, 0, nullptr},                                              // area 1: none
    {1, 0, nullptr},                                              // area 2: none
    {1, 0, nullptr},                                              // area 3: none
    {mem_area4_start, mem_area4_start + image_size::mem_area4, mem_area4},  // area 4
    {1, 0, nullptr},                                              // area 5: none
    {mem_regs_start, mem_regs_end, mem_regs},                     // the device registers
};
// clang-format on

namespace {

bool in_area(std::uint8_t index, std::uint32_t addr) {
    const T_MEM_AREA& a = mem_area_table[index];
    return a.backing != nullptr && addr >= a.start && addr < a.end;
}

// The area of a readable address, or mem_area_count.
std::uint8_t area_of(std::uint32_t addr) {
    for (std::uint8_t i = 0; i < mem_area_count; ++i)
        if (in_area(i, addr)) return i;
    return mem_area_count;
}

}  // namespace

bool mem_addr_readable(std::uint32_t addr) { return area_of(addr) != mem_area_count; }

// Index 3 is left out, so 0xFFF01000 can be read but not written.
bool mem_addr_writable(std::uint32_t addr) { return in_area(1, addr) || in_area(4, addr) || in_area(mem_area_regs, addr); }

std::uint8_t mem_byte_get(std::uint32_t addr) {
    const std::uint8_t i = area_of(addr);
    if (i == mem_area_count) return 0;
    return mem_area_table[i].backing[addr - mem_area_table[i].start];
}

void mem_byte_put(std::uint32_t addr, std::uint8_t value) {
    if (!mem_addr_writable(addr)) return;
    const T_MEM_AREA& a = mem_area_table[area_of(addr)];
    a.backing[addr - a.start] = value;
}
