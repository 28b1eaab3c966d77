/*
 * Each setter here splits one keyed line into several fields at fixed positions, checks them all
 * and only then writes to the image, comparing what it reads back. A refused line therefore
 * changes nothing, while a failed comparison is reported as a difference after writing has begun.
 * The getters find the same bytes by the same helpers, and where they show several values they put
 * commas between them in keyed order. Slot 234 serves two programmes, chosen by the record's
 * variant; the other slots have one each. Fields that share a byte with other data are changed
 * through masks or nibble helpers.
 */
#include "engine/handlers/multi_values.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

using line_helpers::at;
using line_helpers::verdict;

// Callers pass a single bit or a nibble, so v is at most 15.
void put_digit(T_TERM_REC* rec, unsigned v) { prog_line_put(rec, hex_digit_char(static_cast<std::uint8_t>(v))); }
void put_dec2(T_TERM_REC* rec, unsigned v) { fld_put_num(rec, static_cast<std::uint16_t>(v), 2, 10); }

// ---- slot 234, programme 654: four values per outside line ----

constexpr std::uint8_t var_h234_ports = 0;  // 894
constexpr std::uint8_t var_h234_lines = 1;  // 654
constexpr std::uint8_t line_count = 96;
// Shared by both programmes of slot 234: four bytes of a line record and four digits of a port
// record.
constexpr std::uint8_t value_count = 4;

// The bytes of a line record that take a, b, c, d in turn.
constexpr std::size_t h120_value_bytes[value_count] = {5, 6, 3, 4};
// The offsets 3 to 6 above must lie inside the 20-byte record, and each line needs its own record.
static_assert(image_rec::trunk_h120 == 20 && image_count::trunk_h120 == line_count);

// Two digits 0..95 or 99; 255 otherwise.
std::uint8_t h120_value(const T_TERM_REC* rec, unsigned pos) {
    const std::uint8_t v = fld_get_u8(rec, at(pos), 2, 0, 99);
    // The gap 96 to 98 is folded into the reader's failure value, so callers need one test: 95 and
    // 99 pass, 97 becomes 255.
    return (v >= 96 && v <= 98) ? 255 : v;
}

PROG_SET_RESULT set_lines(T_TERM_REC* rec) {
    // A dash where the second line number would start marks the form for one line.
    const bool single = prog_line_char(rec, at(7)) == '-';
    // The range form is NN,MM-: a last line of one digit leaves '-' at 8 and
    // would be read with the '-' as its units digit.
    if (!single && prog_line_char(rec, at(9)) != '-') return prog_invalid;
    const std::uint8_t first = fld_get_u8(rec, at(4), 2, 1, line_count);
    if (first == 255) return prog_invalid;
    // Using first as the lower bound also refuses a reversed range: with first 5, a last line of 3
    // fails in the reader.
    const std::uint8_t last = single ? first : fld_get_u8(rec, at(7), 2, first, line_count);
    if (last == 255) return prog_invalid;
    // The range form is two characters longer. Values then stand three apart, at 8, 11, 14 and 17,
    // or at 10, 13, 16 and 19.
    const unsigned values_at = single ? 8 : 10;
    std::uint8_t v[value_count];
    for (unsigned k = 0; k < value_count; ++k) {
        v[k] = h120_value(rec, values_at + 3 * k);
        if (v[k] == 255) return prog_invalid;
    }
    for (unsigned t = first; t <= last; ++t) {
        std::uint8_t* r = trunk_h120 + (t - 1) * image_rec::trunk_h120;
        for (unsigned k = 0; k < value_count; ++k) {
            r[h120_value_bytes[k]] = v[k];
            if (r[h120_value_bytes[k]] != v[k]) return prog_differs;
        }
    }
    return prog_ok;
}

PROG_SET_RESULT get_lines(T_TERM_REC* rec) {
    // Reading takes one line at a time, so the range form is refused.
    if (prog_line_char(rec, at(7)) != '-') return prog_invalid;
    const std::uint8_t line = fld_get_u8(rec, at(4), 2, 1, line_count);
    if (line == 255) return prog_invalid;
    const std::uint8_t* r = trunk_h120 + (line - 1) * image_rec::trunk_h120;
    for (unsigned k = 0; k < value_count; ++k) {
        if (k > 0) prog_line_put(rec, ',');
        // Going through h120_value_bytes restores the keyed order a, b, c, d, which differs from
        // the byte order in the record.
        put_dec2(rec, r[h120_value_bytes[k]]);
    }
    return prog_ok;
}

// ---- slot 234, programme 894: four digits per port ----

std::uint8_t* p894_record(std::uint16_t storage) { return sys_p894 + (storage - 1) * image_rec::sys_p894; }
// Storage indexes count from 1, so index 1 is the record at byte 0. Each port has four bytes, one
// per digit.
static_assert(image_rec::sys_p894 == value_count && image_count::sys_p894 >= 640);

PROG_SET_RESULT set_ports(T_TERM_REC* rec) {
    // Port fields are three digits wide, which puts this dash one position later than in the line
    // programme.
    const bool single = prog_line_char(rec, at(8)) == '-';
    const std::uint16_t first = fld_get_port_std(rec, at(4));
    if (first == port_none || first == 0) return prog_invalid;
    const std::uint16_t last = single ? first : fld_get_port_std(rec, at(8));
    // The port reader takes no bounds, so a reversed range has to be refused here.
    if (last == port_none || last == 0 || last < first) return prog_invalid;
    const unsigned values_at = single ? 9 : 12;
    std::uint8_t v[value_count];
    for (unsigned k = 0; k < value_count; ++k) {
        // Single digits and their separators put the values two positions apart: 9, 11, 13, 15 for
        // one port, or 12, 14, 16, 18 for a range.
        v[k] = fld_get_u8(rec, at(values_at + 2 * k), 1, 0, 9);
        if (v[k] == 255) return prog_invalid;
    }
    for (std::uint16_t p = first; p <= last; ++p) {
        // The loop counts keyed port numbers, and each is mapped by itself, so the range need not
        // be consecutive in storage.
        const std::uint16_t storage = port_index_map(p);
        // Skipping is not an error: a range that crosses such ports still succeeds for the others.
        // The zero test also keeps p894_record from stepping before the array.
        if (storage == port_none || storage == 0) continue;  // no port of this configuration
        std::uint8_t* r = p894_record(storage);
        for (unsigned k = 0; k < value_count; ++k) {
            // The digit occupies the low nibble, so the comparison below looks at that nibble
            // alone.
            bf_set_lo4(v[k], r + k);
            if (bf_get_lo4(r + k) != v[k]) return prog_differs;
        }
    }
    return prog_ok;
}

PROG_SET_RESULT get_ports(T_TERM_REC* rec) {
    if (prog_line_char(rec, at(8)) != '-') return prog_invalid;
    const std::uint16_t port = fld_get_port_std(rec, at(4));
    if (port == port_none || port == 0) return prog_invalid;
    const std::uint16_t storage = port_index_map(port);
    // A single port without a storage index is refused here, whereas set_ports passes over it.
    if (storage == port_none || storage == 0) return prog_invalid;
    const std::uint8_t* r = p894_record(storage);
    for (unsigned k = 0; k < value_count; ++k) {
        if (k > 0) prog_line_put(rec, ',');
        put_digit(rec, bf_get_lo4(r + k));
    }
    return prog_ok;
}

// ---- slot 240, programme 0098: a port or a number 901..948, 999 ----

constexpr std::uint16_t p0098_first_number = 901;
// What remains is 0 to 756, tried as a port, and the plain numbers 901 to 948 and 999.
bool p0098_refused(std::uint16_t x) { return (x >= 757 && x <= 900) || (x >= 949 && x <= 998); }

// ---- slot 242, programme 750: six shares of at most 32 together ----

constexpr unsigned share_count = 6;
constexpr unsigned share_total = 32;
// Six bits hold values up to 63, enough for a share of 32; the upper two bits of the byte are not
// part of the share.
constexpr std::uint8_t share_mask = 0x3F;
static_assert(image_count::sys_h043_c == share_count);

std::uint8_t& share_byte(unsigned k) { return sys_h043_c[k * image_rec::sys_h043_c]; }

// ---- slot 243, programme 9414: lists of eight ports ----

constexpr std::size_t p9414_list_words = 8;
// a runs from 1 and b from 0. One list takes 16 bytes and one record 784, so a = 2 with b = 3
// starts at 784 + 48 = 832.
std::uint8_t* p9414_list(std::uint8_t a, std::uint8_t b) {
    return sys_p9414 + (a - 1u) * image_rec::sys_p9414 + 2 * p9414_list_words * b;
}
// The 49 lists of a record match b from 0 to 48, and the eight records match a from 1 to 8.
static_assert(image_rec::sys_p9414 == 49 * 2 * p9414_list_words && image_count::sys_p9414 == 8);

}  // namespace

// ---- slot 234 ----

PROG_SET_RESULT multi_set_h234(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Both programmes share the slot but differ in field widths, so the variant must be settled
    // before anything is parsed.
    switch (r.variant) {
    case var_h234_lines: return set_lines(rec);
    case var_h234_ports: return set_ports(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT multi_get_h234(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_h234_lines: return get_lines(rec);
    case var_h234_ports: return get_ports(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h234(T_TERM_REC* rec) { return multi_set_h234(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h234(T_TERM_REC* rec) { return multi_get_h234(rec, prog_cur_rec()); }

// ---- slot 239, programme 0709: four nibbles of sys_opt_k bytes 18 and 19 ----

PROG_SET_RESULT prog_set_h239(T_TERM_REC* rec) {
    // Each of the four maxima fits a nibble; a higher limit would not fit the packed layout.
    const std::uint8_t a = fld_get_u8(rec, at(4), 2, 0, 6);
    const std::uint8_t b = fld_get_u8(rec, at(7), 2, 0, 9);
    const std::uint8_t c = fld_get_u8(rec, at(10), 2, 0, 8);
    const std::uint8_t d = fld_get_u8(rec, at(13), 2, 0, 15);
    if (a == 255 || b == 255 || c == 255 || d == 255) return prog_invalid;
    std::uint8_t* ab = sys_opt_k + 18;
    std::uint8_t* cd = sys_opt_k + 19;
    // a and b share byte 18, c and d byte 19. The values 3, 7, 2 and 12 give 0x37 and 0x2C.
    bf_set_hi4(a, ab);
    bf_set_lo4(b, ab);
    bf_set_hi4(c, cd);
    bf_set_lo4(d, cd);
    // Compared after all four writes, so the check covers the final state of both shared bytes.
    return verdict(bf_get_hi4(ab) == a && bf_get_lo4(ab) == b && bf_get_hi4(cd) == c && bf_get_lo4(cd) == d);
}

PROG_SET_RESULT prog_get_h239(T_TERM_REC* rec) {
    const std::uint8_t values[] = {bf_get_hi4(sys_opt_k + 18), bf_get_lo4(sys_opt_k + 18),
                                   bf_get_hi4(sys_opt_k + 19), bf_get_lo4(sys_opt_k + 19)};
    for (unsigned k = 0; k < 4; ++k) {
        if (k > 0) prog_line_put(rec, ',');
        put_dec2(rec, values[k]);
    }
    return prog_ok;
}

// ---- slot 240 ----

PROG_SET_RESULT prog_set_h240(T_TERM_REC* rec) {
    // First read as a plain number to tell ports from special numbers; the same three digits are
    // read again as a port below.
    const std::uint16_t x = fld_get_u16(rec, at(6), 3, 0, 999);  // three digits: 16 bits
    if (x == 65535 || p0098_refused(x)) return prog_invalid;
    std::uint16_t word = x;
    if (x < 757) {
        const std::uint16_t port = fld_get_port_std(rec, at(6));
        // A failed port read stays port_none, so the test after the item covers it together with a
        // failed conversion.
        word = port == port_none ? port_none : port_index_norm(port);
    }
    const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, 8);
    if (item == 255 || word == port_none) return prog_invalid;
    // Eight consecutive words, one per item: item 3 lies at byte 4.
    std::uint8_t* w = sys_p0098 + 2 * (item - 1);
    // Ports are stored as indexes and special numbers as themselves in the same word, with no
    // separate type mark.
    wr16(w, word);
    return verdict(rd16(w) == word);
}

PROG_SET_RESULT prog_get_h240(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, 8);
    if (item == 255) return prog_invalid;
    const std::uint16_t word = rd16(sys_p0098 + 2 * (item - 1));
    // The value alone tells the kind: below 901 the word is shown as a port, otherwise as a
    // number. This holds as long as port indexes stay below 901.
    if (word < p0098_first_number)
        fld_put_port(rec, word);
    else
        fld_put_num(rec, word, 3, 10);
    return prog_ok;
}

// ---- slot 241, programme 9197 ----

PROG_SET_RESULT prog_set_h241(T_TERM_REC* rec) {
    const std::uint8_t a = fld_get_u8(rec, at(4), 1, 0, 1);
    const std::uint8_t b = fld_get_u8(rec, at(6), 1, 1, 6);
    const std::uint8_t c = fld_get_u8(rec, at(8), 1, 1, 4);
    if (a == 255 || b == 255 || c == 255) return prog_invalid;
    // a is bit 0, and the other seven bits of the byte are kept. With b = 3 and c = 2 the next
    // byte becomes 0x32.
    sys_h008[0] = static_cast<std::uint8_t>((sys_h008[0] & 0xFE) | a);
    bf_set_hi4(b, sys_h008 + 1);
    bf_set_lo4(c, sys_h008 + 1);
    return verdict((sys_h008[0] & 1) == a && bf_get_hi4(sys_h008 + 1) == b && bf_get_lo4(sys_h008 + 1) == c);
}

PROG_SET_RESULT prog_get_h241(T_TERM_REC* rec) {
    put_digit(rec, sys_h008[0] & 1);
    prog_line_put(rec, ',');
    put_digit(rec, bf_get_hi4(sys_h008 + 1));
    prog_line_put(rec, ',');
    put_digit(rec, bf_get_lo4(sys_h008 + 1));
    return prog_ok;
}

// ---- slot 242 ----

PROG_SET_RESULT prog_set_h242(T_TERM_REC* rec) {
    std::uint8_t v[share_count];
    unsigned sum = 0;
    for (unsigned k = 0; k < share_count; ++k) {
        // The fields start at 4, 7, 10, 13, 16 and 19. A single share may use the whole total.
        v[k] = fld_get_u8(rec, at(4 + 3 * k), 2, 0, share_total);
        if (v[k] == 255) return prog_invalid;
        sum += v[k];
    }
    // The sum can be tested only after the last field, which is why the shares wait in v. 8, 8, 8,
    // 8, 0, 0 makes 32 and passes; one more is refused. A smaller sum is allowed.
    if (sum > share_total) return prog_invalid;
    // Replaces the low six bits of each byte and keeps the upper two.
    for (unsigned k = 0; k < share_count; ++k)
        share_byte(k) = static_cast<std::uint8_t>((share_byte(k) & ~share_mask) | v[k]);
    bool same = true;
    // The mask leaves the two foreign bits out of the comparison.
    for (unsigned k = 0; k < share_count; ++k) same = same && (share_byte(k) & share_mask) == v[k];
    return verdict(same);
}

PROG_SET_RESULT prog_get_h242(T_TERM_REC* rec) {
    for (unsigned k = 0; k < share_count; ++k) {
        if (k > 0) prog_line_put(rec, ',');
        // Without the mask the upper two bits would be shown as part of the share.
        put_dec2(rec, share_byte(k) & share_mask);
    }
    return prog_ok;
}

// ---- slot 243 ----

PROG_SET_RESULT prog_set_h243(T_TERM_REC* rec) {
    const std::uint8_t a = fld_get_u8(rec, at(4), 1, 1, 8);
    const std::uint8_t b = fld_get_u8(rec, at(6), 2, 0, 48);
    // Place 0 stands for the whole list; 1 to 8 name a single place.
    const std::uint8_t c = fld_get_u8(rec, at(9), 1, 0, 8);
    const std::uint16_t port = fld_get_port_8x(rec, at(11));
    if (a == 255 || b == 255 || c == 255 || port == port_none) return prog_invalid;
    const std::uint16_t index = port_index_map(port);
    // Index 0 gets through here on purpose: it is the empty mark, used for clearing.
    if (index == port_none) return prog_invalid;
    std::uint8_t* list = p9414_list(a, b);
    if (c == 0) {
        // Clearing the whole list must be keyed with a port that maps to 0, so a real port with
        // place 0 is refused before any write.
        if (index != 0) return prog_invalid;
        bool cleared = true;
        for (std::size_t w = 0; w < p9414_list_words; ++w) {
            wr16(list + 2 * w, 0);
            cleared = cleared && rd16(list + 2 * w) == 0;
        }
        return verdict(cleared);
    }
    // Index 0 may repeat within a list, so it skips the search. For others the old place is
    // cleared before the new one is written; with indexes 12, 15 in places 1 and 2, storing 15 at
    // place 1 leaves 15, 0 and drops 12.
    if (index != 0) {
        // A port moves within the list: its first place there is cleared.
        for (std::size_t w = 0; w < p9414_list_words; ++w) {
            if (rd16(list + 2 * w) != index) continue;
            wr16(list + 2 * w, 0);
            if (rd16(list + 2 * w) != 0) return prog_differs;
            // One match is enough, since each store through here removes the earlier place first.
            break;
        }
    }
    // Place 1 is word 0. Storing index 0 empties this place and leaves the other seven alone.
    std::uint8_t* word = list + 2 * (c - 1);
    wr16(word, index);
    return verdict(rd16(word) == index);
}

PROG_SET_RESULT prog_get_h243(T_TERM_REC* rec) {
    const std::uint8_t a = fld_get_u8(rec, at(4), 1, 1, 8);
    const std::uint8_t b = fld_get_u8(rec, at(6), 2, 0, 48);
    // Starts at 1, unlike the setter, because reading shows one place and not the whole list.
    const std::uint8_t c = fld_get_u8(rec, at(9), 1, 1, 8);
    if (a == 255 || b == 255 || c == 255) return prog_invalid;
    // The word holds a storage index or 0, and fld_put_port is given it unchanged.
    fld_put_port(rec, rd16(p9414_list(a, b) + 2 * (c - 1)));
    return prog_ok;
}
