/*
 * Reads and writes IPv4 addresses in the system image from a typed programme line, and also
 * handles VoIP channel uses, a read-only row table and the DHCP server's settings. For slot 195,
 * addr_target finds the stored bytes, read_addr parses the digits, addr_refused looks for
 * duplicates, and store_addr writes and reads back; a GET shares addr_target and appends with
 * put_addr. Terminals, channels and hubs branch off before that path because their fields differ.
 * Slot 198 follows the same pattern with dhcp_addr but without a duplicate search. An address is
 * checked before it is written, so a refused one leaves the image as it was.
 */
#include "engine/handlers/net_addresses.h"

#include <initializer_list>

#include "engine/bitfield.h"
#include "engine/dupcheck.h"
#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/ports_ip.h"
#include "engine/sysquery.h"
#include "image/image.h"

// clang-format off
const std::uint8_t ip_board_slots[3][ip_board_places] = {
    {11, 12, 13},
    {11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26},
    {1, 2, 3,
     11, 12, 13, 14, 15, 16, 17, 18,
     21, 22, 23, 24, 25, 26, 27, 28,
     31, 32, 33, 34, 35, 36, 37, 38,
     41, 42, 43, 44, 45, 46, 47, 48},
};
// clang-format on

namespace {

// Refusal value of the one-byte field readers and of ip_board_record. The fields read with it are
// one or two digits wide, so a real entry cannot reach 255.
constexpr std::uint8_t invalid = 255;

// Layout of net_h195: 640 per-port records of 8 bytes, 8 server records and
// 36 board records of 6 bytes, the image server's address.
constexpr std::size_t port_rec_size = 8;
constexpr std::size_t server_at = 5120;
// Four address bytes come first; net_ports.cpp keeps the server's port in the two bytes after
// them. Board records are built the same way.
constexpr std::size_t server_rec_size = 6;
constexpr std::size_t board_at = 5168;
constexpr std::size_t board_rec_size = 6;
constexpr std::size_t image_server_at = 5384;
// These tie the fixed offsets to the image sizes, so a changed layout stops the build. For
// example, 36 board records of 6 bytes from 5168 end at 5384, exactly where the image server's
// address starts.
static_assert(image_size::net_h195 == 5394);
static_assert(board_at + board_rec_size * ip_board_records == image_server_at);
static_assert(image_size::net_cfg >= 748);
static_assert(image_size::sys_h195 == 22 && image_size::sys_h149 == 64);
static_assert(image_size::sys_h110 > 640);
static_assert(image_size::sys_h008_b >= 210);
static_assert(image_size::sys_h083_words >= 742);
static_assert(image_size::sys_opt_g > 5);
static_assert(image_size::h197_rows == 4 * 5);

constexpr std::uint16_t port_slots = 640;

std::uint8_t pos_at(unsigned offset) { return static_cast<std::uint8_t>(offset + prog_digit_shift); }

// ---- address values ----

struct Octets {
    std::uint8_t o[4] = {};
    bool zero() const { return (o[0] | o[1] | o[2] | o[3]) == 0; }
    // As stored: first octet in the low byte.
    std::uint32_t word() const {
        return o[0] | std::uint32_t{o[1]} << 8 | std::uint32_t{o[2]} << 16 | std::uint32_t{o[3]} << 24;
    }
};

// Octet ranges, first..fourth.
struct OctetRange {
    std::uint16_t lo[4];
    std::uint16_t hi[4];
};
constexpr OctetRange host_range{{0, 0, 0, 1}, {223, 255, 255, 254}};
constexpr OctetRange mask_range{{128, 0, 0, 0}, {255, 255, 255, 254}};
constexpr OctetRange excluded_range{{0, 0, 0, 1}, {223, 255, 255, 255}};
constexpr OctetRange dhcp_start_range{{0, 0, 0, 0}, {223, 255, 255, 254}};

// Four octets of three digits each from pos, each within its range.
bool read_octets(const T_TERM_REC* rec, std::uint8_t pos, const OctetRange& range, Octets& out) {
    for (unsigned k = 0; k < 4; ++k) {
        const std::uint16_t v = fld_get_u16(rec, static_cast<std::uint8_t>(pos + 3 * k), 3, range.lo[k], range.hi[k]);
        // 0xFFFF is the reader's refusal. Octets read before it stay in out, so callers must not
        // use out after false.
        if (v == 0xFFFF) return false;
        out.o[k] = static_cast<std::uint8_t>(v);
    }
    return true;
}

// The address value at pos: twelve digits, or the lone '0' (0.0.0.0) where
// the programme lets the address be cleared.
bool read_addr(const T_TERM_REC* rec, std::uint8_t pos, const OctetRange& range, bool clear_ok, Octets& out) {
    // The digit count tells the two forms apart, and any count other than one or twelve is
    // refused. With host_range twelve zeros fail, because the last octet must be at least 1, so
    // the lone '0' is the way to clear.
    const std::uint8_t n = count_digits(rec->prog_line + pos, 12);
    if (n == 1 && rec->prog_line[pos] == '0') {
        out = Octets{};
        return clear_ok;
    }
    return n == 12 && read_octets(rec, pos, range, out);
}

PROG_SET_RESULT store_addr(std::uint8_t* at, const Octets& a) {
    bf_set_u32(a.word(), at);
    // Reading back turns a write that did not take into prog_differs.
    return bf_get_u32(at) == a.word() ? prog_ok : prog_differs;
}

// Twelve digits, byte 0 first; nothing for 0.0.0.0 unless shown anyway.
void put_addr(T_TERM_REC* rec, const std::uint8_t* at, bool show_empty) {
    // Callers still return prog_ok after this, so an empty answer means no address rather than an
    // error.
    if (!show_empty && bf_get_u32(at) == 0) return;
    for (unsigned k = 0; k < 4; ++k) fld_put_num(rec, at[k], 3, 10);
}

using IpCheck = std::uint8_t (*)(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t);
bool hit(IpCheck check, const Octets& a) { return check(a.o[0], a.o[1], a.o[2], a.o[3]) != 0; }
bool any_hit(std::initializer_list<IpCheck> checks, const Octets& a) {
    for (IpCheck c : checks)
        if (hit(c, a)) return true;
    return false;
}

// ---- address fields ----

// Accepted slot numbers of an IP board (programme 9420).
struct SlotRange {
    std::uint8_t lo;
    std::uint8_t hi;
};
// The gaps matter: 4 to 10, 19 and 20, for instance, lie within the field's 1..48 but name no
// board.
constexpr SlotRange board_slots_large[] = {{1, 3}, {11, 18}, {21, 28}, {31, 38}, {41, 48}};
constexpr SlotRange board_slots_small[] = {{1, 2}, {11, 17}, {21, 27}, {31, 37}};

template <std::size_t N>
bool in_ranges(const SlotRange (&ranges)[N], std::uint8_t v) {
    for (const SlotRange& r : ranges)
        if (v >= r.lo && v <= r.hi) return true;
    return false;
}

// Where an address of slot 195 lives and how it is keyed.
struct AddrTarget {
    // Points straight into the image, so storing through it changes the image itself. It stays
    // null when addr_target returns false.
    std::uint8_t* at = nullptr;
    // The default suits variants whose value comes first. A one-digit entry and its separator move
    // the value to 6, a two-digit entry to 7 and a three-digit port to 8.
    std::uint8_t value_pos = 4;  // without the shift
    const OctetRange* range = &host_range;
    bool clear_ok = true;
    bool show_empty = false;  // GET shows 0.0.0.0 as twelve zeros
    std::uint16_t index = 0;  // address number, entry, board record or port index
};

// Reads the address field of a variant with one stored address; false when
// the field is invalid or the variant has no such address.
bool addr_target(const T_TERM_REC* rec, std::uint8_t variant, AddrTarget& t) {
    switch (variant) {
    case 1: {  // 9400: the main unit's addresses 0..4
        const std::uint8_t n = fld_get_u8(rec, pos_at(4), 1, 0, 4);
        if (n == invalid) return false;
        t.at = net_cfg + 12 + 4 * n;
        t.value_pos = 6;
        t.range = n == 1 ? &mask_range : &host_range;
        // Entries 0 to 2 can be overwritten but not cleared, and a GET shows them even when zero.
        // Entries 3 and 4 can be cleared and then give an empty answer.
        t.clear_ok = n >= 3;
        t.show_empty = n <= 2;
        t.index = n;
        return true;
    }
    case 3: t.at = net_cfg + 744; return true;                           // 9405
    case 8: t.at = net_h195 + image_server_at; return true;              // 9464
    case 10: t.at = sys_h083_words + 738; return true;                   // no programme
    case 13: t.at = sys_h195 + 16; return true;                          // no programme
    case 5: {  // 9412: servers 1..8
        const std::uint8_t n = fld_get_u8(rec, pos_at(4), 1, 1, 8);
        if (n == invalid) return false;
        // Servers count from 1 and records from 0, so server 3 is at 5120 + 12 = 5132.
        t.at = net_h195 + server_at + server_rec_size * (n - 1u);
        t.value_pos = 6;
        t.index = n;
        return true;
    }
    case 7: {  // 9420: IP boards by slot number
        const std::uint8_t slot = fld_get_u8(rec, pos_at(4), 2, 1, 48);
        if (slot == invalid) return false;
        // The model's ranges are tested first because ip_board_record looks in row 2 whatever the
        // model. Slot 41 is in that row but must be refused when is_board_b() is false.
        const bool ok = is_board_b() ? in_ranges(board_slots_large, slot) : in_ranges(board_slots_small, slot);
        const std::uint8_t i = ok ? ip_board_record(slot) : invalid;
        if (i == invalid) return false;
        t.at = net_h195 + board_at + board_rec_size * i;
        t.value_pos = 7;
        t.index = i;
        return true;
    }
    case 11: {  // 9600: operator consoles 501..504
        const std::uint16_t p = port_index_norm(fld_get_port_5xx(rec, pos_at(4)));
        // The four console addresses take bytes 0 to 15. A higher port would run into the address
        // of variant 13 at byte 16.
        if (p < 257 || p > 260) return false;
        t.at = sys_h195 + 4 * (p - 257u);
        t.value_pos = 8;
        t.index = p;
        return true;
    }
    case 14: {  // 9482: remote sites 1..16
        const std::uint8_t n = fld_get_u8(rec, pos_at(4), 2, 1, 16);
        if (n == invalid) return false;
        t.at = sys_h149 + 4 * (n - 1u);
        t.value_pos = 7;
        t.index = n;
        return true;
    }
    default: return false;
    }
}

// 1 when the new address is refused. A cleared address (0.0.0.0) clashes
// with nothing: an empty entry beside another empty one is no duplicate.
bool addr_refused(std::uint8_t variant, const AddrTarget& t, const Octets& a) {
    // The stored site counts from 0 and t.index from 1: with 2 stored, site 3 is refused. This
    // stands before the test for zero, so the own site's entry cannot be cleared here either.
    if (variant == 14 && t.index - 1u == bf_get_hi4(sys_opt_g + 5)) return true;  // the own site
    if (a.zero()) return false;
    switch (variant) {
    case 1:
        if (t.index == 0)
            return any_hit({ip_eq_b, ip_eq_c, ip_eq_d, ip_in_port_table, ip_in_36, ip_in_4, ip_in_30, ip_in_16}, a);
        if (t.index == 1) return false;
        return any_hit({ip_eq_a, ip_in_port_table, ip_in_3, ip_in_4, ip_in_30, ip_in_16}, a);
    case 5: {
        // Two servers may share an address only when their ports differ.
        const std::uint16_t port = get_addr_word(static_cast<std::uint8_t>(t.index));
        // Without a port there is nothing to tell apart yet, so the address may be entered first.
        // The pair is tested again from the other side when the port is keyed in net_ports.cpp.
        if (port == 0) return false;
        for (std::uint8_t j = 1; j <= 8; ++j) {
            if (j == t.index) continue;
            const std::uint8_t* other = net_h195 + server_at + server_rec_size * (j - 1u);
            if (bf_get_u32(other) == a.word() && get_addr_word(j) == port) return true;
        }
        return false;
    }
    case 7:
        if (hit(ip_eq_a, a)) return true;
        // Records 0 to 2 are those of slots 1 to 3; the other boards skip these three comparisons.
        if (t.index <= 2 && any_hit({ip_eq_b, ip_eq_c, ip_eq_d}, a)) return true;
        return any_hit({ip_in_port_table}, a) ||
               ip_dup_in_36(static_cast<std::uint8_t>(t.index), a.o[0], a.o[1], a.o[2], a.o[3]) ||
               any_hit({ip_in_4, ip_in_30, ip_in_16}, a);
    case 11:
        return any_hit({ip_eq_a, ip_eq_b, ip_eq_c, ip_eq_d, ip_in_36, ip_in_30}, a) ||
               ip_dup_in_4(t.index, a.o[0], a.o[1], a.o[2], a.o[3]) || hit(ip_in_16, a);
    case 14:
        // Keying the address the site already holds must not count as a duplicate. ip_in_16 takes
        // no index to leave out, so the unchanged value is recognised by comparing it with the
        // stored one.
        if (bf_get_u32(t.at) != a.word() && hit(ip_in_16, a)) return true;
        return any_hit({ip_eq_a, ip_eq_b, ip_eq_c, ip_eq_d, ip_in_port_table, ip_in_30, ip_in_36, ip_in_4}, a);
    // Variants 3, 8, 10 and 13 are stored without a duplicate search.
    default: return false;
    }
}

// ---- 9401: the IP terminal on a port (only cleared here) ----

std::uint16_t terminal_port(const T_TERM_REC* rec) {
    const std::uint16_t p = port_index_map(fld_get_port_f(rec, pos_at(4)));
    return p == 0 || p == port_none ? 0 : p;
}

// Storage indexes start at 1, so callers must rule out 0 first or the subtraction wraps. Record
// 640 starts at 5112 and ends just before the server records at 5120.
std::uint8_t* port_addr(std::uint16_t storage) { return net_h195 + port_rec_size * (storage - 1u); }

PROG_SET_RESULT terminal_set(T_TERM_REC* rec) {
    const std::uint16_t p = terminal_port(rec);
    if (p == 0 || prog_line_char(rec, pos_at(8)) != '0') return prog_invalid;
    // Only the four address bytes are cleared; the voice port at offset 6 of the record keeps its
    // value. The result is held so that the hooks run even when the read-back differs.
    const PROG_SET_RESULT result = store_addr(port_addr(p), Octets{});
    // The unit is told of the cleared terminal; on the PC these hooks do nothing.
    (void)hook_false_07(p);
    (void)hook_false_08(p);
    (void)hook_false_09(p);
    return result;
}

// ---- 9419: use of each VoIP-unit channel ----

struct ChannelRange {
    std::uint16_t first = 0;  // storage indexes
    std::uint16_t last = 0;
    std::uint16_t first_linear = 0;
    std::uint16_t last_linear = 0;
    std::uint8_t value_pos = 0;
};

bool storage_ok(std::uint16_t p) { return p != 0 && p != port_none; }
bool linear_ok(std::uint16_t p) { return p >= 257 && p <= 616; }

// The single form ('501,-') or the range form ('501,510-').
bool channel_range(const T_TERM_REC* rec, ChannelRange& c) {
    // Offset 8 decides the form. In '501,-2' it holds '-' and the value is at 9; in '501,510-2' it
    // holds the second port's first digit and the value is at 12. The single form reads both ends
    // from the same digits, so first equals last.
    const bool single = prog_line_char(rec, pos_at(8)) == '-';
    const std::uint8_t last_pos = single ? pos_at(4) : pos_at(8);
    c.first = port_index_map(fld_get_port_5x(rec, pos_at(4)));
    c.last = port_index_map(fld_get_port_5x(rec, last_pos));
    c.first_linear = fld_get_port_257_616(rec, pos_at(4));
    c.last_linear = fld_get_port_257_616(rec, last_pos);
    c.value_pos = single ? pos_at(9) : pos_at(12);
    return storage_ok(c.first) && storage_ok(c.last) && c.last >= c.first && linear_ok(c.first_linear) &&
           linear_ok(c.last_linear);
}

PROG_SET_RESULT channel_set(T_TERM_REC* rec) {
    ChannelRange c;
    if (!channel_range(rec, c)) return prog_invalid;
    const std::uint8_t v = fld_get_u8(rec, c.value_pos, 1, 0, 4);
    if (v == invalid) return prog_invalid;
    for (std::uint16_t i = c.first_linear; i <= c.last_linear; ++i) {
        // The loop steps through linear numbers, but the byte to change is chosen by storage
        // index, so each number is mapped on its own.
        const std::uint16_t p = port_index_map(i);
        if (!storage_ok(p) || p > port_slots) return prog_invalid;
        if (v == 2 || v == 3) {
            // One port only, and no other port may hold the same use.
            if (c.first != c.last) return prog_invalid;
            // k counts from 0 and p from 1. The port itself is skipped, so keying its present use
            // again is accepted; if another port holds use 2, that port must get a different use
            // before this one can take it.
            for (std::uint16_t k = 0; k < port_slots; ++k)
                if (k != p - 1u && bf_get_210(sys_h110 + k) == v) return prog_invalid;
        }
        bf_set_210(v, sys_h110 + (p - 1u));
        if (bf_get_210(sys_h110 + (p - 1u)) != v) return prog_differs;
    }
    // Set once, after the whole range is written, so a refusal or a failed read-back does not
    // raise it. The byte lies just behind the 640 port bytes, which is why sys_h110 must be longer
    // than 640.
    sys_h110[port_slots] = static_cast<std::uint8_t>(sys_h110[port_slots] | 1u);  // copy into net_h195
    return prog_ok;
}

PROG_SET_RESULT channel_get(T_TERM_REC* rec) {
    // A range has no single value to show, so only the single form can be read.
    if (prog_line_char(rec, pos_at(8)) != '-') return prog_invalid;
    const std::uint16_t p = port_index_map(fld_get_port_5x(rec, pos_at(4)));
    if (!storage_ok(p) || p > port_slots) return prog_invalid;
    prog_line_put(rec, hex_digit_char(bf_get_210(sys_h110 + (p - 1u))));
    return prog_ok;
}

// ---- 9407: the addresses of the power-supply hubs (read only) ----

PROG_SET_RESULT hub_get(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, pos_at(4), 2, 1, ip_entry_count);
    std::uint32_t word = 0;
    // The number is tested first, so ip_entry_get is not called with the refusal value.
    if (n == invalid || ip_entry_get(n, &word) != 0) return prog_invalid;
    std::uint8_t bytes[4];
    bf_set_u32(word, bytes);
    put_addr(rec, bytes, false);
    return prog_ok;
}

}  // namespace

std::uint8_t ip_board_record(std::uint8_t slot_no) {
    std::uint8_t found = invalid;
    // There is no early exit, so the last match wins. Row 2 holds each number once: slot 11 gives
    // 3, slot 21 gives 11 and slot 48 gives 34, so no slot number leads to record 35.
    for (std::uint8_t i = 0; i < ip_board_places; ++i)
        if (ip_board_slots[2][i] == slot_no) found = i;
    return found;
}

std::uint16_t fld_get_port_257_616(const T_TERM_REC* rec, std::uint8_t pos) {
    const auto digit = [rec](unsigned at) {
        // A character below '0' wraps to a large value, ',' to 252 for instance, and as first
        // digit it then matches none of the ranges below.
        return static_cast<std::uint8_t>(static_cast<unsigned char>(prog_line_char(rec, at)) - 48u);
    };
    const std::uint8_t u = digit(pos);
    const auto nn = static_cast<std::uint8_t>(digit(pos + 1u) * 10u + digit(pos + 2u));
    if (u == 0 && nn == 0) return 0;
    bool accepted = false;
    // Numbers the model does not have are dropped before the conversion. '557' fails on both,
    // because the numbers starting with 5 end at 56.
    if (is_board_b())
        accepted = (u >= 1 && u <= 4 && nn >= 1 && nn <= 64) || (u >= 5 && u <= 7 && nn >= 1 && nn <= 56) ||
                   (u == 8 && nn >= 1 && nn <= 99) || (u == 9 && nn <= 28);
    else
        accepted = ((u == 1 || u == 2 || u == 3 || u == 5 || u == 6) && nn >= 1 && nn <= 56) ||
                   (u == 8 && nn >= 1 && nn <= 96);
    if (!accepted) return port_none;
    const std::uint16_t linear = fld_get_port_any(rec, pos);
    // A number can fit the pattern and still be no channel, so its linear index must also lie in
    // 257..616.
    return linear_ok(linear) ? linear : port_none;
}

// ---- slot 195 ----

PROG_SET_RESULT ip_addr_set_h195(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Terminals and channels have value formats that do not fit AddrTarget. Variant 12 has no
    // branch here, so addr_target refuses it and the hubs stay read-only.
    if (r.variant == 2) return terminal_set(rec);
    if (r.variant == 6) return channel_set(rec);
    AddrTarget t;
    if (!addr_target(rec, r.variant, t)) return prog_invalid;
    Octets a;
    if (!read_addr(rec, pos_at(t.value_pos), *t.range, t.clear_ok, a)) return prog_invalid;
    // This must run before the write, since it compares with stored data and would otherwise find
    // the new address itself.
    if (addr_refused(r.variant, t, a)) return prog_invalid;
    return store_addr(t.at, a);
}

PROG_SET_RESULT ip_addr_get_h195(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 2: {
        const std::uint16_t p = terminal_port(rec);
        if (p == 0) return prog_invalid;
        put_addr(rec, port_addr(p), false);
        return prog_ok;
    }
    case 6: return channel_get(rec);
    case 12: return hub_get(rec);
    default: break;
    }
    AddrTarget t;
    if (!addr_target(rec, r.variant, t)) return prog_invalid;
    put_addr(rec, t.at, t.show_empty);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h195(T_TERM_REC* rec) { return ip_addr_set_h195(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h195(T_TERM_REC* rec) { return ip_addr_get_h195(rec, prog_cur_rec()); }

// ---- slot 197: four rows that nothing writes ----

PROG_SET_RESULT prog_get_h197(T_TERM_REC* rec) {
    const std::uint8_t n = fld_get_u8(rec, pos_at(4), 1, 1, 4);
    if (n == invalid) return prog_invalid;
    // n is used as it is, so row 0 is passed over; the asserted 4 * 5 bytes hold rows 0 to 4.
    const std::uint8_t* row = h197_rows + image_rec::h197_rows * n;
    fld_put_port(rec, rd16(row + 2));
    prog_line_put(rec, ',');
    prog_line_put(rec, (row[0] & 0x08) != 0 ? '1' : '0');
    prog_line_put(rec, ',');
    const std::uint8_t kind = bf_get_54(row);
    // The two-bit kind selects a fixed number: 2 gives 46, 3 gives 89, and 0 or 1 gives zero.
    fld_put_num(rec, kind == 2 ? 46 : kind == 3 ? 89 : 0, 2, 10);
    prog_line_put(rec, ',');
    prog_line_put(rec, hex_digit_char(bf_get_210(row)));
    return prog_ok;
}

// ---- slot 198: the simple DHCP server ----

namespace {
constexpr std::size_t dhcp_start_at = 120;
constexpr std::size_t dhcp_count_at = 124;
// Twenty entries of four bytes run from 126 to 205. The gateway follows at 206 and ends at 209,
// within the asserted 210 bytes.
constexpr std::size_t dhcp_excluded_at = 126;
constexpr std::size_t dhcp_gateway_at = 206;
constexpr std::uint8_t dhcp_excluded = 20;

// The address of 9435 (entry 1..20) or 9437; null for another variant or an
// invalid entry.
std::uint8_t* dhcp_addr(const T_TERM_REC* rec, std::uint8_t variant, std::uint8_t* value_pos) {
    if (variant == 4) {
        *value_pos = 4;
        return sys_h008_b + dhcp_gateway_at;
    }
    if (variant != 3) return nullptr;
    const std::uint8_t n = fld_get_u8(rec, pos_at(4), 2, 1, dhcp_excluded);
    if (n == invalid) return nullptr;
    *value_pos = 7;
    return sys_h008_b + dhcp_excluded_at + 4 * (n - 1u);
}
}  // namespace

PROG_SET_RESULT dhcp_set_h198(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == 2) {  // 9433: the first address handed out and how many
        Octets start;
        // read_octets is called directly, so a lone '0' is not accepted. The address needs all
        // twelve digits for the count to fall at offset 17, and twelve zeros are within range.
        if (!read_octets(rec, pos_at(4), dhcp_start_range, start)) return prog_invalid;
        const std::uint16_t count = fld_get_u16(rec, pos_at(17), 3, 0, 253);
        // Both fields are parsed before either is stored, so a bad count leaves the old start
        // address in place.
        if (count == 0xFFFF) return prog_invalid;
        if (store_addr(sys_h008_b + dhcp_start_at, start) != prog_ok) return prog_differs;
        bf_set_u8(static_cast<std::uint8_t>(count), sys_h008_b + dhcp_count_at);
        return bf_get_u8(sys_h008_b + dhcp_count_at) == count ? prog_ok : prog_differs;
    }
    std::uint8_t value_pos = 0;
    std::uint8_t* at = dhcp_addr(rec, r.variant, &value_pos);
    if (at == nullptr) return prog_invalid;
    Octets a;
    // An excluded address may end in 255; the gateway may not.
    const OctetRange& range = r.variant == 3 ? excluded_range : host_range;
    if (!read_addr(rec, pos_at(value_pos), range, true, a)) return prog_invalid;
    return store_addr(at, a);
}

PROG_SET_RESULT dhcp_get_h198(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant == 2) {
        // Shown even when zero, so that the count keeps its place behind twelve digits, as the SET
        // reads it.
        put_addr(rec, sys_h008_b + dhcp_start_at, true);
        prog_line_put(rec, ',');
        fld_put_num(rec, sys_h008_b[dhcp_count_at], 3, 10);
        return prog_ok;
    }
    std::uint8_t value_pos = 0;
    const std::uint8_t* at = dhcp_addr(rec, r.variant, &value_pos);
    if (at == nullptr) return prog_invalid;
    put_addr(rec, at, false);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h198(T_TERM_REC* rec) { return dhcp_set_h198(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h198(T_TERM_REC* rec) { return dhcp_get_h198(rec, prog_cur_rec()); }
