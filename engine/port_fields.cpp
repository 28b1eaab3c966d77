/*
 * Converts between the three-digit port numbers of a programme line and the linear and storage
 * indexes, using port_groups in both directions. Apart from fld_get_port_5xx, the port readers end
 * in read_port, which takes a mask of the groups they accept. Whether a group exists, and how far
 * it runs, is asked of is_board_b on each call, so the same field can name a port on one
 * configuration and none on the other. Line, group, key and slot fields are checked against limits
 * of their own.
 */
#include "engine/port_fields.h"

#include "engine/codes.h"
#include "engine/fields.h"
#include "engine/model.h"
#include "engine/ports.h"
#include "image/image.h"

namespace {

// One row per group digit 1..9: NN range on each configuration (last 0 when
// the configuration has no such group), and the linear and storage index
// of NN = 0.
struct PortGroup {
    // 1 except in group 9, whose numbers start at 900.
    std::uint8_t first_nn;
    std::uint8_t last_nn_large;
    std::uint8_t last_nn_small;
    // Added to NN as it stands, so where NN starts at 1 the base itself belongs to the group
    // before: 424 is port 756, and 425 is port 801.
    std::uint16_t linear_base;
    // Equal to linear_base up to group 7 and 24 higher for groups 8 and 9; port_index_to_store
    // repeats that 24 and must change with it.
    std::uint16_t storage_base;
};

constexpr PortGroup port_groups[10] = {
    {0, 0, 0, 0, 0},  // no group 0
    {1, 64, 56, 0, 0},     {1, 64, 56, 64, 64},   {1, 64, 56, 128, 128},
    {1, 64, 0, 192, 192},  {1, 56, 56, 256, 256}, {1, 56, 56, 312, 312},
    {1, 56, 0, 368, 368},  {1, 99, 96, 424, 448}, {0, 28, 0, 524, 548},
};

// Bit g stands for group g. Bit 0 stays clear in these masks, which makes read_port reject a field
// such as '012'.
constexpr std::uint16_t groups_all = 0x3FE;        // groups 1..9
constexpr std::uint16_t groups_std = 0x0FE;        // 1..7
constexpr std::uint16_t groups_5x = 0x0E0;         // 5..7
constexpr std::uint16_t groups_f = 0x3E0;          // 5..9
constexpr std::uint16_t groups_8x = 0x300;         // 8, 9
constexpr std::uint16_t groups_ext = 0x01E;        // 1..4

bool large() { return is_board_b() != 0; }

// The NN range of group g on the current configuration; false when the
// configuration has no such group.
bool group_range(std::uint8_t g, std::uint8_t* lo, std::uint8_t* hi) {
    if (g < 1 || g > 9) return false;
    const PortGroup& row = port_groups[g];
    const std::uint8_t last = large() ? row.last_nn_large : row.last_nn_small;
    // A last number of 0 marks a missing group, as for groups 4, 7 and 9 on the small
    // configuration.
    if (last == 0) return false;
    *lo = row.first_nn;
    *hi = last;
    return true;
}

// The result wraps in 8 bits, so a character below '0' becomes a large value: a blank gives 240,
// which read_port refuses as a group digit.
std::uint8_t char_value(const T_TERM_REC* rec, unsigned pos) {
    return static_cast<std::uint8_t>(static_cast<unsigned char>(prog_line_char(rec, pos)) - 48u);
}

// The common reader: 0 for '000', the linear index of a port of the groups
// in mask, 65535 otherwise.
std::uint16_t read_port(const T_TERM_REC* rec, std::uint8_t pos, std::uint16_t mask) {
    const std::uint8_t g = char_value(rec, pos);
    const auto nn = static_cast<std::uint8_t>(char_value(rec, pos + 1u) * 10u + char_value(rec, pos + 2u));
    // Must come before the mask test, which would turn '000' into port_none.
    if (g == 0 && nn == 0) return 0;
    std::uint8_t lo = 0;
    std::uint8_t hi = 0;
    // g > 9 is tested first because g can be as high as 255, too far for the shift and for the
    // table.
    if (g > 9 || (mask & (1u << g)) == 0 || !group_range(g, &lo, &hi)) return port_none;
    if (nn < lo || nn > hi) return port_none;
    // '815' gives 424 + 15 = 439.
    return static_cast<std::uint16_t>(port_groups[g].linear_base + nn);
}

}  // namespace

// ---- port field readers ----

std::uint16_t fld_get_port(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_all); }
std::uint16_t fld_get_port_c(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_all); }
std::uint16_t fld_get_port_any(const T_TERM_REC* rec, std::uint8_t pos) { return fld_get_port_c(rec, pos); }

std::uint16_t fld_get_port_ext(const T_TERM_REC* rec, std::uint8_t pos) {
    const std::uint16_t p = fld_get_port_any(rec, pos);
    return p > 552 ? port_none : p;
}

std::uint16_t fld_get_port_std(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_std); }
std::uint16_t fld_get_port_5x(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_5x); }
std::uint16_t fld_get_port_f(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_f); }
std::uint16_t fld_get_port_8x(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_8x); }
std::uint16_t fld_get_port_b(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_ext); }
std::uint16_t fld_get_port_d(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_ext); }
std::uint16_t fld_get_port_e(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_ext); }
std::uint16_t fld_get_port_g14(const T_TERM_REC* rec, std::uint8_t pos) { return read_port(rec, pos, groups_ext); }

std::uint16_t fld_get_port_g14_q1(const T_TERM_REC* rec, std::uint8_t pos) {
    const std::uint16_t p = fld_get_port_g14(rec, pos);
    if (p == 0 || p == port_none) return p;
    // The bases of groups 1..4 are multiples of 4, so the blocks start at NN = 1, 5, 9 and so on:
    // '205' gives 69 and is kept, '206' gives 70 and becomes 0. A caller cannot tell that 0 from
    // '000'.
    return (p - 1u) % 4u == 0 ? p : 0;
}

std::uint16_t fld_get_port_5xx(const T_TERM_REC* rec, std::uint8_t pos) {
    const std::uint8_t g = char_value(rec, pos);
    const auto nn = static_cast<std::uint8_t>(char_value(rec, pos + 1u) * 10u + char_value(rec, pos + 2u));
    // Needs no configuration test, since group 5 reaches 56 on both.
    if (g != 5 || nn < 1 || nn > 4) return port_none;
    return static_cast<std::uint16_t>(256 + nn);
}

// ---- index conversions ----

std::uint16_t port_index_map(std::uint16_t linear) {
    if (linear == 0 || linear > port_rec_count) return linear;
    for (std::uint8_t g = 1; g <= 9; ++g) {
        std::uint8_t lo = 0;
        std::uint8_t hi = 0;
        if (!group_range(g, &lo, &hi)) continue;
        const PortGroup& row = port_groups[g];
        // The group ranges do not overlap, so the first match is the only one. Linear 430 lies in
        // group 8 and becomes 430 - 424 + 448 = 454.
        if (linear >= row.linear_base + lo && linear <= row.linear_base + hi)
            return static_cast<std::uint16_t>(linear - row.linear_base + row.storage_base);
    }
    return port_none;
}

std::uint16_t port_index_norm(std::uint16_t linear) {
    // Unlike port_index_map, this answers 0 rather than port_none for 553..640, and it accepts
    // ports the small configuration lacks.
    return linear < 641 ? port_index_to_store(linear) : linear;
}

std::uint16_t port_index_to_store(std::uint16_t linear) {
    if (linear >= 1 && linear <= 424) return linear;
    if (linear >= 425 && linear <= 552) return static_cast<std::uint16_t>(linear + 24);
    return 0;
}

std::uint16_t port_index_to_no(std::uint16_t storage) {
    for (std::uint8_t g = 1; g <= 9; ++g) {
        std::uint8_t lo = 0;
        std::uint8_t hi = 0;
        if (!group_range(g, &lo, &hi)) continue;
        const PortGroup& row = port_groups[g];
        // Storage 454 lies in group 8 and prints as 800 + 454 - 448 = 806. Storage 0 matches no
        // group, because group 1 starts at 1.
        if (storage >= row.storage_base + lo && storage <= row.storage_base + hi)
            return static_cast<std::uint16_t>(100u * g + storage - row.storage_base);
    }
    return 0;
}

std::uint8_t port_no_split_digits(std::uint16_t storage) { return dec_split_digits(port_index_to_no(storage)); }

std::uint8_t grp_no_split_digits(std::uint16_t group) {
    const auto index = static_cast<std::uint16_t>(group - grp_no_base);
    // On the small configuration, where indexes 57..64 have no port, the two offsets make the
    // numbers run on: index 56 gives 156 + 200 = 356 and index 65 gives 201 + 156 = 357.
    const std::uint32_t offset = index < 57 ? 200u : 156u;
    return dec_split_digits(port_index_to_no(index) + offset);
}

void fld_put_port(T_TERM_REC* rec, std::uint16_t storage) { fld_put_num(rec, port_index_to_no(storage), 3, 10); }

std::uint8_t port_kind_of(std::uint16_t linear) {
    if (linear == 0 || linear == port_none) return 255;
    // 256 is port 464, the last of group 4.
    return linear <= 256 ? 1 : 2;
}

// ---- other address fields ----

std::uint8_t fld_get_line2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min) {
    return fld_get_u8(rec, pos, 2, min, large() ? 96 : 48);
}

std::uint8_t fld_get_group2(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min) {
    const bool big = large();
    const std::uint8_t v = fld_get_u8(rec, pos, 2, min, big ? 48 : 37);
    if (v == 255) return 255;
    const std::uint8_t tens = v / 10;
    const std::uint8_t units = v % 10;
    const std::uint8_t last_tens = big ? 4 : 3;
    const std::uint8_t last_units = big ? 8 : 7;
    // The range check alone would let through values such as 19, 20 or 30, so each digit is tested
    // as well; 28 passes only on the large configuration.
    if (tens < 1 || tens > last_tens || units < 1 || units > last_units) return 255;
    return v;
}

std::uint8_t fld_get_key_pos(const T_TERM_REC* rec, std::uint8_t pos, std::uint8_t min) {
    const std::uint16_t v = fld_get_u16(rec, pos, 3, min, 436);
    if (v == 65535) return 255;
    const std::uint16_t page = v / 100;
    const std::uint16_t key = v % 100;
    // Key 0 is allowed only as '000'; '100' is refused, since it would give 36, the same as '036'.
    if (key > 36 || (page > 0 && key == 0)) return 255;
    // '201' gives 2 x 36 + 1 = 73. The highest result, 180 for '436', stays clear of the error
    // value 255.
    return static_cast<std::uint8_t>(page * 36 + key);
}

std::uint16_t slot_no_check(std::uint16_t slot_no) {
    if (slot_no == 0 || slot_no == 65535) return slot_no;
    if (slot_no % 4 != 1) return 65535;
    if (large()) return slot_no < 254 ? slot_no : 65535;
    // The refused numbers 57, 61, 121 and 125 fall in 57..64 and 121..128, the linear indexes that
    // have no port on the small configuration. The highest number accepted is 181.
    if (slot_no >= 182 || slot_no == 57 || slot_no == 61 || slot_no == 121 || slot_no == 125) return 65535;
    return slot_no;
}

// Expects a number that slot_no_check has accepted: 253 packs to 63 + 1 = 64, but 65535 would pack
// to 2 and look like slot 5, so it must be sorted out beforehand.
std::uint8_t slot_no_pack(std::uint16_t slot_no) { return static_cast<std::uint8_t>(slot_no / 4 + slot_no % 4); }

// Lies above 576, the last storage index with a printed number, so a scan by storage index up to
// here also meets indexes for which port_index_to_no answers 0.
std::uint16_t port_max_index() { return 616; }
