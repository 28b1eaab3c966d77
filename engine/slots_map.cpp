/*
 * Gives range-checked access to two look-up maps and a state table, all global arrays. The copy
 * functions load the maps. The slot-code look-ups lead from a port, by way of its base port unless
 * it is a sub-port, to a port map entry, and port_state_update uses that entry as its index into
 * the state table.
 */
#include "engine/slots_map.h"

#include "engine/hooks.h"
#include "engine/ports.h"
#include "engine/term.h"

std::uint16_t port_map[port_map_size];
std::uint16_t port_map_count = 0;
std::uint16_t slot_map[slot_map_size];
std::uint16_t port_state_tbl[port_state_size];

namespace {
// A port without a terminal record counts as no sub-port, so callers fall back to its base port.
bool is_wl_sub_port(std::uint16_t port) {
    const T_TERM_REC* rec = term_rec_of(port);
    return rec != nullptr && term_type_of(rec) == 164 && rec->sub_type == 1;
}
}  // namespace

void port_map_copy(const std::uint16_t* src, std::uint16_t first, std::uint16_t last) {
    if (src == nullptr) return;
    for (std::uint16_t i = first; i < last && i < port_map_size; ++i) port_map[i] = src[i];
    // The count is never lowered here and stops at 640. port_to_slot relies on that cap: its size
    // test lets port 640 through, and only the count test keeps the index inside the array.
    if (last > port_map_count) port_map_count = last < port_map_size ? last : port_map_size;
}

void slot_map_copy(const std::uint16_t* src, std::uint8_t first, std::uint8_t last) {
    if (src == nullptr) return;
    // last is inclusive here, unlike in port_map_copy. The 704 entries make 22 rows, so last = 30
    // stops after row 21.
    for (unsigned row = first; row <= last && row < slot_map_size / 32u; ++row)
        for (unsigned j = 0; j < 32; ++j) slot_map[32 * row + j] = src[32 * row + j];
}

std::uint16_t port_to_slot(std::uint16_t port) {
    if (port == 0 || port > port_map_size || port >= port_map_count) return 0;
    return port_map[port];
}

std::uint16_t port_to_slot_b(std::uint16_t port) {
    const std::uint16_t v = port_to_slot(port);
    return v != 0 ? static_cast<std::uint16_t>(v - 4) : 0;
}

std::uint16_t slot_map_get(std::uint16_t n) { return n < slot_map_size ? slot_map[n] : 0; }
std::uint16_t slot_map_get_b(std::uint16_t n) { return slot_map_get(n); }

std::uint16_t port_slot_code(std::uint16_t port) {
    return port_to_slot(is_wl_sub_port(port) ? port : get_wl_base_port(port));
}

std::uint16_t port_slot_code_b(std::uint16_t port) {
    if (port == 0 || port > port_map_size) return 0;
    const std::uint16_t code = port_slot_code(get_wl_base_port(port));
    return is_wl_sub_port(port) ? static_cast<std::uint16_t>(code - 2) : code;
}

void port_state_set(std::uint16_t i, std::uint16_t v) {
    if (i < port_state_size && v < port_state_size) port_state_tbl[i] = v;
}

void port_state_update(std::uint16_t port, std::uint16_t v) {
    port_state_set(port_slot_code(port), v);
    hook_nop_42(port, v);
    hook_nop_d();
}
