/*
 * Handles the programme lines that tie ports to other ports, outside lines or dialled numbers,
 * with a set and a get for each slot. A set reads and checks all the fields of the line before its
 * first write, then stores into the image arrays, and most sets read the result back and answer
 * prog_differs when it is not what was meant. A get finds the same word and prints it onto the
 * line. Ports come from the line as linear indices, over which the ranges run, and port_index_map
 * or port_index_norm turns each into the storage index, counted from 1, that addresses the
 * records.
 */
#include "engine/handlers/port_refs.h"

#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

using line_helpers::at;
using line_helpers::char_at;

// ---- slot 71: programme 351 ----

constexpr std::uint8_t p351_entry_pos = 4;
// The line holds the entry at 4..6, the port at 8..10, the flag at 12 and up to eight digits from
// 14 on.
constexpr std::uint8_t p351_port_pos = 8;
constexpr std::uint8_t p351_flag_pos = 12;
constexpr std::uint8_t p351_number_pos = 14;
constexpr std::uint8_t p351_number_len = 8;
// Eight digits packed two to a byte.
constexpr std::size_t number_bytes = 4;
constexpr std::size_t number_first_at = 8;  // entry e at 8 + 4e
constexpr std::size_t num_rec_port_at = 0;
constexpr std::size_t num_rec_flags_at = 2;
// Clearing uses this fixed bit, while the set and the get take their mask from extra2 of the
// programme record. Both have to name the same bit, or a cleared entry would keep its flag.
constexpr std::uint8_t num_flag_bit0 = 0x01;
// The low four bits of this byte give the length that a number must have.
constexpr std::size_t opt_k_number_len_at = 16;
// Entry 300 takes bytes 1208..1211, so the array needs 8 + 4 * 301 = 1212 bytes; hence the + 1.
static_assert(number_first_at + number_bytes * (num_entry_count + 1) <= image_size::sys_h023);
static_assert(image_count::sys_p351 >= num_entry_count && image_rec::sys_p351 >= 3);

// Compares the packed form, so a number just parsed from the line can be matched against the
// stored ones without unpacking them.
bool number_equal(const std::uint8_t* a, const std::uint8_t* b) {
    for (std::size_t k = 0; k < number_bytes; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Clears the number, the port word and bit 0 of the flags of entry e.
void num_entry_clear(std::uint16_t e) {
    std::uint8_t* number = num_entry_number(e);
    for (std::size_t k = 0; k < number_bytes; ++k) number[k] = 0;
    std::uint8_t* r = num_entry_rec(e);
    wr16(r + num_rec_port_at, 0);
    // Only bit 0 goes; the other bits of the flag byte stay as they were.
    r[num_rec_flags_at] = static_cast<std::uint8_t>(r[num_rec_flags_at] & ~num_flag_bit0);
}

// The port field of 351: a port's storage index, 0 for '000', the no-port
// word for "990"; 65535 for anything else.
std::uint16_t p351_port(const T_TERM_REC* rec) {
    // The field is tried as a port first. Only if that fails is it read as a plain number with 990
    // as both bounds, so that 990 is the sole number let through.
    const std::uint16_t p = port_index_norm(fld_get_port(rec, at(p351_port_pos)));
    if (p != port_none) return p;
    return fld_get_u16(rec, at(p351_port_pos), 3, num_entry_no_port, num_entry_no_port);
}

// Characters of the number up to the first blank, at most 8.
std::uint8_t p351_number_len_of(const T_TERM_REC* rec) {
    // '123456' followed by a blank gives 6, and a field without a blank stops at 8. The digits
    // themselves are not judged here.
    std::uint8_t n = 0;
    while (n < p351_number_len && char_at(rec, static_cast<std::uint8_t>(p351_number_pos + n)) != ' ') ++n;
    return n;
}

// ---- slot 73: programme 0205 ----

constexpr std::uint8_t p0205_first_pos = 4;
constexpr std::uint8_t p0205_last_pos = 8;
// Position 8 holds either this dash or the first digit of the last port, so testing it for '-'
// tells the one-port form from the range form.
constexpr std::uint8_t p0205_single_dash = 8;
constexpr std::uint8_t p0205_single_value = 9;
constexpr std::uint8_t p0205_range_dash = 11;
constexpr std::uint8_t p0205_range_value = 12;
constexpr std::size_t addr_bytes = 4;
// Both arrays hold one record per port for the same number of ports, so a single bound on the
// storage index covers the two.
static_assert(image_rec::sys_p0205 == addr_bytes && image_count::sys_p0205 == image_size::port_p0205_b);

// '00' is the only value the programme takes, as it can clear an address but not store one.
bool p0205_zeros(const T_TERM_REC* rec, std::uint8_t pos) {
    return char_at(rec, pos) == '0' && char_at(rec, static_cast<std::uint8_t>(pos + 1)) == '0';
}
// The storage index of the extension port at pos; 0 when there is none.
std::uint16_t p0205_index(const T_TERM_REC* rec, std::uint8_t pos) {
    // An index past the last record is folded into 0 together with the unknown ports, which leaves
    // callers a single test.
    const std::uint16_t i = port_index_norm(fld_get_port_e(rec, at(pos)));
    return i == port_none || i > image_count::sys_p0205 ? 0 : i;
}
// Clears the address record and the byte of storage index i: true when both
// read back as zero.
bool p0205_clear(std::uint16_t i) {
    // i counts from 1: index 3 uses bytes 8..11. Callers must rule out 0 first, since i - 1u would
    // wrap round.
    std::uint8_t* addr = sys_p0205 + addr_bytes * (i - 1u);
    bool zero = true;
    for (std::size_t k = 0; k < addr_bytes; ++k) {
        addr[k] = 0;
        if (addr[k] != 0) zero = false;
    }
    port_p0205_b[i - 1u] = 0;
    return zero && port_p0205_b[i - 1u] == 0;
}

// ---- slot 78 ----

constexpr std::uint8_t var_707 = 1;
constexpr std::uint8_t var_9158 = 2;
constexpr std::uint8_t var_9143 = 3;
constexpr std::uint8_t dest_first_pos = 4;
constexpr std::uint8_t dest_last_pos = 8;
constexpr std::uint8_t dest_single_dash = 8;
constexpr std::uint8_t dest_single_value = 9;
constexpr std::uint8_t dest_range_dash = 11;
constexpr std::uint8_t dest_range_value = 12;
// The words 1001..1096 and 999 lie above the 640 storage indices that have records, so one word
// can hold a port or such a number without confusion.
constexpr std::uint16_t line_base = 1000;  // 707: outside line n as 1000 + n
constexpr std::uint16_t line_last = 96;
constexpr std::uint16_t dest_999 = 999;    // 9143
constexpr std::size_t port_cfg_dest_at = 28;
constexpr std::size_t h068_dest_at = 4;
constexpr std::uint16_t port_records = 640;
// port_dest_word steps through port_h068_b by a literal 6 bytes, which this check ties to the size
// of the array.
static_assert(image_count::port_cfg == port_records && image_size::port_h068_b == 6 * port_records &&
              image_count::port_h068_c == port_records);

// ---- slot 161 ----

constexpr std::uint8_t pair_first_pos = 4;
constexpr std::uint8_t pair_dash = 7;
constexpr std::uint8_t pair_second_pos = 8;
constexpr std::size_t port_cfg_pair_at = 26;

bool port_index_ok(std::uint16_t p) { return p != 0 && p != port_none && p <= port_records; }

}  // namespace

// Neither function checks e, which must be 1..300. Entry 1 has its number at bytes 12..15 and its
// record at offset 0.
std::uint8_t* num_entry_number(std::uint16_t e) { return sys_h023 + number_first_at + number_bytes * e; }
std::uint8_t* num_entry_rec(std::uint16_t e) { return sys_p351 + image_rec::sys_p351 * (e - 1u); }

// ---- slot 71 ----

PROG_SET_RESULT prog_set_h071(T_TERM_REC* rec) {
    const T_PROG_REC& r = prog_cur_rec();
    // Entry 0 passes here only for the sake of the line that clears all entries.
    const std::uint16_t e = fld_get_u16(rec, at(p351_entry_pos), 3, 0, num_entry_count);
    const std::uint16_t port = p351_port(rec);
    // A refused flag (255) is not acted on yet, because the clearing form has a blank in this
    // place.
    const std::uint8_t flag = fld_get_u8(rec, at(p351_flag_pos), 1, 0, 1);
    if (e == port_none || port == port_none) return prog_invalid;

    // Port 000 with nothing after it clears the entry, or every entry for 000.
    if (port == 0 && char_at(rec, p351_flag_pos) == ' ') {
        if (e != 0) {
            num_entry_clear(e);
        } else {
            for (std::uint16_t k = 1; k <= num_entry_count; ++k) num_entry_clear(k);
        }
        return prog_ok;
    }
    // From here on one real entry is needed. Port 000 cannot be stored, while 990 can.
    if (e == 0 || port == 0 || flag == 255) return prog_invalid;

    // An empty number would match, and so clear, the first empty entry: it
    // is refused like a number of the wrong length.
    const std::uint8_t len = p351_number_len_of(rec);
    // With 4 in the low nibble '1234' passes, '123' and '12345' do not. This is the last refusal,
    // so a refused line leaves the tables untouched.
    if (len == 0 || len != (sys_opt_k[opt_k_number_len_at] & 0x0F)) return prog_invalid;
    // A local buffer, because the search for the same number below must run before entry e is
    // overwritten.
    std::uint8_t number[number_bytes] = {};
    fld_get_dialnum(rec, p351_number_len, at(p351_number_pos), number);

    // One port carries the flag on one entry only.
    if (flag == 1)
        for (std::uint16_t k = 1; k <= num_entry_count; ++k) {
            // Entry e is spared, as its flag is written further down. The word 990 is compared
            // like a port, so the entries without a port also share one flag among them.
            std::uint8_t* other = num_entry_rec(k);
            if (k != e && rd16(other + num_rec_port_at) == port)
                other[num_rec_flags_at] = static_cast<std::uint8_t>(other[num_rec_flags_at] & ~num_flag_bit0);
        }
    // A number stands in one entry only.
    for (std::uint16_t k = 1; k <= num_entry_count; ++k)
        if (number_equal(num_entry_number(k), number)) {
            // This has to come before the store, or the search could clear the entry just written.
            // If k is e itself, nothing is lost, since all its parts are written again below.
            num_entry_clear(k);
            break;
        }

    std::uint8_t* stored = num_entry_number(e);
    for (std::size_t k = 0; k < number_bytes; ++k) stored[k] = number[k];
    std::uint8_t* er = num_entry_rec(e);
    wr16(er + num_rec_port_at, port);
    if (flag == 1)
        er[num_rec_flags_at] = static_cast<std::uint8_t>(er[num_rec_flags_at] | r.extra2);
    else
        er[num_rec_flags_at] = static_cast<std::uint8_t>(er[num_rec_flags_at] & ~r.extra2);

    // Each stored part is checked against the line. prog_differs reports a mismatch but does not
    // undo the store.
    if (fld_cmp_dialnum(rec, p351_number_len, at(p351_number_pos), stored) != 0) return prog_differs;
    if (rd16(er + num_rec_port_at) != port) return prog_differs;
    if (((er[num_rec_flags_at] & r.extra2) != 0) != (flag == 1)) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h071(T_TERM_REC* rec) {
    const T_PROG_REC& r = prog_cur_rec();
    // The lower bound is 1 here: entry 0 means all entries and cannot be shown.
    const std::uint16_t e = fld_get_u16(rec, at(p351_entry_pos), 3, 1, num_entry_count);
    if (e == port_none) return prog_invalid;
    const std::uint8_t* er = num_entry_rec(e);
    const std::uint16_t port = rd16(er + num_rec_port_at);
    // 990 is not a storage index, so it is printed as a number and not through fld_put_port.
    if (port == num_entry_no_port)
        fld_put_num(rec, num_entry_no_port, 3, 10);
    else
        fld_put_port(rec, port);
    prog_line_put(rec, ',');
    prog_line_put(rec, (er[num_rec_flags_at] & r.extra2) != 0 ? '1' : '0');
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, p351_number_len, num_entry_number(e));
    return prog_ok;
}

// ---- slot 73 ----

PROG_SET_RESULT prog_set_h073(T_TERM_REC* rec) {
    std::uint8_t* row = chan_row();
    if (char_at(rec, p0205_single_dash) == '-') {
        const std::uint16_t i = p0205_index(rec, p0205_first_pos);
        if (i == 0 || !p0205_zeros(rec, p0205_single_value)) return prog_invalid;
        if (!p0205_clear(i)) return prog_differs;
        // The one-port form leaves its mark only after the clear has read back as zero.
        wr16(row + chan_key_result, key_result_p0205_single);
        wr16(row + chan_p0205_index, i);
        return prog_ok;
    }
    if (char_at(rec, p0205_range_dash) != '-') return prog_invalid;
    const std::uint16_t first = fld_get_port_e(rec, at(p0205_first_pos));
    const std::uint16_t last = fld_get_port_e(rec, at(p0205_last_pos));
    if (first == 0 || first == port_none || last == 0 || last == port_none || first > last)
        return prog_invalid;
    if (!p0205_zeros(rec, p0205_range_value)) return prog_invalid;
    // The range form sets its mark before the loop and stores no index with it, so the mark stands
    // even if a port then fails.
    wr16(row + chan_key_result, key_result_p0205_range);
    for (std::uint32_t p = first; p <= last; ++p) {
        const std::uint16_t i = port_index_norm(static_cast<std::uint16_t>(p));
        // port_none is the largest 16-bit value, so the upper bound catches it too.
        if (i == 0 || i > image_count::sys_p0205) continue;  // no record for it
        // Ports before the failing one stay cleared and those after it are not reached.
        if (!p0205_clear(i)) return prog_differs;
        hook_nop_12(i);
    }
    return prog_ok;
}

PROG_SET_RESULT prog_get_h073(T_TERM_REC* rec) {
    if (char_at(rec, p0205_single_dash) != '-') return prog_invalid;
    const std::uint16_t i = p0205_index(rec, p0205_first_pos);
    if (i == 0) return prog_invalid;
    const std::uint8_t* addr = sys_p0205 + addr_bytes * (i - 1u);
    for (std::size_t k = 0; k < addr_bytes; ++k) {
        if (k != 0) prog_line_put(rec, ',');
        fld_put_num(rec, addr[k], 3, 10);
    }
    return prog_ok;
}

// ---- slot 78 ----

std::uint8_t* port_dest_word(std::uint8_t variant, std::uint16_t p) {
    // 0, port_none and indices without a record all end here, so callers can pass the result of
    // port_index_map directly. For 9143, index 3 gives byte 6 * 2 + 4 = 16.
    if (p == 0 || p > port_records) return nullptr;
    switch (variant) {
    case var_707: return port_cfg + image_rec::port_cfg * (p - 1u) + port_cfg_dest_at;
    case var_9158: return port_h068_c + image_rec::port_h068_c * (p - 1u) + h068_dest_at;
    case var_9143: return port_h068_b + 6 * (p - 1u) + h068_dest_at;
    default: return nullptr;
    }
}

PROG_SET_RESULT port_dest_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Tested up front because port_dest_word answers null for an unknown variant, and the loop
    // below would then skip each port and still return prog_ok.
    if (r.variant != var_707 && r.variant != var_9158 && r.variant != var_9143) return prog_invalid;
    std::uint16_t first = fld_get_port_ext(rec, at(dest_first_pos));
    std::uint16_t last = first;
    std::uint8_t value_pos = dest_single_value;
    if (char_at(rec, dest_single_dash) != '-') {
        if (char_at(rec, dest_range_dash) != '-') return prog_invalid;
        last = fld_get_port_ext(rec, at(dest_last_pos));
        value_pos = dest_range_value;
    }
    if (first == 0 || first == port_none || last == 0 || last == port_none || first > last)
        return prog_invalid;

    // The value: a port, or what the variant accepts in its place.
    std::uint16_t word = 0;
    // A port reading wins; the special numbers are tried only when the field is no port. The value
    // 000 leaves word at 0.
    const std::uint16_t v = fld_get_port_ext(rec, at(value_pos));
    if (v == port_none) {
        if (r.variant == var_707) {
            const std::uint16_t n = fld_get_u16(rec, at(value_pos), 3, 1, line_last);
            if (n == port_none) return prog_invalid;
            word = static_cast<std::uint16_t>(line_base + n);
        } else if (r.variant == var_9143) {
            if (fld_get_u16(rec, at(value_pos), 3, dest_999, dest_999) == port_none) return prog_invalid;
            word = dest_999;
        } else {
            return prog_invalid;
        }
    } else if (v != 0) {
        word = port_index_map(v);
        // Word 0 is kept for the value 000, so a port that maps to 0 is refused instead of being
        // stored as if none were given.
        if (word == 0 || word == port_none) return prog_invalid;
    }

    PROG_SET_RESULT result = prog_ok;
    for (std::uint32_t p = first; p <= last; ++p) {
        std::uint8_t* w = port_dest_word(r.variant, port_index_map(static_cast<std::uint16_t>(p)));
        if (w == nullptr) continue;  // no port of the configuration
        wr16(w, word);
        // A mismatch does not end the loop, unlike in slot 73: the other ports are still written
        // and the result is reported at the end.
        if (rd16(w) != word) result = prog_differs;
    }
    return result;
}

PROG_SET_RESULT port_dest_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (char_at(rec, dest_single_dash) != '-') return prog_invalid;
    const std::uint8_t* w = port_dest_word(r.variant, port_index_map(fld_get_port_ext(rec, at(dest_first_pos))));
    if (w == nullptr) return prog_invalid;
    const std::uint16_t word = rd16(w);
    // The variant decides how a word is read back: 1012 is printed as 12 only for 707, and 999 as
    // a number only for 9143. Other words are storage indices.
    if (r.variant == var_707 && word >= line_base + 1)
        fld_put_num(rec, static_cast<std::uint16_t>(word - line_base), 3, 10);
    else if (r.variant == var_9143 && word == dest_999)
        fld_put_num(rec, dest_999, 3, 10);
    else
        fld_put_port(rec, word);
    return prog_ok;
}

PROG_SET_RESULT prog_set_h078(T_TERM_REC* rec) { return port_dest_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h078(T_TERM_REC* rec) { return port_dest_get(rec, prog_cur_rec()); }

// ---- slot 161 ----

PROG_SET_RESULT prog_set_h161(T_TERM_REC* rec) {
    const std::uint16_t first = fld_get_port_ext(rec, at(pair_first_pos));
    const std::uint16_t second = fld_get_port_ext(rec, at(pair_second_pos));
    // The second port may be 000, the first may not, and a port cannot be paired with itself.
    if (first == 0 || first == port_none || second == port_none || first == second) return prog_invalid;
    const std::uint16_t p = port_index_map(first);
    if (!port_index_ok(p)) return prog_invalid;
    // Only the record of the first port changes; the second port's word is left alone, so a link
    // both ways takes two lines.
    wr16(port_cfg + image_rec::port_cfg * (p - 1u) + port_cfg_pair_at, port_index_map(second));
    return prog_ok;
}

PROG_SET_RESULT prog_get_h161(T_TERM_REC* rec) {
    if (char_at(rec, pair_dash) != '-') return prog_invalid;
    const std::uint16_t p = port_index_map(fld_get_port_ext(rec, at(pair_first_pos)));
    if (!port_index_ok(p)) return prog_invalid;
    // The word is a storage index, as the set put it there, which is the form fld_put_port is
    // given elsewhere too.
    fld_put_port(rec, rd16(port_cfg + image_rec::port_cfg * (p - 1u) + port_cfg_pair_at));
    return prog_ok;
}
