/*
 * Takes SET lines into table cells and prints single cells for GET, for three tables: the line
 * numbers of groups, a value per port and a bit per outside line. A SET checks the fields it has
 * read before it writes, then reads the cell back, so that a cell that did not take its value
 * gives prog_differs. The group table has a step of its own: the line number is first cleared
 * wherever it already stands. The port handlers take the programme record as a parameter, and its
 * variant picks the port reader, the index mapping and the cell.
 */
#include "engine/handlers/port_line_tables.h"

#include "engine/bit_fields.h"
#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/line_ranges.h"
#include "engine/handlers/port_range.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// The fields read here end at 99, so 255 can mark a refused field without hiding a real value.
constexpr std::uint8_t invalid8 = 255;

using line_helpers::at;
using line_helpers::read_u8;

// ---- programme 104 ----

constexpr std::size_t line_groups_at = 2520;  // byte of sys_h083_words
constexpr std::uint8_t line_group_records = 32;
constexpr std::uint8_t no_line_change = 99;    // stored as it is, nothing cleared
static_assert(line_groups_at + 2 * line_group_records <= image_size::sys_h083_words);

std::uint8_t* line_groups() { return sys_h083_words + line_groups_at; }

bool small_model() { return get_model_class() == 0; }

// The table byte of the group and sub-field of the line; null when either
// is refused. The small model has only the groups 12..14 and sub-field 1.
std::uint8_t* line_group_byte(const T_TERM_REC* rec) {
    // Both fields are read before either is judged. The first digit of the group code picks a
    // block of eight records and the second a record in it.
    const std::uint8_t group = fld_get_group2(rec, at(4), 11);
    const std::uint8_t sub = read_u8(rec, 7, 1, 1, small_model() ? 1 : 2);
    if (group == invalid8 || sub == invalid8) return nullptr;
    if (small_model() && (group < 12 || group > 14)) return nullptr;
    // Group 23 with sub-field 2 gives record 8 x 1 + 2 = 10 and so byte 2 x 10 + 1 = 21 of the
    // table.
    const unsigned record = 8u * (group / 10u - 1u) + (group % 10u - 1u);
    return line_groups() + 2u * record + (sub - 1u);
}

// The line: 99, or a line number 0..96 (board B) or 0..48 that is 0 or
// 1 modulo 4, below 6 on the small model.
std::uint8_t line_group_value(const T_TERM_REC* rec) {
    // 99 is tried first because it lies outside the line numbers 0..96 and could not pass as one
    // below.
    if (read_u8(rec, 9, 2, no_line_change, no_line_change) == no_line_change) return no_line_change;
    const std::uint8_t line = fld_get_line2(rec, at(9), 0);
    if (line == invalid8) return invalid8;
    if (small_model() && line >= 6) return invalid8;
    // This admits 0, 1, 5, 9 and so on; with the limit above, the small model is left with 0, 1
    // and 5.
    if (line != 0 && line % 4 != 1) return invalid8;
    return line;
}

// Whether record r of the table belongs to the model's group codes.
bool record_in_use(unsigned r) {
    // Records 1..3 are the groups 12..14, the same ones that line_group_byte lets through on this
    // model.
    if (small_model()) return r >= 1 && r <= 3;
    if (is_board_b()) return r < line_group_records;
    // Records 7 and 15 are the groups 18 and 28, and record 22 is group 37, which leaves 11..17,
    // 21..27 and 31..37.
    return r <= 22 && r != 7 && r != 15;
}

// Clears every byte of the model's table that holds the line: 0, or 2 when
// one reads back nonzero.
PROG_SET_RESULT clear_line(std::uint8_t line) {
    // A byte that fails to clear does not stop the scan, so the remaining copies of the line are
    // still removed.
    PROG_SET_RESULT result = prog_ok;
    for (unsigned r = 0; r < line_group_records; ++r) {
        if (!record_in_use(r)) continue;
        // On the small model the second byte of a record cannot be reached by sub-field, so it is
        // left as it is.
        const unsigned bytes = small_model() ? 1 : 2;
        for (unsigned k = 0; k < bytes; ++k) {
            std::uint8_t* b = line_groups() + 2 * r + k;
            if (*b != line) continue;
            *b = 0;
            if (*b != 0) result = prog_differs;
        }
    }
    return result;
}

// ---- slot 167 ----

constexpr std::uint8_t var_h068_d = 1;  // 364
constexpr std::uint8_t var_h049 = 3;    // no programme
constexpr std::size_t h049_nibble_at = 30;
constexpr std::uint16_t port_records = 640;
static_assert(image_size::port_h068_d == port_h068_d_rec * port_records);
static_assert(image_count::port_h049 == port_records && image_rec::port_h049 > h049_nibble_at);

// The fields of a line of slot 167: one port ('-' at 10) or a range ('-' at 13).
struct PortFields {
    // The first and last port as linear indexes, both included; they become storage indexes only
    // when a cell is addressed.
    PORT_RANGE ports;
    std::uint8_t sub = invalid8;
    std::uint8_t value_pos = 0;
    bool ok = false;
};

// The sub-field follows the last port, so it stands at 9 after one port and at 12 after two, with
// the value two positions further on. On an early return ok is still false, and callers must test
// it before they use any other field.
PortFields read_ports(const T_TERM_REC* rec, PORT_READER reader) {
    PortFields p;
    p.ports = read_port_range(rec, reader, 10);
    if (!p.ports.single && !line_dash_at(rec, 13)) return p;
    p.sub = read_u8(rec, p.ports.single ? 9 : 12, 1, 1, 3);
    p.value_pos = p.ports.single ? 11 : 14;
    p.ok = port_range_ok(p.ports) && p.sub != invalid8;
    return p;
}

// The storage index of a linear port index; 0 for no port.
std::uint16_t storage_of(std::uint8_t variant, std::uint16_t linear) {
    // The two variants number their ports by different mappings, so the variant must be the one
    // that also chose the reader. Results outside 1..640 become 0, which keeps the record lookups
    // below inside their arrays.
    const std::uint16_t s = variant == var_h049 ? port_index_norm(linear) : port_index_map(linear);
    return s >= 1 && s <= port_records ? s : 0;
}

// The storage index must be 1..640 and the sub-field 1..3; the sub-field then picks byte 0, 1 or 2
// of the port's record.
std::uint8_t* h068_d_byte(std::uint16_t storage, std::uint8_t sub) {
    return port_record(port_h068_d, port_h068_d_rec, port_records, storage) + (sub - 1u);
}
std::uint8_t* h049_byte(std::uint16_t storage) {
    return port_record(port_h049, image_rec::port_h049, port_records, storage) + h049_nibble_at;
}

PORT_READER reader_of(std::uint8_t variant) { return variant == var_h049 ? fld_get_port : fld_get_port_ext; }

// ---- slot 168 ----

std::uint8_t* line_bits() { return sys_p260; }
static_assert(image_size::sys_p260 * 8 >= 96);

}  // namespace

// ---- programme 104 ----

PROG_SET_RESULT line_group_set(T_TERM_REC* rec) {
    // Both parts of the line are read and checked before the table is touched, so a refused line
    // changes nothing.
    std::uint8_t* b = line_group_byte(rec);
    const std::uint8_t line = line_group_value(rec);
    if (b == nullptr || line == invalid8) return prog_invalid;
    // Clearing must come before storing: done afterwards it would erase the new entry too. 99
    // skips it, since several groups may hold 99 at once.
    const PROG_SET_RESULT cleared = line == no_line_change ? prog_ok : clear_line(line);
    bf_set_u8(line, b);
    return bf_get_u8(b) == line ? cleared : prog_differs;
}

// The value field is not looked at; the stored byte is printed as a decimal number, 99 included.
PROG_SET_RESULT line_group_get(T_TERM_REC* rec) {
    const std::uint8_t* b = line_group_byte(rec);
    if (b == nullptr) return prog_invalid;
    fld_put_num(rec, bf_get_u8(b), 2, 10);
    return prog_ok;
}

// ---- slot 167 ----

PROG_SET_RESULT port_byte_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != var_h068_d && r.variant != var_h049) return prog_invalid;
    const PortFields p = read_ports(rec, reader_of(r.variant));
    if (!p.ok) return prog_invalid;
    // The upper limit depends on the variant, 32 or 96, and the position on whether one port or
    // two were given.
    const std::uint8_t v = read_u8(rec, p.value_pos, 2, 0, r.variant == var_h049 ? 32 : 96);
    if (v == invalid8) return prog_invalid;

    PROG_SET_RESULT result = prog_ok;
    // The counter is wider than the 16-bit indexes, so the loop ends even if the last index is
    // 65535.
    for (std::uint32_t linear = p.ports.first; linear <= p.ports.last; ++linear) {
        const std::uint16_t s = storage_of(r.variant, static_cast<std::uint16_t>(linear));
        // A gap in a range is no error: the other ports are still stored, and a range without a
        // single usable port answers prog_ok.
        if (s == 0) continue;  // no port of this model
        if (r.variant == var_h049) {
            std::uint8_t* b = h049_byte(s);
            bf_set_hi4(v, b);
            // A mismatch is remembered but does not end the loop, so the ports after it are
            // written as well.
            if (bf_get_hi4(b) != v) result = prog_differs;
        } else {
            std::uint8_t* b = h068_d_byte(s, p.sub);
            bf_set_u8(v, b);
            if (bf_get_u8(b) != v) result = prog_differs;
        }
    }
    return result;
}

PROG_SET_RESULT port_byte_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != var_h068_d && r.variant != var_h049) return prog_invalid;
    // A GET prints one value, so only the single-port form is accepted.
    if (!line_dash_at(rec, 10)) return prog_invalid;
    const PortFields p = read_ports(rec, reader_of(r.variant));
    if (!p.ok) return prog_invalid;
    const std::uint16_t s = storage_of(r.variant, p.ports.first);
    // Unlike the SET, which passes over such a port, the GET has nothing to print for it and
    // refuses.
    if (s == 0) return prog_invalid;
    const std::uint8_t v = r.variant == var_h049 ? bf_get_hi4(h049_byte(s)) : bf_get_u8(h068_d_byte(s, p.sub));
    fld_put_num(rec, v, 2, 10);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h167(T_TERM_REC* rec) { return port_byte_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h167(T_TERM_REC* rec) { return port_byte_get(rec, prog_cur_rec()); }

// ---- slot 168 ----

PROG_SET_RESULT prog_set_h168(T_TERM_REC* rec) {
    LINE_RANGE lines;
    if (!line_range_read(rec, LINE_RD_MODEL, lines)) return prog_invalid;
    const std::uint8_t v = line_value(rec, lines.value_pos, 1);
    if (v == invalid8) return prog_invalid;
    for (unsigned line = lines.first; line <= lines.last; ++line) {
        const auto k = static_cast<std::uint8_t>(line - 1);
        bit_set8(rec, k, v, line_bits());
        // The first bit that reads back wrong ends the run; lines before it keep their new value
        // and lines after it their old one.
        if (bit_cmp8(k, v, line_bits()) != 0) return prog_differs;
    }
    return prog_ok;
}

// Accepts a single line only, and prints the bit that the SET stores for it, at index line - 1.
PROG_SET_RESULT prog_get_h168(T_TERM_REC* rec) {
    const std::uint8_t line = line_single_read(rec, LINE_RD_MODEL);
    if (line == invalid8) return prog_invalid;
    fld_put_bit8(rec, static_cast<std::uint8_t>(line - 1), line_bits());
    return prog_ok;
}
