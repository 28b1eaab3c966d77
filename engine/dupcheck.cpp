#include "engine/dupcheck.h"

#include "engine/ports_ip.h"
#include "image/image.h"

static_assert(image_size::net_cfg >= 32);
// 5388 is the end of the single address at 5384, the furthest byte these tests read in net_h195.
static_assert(image_size::net_h195 >= 5388);
static_assert(image_size::sys_h008_b >= 126 + 20 * 4);
static_assert(image_size::sys_h195 >= 16);
static_assert(image_size::sys_h149 == 16 * 4);

namespace {

struct Addr {
    std::uint8_t o[4];
    bool zero() const { return (o[0] | o[1] | o[2] | o[3]) == 0; }
    // Compares in storage order, so an entry must hold o1 at its lowest byte. Only these four
    // bytes count; the rest of a wider record is ignored.
    bool at(const std::uint8_t* p) const { return p[0] == o[0] && p[1] == o[1] && p[2] == o[2] && p[3] == o[3]; }
};

// Index of the first of count entries (stride bytes apart, from p) holding
// the address, skipping entry skip; -1 when none.
int scan(const std::uint8_t* p, unsigned count, unsigned stride, const Addr& a, int skip = -1) {
    // The default skip of -1 equals no index, so every entry is compared. The stride may exceed
    // four bytes, as with the 8-byte port records.
    for (unsigned i = 0; i < count; ++i)
        if (static_cast<int>(i) != skip && a.at(p + stride * i)) return static_cast<int>(i);
    return -1;
}

// The 640 port records of 8 bytes end at 5120, below this start. The 36 board records of 6 bytes
// take 216 bytes and end at 5384, exactly where the single address begins.
constexpr std::size_t net_board_at = 5168;
constexpr std::size_t net_single_at = 5384;
constexpr std::size_t dhcp_excluded_at = 126;

}  // namespace

std::uint8_t ip_eq_a(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    return Addr{{o1, o2, o3, o4}}.at(net_cfg + 12);
}

std::uint8_t ip_eq_b(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    return Addr{{o1, o2, o3, o4}}.at(net_cfg + 20);
}

std::uint8_t ip_eq_c(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && a.at(net_cfg + 24);
}

std::uint8_t ip_eq_d(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && a.at(net_cfg + 28);
}

std::uint8_t ip_eq_e(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && a.at(net_h195 + net_single_at);
}

std::uint8_t ip_in_port_table(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && scan(net_h195, 640, 8, a) >= 0;
}

std::uint8_t ip_in_36(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && scan(net_h195 + net_board_at, 36, 6, a) >= 0;
}

std::uint8_t ip_dup_in_36(std::uint8_t i, std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    // Entry i is passed as the one to skip, so a board's own stored address is no duplicate of
    // itself; an i of 36 or more skips nothing.
    return !a.zero() && scan(net_h195 + net_board_at, 36, 6, a, i) >= 0;
}

std::uint8_t ip_in_3(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && scan(net_h195 + net_board_at, 3, 6, a) >= 0;
}

std::uint8_t ip_in_20(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && scan(sys_h008_b + dhcp_excluded_at, 20, 4, a) >= 0;
}

std::uint8_t ip_in_4(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && scan(sys_h195, 4, 4, a) >= 0;
}

std::uint8_t ip_dup_in_4(std::uint16_t p, std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    // Port index 259 gives entry 2 to skip. Outside 257..260 the result is -1 and all four entries
    // are compared.
    const int own = (p >= 257 && p <= 260) ? p - 257 : -1;
    return !a.zero() && scan(sys_h195, 4, 4, a, own) >= 0;
}

std::uint8_t ip_in_16(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    const Addr a{{o1, o2, o3, o4}};
    return !a.zero() && scan(sys_h149, 16, 4, a) >= 0;
}

std::uint8_t ip_in_30(std::uint8_t o1, std::uint8_t o2, std::uint8_t o3, std::uint8_t o4) {
    if ((o1 | o2 | o3 | o4) == 0) return 0;
    const std::uint32_t want = o1 | std::uint32_t{o2} << 8 | std::uint32_t{o3} << 16 | std::uint32_t{o4} << 24;
    for (std::uint8_t n = 1; n <= ip_entry_count; ++n) {
        std::uint32_t v = 0;
        // Entries are numbered from 1, and one counts only when ip_entry_get returns 0.
        if (ip_entry_get(n, &v) == 0 && v == want) return 1;
    }
    return 0;
}

std::uint8_t ip_check_stub(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
std::uint8_t ip_check_stub2(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
std::uint8_t ip_check_stub3(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
std::uint8_t ip_check_stub4(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
std::uint8_t ip_check_stub5(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
std::uint8_t ip_check_stub6(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t) { return 0; }
