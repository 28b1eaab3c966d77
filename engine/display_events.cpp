/*
 * Queues events for the terminal display in two fixed rings and keeps charge counters per port and
 * per group. An event is written at the write index, which then moves on modulo the ring size; it
 * is refused when that step would meet the read index. Nothing here advances the read indexes.
 * Releasing a port sets its running count aside and takes it off its group's total, and the wider
 * releases repeat this port by port before they zero the totals.
 */
#include "engine/display_events.h"

#include <cstring>

#include "image/image.h"

namespace {

constexpr std::size_t evq_rec = 8;
constexpr std::size_t evq2_rec = 6;
static_assert(image_rec::evq_ring == evq_rec && image_count::evq_ring == evq_size);
static_assert(image_rec::port_b0_103 == 12 && image_rec::port_b0_50 == 8);

constexpr std::uint16_t charge_ports = 640;

std::uint8_t* evq_entry(std::uint16_t i) { return evq_ring + evq_rec * i; }
std::uint8_t* evq2_entry(std::uint16_t i) { return evq2_ring + evq2_rec * i; }

std::uint8_t port_group(std::uint16_t port) { return port_b0_50[image_rec::port_b0_50 * (port - 1u) + 3]; }

// Index of group g's total; 24 (none) when it has none.
std::uint8_t total_index(std::uint8_t g) {
    // Group 20 lands on index 5 and group 39 on 24, which is past the last total, so callers test
    // for below 24 before using the result.
    const std::uint8_t i = g > 15 ? static_cast<std::uint8_t>(g - 15) : g;
    return i < 24 ? i : 24;
}

}  // namespace

std::uint16_t evq_write = 0;
std::uint16_t evq_read = 0;
std::uint8_t evq_mode = 0;
std::uint8_t evq2_ring[evq2_size * 6] = {};
std::uint16_t evq2_write = 0;
std::uint16_t evq2_read = 0;

// With write 448 and read 0 the next index is 0, so the ring counts as full; equal indexes can
// then only mean empty.
bool evq_has_room() { return (evq_write + 1u) % evq_size != evq_read; }

bool evq_put(std::uint8_t code, std::uint8_t kind, std::uint16_t arg, std::uint8_t arg2) {
    // The index test comes first so that evq_entry cannot point past the ring.
    if (evq_write >= evq_size || !evq_has_room()) return false;
    std::uint8_t* e = evq_entry(evq_write);
    std::memset(e, 0, 3);
    // Bytes 3 and 7 of the slot are left as they were.
    std::memset(e + 4, 0, 3);
    if (kind == 2) e[2] = 1;
    if (kind == 3) e[1] = 1;
    e[0] = code;
    wr16(e + 4, arg);
    e[6] = arg2;
    evq_write = static_cast<std::uint16_t>((evq_write + 1u) % evq_size);
    return true;
}

bool evq_has_pending() {
    if (evq_mode == 1) return true;
    // Both indexes are reduced modulo the size, so the walk meets its end and wraps from 448 to 0.
    for (std::uint16_t i = evq_read % evq_size; i != evq_write % evq_size; i = (i + 1u) % evq_size)
        if (evq_entry(i)[1] == 1) return true;
    return false;
}

bool evq2_has_room() { return (evq2_write + 1u) % evq2_size != evq2_read; }

bool evq2_put(std::uint8_t code, std::uint16_t arg, std::uint8_t arg2) {
    if (evq2_write >= evq2_size || !evq2_has_room()) return false;
    std::uint8_t* e = evq2_entry(evq2_write);
    std::memset(e, 0, evq2_rec);
    e[0] = code;
    wr16(e + 2, arg);
    e[4] = arg2;
    evq2_write = static_cast<std::uint16_t>((evq2_write + 1u) % evq2_size);
    return true;
}

std::uint32_t port_charge_run[640] = {};
std::uint32_t port_charge_last[640] = {};
std::uint32_t grp_charge_total[24] = {};

void term_release_port(std::uint16_t port) {
    if (port < 1 || port > charge_ports) return;
    const std::uint16_t i = static_cast<std::uint16_t>(port - 1u);
    port_charge_last[i] = port_charge_run[i];
    port_charge_run[i] = 0;
    std::uint8_t* rec = port_b0_103 + image_rec::port_b0_103 * i;
    wr16(rec + 10, rd16(rec + 4));
    wr16(rec + 4, 0);
    rec[6] = sys_m002[5];
    rec[7] = sys_m002[4];
    rec[8] = sys_m002[3];
    rec[9] = sys_m002[2];
    const std::uint8_t t = total_index(port_group(port));
    // Takes the saved value, because the running count is already 0 here.
    if (t < 24) grp_charge_total[t] -= port_charge_last[i];
}

void term_release_group(std::uint8_t group) {
    for (std::uint16_t p = 1; p <= charge_ports; ++p)
        if (port_group(p) == group) term_release_port(p);
    // Comes after the ports, as each release still subtracts from this total.
    const std::uint8_t t = total_index(group);
    if (t < 24) grp_charge_total[t] = 0;
}

void term_release_all() {
    for (std::uint16_t p = 1; p <= charge_ports; ++p) term_release_port(p);
    std::memset(grp_charge_total, 0, sizeof grp_charge_total);
}
