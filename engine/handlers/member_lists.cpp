/*
 * Edits and shows lists of members, mostly ports, kept as 16-bit words or two-bit fields in blocks
 * of the image. The variant of the programme record selects a list; its setter reads entry, member
 * place and value from fixed positions, checks them all, writes, and reads the words back for the
 * answer. An empty place holds 0, so searches for a port are skipped when the port is 0. The lists
 * treat a port that is already present differently: some refuse it, some move it and some do not
 * look.
 */
#include "engine/handlers/member_lists.h"

#include "engine/fields.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// Above the highest limit passed to the byte readers here (99), so it cannot be a real entry,
// place or number.
constexpr std::uint8_t bad = 255;

using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;
using line_helpers::read_digits_u8;
using line_helpers::is_digit;
using line_helpers::verdict;

// A member port keyed as the value: 0 for '000', the storage index of the
// port, or port_none when the field names no port.
std::uint16_t member_port(std::uint16_t linear) { return port_index_map(linear); }

// Stores v into a word and answers whether it reads back.
bool put_word(std::uint8_t* w, std::uint16_t v) {
    wr16(w, v);
    // The read-back result travels up as a bool, and verdict turns it into the setter's answer.
    return rd16(w) == v;
}

// Sets to 0 every word of a list that holds port p; false when one does not
// read back as 0.
bool remove_all(std::uint8_t* list, std::uint16_t places, std::uint16_t p) {
    // The store stands left of && so that it is carried out even after an earlier word has failed.
    // With the operands swapped, the first failure would end the clearing.
    bool ok = true;
    for (std::uint16_t j = 0; j < places; ++j)
        if (rd16(list + 2 * j) == p) ok = put_word(list + 2 * j, 0) && ok;
    return ok;
}

// Clears `places` consecutive words; false when one does not read back.
bool clear_words(std::uint8_t* list, std::uint16_t places) {
    bool ok = true;
    for (std::uint16_t j = 0; j < places; ++j) ok = put_word(list + 2 * j, 0) && ok;
    return ok;
}

// ---- slot 7 ----

// 9200 and 9201: 13 entries of 16 members in sys_opt_c.
constexpr std::uint8_t opt_c_entries = 13;
constexpr std::uint8_t opt_c_members = 16;
constexpr std::size_t opt_c_entry = 64;
std::uint8_t* opt_c_member(std::uint8_t variant, std::uint8_t e, std::uint8_t m) {
    // The two variants interleave within each 64-byte entry: for entry 1, members 1..16 lie at
    // bytes 6..37 for variant 1 and 38..69 for variant 2. Entry 2 of variant 1 goes on at byte 70.
    const std::size_t first = variant == 1 ? 4 : 36;
    return sys_opt_c + first + opt_c_entry * (e - 1u) + 2u * m;
}
// The largest offset is entry 13, member 16 of variant 2: 36 + 64 * 12 + 32 = 836, plus the two
// bytes of the word.
static_assert(36 + opt_c_entry * (opt_c_entries - 1) + 2 * opt_c_members + 2 <= image_size::sys_opt_c);

// 9145: 48 entries of 7 members in sys_p9145.
constexpr std::uint8_t p9145_entries = 48;
constexpr std::uint8_t p9145_members = 7;
std::uint8_t* p9145_member(std::uint8_t e, std::uint8_t m) {
    // Members count from 0 here, unlike the lists around it. Entry 2 starts at 2 * 7 = byte 14.
    return sys_p9145 + 2u * ((e - 1u) * p9145_members + m);
}
static_assert(2 * p9145_entries * p9145_members <= image_size::sys_p9145);

// 9607: entries 0..48 of 4 members in sys_opt_d from byte 696.
constexpr std::uint8_t opt_d_entries = 49;
constexpr std::uint8_t opt_d_members = 4;
// Entries count from 0 and members from 1, four words to an entry: entry 1, member 2 lies at 696 +
// 8 + 2 = 706.
std::uint8_t* opt_d_member(std::uint8_t e, std::uint8_t m) { return sys_opt_d + 696 + 8u * e + 2u * (m - 1u); }
static_assert(696 + 8 * opt_d_entries <= image_size::sys_opt_d);

PROG_SET_RESULT set_opt_c(T_TERM_REC* rec, std::uint8_t variant) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_c_entries);
    const std::uint8_t m = read_u8(rec, 7, 2, 0, opt_c_members);
    // The read_u8 helper takes plain positions, while the fld_ readers need them converted by at.
    const std::uint16_t p = member_port(fld_get_port_ext(rec, at(10)));
    if (e == bad || m == bad || p == port_none) return prog_invalid;
    // Place 0 stands for the whole entry. It is accepted only with port '000' and empties all 16
    // places.
    if (m == 0) {
        if (p != 0) return prog_invalid;
        return verdict(clear_words(opt_c_member(variant, e, 1), opt_c_members));
    }
    return verdict(put_word(opt_c_member(variant, e, m), p));
}

PROG_SET_RESULT set_p9145(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, p9145_entries);
    const std::uint8_t m = read_u8(rec, 7, 1, 0, p9145_members);
    const std::uint16_t p = member_port(fld_get_port_ext(rec, at(9)));
    if (e == bad || m == bad || p == port_none) return prog_invalid;
    // Place 7, one past the last, means all seven places. Unlike place 0 in the other lists it
    // accepts a real port and writes it everywhere.
    if (m == p9145_members) {
        bool ok = true;
        for (std::uint8_t j = 0; j < p9145_members; ++j) ok = put_word(p9145_member(e, j), p) && ok;
        return verdict(ok);
    }
    return verdict(put_word(p9145_member(e, m), p));
}

PROG_SET_RESULT set_opt_d(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 0, opt_d_entries - 1);
    const std::uint8_t m = read_u8(rec, 7, 1, 0, opt_d_members);
    const std::uint16_t p = member_port(fld_get_port_8x(rec, at(9)));
    if (e == bad || m == bad || p == port_none) return prog_invalid;
    if (m == 0) {
        if (p != 0) return prog_invalid;
        return verdict(clear_words(opt_d_member(e, 1), opt_d_members));
    }
    // A port stands in one list only: the first place of each entry that
    // holds it is emptied.
    bool ok = true;
    // The old places are emptied before the new one is written. In the reverse order the search
    // could find and wipe the word just stored.
    if (p != 0) {
        for (std::uint8_t k = 0; k < opt_d_entries; ++k) {
            for (std::uint8_t j = 1; j <= opt_d_members; ++j) {
                std::uint8_t* w = opt_d_member(k, j);
                if (rd16(w) == p) {
                    ok = put_word(w, 0) && ok;
                    break;
                }
            }
        }
    }
    // Also restores the port when the target place itself held it and was emptied by the search.
    ok = put_word(opt_d_member(e, m), p) && ok;
    return verdict(ok);
}

// ---- slot 43 ----

// 0084: records 0..48 of 16 members in sys_m028; entry e is record e.
constexpr std::uint8_t m028_records = 49;
constexpr std::uint8_t m028_members = 16;
std::uint8_t* m028_record(std::uint8_t e) { return sys_m028 + image_rec::sys_m028 * e; }
static_assert(image_count::sys_m028 >= m028_records && image_rec::sys_m028 >= 2 * m028_members);

// Key pattern of a port (bits 5..0 of byte 2 of its port_cfg record) and of
// a group (bits 5..0 of byte 236 of its sys_h043_b record).
constexpr std::uint8_t key_pattern_mask = 0x3F;
std::uint8_t port_key_pattern(std::uint16_t p) {
    // p must not be 0: records are counted from port 1, and p - 1u would wrap. The caller tests p
    // first.
    return port_cfg[image_rec::port_cfg * (p - 1u) + 2] & key_pattern_mask;
}
std::uint8_t group_key_pattern(std::uint8_t e) {
    // Indexed by e directly, because these records start with entry 0.
    return sys_h043_b[image_rec::sys_h043_b * e + 236] & key_pattern_mask;
}
static_assert(image_count::sys_h043_b >= 49 && image_rec::sys_h043_b > 236);

// 0085: 48 entries of 16 members in sys_h083_words from byte 840; member 1
// may hold the number 999 in place of a port.
constexpr std::uint8_t h083_members = 16;
constexpr std::uint16_t h083_number = 999;
std::uint8_t* h083_member(std::uint8_t e, std::uint8_t m) {
    // Begins right behind the 96 per-line bytes at 744..839 of the same array. Each entry takes 32
    // bytes, so entry 2 starts at 872.
    return sys_h083_words + 840 + 32u * (e - 1u) + 2u * (m - 1u);
}
static_assert(840 + 32 * 48 <= image_size::sys_h083_words);

// 740 and 741: eight 134-byte records of sys_h031: the entry's port (word 0)
// and number (byte 2), then 64 member places from byte 4.
constexpr std::uint8_t h031_entries = 8;
constexpr std::uint8_t h031_members = 64;
constexpr std::uint8_t h031_all = 99;
std::uint8_t* h031_record(std::uint8_t e) { return sys_h031 + image_rec::sys_h031 * (e - 1u); }
static_assert(image_count::sys_h031 == h031_entries && 4 + 2 * h031_members <= image_rec::sys_h031);

// 751: six 66-byte records of sys_h043_c, member places 1..32 at word m.
constexpr std::uint8_t h043c_entries = 6;
constexpr std::uint8_t h043c_members = 32;
std::uint8_t* h043c_member(std::uint8_t e, std::uint8_t m) {
    // Member m sits at word m, so word 0 of the record is not a member place and is left alone by
    // the clearing too.
    return sys_h043_c + image_rec::sys_h043_c * (e - 1u) + 2u * m;
}
static_assert(image_count::sys_h043_c == h043c_entries && 2 * h043c_members + 2 <= image_rec::sys_h043_c);

// 714: records 0..48 of sys_h043, two bits per member 0..48.
constexpr std::uint8_t h043_entries = 49;
constexpr std::uint8_t h043_members = 49;
constexpr std::uint8_t h043_all = 99;
// Four members share a byte: member 6 is in byte 6 / 4 = 1 at shift 2 * (6 % 4) = 4. The 49
// members need 13 bytes, which the assertion below rounds up to.
std::uint8_t* h043_byte(std::uint8_t e, std::uint8_t m) { return sys_h043 + image_rec::sys_h043 * e + m / 4; }
std::uint8_t h043_shift(std::uint8_t m) { return static_cast<std::uint8_t>(2 * (m % 4)); }
static_assert(image_count::sys_h043 == h043_entries && (h043_members + 3) / 4 <= image_rec::sys_h043);

// 9436: two lists of 56 numbers in slot_h043.
constexpr std::uint8_t slot_lists = 2;
constexpr std::uint8_t slot_members = 56;
constexpr std::uint32_t slot_number_min = 1024;
// List 2 follows list 1 without a gap, so its first number lies at byte 112.
std::uint8_t* slot_member(std::uint8_t e, std::uint8_t m) { return slot_h043 + 2u * (slot_members * (e - 1u) + m - 1u); }
static_assert(2 * slot_lists * slot_members <= image_size::slot_h043);

PROG_SET_RESULT set_m028(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t m = read_u8(rec, 7, 2, 1, m028_members);
    const std::uint16_t p = member_port(fld_get_port_ext(rec, at(10)));
    if (e == bad || m == bad || p == port_none) return prog_invalid;
    // A port may join an entry only when its key pattern equals that of the group. The test for 0
    // must come first, since port_key_pattern cannot take an empty port.
    if (p != 0 && port_key_pattern(p) != group_key_pattern(e)) return prog_invalid;
    bool ok = true;
    if (p != 0)
        for (std::uint8_t k = 0; k < m028_records; ++k) ok = remove_all(m028_record(k), m028_members, p) && ok;
    ok = put_word(m028_record(e) + 2u * (m - 1u), p) && ok;
    return verdict(ok);
}

PROG_SET_RESULT set_h083(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, 48);
    const std::uint8_t m = read_u8(rec, 7, 2, 1, h083_members);
    if (e == bad || m == bad) return prog_invalid;
    // The number is tried before the port reader, so 999 is never looked up as a port. At a place
    // other than 1 it is refused outright.
    if (fld_get_u16(rec, at(10), 3, 0, h083_number) == h083_number) {
        if (m != 1) return prog_invalid;
        return verdict(put_word(h083_member(e, m), h083_number));
    }
    const std::uint16_t linear = fld_get_port_std(rec, at(10));
    const std::uint16_t p = member_port(linear);
    if (p == port_none) return prog_invalid;
    // Entry e lists the ports of key pattern e.
    if (p != 0 && ext_kind_of(port_index_norm(linear)) != e) return prog_invalid;
    bool ok = true;
    // Only this entry is searched, because the test above keeps ports of another kind out of it.
    // Emptying comes before the store, so the port moves within its list.
    if (p != 0) ok = remove_all(h083_member(e, 1), h083_members, p);
    ok = put_word(h083_member(e, m), p) && ok;
    return verdict(ok);
}

// 740: the port field at 6 is a port (the first of a slot) when it does not
// start with '0'; '000' or a lone '0' is no port; anything else is invalid.
PROG_SET_RESULT set_h031_own(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, h031_entries);
    if (e == bad) return prog_invalid;
    std::uint16_t p = 0;
    std::uint8_t number = 0;
    if (char_at(rec, 6) != '0') {
        const std::uint16_t linear = fld_get_port(rec, at(6));
        if (linear == port_none || slot_no_check(linear) == port_none) return prog_invalid;
        p = member_port(linear);
        // The number is read only when a port is given; two digits 00..99 are required.
        number = read_digits_u8(rec, 10, 2, 0, 99);
        if (p == port_none || p == 0 || number == bad) return prog_invalid;
    } else if (char_at(rec, 7) == '0' && char_at(rec, 8) == '0') {
        // '000' clears the entry, and its number then has to be '00' as well.
        if (char_at(rec, 10) != '0' || char_at(rec, 11) != '0') return prog_invalid;
    } else if (is_digit(char_at(rec, 7))) {
        // Catches fields such as "012" or "001", which begin with 0 and are neither '000' nor a
        // lone '0'. After a lone '0' the number field is not looked at, and both port and number
        // are stored as 0.
        return prog_invalid;
    }

    std::uint8_t* own = h031_record(e);
    if (p != 0) {
        for (std::uint8_t k = 1; k <= h031_entries; ++k) {
            // The entry's own record is skipped, so its port can be kept while the number changes.
            if (k == e) continue;
            const std::uint8_t* other = h031_record(k);
            if (rd16(other) == p) return prog_invalid;
            // Number 0 may be shared by several entries; any other number belongs to one entry.
            if (number != 0 && other[2] == number) return prog_invalid;
        }
    }
    // Nothing is written until all other records have passed. The member places from byte 4 on
    // stay as they are, even when the entry's port is cleared.
    wr16(own, p);
    own[2] = number;
    return verdict(rd16(own) == p && own[2] == number);
}

PROG_SET_RESULT set_h031_members(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, h031_entries);
    const std::uint8_t m = read_u8(rec, 6, 2, 0, 99);
    const std::uint16_t p = member_port(fld_get_port_ext(rec, at(9)));
    if (e == bad || m == bad || p == port_none) return prog_invalid;
    std::uint8_t* places = h031_record(e) + 4;
    // 99 clears all 64 places, since 0 is a real place in this list.
    if (m == h031_all) {
        if (p != 0) return prog_invalid;
        return verdict(clear_words(places, h031_members));
    }
    // The reader lets 64..98 through to make room for 99, so they are sorted out here, before m is
    // used as an index.
    if (m >= h031_members) return prog_invalid;
    // A port already in the entry is refused, not moved. The search includes place m itself, so
    // repeating the port that stands there is refused too.
    if (p != 0)
        for (std::uint8_t j = 0; j < h031_members; ++j)
            if (rd16(places + 2 * j) == p) return prog_invalid;
    return verdict(put_word(places + 2u * m, p));
}

PROG_SET_RESULT set_h043c(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, h043c_entries);
    const std::uint8_t m = read_u8(rec, 6, 2, 0, h043c_members);
    const std::uint16_t p = member_port(fld_get_port_ext(rec, at(9)));
    if (e == bad || m == bad || p == port_none) return prog_invalid;
    if (m == 0) {
        if (p != 0) return prog_invalid;
        return verdict(clear_words(h043c_member(e, 1), h043c_members));
    }
    // Place m is left out of the search, so storing the same port there again is accepted, unlike
    // in set_h031_members.
    if (p != 0)
        for (std::uint8_t j = 1; j <= h043c_members; ++j)
            if (j != m && rd16(h043c_member(e, j)) == p) return prog_invalid;
    return verdict(put_word(h043c_member(e, m), p));
}

PROG_SET_RESULT set_h043(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 2, 0, h043_entries - 1);
    const std::uint8_t m = read_u8(rec, 7, 2, 0, 99);
    const std::uint8_t value = read_u8(rec, 10, 1, 0, 3);
    // Places 49..98 pass the reader because of the special value 99 and are refused here.
    if (e == bad || m == bad || value == bad || (m >= h043_members && m != h043_all)) return prog_invalid;
    // One loop serves both cases: 99 becomes members 0..48, any other place a range of one.
    const std::uint8_t first = m == h043_all ? 0 : m;
    const std::uint8_t last = m == h043_all ? h043_members - 1 : m;
    bool ok = true;
    for (std::uint8_t j = first; j <= last; ++j) {
        // Only the member's two bits change. For member 6 and value 2, the bits under 0x30 are
        // cleared and 0x20 is put in, so the other three members of the byte keep theirs.
        std::uint8_t* b = h043_byte(e, j);
        const std::uint8_t shift = h043_shift(j);
        *b = static_cast<std::uint8_t>((*b & ~(3u << shift)) | (value << shift));
        ok = ((*b >> shift) & 3u) == value && ok;
    }
    return verdict(ok);
}

PROG_SET_RESULT set_slot_numbers(T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 1, slot_lists);
    const std::uint8_t m = read_u8(rec, 6, 2, 1, slot_members);
    const std::uint32_t value = fld_get_u32(rec, at(9), 5, 0, 65535);
    // The 32-bit reader has its own mark for an invalid field, as every 16-bit value is within the
    // accepted limits.
    if (e == bad || m == bad || value == 0xFFFFFFFFu) return prog_invalid;
    // Numbers are 1024..65535, or 0 to empty the place.
    if (value != 0 && value < slot_number_min) return prog_invalid;
    const auto v = static_cast<std::uint16_t>(value);
    // A number may stand once per list. The other list is not searched, and place m is skipped so
    // that its own number can be entered again.
    if (v != 0)
        for (std::uint8_t j = 1; j <= slot_members; ++j)
            if (j != m && rd16(slot_member(e, j)) == v) return prog_invalid;
    return verdict(put_word(slot_member(e, m), v));
}

}  // namespace

PROG_SET_RESULT member_set_h007(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1:
    case 2: return set_opt_c(rec, r.variant);
    case 3: return set_p9145(rec);
    case 101: return set_opt_d(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT member_get_h007(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Stays null for an unknown variant or an invalid address, so one test below covers both.
    const std::uint8_t* w = nullptr;
    switch (r.variant) {
    case 1:
    case 2: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_c_entries);
        const std::uint8_t m = read_u8(rec, 7, 2, 1, opt_c_members);
        if (e != bad && m != bad) w = opt_c_member(r.variant, e, m);
        break;
    }
    case 3: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, p9145_entries);
        // The limits are those of real places. The values that mean "all" in the setters, here 7
        // and in the other lists 0, are not accepted for showing.
        const std::uint8_t m = read_u8(rec, 7, 1, 0, p9145_members - 1);
        if (e != bad && m != bad) w = p9145_member(e, m);
        break;
    }
    case 101: {
        const std::uint8_t e = read_u8(rec, 4, 2, 0, opt_d_entries - 1);
        const std::uint8_t m = read_u8(rec, 7, 1, 1, opt_d_members);
        if (e != bad && m != bad) w = opt_d_member(e, m);
        break;
    }
    default: break;
    }
    if (w == nullptr) return prog_invalid;
    fld_put_port(rec, rd16(w));
    return prog_ok;
}

PROG_SET_RESULT member_set_h043(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return set_m028(rec);
    case 2: return set_h083(rec);
    case 3: return set_h031_own(rec);
    case 4: return set_h031_members(rec);
    case 5: return set_h043c(rec);
    case 6: return set_h043(rec);
    case 7: return set_slot_numbers(rec);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT member_get_h043(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, 48);
        const std::uint8_t m = read_u8(rec, 7, 2, 1, m028_members);
        if (e == bad || m == bad) return prog_invalid;
        fld_put_port(rec, rd16(m028_record(e) + 2u * (m - 1u)));
        return prog_ok;
    }
    case 2: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, 48);
        const std::uint8_t m = read_u8(rec, 7, 2, 1, h083_members);
        if (e == bad || m == bad) return prog_invalid;
        const std::uint16_t v = rd16(h083_member(e, m));
        // The setter stores 999 as a plain number in place of a port, so it has to be printed as
        // digits and not converted back to a port.
        if (v == h083_number)
            fld_put_num(rec, v, 3, 10);
        else
            fld_put_port(rec, v);
        return prog_ok;
    }
    case 3: {
        const std::uint8_t e = read_u8(rec, 4, 1, 1, h031_entries);
        if (e == bad) return prog_invalid;
        const std::uint8_t* own = h031_record(e);
        fld_put_port(rec, rd16(own));
        prog_line_put(rec, ',');
        fld_put_num(rec, own[2], 2, 10);
        return prog_ok;
    }
    case 4: {
        const std::uint8_t e = read_u8(rec, 4, 1, 1, h031_entries);
        const std::uint8_t m = read_u8(rec, 6, 2, 0, h031_members - 1);
        if (e == bad || m == bad) return prog_invalid;
        // Skips the four bytes that hold the entry's own port and number.
        fld_put_port(rec, rd16(h031_record(e) + 4 + 2u * m));
        return prog_ok;
    }
    case 5: {
        const std::uint8_t e = read_u8(rec, 4, 1, 1, h043c_entries);
        const std::uint8_t m = read_u8(rec, 6, 2, 1, h043c_members);
        if (e == bad || m == bad) return prog_invalid;
        fld_put_port(rec, rd16(h043c_member(e, m)));
        return prog_ok;
    }
    case 6: {
        const std::uint8_t e = read_u8(rec, 4, 2, 0, h043_entries - 1);
        const std::uint8_t m = read_u8(rec, 7, 2, 0, h043_members - 1);
        if (e == bad || m == bad) return prog_invalid;
        // The shift brings the member's two bits down and the mask drops the members above it in
        // the byte.
        fld_put_num(rec, (*h043_byte(e, m) >> h043_shift(m)) & 3u, 1, 10);
        return prog_ok;
    }
    case 7: {
        const std::uint8_t e = read_u8(rec, 4, 1, 1, slot_lists);
        const std::uint8_t m = read_u8(rec, 6, 2, 1, slot_members);
        if (e == bad || m == bad) return prog_invalid;
        fld_put_num(rec, rd16(slot_member(e, m)), 5, 10);
        return prog_ok;
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h007(T_TERM_REC* rec) { return member_set_h007(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h007(T_TERM_REC* rec) { return member_get_h007(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h043(T_TERM_REC* rec) { return member_set_h043(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h043(T_TERM_REC* rec) { return member_get_h043(rec, prog_cur_rec()); }
