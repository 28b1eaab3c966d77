/*
 * Looks up packed fields of the image by port, line, trunk, group or phone-book row, and mostly
 * answers a none value when a number has no record. The lookups build on each other in a few
 * places: get_wl_base_port feeds ext_kind_of, and line_index_of_port feeds the two line flag
 * readers. The one function here that writes to the image is port_bits_sync, whose direction comes
 * from a flag kept in the image itself.
 */
#include "engine/ports.h"

#include "engine/model.h"
#include "engine/term.h"
#include "image/image.h"

static_assert(image_count::port_cfg == port_rec_count);
static_assert(image_count::pbook_rows == pbook_row_count);
// The byte behind the 640 port bytes holds the direction flag of port_bits_sync, hence the extra
// one.
static_assert(image_size::sys_h110 >= port_rec_count + 1);
static_assert(image_size::net_h195 >= 8 * port_rec_count);
static_assert(image_size::port_h068_d == 5 * port_rec_count);
static_assert(image_size::sys_h138_b >= 26 + 128);

std::uint8_t engine_work_flags = 0;

namespace {

constexpr std::uint8_t none8 = 255;
constexpr std::uint16_t wl_sub_type = 164;

std::uint8_t* port_cfg_rec(std::uint16_t port) {
    if (port == 0 || port > port_rec_count) return nullptr;
    return port_cfg + image_rec::port_cfg * (port - 1u);
}

bool is_hi_port(std::uint16_t n) { return n > grp_no_base && n <= grp_no_base + 128u; }

const std::uint8_t* line_entry(std::uint8_t i) { return line_entry_tbl + image_rec::line_entry_tbl * (i - 1u); }

}  // namespace

// A sub-port whose stored number is 452 gives 452 - 448 = 4, which is then lowered to the odd
// number 3; numbers 3 and 4 thus share base port 3.
std::uint16_t get_wl_base_port(std::uint16_t port) {
    const T_TERM_REC* rec = term_rec_of(port);
    if (rec == nullptr || term_type_of(rec) != wl_sub_type || rec->sub_type != 1) return port;
    std::uint16_t q = rd16(wl_sub_tbl + image_rec::wl_sub_tbl * (port - 1u) + 2);
    if (q == 0) q = port;
    if (q > grp_no_base) q = static_cast<std::uint16_t>(q - grp_no_base);
    return static_cast<std::uint16_t>(((q - 1u) & ~1u) + 1u);
}

std::uint8_t ext_kind_of(std::uint16_t port) {
    const std::uint8_t* r = port_cfg_rec(get_wl_base_port(port));
    return r != nullptr ? static_cast<std::uint8_t>(r[2] & 0x3F) : none8;
}

std::uint16_t ext_word_if_type6(std::uint16_t terminal) {
    const std::uint8_t* r = port_cfg_rec(terminal);
    // The null test comes first because it also proves terminal to be within 1..640 before
    // term_line is indexed.
    if (r == nullptr || term_line[image_rec::term_line * (terminal - 1u) + 42] != 6) return 0;
    return rd16(r + 30);
}

std::uint8_t line_attr_of(std::uint8_t n) {
    if (n < 1 || n > 48) return none8;
    return sys_opt_l[n] & 0x1F;
}

std::uint8_t pbook_kind(std::uint16_t row) {
    if (row >= pbook_row_count) return none8;
    return pbook_rows[image_rec::pbook_rows * row + pbook_kind_at] >> 4;
}

// Looks at the first byte of each text alone; whatever stands behind a leading 0 does not count.
std::uint8_t pbook_rec_unused(std::uint16_t, const std::uint8_t* row) {
    if (row == nullptr) return 0;
    return row[pbook_number_at] == 0 && row[pbook_name_at] == 0 && row[pbook_reading_at] == 0;
}

std::uint8_t* pbook_reading_ptr(std::uint16_t row) {
    if (row >= pbook_row_count) return nullptr;
    return pbook_rows + image_rec::pbook_rows * row + pbook_reading_at;
}

std::uint8_t pair_flag_of(std::uint8_t trunk) {
    if (trunk < 1 || trunk > line_max) return 0;
    auto bit = [](unsigned n) { return (trunk_h083[image_rec::trunk_h083 * (n - 1) + 2] & 0x10) ? 1 : 0; };
    if (bit(trunk)) return 1;
    // Pairs are 1/2, 3/4 up to 95/96, so with an even line_max the partner stays within the table.
    return static_cast<std::uint8_t>(bit((trunk & 1) ? trunk + 1u : trunk - 1u));
}

std::uint8_t work_flag_bit0() { return engine_work_flags & 1; }

std::uint32_t ident_value(std::uint32_t v) { return v; }

std::uint8_t hi_port_attr(std::uint16_t n) {
    if (!is_hi_port(n)) return none8;
    return sys_h138_b[26 + (n - grp_first)];
}

std::uint8_t grp_usage_flag(std::uint16_t n) {
    if (!is_hi_port(n)) return 0;
    return (sys_h072[image_rec::sys_h072 * (n - grp_first) + 14] & 0x80) ? 1 : 0;
}

// Outside the group range the usage flag reads 0, but the attribute reads 255 and fails the limit,
// so such a number is not usable.
std::uint8_t hi_port_usable(std::uint16_t n) { return hi_port_attr(n) < 10 && grp_usage_flag(n) == 0; }

std::uint8_t line_index_of_port(std::uint16_t port) {
    // Refusing port 0 keeps a line entry with a port word of 0 from being found. If two entries
    // hold the same port, the lower line wins.
    if (port == 0 || port > port_rec_count) return 0;
    for (std::uint8_t i = 1; i <= line_max; ++i)
        if (rd16(line_entry(i)) == port) return i;
    return 0;
}

std::uint8_t line_flag_bit0(std::uint16_t port) {
    const std::uint8_t i = line_index_of_port(port);
    return i != 0 ? (line_entry(i)[2] & 1) : 0;
}

std::uint8_t line_flag_bit1(std::uint16_t port) {
    const std::uint8_t i = line_index_of_port(port);
    return i != 0 ? ((line_entry(i)[2] >> 1) & 1) : 0;
}

std::uint16_t line_port_of(std::uint8_t i) {
    if (i < 1 || i > line_max) return 0;
    const std::uint8_t lines = is_board_b() ? 96 : 48;
    if ((sys_opt_l[0] & 1) == 0 && i > lines) return 0;
    return rd16(line_entry(i));
}

std::uint8_t trunk_p280_index(std::uint16_t n) {
    for (std::uint8_t i = 1; i <= line_max; ++i)
        if (rd16(trunk_p280 + image_rec::trunk_p280 * (i - 1u)) == n) return i;
    return 0;
}

std::uint8_t port_h068_hi(std::uint16_t n) {
    if (n == 0 || n > port_rec_count) return 0;
    return port_h068_d[5u * (n - 1u) + 4] >> 4;
}

void port_bits_sync() {
    std::uint8_t& direction = sys_h110[port_rec_count];
    const bool to_net = (direction & 1) != 0;
    for (unsigned p = 0; p < port_rec_count; ++p) {
        std::uint8_t& net = net_h195[8 * p + 4];
        std::uint8_t& use = sys_h110[p];
        // The upper five bits of the target stay: 0xA8 taking the value 5 becomes 0xAD.
        if (to_net) net = static_cast<std::uint8_t>((net & ~7u) | (use & 7u));
        else use = static_cast<std::uint8_t>((use & ~7u) | (net & 7u));
    }
    // Cleared after the whole loop, so one request covers all ports, and the next call copies the
    // other way unless the bit is set again.
    if (to_net) direction = static_cast<std::uint8_t>(direction & ~1u);
}
