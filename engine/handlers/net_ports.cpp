/*
 * Reads and writes sixteen-bit port numbers in the system image, one value per programme line.
 * Slot 196 finds its place with port_target, slot 199 with entry_target. A SET then reads five
 * digits with read_port_value, looks for a clash with ports already stored and writes through
 * store_port; a GET shares the first step and prints with put_port. The port of a server or board
 * lies in the same six-byte record as its address, so this code and net_addresses.cpp work on
 * shared data, and the server checks in both must agree.
 */
#include "engine/handlers/net_ports.h"

#include <initializer_list>

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/net_addresses.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/sysquery.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid = 255;

// net_h195: per-port records of 8 bytes (voice port at 6), server records
// and board records of 6 bytes (port at 4), three service ports at the end.
constexpr std::size_t port_rec_size = 8;
constexpr std::size_t voice_port_at = 6;
constexpr std::size_t server_at = 5120;
constexpr std::size_t board_at = 5168;
constexpr std::size_t rec6 = 6;
constexpr std::size_t image_port_at = 5388;
constexpr std::size_t terminal_ctl_at = 5390;
constexpr std::size_t video_port_at = 5392;
constexpr std::uint16_t port_slots = 640;
constexpr std::uint8_t channels = 56;
constexpr std::uint8_t sites = 16;
// The video port is the last field of net_h195, so the size must match exactly; the assertions
// after it keep the other fixed offsets inside their images.
static_assert(image_size::net_h195 == video_port_at + 2);
static_assert(image_size::net_cfg >= 750);
static_assert(image_size::sys_h016 >= 2 && image_size::sys_p9457 == 2 && image_size::sys_p9459 == 2);
static_assert(image_size::sys_h039_b >= 10 && image_size::sys_h196 >= 36);
static_assert(image_size::sys_opt_g >= 50);
// Channel 56 ends at byte 119, just before the DHCP start address that net_addresses.cpp keeps at
// 120.
static_assert(image_size::sys_h008_b >= 8 + 2 * channels);
static_assert(image_size::sys_h083_words >= 744 && image_size::sys_h195 >= 22);

std::uint8_t pos_at(unsigned offset) { return static_cast<std::uint8_t>(offset + prog_digit_shift); }

// The five-digit value at pos: 0, or lower..65535; 0xFFFFFFFF otherwise.
std::uint32_t read_port_value(const T_TERM_REC* rec, std::uint8_t pos, std::uint32_t lower) {
    // Five digits can reach 99999, hence the 32-bit read with its own upper limit. 0 passes
    // whatever the lower limit is; with a limit of 1024, 01023 is refused and 01024 accepted.
    const std::uint32_t v = fld_get_u32(rec, pos, 5, 0, 65535);
    return v != 0 && v < lower ? 0xFFFFFFFF : v;
}

PROG_SET_RESULT store_port(std::uint8_t* at, std::uint16_t v) {
    bf_set_u16(v, at);
    return bf_get_u16(at) == v ? prog_ok : prog_differs;
}

// Unlike an empty address, a port of 0 is printed.
void put_port(T_TERM_REC* rec, const std::uint8_t* at) { fld_put_num(rec, bf_get_u16(at), 5, 10); }

bool equals_any(std::uint16_t v, std::initializer_list<std::uint16_t> ports) {
    for (std::uint16_t p : ports)
        if (p == v) return true;
    return false;
}

// Another per-port record (all 640 except storage index own; 0 for none)
// whose voice port is v.
bool voice_port_taken(std::uint16_t v, std::uint16_t own) {
    for (std::uint16_t p = 1; p <= port_slots; ++p)
        if (p != own && bf_get_u16(net_h195 + port_rec_size * (p - 1u) + voice_port_at) == v) return true;
    return false;
}

// ---- slot 196 ----

struct PortTarget {
    std::uint8_t* at = nullptr;
    std::uint8_t value_pos = 4;  // without the shift
    std::uint16_t index = 0;     // server 1..8 or storage index of a port
};

bool port_target(const T_TERM_REC* rec, std::uint8_t variant, PortTarget& t) {
    switch (variant) {
    case 1: t.at = net_h195 + terminal_ctl_at; return true;  // 9402
    case 2: t.at = net_cfg + 748; return true;               // 9404
    case 6: t.at = net_h195 + image_port_at; return true;    // 9465
    case 7: t.at = net_h195 + video_port_at; return true;    // 9460
    case 8: t.at = sys_h008_b + 4; return true;              // 9431
    case 10: t.at = sys_h083_words + 742; return true;       // no programme
    case 11: t.at = sys_h016; return true;                   // 9406
    case 12: t.at = sys_h195 + 20; return true;              // no programme
    case 13: t.at = sys_opt_g + 48; return true;             // 9484
    case 14: t.at = sys_h039_b + 8; return true;             // 9488
    case 15: t.at = sys_p9457; return true;                  // 9457
    case 16: t.at = sys_p9459; return true;                  // 9459
    case 4: {  // 9413: servers 1..8
        const std::uint8_t n = fld_get_u8(rec, pos_at(4), 1, 1, 8);
        if (n == invalid) return false;
        // The port follows the four address bytes, so for server 2 it is at 5120 + 6 + 4 = 5130.
        t.at = net_h195 + server_at + rec6 * (n - 1u) + 4;
        t.value_pos = 6;
        t.index = n;
        return true;
    }
    case 5: {  // 9421: voice port of the IP terminal on a port
        const std::uint16_t p = port_index_norm(fld_get_port_5x(rec, pos_at(4)));
        // The upper bound keeps the write inside the per-port records; index 641 would fall into
        // the server records at 5120.
        if (p == 0 || p == port_none || p > port_slots) return false;
        t.at = net_h195 + port_rec_size * (p - 1u) + voice_port_at;
        t.value_pos = 8;
        t.index = p;
        return true;
    }
    default: return false;  // 3, 9 and anything above 16
    }
}

bool port_clash(std::uint8_t variant, const PortTarget& t, std::uint16_t v) {
    // 0 means no port, and several entries may hold it at once. As v is not 0 from here on, unset
    // ports in the lists below cannot match either.
    if (v == 0) return false;
    const std::uint16_t terminal_ctl = bf_get_u16(net_h195 + terminal_ctl_at);
    const std::uint16_t hubs = bf_get_u16(sys_h016);
    const std::uint16_t site_tcp = bf_get_u16(sys_opt_g + 48);
    const std::uint16_t site_tcp_copy = bf_get_u16(sys_h196 + 34);
    const std::uint16_t further = bf_get_u16(sys_p9457);
    const std::uint16_t net44 = bf_get_u16(net_cfg + 44);
    switch (variant) {
    // Each of these four services leaves its own stored port out of its list, so keying the same
    // number again is accepted. Variant 13 leaves out both site_tcp and site_tcp_copy.
    case 1: return equals_any(v, {unit_protocol_port, net44, hubs, site_tcp_copy, site_tcp, further});
    case 11: return equals_any(v, {unit_protocol_port, terminal_ctl, net44, site_tcp_copy, site_tcp, further});
    case 13: return equals_any(v, {unit_protocol_port, terminal_ctl, net44, hubs, further});
    case 15: return equals_any(v, {unit_protocol_port, terminal_ctl, net44, hubs, site_tcp_copy, site_tcp});
    case 4: {
        // Two servers of one address must use different ports.
        const std::uint32_t own = get_addr_u32(static_cast<std::uint8_t>(t.index));
        for (std::uint8_t j = 1; j <= 8; ++j) {
            if (j == t.index || get_addr_word(j) != v) continue;
            const std::uint32_t other = get_addr_u32(j);
            // When this server has no address, own is 0 and nothing matches, so its port can be
            // entered before its address.
            if (other != 0 && other == own) return true;
        }
        return false;
    }
    // The voice ports and the video port are checked in both directions. Variant 7 passes 0
    // because the video port has no per-port record to leave out.
    case 5: return v == bf_get_u16(net_h195 + video_port_at) || voice_port_taken(v, t.index);
    case 7: return voice_port_taken(v, 0);
    default: return false;
    }
}

}  // namespace

bool service_port_clash(std::uint16_t v) {
    // No service is left out here, so a value that is already one of these ports would match
    // itself.
    return v != 0 && equals_any(v, {unit_protocol_port, bf_get_u16(net_h195 + terminal_ctl_at), bf_get_u16(sys_h016),
                                    bf_get_u16(sys_opt_g + 48), bf_get_u16(sys_p9457)});
}

namespace {

// ---- slot 199 ----

// Accepted slot numbers of an IP board (programme 9452).
struct SlotRange {
    std::uint8_t lo;
    std::uint8_t hi;
};
// Slots 1 to 3, which programme 9420 accepts on the larger model, have no place here.
constexpr SlotRange https_slots_large[] = {{11, 18}, {21, 28}, {31, 38}, {41, 48}};
constexpr SlotRange https_slots_small[] = {{11, 17}, {21, 27}, {31, 37}};

template <std::size_t N>
bool in_ranges(const SlotRange (&ranges)[N], std::uint8_t v) {
    for (const SlotRange& r : ranges)
        if (v >= r.lo && v <= r.hi) return true;
    return false;
}

struct EntryTarget {
    std::uint8_t* at = nullptr;
    // Boards count from 0, channels and sites from 1. entry_clash must compare on the same base,
    // or an entry would find itself as a duplicate.
    std::uint8_t entry = 0;  // channel 1..56, board record 0..35 or site 1..16
};

bool entry_target(const T_TERM_REC* rec, std::uint8_t variant, EntryTarget& t) {
    switch (variant) {
    case 2: {  // 9432: RTP ports of VoIP unit 1, channels 1..56
        const std::uint8_t n = fld_get_u8(rec, pos_at(4), 2, 1, channels);
        if (n == invalid) return false;
        t.at = sys_h008_b + 8 + 2 * (n - 1u);
        t.entry = n;
        return true;
    }
    case 3: {  // 9452: HTTPS port of an IP board
        const std::uint8_t slot = fld_get_u8(rec, pos_at(4), 2, 11, 48);
        if (slot == invalid) return false;
        // The ranges are tested before the lookup because ip_board_record also knows slots the
        // smaller model lacks, such as 41. Slot 11 gives record 3, whose port is at 5168 + 18 + 4
        // = 5190.
        const bool ok = is_board_b() ? in_ranges(https_slots_large, slot) : in_ranges(https_slots_small, slot);
        const std::uint8_t i = ok ? ip_board_record(slot) : invalid;
        if (i == invalid) return false;
        t.at = net_h195 + board_at + rec6 * i + 4;
        t.entry = i;
        return true;
    }
    case 4: {  // 9483: TCP ports of remote sites 1..16
        const std::uint8_t n = fld_get_u8(rec, pos_at(4), 2, 1, sites);
        if (n == invalid) return false;
        // Sixteen ports of two bytes fill bytes 16 to 47; the port of variant 13 in slot 196
        // follows at 48.
        t.at = sys_opt_g + 16 + 2 * (n - 1u);
        t.entry = n;
        return true;
    }
    default: return false;
    }
}

bool entry_clash(std::uint8_t variant, const EntryTarget& t, std::uint16_t v) {
    if (v == 0) return false;
    if (variant == 2) {
        for (std::uint8_t j = 1; j <= channels; ++j)
            if (j != t.entry && bf_get_u16(sys_h008_b + 8 + 2 * (j - 1u)) == v) return true;
    } else if (variant == 3) {
        // The search covers all 36 records, including those of slots 1 to 3, which this programme
        // cannot set.
        for (std::uint8_t k = 0; k < ip_board_records; ++k)
            if (k != t.entry && bf_get_u16(net_h195 + board_at + rec6 * k + 4) == v) return true;
    }
    // Variant 4 is not searched, so remote sites may share a port number.
    return false;
}

}  // namespace

std::uint16_t fld_get_port_57_228(const T_TERM_REC* rec, std::uint8_t pos) {
    const std::uint16_t linear = fld_get_port_any(rec, pos);
    // Any other result, 0 included, becomes port_none, which leaves callers one refusal to test.
    return linear >= 57 && linear <= 228 ? linear : port_none;
}

PROG_SET_RESULT net_port_set_h196(T_TERM_REC* rec, const T_PROG_REC& r) {
    PortTarget t;
    if (!port_target(rec, r.variant, t)) return prog_invalid;
    // Variant 11 must lie in the dynamic port range, which starts at 49152; the others need only
    // stay above the well-known ports.
    const std::uint32_t v = read_port_value(rec, pos_at(t.value_pos), r.variant == 11 ? 49152 : 1024);
    // This must come before the casts: 0xFFFFFFFF cut to sixteen bits is 65535, which is a valid
    // port.
    if (v == 0xFFFFFFFF) return prog_invalid;
    // The clash test reads stored ports, so it has to run before store_port changes one.
    if (port_clash(r.variant, t, static_cast<std::uint16_t>(v))) return prog_invalid;
    return store_port(t.at, static_cast<std::uint16_t>(v));
}

PROG_SET_RESULT net_port_get_h196(T_TERM_REC* rec, const T_PROG_REC& r) {
    PortTarget t;
    if (!port_target(rec, r.variant, t)) return prog_invalid;
    put_port(rec, t.at);
    return prog_ok;
}

PROG_SET_RESULT net_port_set_h199(T_TERM_REC* rec, const T_PROG_REC& r) {
    EntryTarget t;
    if (!entry_target(rec, r.variant, t)) return prog_invalid;
    // All three variants key a two-digit entry and a separator first, so the value is at offset 7
    // and EntryTarget needs no position of its own.
    const std::uint32_t v = read_port_value(rec, pos_at(7), 1024);
    if (v == 0xFFFFFFFF) return prog_invalid;
    if (entry_clash(r.variant, t, static_cast<std::uint16_t>(v))) return prog_invalid;
    return store_port(t.at, static_cast<std::uint16_t>(v));
}

PROG_SET_RESULT net_port_get_h199(T_TERM_REC* rec, const T_PROG_REC& r) {
    EntryTarget t;
    if (!entry_target(rec, r.variant, t)) return prog_invalid;
    put_port(rec, t.at);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h196(T_TERM_REC* rec) { return net_port_set_h196(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h196(T_TERM_REC* rec) { return net_port_get_h196(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h199(T_TERM_REC* rec) { return net_port_set_h199(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h199(T_TERM_REC* rec) { return net_port_get_h199(rec, prog_cur_rec()); }
