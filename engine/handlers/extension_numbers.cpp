/*
 * Serves programme lines that give dial numbers to ports and virtual extensions, report the unit
 * in a slot, and switch or show flag bits of line records and terminals. A handler takes its
 * fields from fixed positions of the keyed line, checks them, and then reaches the stored byte
 * through a small address helper. Setters finish their checks before the first write, and those
 * that store a value read it back, answering prog_differs when it did not take. Assigning a number
 * has a fixed course: purge it from its old holders, store it, then update the number index.
 */
#include "engine/handlers/extension_numbers.h"

#include <algorithm>

#include "engine/dial.h"
#include "engine/ext_numbers.h"
#include "engine/fields.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/slots.h"
#include "engine/store_services.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// Marks a field that read_u8 refused. A range passed to read_u8 must therefore end below 255, or a
// good value would look like a failure.
constexpr std::uint8_t bad = 255;

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;

void put_digits(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n) { fld_put_num(rec, value, n, 10); }

// ---- 0082 ----
constexpr std::uint8_t number_pos = 8;
constexpr std::uint8_t number_len = 4;
constexpr std::uint8_t virt_last = 96;
// Virtual extension 05, for instance, is stored in entry 104, indexed as member 645 and checked as
// member 1005. The three numberings are not interchangeable.
constexpr std::uint16_t virt_entry_base = 99;   // sys_h044 entry of virtual extension NN: 99 + NN
constexpr std::uint16_t virt_member_base = 640;  // number-index member of virtual extension NN: 640 + NN
constexpr std::uint16_t virt_check_base = 1000;  // member number of virtual extension NN: 1000 + NN
constexpr std::uint8_t purge_ports = 2;
constexpr std::uint8_t purge_all = 3;
// Virtual extension 96 lands on entry 195, so 196 entries of two bytes, four packed digits each,
// are needed for virt_number to stay inside the table.
static_assert(image_count::sys_h044 == virt_entry_base + virt_last + 1 && image_rec::sys_h044 == 2);

// Storage indexes start at 1, so index 1 is the first entry. Callers must turn away 0, port_of's
// answer for no port, before coming here.
std::uint8_t* port_number(std::uint16_t storage) { return port_ext_no + image_rec::port_ext_no * (storage - 1u); }
std::uint8_t* virt_number(std::uint8_t nn) { return sys_h044 + image_rec::sys_h044 * (virt_entry_base + nn); }

bool is_release(const T_TERM_REC* rec) { return char_at(rec, 4) == '9' && char_at(rec, 5) == '9' && char_at(rec, 6) == '9'; }

// The storage index of the port 'GNN' at 4; 0 when it names no port.
std::uint16_t port_of(const T_TERM_REC* rec) {
    const std::uint16_t p = port_index_map(fld_get_port_c(rec, at(4)));
    return p == port_none ? 0 : p;
}

// ---- 0207 ----
constexpr std::uint8_t unit_flag_first = 8;  // addresses 08..10: sys_model_cfg bytes 5..7
constexpr std::uint8_t unit_flag_last = 10;
constexpr std::size_t unit_flag_at = 5;
constexpr std::uint8_t unit_large_first = 41;  // slots 41..48 exist only in the large configuration
constexpr std::uint8_t unit_large_last = 48;
constexpr std::uint8_t unit_slot_15 = 15;
constexpr std::uint8_t unit_with_subs = 209;
constexpr std::uint8_t unit_subs = 4;
static_assert(unit_flag_at + unit_flag_last - unit_flag_first < image_size::sys_model_cfg);

void put_three(T_TERM_REC* rec, const char* text) {
    for (int i = 0; i < 3; ++i) prog_line_put(rec, text[i]);
}

// ---- 0301 ----
constexpr std::size_t line_rec_flags = 2;
constexpr std::uint8_t line_flag_shown = 0x80;
constexpr std::uint16_t line_recs = image_count::sys_p0301;

// Entries run 1..the smaller of the records in use and the records there are.
std::uint8_t line_entry_bound() {
    return static_cast<std::uint8_t>(std::min<std::uint16_t>(rd16(sys_p0301_count), line_recs));
}
std::uint8_t* line_flags(std::uint8_t entry) { return sys_p0301 + image_rec::sys_p0301 * (entry - 1u) + line_rec_flags; }

// ---- 0211, 0302 ----
constexpr std::uint8_t term_entries = 28;
constexpr std::uint8_t term_flag_set = 0x80;  // 0302
constexpr std::uint8_t term_flag_hi = 0x02;   // 0211, shown first
constexpr std::uint8_t term_flag_lo = 0x01;

// The terminal that sys_p0303 names for the entry at 4; null for an invalid
// entry, the number 0, or a number that is no terminal.
T_TERM_REC* entry_terminal(const T_TERM_REC* rec) {
    // A refused field arrives as 255, which term_entry_word answers with null, so the entry needs
    // no test of its own.
    const std::uint8_t* w = term_entry_word(read_u8(rec, 4, 2, 1, term_entries));
    return w == nullptr ? nullptr : term_rec_of(rd16(w));
}

}  // namespace

std::uint8_t* term_entry_word(std::uint8_t entry) {
    // The entries lie in three separate runs of words: 1..10 in words 128..137, 11 and 12 in words
    // 94 and 95, and 13..28 in words 138..153. Entry 20, for example, gives word 145, at byte
    // offset 290.
    std::uint16_t word;
    if (entry >= 1 && entry <= 10) word = static_cast<std::uint16_t>(128 + entry - 1);
    else if (entry == 11 || entry == 12) word = static_cast<std::uint16_t>(94 + entry - 11);
    else if (entry >= 13 && entry <= term_entries) word = static_cast<std::uint16_t>(138 + entry - 13);
    else return nullptr;
    return sys_p0303 + image_rec::sys_p0303 * word;
}
static_assert(image_rec::sys_p0303 == 2 && image_count::sys_p0303 > 153);

// ---- slot 94: programme 0082 ----

PROG_SET_RESULT prog_set_h094(T_TERM_REC* rec) {
    const std::uint8_t pos = at(number_pos);
    char c[number_len];
    for (std::uint8_t i = 0; i < number_len; ++i) c[i] = prog_line_char(rec, pos + i);
    const std::uint8_t first = key_to_digit(c[0]);
    // The digit indexes sys_p0080 as first - 1, so 0 would reach in front of the table.
    if (first == 0) return prog_invalid;
    const std::uint8_t digits = count_digits(c, number_len);
    // The low two bits hold the length minus one: a value of 2 asks for three digits. A two-digit
    // number is then refused, unless bit 0 of sys_opt_g byte 1 allows shorter ones; four digits
    // are refused in both modes.
    const unsigned length = (sys_p0080[first - 1] & 0x03u) + 1u;
    const bool shorter_ok = (sys_opt_g[1] & 0x01) != 0;
    if (shorter_ok ? digits > length : digits != length) return prog_invalid;
    // The purge wants the number as packed nibbles: digit codes 2, 3, 4 and 5 become b0 = 0x23 and
    // b1 = 0x45.
    const auto b0 = static_cast<std::uint8_t>(key_to_digit(c[0]) << 4 | key_to_digit(c[1]));
    const auto b1 = static_cast<std::uint8_t>(key_to_digit(c[2]) << 4 | key_to_digit(c[3]));

    // This test must come before the port branch, which would take 999 as a port address because
    // it does not begin with '0'. A release stores nothing.
    if (is_release(rec)) {
        keyfunc_purge(b0, b1, digits, purge_ports);
        return prog_ok;
    }
    if (char_at(rec, 4) != '0') {
        const std::uint16_t port = port_of(rec);
        if (port == 0) return prog_invalid;
        // The purge is told the number but not its new holder, so it has to run before the store.
        // It also waits until the port is known to exist, so that a bad address costs no holder
        // its number.
        keyfunc_purge(b0, b1, digits, purge_all);
        std::uint8_t* entry = port_number(port);
        fld_get_dialnum(rec, number_len, pos, entry);
        num_index_update_b(port);
        num_index_update(port);
        // For a port, the member check runs only when the stored number reads back as keyed.
        const PROG_SET_RESULT result = fld_cmp_dialnum(rec, number_len, pos, entry);
        if (result == prog_ok) member_no_check(port);
        return result;
    }
    const std::uint8_t nn = read_u8(rec, 5, 2, 1, virt_last);
    if (nn == bad) return prog_invalid;
    keyfunc_purge(b0, b1, digits, purge_all);
    std::uint8_t* entry = virt_number(nn);
    fld_get_dialnum(rec, number_len, pos, entry);
    const PROG_SET_RESULT result = fld_cmp_dialnum(rec, number_len, pos, entry);
    // Here the index updates and the member check run whatever the comparison gave; its result is
    // still what the caller gets.
    num_index_update_b(static_cast<std::uint16_t>(virt_member_base + nn));
    num_index_update(static_cast<std::uint16_t>(virt_member_base + nn));
    member_no_check(static_cast<std::uint16_t>(virt_check_base + nn));
    return result;
}

PROG_SET_RESULT prog_get_h094(T_TERM_REC* rec) {
    // Both address forms leave this null when the port or the virtual extension is not valid, so
    // one test below refuses either.
    const std::uint8_t* entry = nullptr;
    if (char_at(rec, 4) != '0') {
        const std::uint16_t port = port_of(rec);
        if (port != 0) entry = port_number(port);
    } else {
        const std::uint8_t nn = read_u8(rec, 5, 2, 1, virt_last);
        if (nn != bad) entry = virt_number(nn);
    }
    if (entry == nullptr) return prog_invalid;
    fld_put_dialnum(rec, number_len, entry);
    return prog_ok;
}

// ---- slot 96: programme 0207 ----

PROG_SET_RESULT prog_get_h096(T_TERM_REC* rec) {
    const std::uint8_t a = read_u8(rec, 4, 2, 3, 75);
    if (a == bad) return prog_invalid;
    if (a >= unit_flag_first && a <= unit_flag_last) {
        // These addresses are no slots but bytes of sys_model_cfg: address 9 reads byte 5 + 9 - 8
        // = 6. A nonzero byte is shown as 003, zero as 255.
        put_three(rec, sys_model_cfg[unit_flag_at + a - unit_flag_first] != 0 ? "003" : "255");
        return prog_ok;
    }
    // The configuration tests work on the keyed slot number, so they come before it is turned into
    // an index.
    if (is_board_b() == 0 && a >= unit_large_first && a <= unit_large_last) return prog_invalid;
    if (get_model_class() == 0 && a == unit_slot_15) {
        put_three(rec, "255");
        return prog_ok;
    }
    const std::uint8_t u = slot_no_to_index(a);
    if (u >= slot_count) return prog_invalid;
    const std::uint8_t k = slot_unit_kind(u);
    // A unit of kind 209 is shown as the three-digit values of its four sub-units, separated by
    // commas, in place of its own kind.
    if (k != unit_with_subs) {
        put_digits(rec, k, 3);
        return prog_ok;
    }
    for (std::uint8_t i = 0; i < unit_subs; ++i) {
        if (i != 0) prog_line_put(rec, ',');
        put_digits(rec, slot_unit_sub(u, i), 3);
    }
    return prog_ok;
}

// ---- slot 97: programme 0301 ----

PROG_SET_RESULT line_flag_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    // A '-' at 8 fits neither form. A single entry has '-' at 7 and its value at 8; a range has
    // its last entry at 7 and 8 and its value at 10.
    if (char_at(rec, 8) == '-') return prog_invalid;
    const std::uint8_t bound = line_entry_bound();
    const bool single = char_at(rec, 7) == '-';
    const std::uint8_t first = read_u8(rec, 4, 2, 1, bound);
    const std::uint8_t last = single ? first : read_u8(rec, 7, 2, 1, bound);
    const std::uint8_t value = read_u8(rec, single ? 8 : 10, 1, 0, 1);
    if (first == bad || last == bad || value == bad || first > last) return prog_invalid;

    const std::uint8_t mask = r.extra2;
    // First 05 and last 08 change four records. A record that does not read back ends the loop,
    // and the records before it keep their new value.
    for (unsigned e = first; e <= last; ++e) {
        std::uint8_t* b = line_flags(static_cast<std::uint8_t>(e));
        *b = static_cast<std::uint8_t>(value != 0 ? (*b | mask) : (*b & ~mask));
        if ((*b & mask) != (value != 0 ? mask : 0)) return prog_differs;
    }
    return prog_ok;
}

PROG_SET_RESULT line_flag_get(T_TERM_REC* rec, const T_PROG_REC& /*r*/) {
    if (char_at(rec, 7) != '-') return prog_invalid;
    const std::uint8_t e = read_u8(rec, 4, 2, 1, line_entry_bound());
    if (e == bad) return prog_invalid;
    // The bit shown is fixed at 0x80, while line_flag_set takes its mask from the record. A record
    // with another mask would set one bit and show a different one.
    prog_line_put(rec, (*line_flags(e) & line_flag_shown) != 0 ? '1' : '0');
    return prog_ok;
}

PROG_SET_RESULT prog_set_h097(T_TERM_REC* rec) { return line_flag_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h097(T_TERM_REC* rec) { return line_flag_get(rec, prog_cur_rec()); }

// ---- slot 98: programme 0211 ----

PROG_SET_RESULT prog_get_h098(T_TERM_REC* rec) {
    const T_TERM_REC* t = entry_terminal(rec);
    if (t == nullptr) return prog_invalid;
    prog_line_put(rec, (t->term_flags & term_flag_hi) != 0 ? '1' : '0');
    prog_line_put(rec, (t->term_flags & term_flag_lo) != 0 ? '1' : '0');
    return prog_ok;
}

// ---- slot 99: programme 0302 ----

PROG_SET_RESULT prog_set_h099(T_TERM_REC* rec) {
    T_TERM_REC* t = entry_terminal(rec);
    const std::uint8_t value = read_u8(rec, 7, 1, 0, 1);
    // Entry and value are both tested before the terminal's flags are touched, since the other
    // bits of term_flags belong to other settings, such as the two that 0211 shows.
    if (t == nullptr || value == bad) return prog_invalid;
    t->term_flags = static_cast<std::uint8_t>(value != 0 ? (t->term_flags | term_flag_set)
                                                         : (t->term_flags & ~term_flag_set));
    return ((t->term_flags & term_flag_set) != 0) == (value != 0) ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h099(T_TERM_REC* rec) {
    const T_TERM_REC* t = entry_terminal(rec);
    if (t == nullptr) return prog_invalid;
    prog_line_put(rec, (t->term_flags & term_flag_set) != 0 ? '1' : '0');
    return prog_ok;
}
