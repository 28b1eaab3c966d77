/*
 * Answers small questions about the system data image by turning a port, group or entry number
 * into a record offset and reading the bytes there. port_kind_bits, port_kind_bits2 and
 * port_rec_word read the record of the base port, while get_port_byte and port_ext_no_get use the
 * given port itself. A dialled number passes from ext_no_to_port through ext_no_search to a linear
 * scan of the extension numbers. Two functions write: tel_block_flag changes phone-book rows and
 * mark_member sets entries of member_flags.
 */
#include "engine/sysquery.h"

#include "engine/ports.h"
#include "engine/ports_conv.h"
#include "image/image.h"

static_assert(image_size::port_m062 == 20u * port_rec_count, "port_m062 holds 640 records of 20 bytes");
static_assert(image_count::port_ext_no == port_rec_count);
// Room for the eight six-byte server entries; the last word read, for n = 8, lies at 5120 + 42 + 4
// = 5166.
static_assert(image_size::net_h195 >= 5120 + 8 * 6);
static_assert(image_size::grp_words == 128 * 16 * 2);
static_assert(image_size::ext_flag_801 == 200u * 4096u);

std::uint8_t member_flags[3][64];

namespace {

constexpr std::uint8_t none8 = 255;
constexpr std::uint16_t none16 = 65535;
constexpr std::size_t port_m062_rec = 20;
constexpr std::size_t net_server_at = 5120;
constexpr std::size_t net_server_rec = 6;

// Null means the base port is 0 or beyond the records; each caller must test for it and answer its
// own out-of-range value.
const std::uint8_t* base_port_cfg(std::uint16_t port) {
    const std::uint16_t base = get_wl_base_port(port);
    if (base == 0 || base > port_rec_count) return nullptr;
    return port_cfg + image_rec::port_cfg * (base - 1u);
}

bool option_final() { return (sys_opt_g[1] & 1) != 0; }

// The first port whose extension number is v; 0 when none.
std::uint16_t find_ext_no(std::uint16_t v) {
    const std::uint8_t hi = static_cast<std::uint8_t>(v >> 8);
    const std::uint8_t lo = static_cast<std::uint8_t>(v);
    // Ports are scanned upwards, so when two share a number the lowest port wins.
    for (std::uint16_t i = 0; i < port_rec_count; ++i) {
        const std::uint8_t* e = port_ext_no + image_rec::port_ext_no * i;
        if (e[0] == hi && e[1] == lo) return static_cast<std::uint16_t>(i + 1);
    }
    return 0;
}

}  // namespace

std::uint8_t port_kind_bits(std::uint16_t port) {
    const std::uint8_t* r = base_port_cfg(port);
    return r != nullptr ? static_cast<std::uint8_t>(r[32] & 3) : none8;
}

std::uint8_t port_kind_bits2(std::uint16_t port) {
    const std::uint8_t* r = base_port_cfg(port);
    return r != nullptr ? static_cast<std::uint8_t>((r[32] >> 2) & 3) : none8;
}

std::uint16_t port_rec_word(std::uint16_t port) {
    const std::uint8_t* r = base_port_cfg(port);
    return r != nullptr ? rd16(r + 30) : none16;
}

std::uint8_t get_port_byte(std::uint16_t port) {
    if (port == 0 || port > port_rec_count) return none8;
    return (port_m062[port_m062_rec * (port - 1u) + 15] & 0x04) ? 1 : 0;
}

std::uint16_t port_ext_no_get(std::uint16_t port) {
    if (port == 0 || port > port_rec_count) return none16;
    const std::uint8_t* e = port_ext_no + image_rec::port_ext_no * (port - 1u);
    return static_cast<std::uint16_t>(e[0] << 8 | e[1]);
}

// A zero nibble means a digit not dialled yet, and digits beyond the class length must be zero.
// For k = 2, 0x1200 with the option clear gives 65535 at once, since the third digit is missing.
// 0x1230 is complete and gives its port or 0, and 0x1234 gives 0 as too long.
std::uint16_t ext_no_search(std::uint8_t k, std::uint16_t v) {
    const std::uint8_t d2 = (v >> 8) & 15, d3 = (v >> 4) & 15, d4 = v & 15;
    switch (k) {
    case 0:
        if (d2 != 0 || d3 != 0 || d4 != 0) return 0;
        return find_ext_no(v);
    case 1: {
        if (d2 == 0 && d3 == 0 && d4 == 0 && !option_final()) return none16;
        if (d3 != 0 || d4 != 0) return 0;
        const std::uint16_t p = find_ext_no(v);
        // With the option set, a short number may match a port straight away; without a match it
        // still asks for more digits, while a complete number answers 0.
        return p != 0 ? p : (d2 != 0 ? 0 : none16);
    }
    case 2: {
        if (d3 == 0 && d4 == 0 && !option_final()) return none16;
        if (d4 != 0) return 0;
        const std::uint16_t p = find_ext_no(v);
        return p != 0 ? p : (d3 != 0 ? 0 : none16);
    }
    case 3: {
        if (d4 == 0 && !option_final()) return none16;
        const std::uint16_t p = find_ext_no(v);
        return p != 0 ? p : (d4 != 0 ? 0 : none16);
    }
    default:
        return 0;
    }
}

std::uint16_t ext_no_to_port(std::uint8_t d1, std::uint8_t d2, std::uint8_t d3, std::uint8_t d4) {
    // Digits 1, 2, 3, 0 pack to 0x1230, the same layout as the stored numbers, so the scan can
    // compare whole bytes.
    const std::uint16_t v = static_cast<std::uint16_t>((d1 & 15) << 12 | (d2 & 15) << 8 | (d3 & 15) << 4 | (d4 & 15));
    return ext_no_search(dial_digit_class(d1), v);
}

std::uint8_t port_unit_group(std::uint16_t port) {
    if (port >= 257 && port <= 312) return 1;
    if (port >= 313 && port <= 368) return 2;
    if (port >= 369 && port <= 424) return 3;
    return 0;
}

std::uint8_t port_unit_pos(std::uint16_t port) {
    // Each group spans 56 ports, and the offset makes its first port position 8 and its last 63:
    // 257 - 249 = 8, 312 - 249 = 63.
    if (port >= 257 && port <= 312) return static_cast<std::uint8_t>(port - 249);
    if (port >= 313 && port <= 368) return static_cast<std::uint8_t>(port - 305);
    if (port >= 369 && port <= 424) return static_cast<std::uint8_t>(port - 361);
    return none8;
}

bool mark_member(std::uint16_t port) {
    const std::uint8_t group = port_unit_group(port);
    // This test must come first: outside the groups, group - 1 and the position 255 would both
    // index past member_flags.
    if (group == 0) return true;
    member_flags[group - 1][port_unit_pos(port)] = 1;
    return false;
}

std::uint8_t nibble_adjust(const std::uint8_t* msg, std::uint8_t, std::uint16_t, std::uint8_t flag) {
    if (msg == nullptr) return 0;
    const std::uint8_t lo = msg[3] & 15;
    if (lo != 0 && flag == 1) return 1;
    // With byte 3 = 0x41 and flag 0, the low nibble 1 is ORed with 4 >> 1 = 2, giving 3; with flag
    // 1 the answer is 1.
    return static_cast<std::uint8_t>(lo | ((msg[3] >> 4) >> 1));
}

bool tel_block_is_empty(std::uint8_t block) {
    // A block that does not exist answers false, so false does not prove that a used row was
    // found.
    if (block >= 100) return false;
    for (unsigned r = 100u * block; r < 100u * block + 100u; ++r)
        if (!pbook_rec_unused(0, pbook_rows + image_rec::pbook_rows * r)) return false;
    return true;
}

void tel_block_flag(std::uint8_t block, std::uint8_t value) {
    if (block >= 100) return;
    for (unsigned r = 100u * block; r < 100u * block + 100u; ++r)
        pbook_rows[image_rec::pbook_rows * r + pbook_kind_at] = value;
}

std::uint16_t get_trunk_word(std::uint16_t group, std::uint8_t i) {
    // Group numbers start just above grp_no_base, so grp_no_base + 1 is row 0 and grp_no_base +
    // 128 the last row.
    if (group <= grp_no_base || group > grp_no_base + 128u || i < 1 || i > 16) return 0;
    return rd16(grp_words + image_rec::grp_words * (group - grp_no_base - 1u) + 2u * (i - 1u));
}

std::uint16_t get_addr_word(std::uint8_t n) {
    if (n < 1 || n > 8) return none16;
    return rd16(net_h195 + net_server_at + net_server_rec * (n - 1u) + 4);
}

std::uint32_t get_addr_u32(std::uint8_t n) {
    if (n < 1 || n > 8) return 0;
    const std::uint8_t* a = net_h195 + net_server_at + net_server_rec * (n - 1u);
    return std::uint32_t{a[0]} << 24 | std::uint32_t{a[1]} << 16 | std::uint32_t{a[2]} << 8 | a[3];
}

bool get_tmp_value(std::uint16_t n) {
    if (n < 801 || n > 1000) return false;
    return ext_flag_801[image_rec::ext_flag_801 * (n - 801u)] != 0;
}

std::uint8_t get_line_kind_b(std::uint16_t n) {
    // The bound is tested on the final offset, so n = 0 is valid and reads byte 95. A byte of 0x23
    // has low nibble 3 and answers 131.
    if (95u + n >= image_size::sys_h192) return 0;
    const std::uint8_t k = sys_h192[95u + n] & 15;
    return (k >= 1 && k <= 6) ? static_cast<std::uint8_t>(k + 128) : 0;
}

std::uint8_t get_sys_byte_a() { return sys_opt_f[74]; }
