/*
 * Programming handlers that write a setting from a line of text into system memory and print a
 * stored setting back into a line. A setter parses its fields, refuses a number outside its limits
 * before storage is touched, then stores, reads memory again and answers by whether it holds the
 * intended value. Where an entry, a port or a variant selects the address, setter and getter use
 * the same helper and so reach the same place. The small_ handlers take the table record as a
 * parameter, and the wrappers at the end supply the current one. Slots 12, 48 and 82 use different
 * bytes of the shared sys_opt_f.
 */
#include "engine/handlers/small_settings.h"

#include <cstring>

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/store_services.h"
#include "engine/handlers/line_helpers.h"
#include "engine/handlers/opt_a_records.h"
#include "image/image.h"

namespace {

// What read_u8 gives for a refused field. The limits used here have at most two digits, so 255
// cannot be mistaken for a parsed value.
constexpr std::uint8_t bad = 255;

// Position of a field: its place in a line with a three-digit programme
// number, plus the shift of a four-digit one.
using line_helpers::at;
using line_helpers::char_at;
using line_helpers::read_u8;
using line_helpers::verdict;

void put_digits(T_TERM_REC* rec, std::uint16_t value, std::uint8_t n) { fld_put_num(rec, value, n, 10); }
void put_char(T_TERM_REC* rec, char c) { prog_line_put(rec, c); }


// ---- slot 2 ----
constexpr std::uint8_t h002_flags = 4;

// ---- slot 40: group codes of sys_opt_a, record byte 1 ----
bool group_code_ok(std::uint8_t g) {
    // The gaps matter: the setter's field check lets 0..54 through, so codes such as 18, 20 or 38
    // are refused only here. Zero passes.
    return g == 0 || (g >= 11 && g <= 17) || (g >= 21 && g <= 27) || (g >= 31 && g <= 37) ||
           (g >= 41 && g <= 47) || (g >= 51 && g <= 54);
}

// ---- slot 3: a port per entry ----
// The variant's reader, the entry field and the word of an entry.
struct PortWord {
    std::uint8_t* word = nullptr;     // null: invalid entry or variant
    // Only the setter needs the reader and the position; the getter works from the word alone.
    std::uint16_t (*reader)(const T_TERM_REC*, std::uint8_t) = nullptr;
    // Counted for a three-digit programme number; the setter passes it through at() before
    // reading.
    std::uint8_t port_pos = 0;
};
// Entries count from 1, so entry 1 of variant 1 is at bytes 52 and 53 of sys_opt_b and entry 2 at
// 54 and 55. Variant 3 has a two-digit entry, which moves the port field from 6 to 7.
PortWord h003_word(const T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1:
    case 2: {
        const std::uint8_t e = read_u8(rec, 4, 1, 1, 2);
        if (e == bad) return {};
        if (r.variant == 1) return {sys_opt_b + 50 + 2 * e, fld_get_port_std, 6};
        return {sys_h003 + 4 + 2 * e, fld_get_port_e, 6};
    }
    case 3: {
        const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
        if (e == bad) return {};
        return {opt_a_rec_byte(e, 2), fld_get_port_std, 7};
    }
    default: return {};
    }
}
// The last entry, 2, ends at byte 55 of sys_opt_b and byte 9 of sys_h003. A higher entry limit in
// h003_word needs new figures here too.
static_assert(50 + 2 * 2 + 2 <= image_size::sys_opt_b && 4 + 2 * 2 + 2 <= image_size::sys_h003);

// ---- slot 5: two-bit fields of sys_p9319 ----
// Even i: sub-field 0 bits 7..6, 1 bits 5..4; odd i: 0 bits 3..2, 1 bits 1..0.
using Set2 = void (*)(std::uint32_t, std::uint8_t*);
using Get2 = std::uint8_t (*)(const std::uint8_t*);
// Setter and getter of the same two bits, kept as a pair so that the read-back looks where the
// write went.
struct Field2 {
    Set2 set;
    Get2 get;
};
// First index is i % 2, second the sub-field.
constexpr Field2 p9319_fields[2][2] = {
    {{bf_set_76, bf_get_76}, {bf_set_54, bf_get_54}},
    {{bf_set_32, bf_get_32}, {bf_set_10, bf_get_10}},
};
// The field may be used only when byte is not null; on a refusal its function pointers are null as
// well.
struct P9319Addr {
    std::uint8_t* byte;
    Field2 field;
};
// The entry, index and sub-field of the line; byte null when one is invalid.
P9319Addr p9319_addr(const T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 0, 2);
    const std::uint8_t i = read_u8(rec, 6, 2, 0, 23);
    const std::uint8_t s = read_u8(rec, 9, 1, 0, 1);
    if (e == bad || i == bad || s == bad) return {nullptr, {}};
    // Two indexes share a byte, so 0..23 take 12 bytes of an entry's record. Entry 1, index 5,
    // sub-field 1 gives byte 2 of the second record and p9319_fields[1][1], bits 1..0.
    return {sys_p9319 + e * image_rec::sys_p9319 + i / 2, p9319_fields[i % 2][s]};
}

// ---- slot 6: numbers of sys_h006 ----
constexpr std::uint8_t h006_digits = 16;
// Null for an entry outside 0..2; both handlers test for it before using the buffer.
std::uint8_t* h006_entry(const T_TERM_REC* rec) {
    const std::uint8_t e = read_u8(rec, 4, 1, 0, 2);
    return e == bad ? nullptr : sys_h006 + e * image_rec::sys_h006;
}

// ---- slot 9: sys_h009 ----
// First byte of the variant's table; bad for a variant without one.
std::uint8_t h009_base(const T_PROG_REC& r) {
    // Each table is 8 bytes, two columns of four entries, so the second starts at 8. Zero is a
    // valid base, which is why a missing table is reported as bad.
    switch (r.variant) {
    case 1: return 0;
    case 2: return 8;
    default: return bad;
    }
}

// ---- slot 12: bits 3 and 2 of sys_opt_f byte 0 ----
constexpr std::uint8_t h012_first = 0x08;
constexpr std::uint8_t h012_second = 0x04;
// Changes only the bits of the mask; the two flags of slot 12 share a byte, and writing one must
// keep the other.
void set_bit(std::uint8_t* b, std::uint8_t mask, std::uint8_t on) {
    *b = static_cast<std::uint8_t>(on != 0 ? (*b | mask) : (*b & ~mask));
}
// Gives 0 or 1 whatever the mask, so the result compares directly with a parsed flag.
std::uint8_t bit_of(const std::uint8_t* b, std::uint8_t mask) { return (*b & mask) != 0 ? 1 : 0; }

// ---- slot 45 ----
struct Field3 {
    std::uint8_t* byte = nullptr;
    Set2 set = nullptr;
    Get2 get = nullptr;
};
Field3 h045_field(const T_PROG_REC& r) {
    switch (r.variant) {
    case 2: return {opt_at<46>(sys_opt_a), bf_set_210, bf_get_210};
    case 3: return {opt_at<79>(sys_opt_e), bf_set_10, bf_get_10};
    default: return {};
    }
}

// ---- slot 46 ----
enum H046_KIND : std::uint8_t { H046_NOTHING, H046_BYTE, H046_MINUTES, H046_LO4, H046_HI4 };
// With the default kind the byte is null, so the kind must be looked at before the byte is used.
// The limits min and max narrow the 0..99 the setter has already accepted.
struct H046Field {
    H046_KIND kind = H046_NOTHING;
    std::uint8_t* byte = nullptr;
    std::uint8_t min = 0;
    std::uint8_t max = 99;
};
// Variants 6 and 7 share byte 1216, one nibble each, and their upper limits 15 and 10 fit in four
// bits.
H046Field h046_field(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {H046_BYTE, opt_at<8>(sys_opt_b), 0, 99};
    case 2: return {H046_MINUTES, opt_at<4>(sys_h002), 0, 99};
    case 3: return {H046_BYTE, opt_at<1>(sys_b0_34), 0, 99};
    case 5: return {H046_BYTE, opt_at<3>(sys_opt_a), 1, 15};
    case 6: return {H046_LO4, opt_at<1216>(sys_opt_a), 1, 15};
    case 7: return {H046_HI4, opt_at<1216>(sys_opt_a), 1, 10};
    default: return {};  // 0, 4 and above 7: checked, nothing stored
    }
}
// Stored units for each one entered: 5 is stored as 600, and the largest value, 99, as 11880,
// which still fits the 16-bit word.
constexpr std::uint16_t h046_ticks = 120;

// ---- slot 48: three dial characters at sys_opt_f byte 38 ----
constexpr std::uint8_t h048_digits = 3;

// ---- slot 81: six characters of a port's name record ----
constexpr std::uint8_t h081_chars = 6;
// The storage index of the port at 4; 0 for '000' or a field that names no port.
std::uint16_t h081_port(const T_TERM_REC* rec) {
    // Folding port_none into 0 leaves the callers a single value to refuse.
    const std::uint16_t p = port_index_map(fld_get_port_ext(rec, at(4)));
    return p == port_none ? 0 : p;
}
// Ports count from 1, so port 3 starts at byte 80. Callers must refuse 0 first, because the
// unsigned p - 1 would wrap to a huge offset.
std::uint8_t* h081_record(std::uint16_t p) { return port_m070 + 40u * (p - 1u); }
static_assert(image_size::port_m070 == 40u * port_rec_count);

// ---- slot 82 ----
std::uint8_t* h082_byte(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return opt_at<6>(sys_opt_f);
    case 2: return opt_at<3>(sys_opt_f);
    default: return nullptr;
    }
}

}  // namespace

// ---- slot 2: programme 9241 ----
// Four flags into bits 7..4 of sys_h002 byte 36 (bit 3 kept) and a number
// 0..6 into bits 2..0; a correct read-back marks sys_h002_b byte 1.

PROG_SET_RESULT prog_set_h002(T_TERM_REC* rec) {
    std::uint8_t flag[h002_flags];
    // The flags stand at 4, 6, 8 and 10 and the number at 12. All five are checked before the
    // first write, so a refused line leaves the byte unchanged.
    for (std::uint8_t k = 0; k < h002_flags; ++k) {
        flag[k] = read_u8(rec, static_cast<std::uint8_t>(4 + 2 * k), 1, 0, 1);
        if (flag[k] == bad) return prog_invalid;
    }
    const std::uint8_t number = read_u8(rec, 12, 1, 0, 6);
    if (number == bad) return prog_invalid;

    // Clearing the upper nibble first means the loop only has to set bits. With flags 1,0,1,0 and
    // number 3, 0x58 becomes 0x08, then 0xA8, then 0xAB.
    std::uint8_t* b = opt_at<36>(sys_h002);
    *b &= 0x0F;
    for (std::uint8_t k = 0; k < h002_flags; ++k)
        if (char_at(rec, static_cast<std::uint8_t>(4 + 2 * k)) == '1') *b = static_cast<std::uint8_t>(*b | (0x80 >> k));
    bf_set_210(number, b);

    // Bit 3 is left out of the comparison, as it does not come from the line.
    for (std::uint8_t k = 0; k < h002_flags; ++k)
        if (bit_of(b, static_cast<std::uint8_t>(0x80 >> k)) != flag[k]) return prog_differs;
    if (bf_get_210(b) != number) return prog_differs;
    *opt_at<1>(sys_h002_b) = 1;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h002(T_TERM_REC* rec) {
    const std::uint8_t* b = opt_at<36>(sys_h002);
    for (std::uint8_t k = 0; k < h002_flags; ++k) {
        fld_put_num(rec, bit_of(b, static_cast<std::uint8_t>(0x80 >> k)), 1, 16);
        // The comma also follows the last flag and separates it from the number, giving for
        // example 1,0,1,0,3, the spacing the setter reads.
        put_char(rec, ',');
    }
    fld_put_num(rec, bf_get_210(b), 1, 16);
    return prog_ok;
}

// ---- slot 3: programmes 0001 (variant 1) and 9273 (3) ----
// The port's storage index as a 16-bit word; '000' stores 0.

PROG_SET_RESULT small_set_h003(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PortWord w = h003_word(rec, r);
    if (w.word == nullptr) return prog_invalid;
    const std::uint16_t linear = w.reader(rec, at(w.port_pos));
    if (linear == port_none) return prog_invalid;
    // The normalised index is what gets stored, so the read-back compares with p and not with
    // linear. The port_none test has to come before this step.
    const std::uint16_t p = port_index_norm(linear);
    wr16(w.word, p);
    return verdict(rd16(w.word) == p);
}

PROG_SET_RESULT small_get_h003(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PortWord w = h003_word(rec, r);
    if (w.word == nullptr) return prog_invalid;
    fld_put_port(rec, rd16(w.word));
    return prog_ok;
}

// ---- slot 5: programme 9319 ----

PROG_SET_RESULT prog_set_h005(T_TERM_REC* rec) {
    const P9319Addr a = p9319_addr(rec);
    // Zero cannot be entered, but the getter prints whatever the two bits hold, 0 included.
    const std::uint8_t value = read_u8(rec, 11, 1, 1, 3);
    if (a.byte == nullptr || value == bad) return prog_invalid;
    a.field.set(value, a.byte);
    return verdict(a.field.get(a.byte) == value);
}

PROG_SET_RESULT prog_get_h005(T_TERM_REC* rec) {
    const P9319Addr a = p9319_addr(rec);
    if (a.byte == nullptr) return prog_invalid;
    put_digits(rec, a.field.get(a.byte), 1);
    return prog_ok;
}

// ---- slot 6: numbers of 16 digits, low nibble first ----
// '00' alone clears the entry's 8 bytes.

PROG_SET_RESULT prog_set_h006(T_TERM_REC* rec) {
    std::uint8_t* buf = h006_entry(rec);
    if (buf == nullptr) return prog_invalid;
    // The blank at 8 tells the clearing form from a longer number that begins with 00.
    if (char_at(rec, 6) == '0' && char_at(rec, 7) == '0' && char_at(rec, 8) == ' ') {
        std::memset(buf, 0, image_rec::sys_h006);
        for (std::size_t k = 0; k < image_rec::sys_h006; ++k)
            if (buf[k] != 0) return prog_differs;
        return prog_ok;
    }
    // The comparison reads the same field of the line again, and its result is the handler's
    // answer. The fld_ calls get the position through at(), while char_at is given the plain one.
    fld_get_dialnum_b(rec, h006_digits, at(6), buf);
    return fld_cmp_dialnum_b(rec, h006_digits, at(6), buf);
}

PROG_SET_RESULT prog_get_h006(T_TERM_REC* rec) {
    const std::uint8_t* buf = h006_entry(rec);
    if (buf == nullptr) return prog_invalid;
    fld_put_dialnum_b(rec, h006_digits, buf);
    return prog_ok;
}

// ---- slot 9: two numbers per entry 0..3 ----

PROG_SET_RESULT small_set_h009(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t base = h009_base(r);
    const std::uint8_t e = read_u8(rec, 4, 1, 0, 3);
    const std::uint8_t first = read_u8(rec, 6, 2, 0, 99);
    const std::uint8_t second = read_u8(rec, 9, 2, 0, 99);
    if (base == bad || e == bad || first == bad || second == bad) return prog_invalid;
    // The first numbers of the four entries stand together, followed by the four second numbers:
    // entry 3 of variant 2 uses bytes 11 and 15.
    std::uint8_t* a = sys_h009 + base + e;
    std::uint8_t* b = sys_h009 + base + 4 + e;
    *a = first;
    *b = second;
    return verdict(*a == first && *b == second);
}

PROG_SET_RESULT small_get_h009(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t base = h009_base(r);
    const std::uint8_t e = read_u8(rec, 4, 1, 0, 3);
    if (base == bad || e == bad) return prog_invalid;
    put_digits(rec, sys_h009[base + e], 2);
    put_char(rec, ',');
    put_digits(rec, sys_h009[base + 4 + e], 2);
    return prog_ok;
}
// Byte 15, the second number of entry 3 in variant 2, is the highest one used.
static_assert(8 + 4 + 3 < image_size::sys_h009);

// ---- slot 12: programme 360 ----
// A blank second value repeats the first.

PROG_SET_RESULT prog_set_h012(T_TERM_REC* rec) {
    const std::uint8_t first = read_u8(rec, 4, 1, 0, 1);
    // A refused first value is copied too when the second is blank, so the test below still
    // rejects the line.
    const std::uint8_t second = char_at(rec, 6) == ' ' ? first : read_u8(rec, 6, 1, 0, 1);
    if (first == bad || second == bad) return prog_invalid;
    std::uint8_t* b = opt_at<0>(sys_opt_f);
    set_bit(b, h012_first, first);
    set_bit(b, h012_second, second);
    return verdict(bit_of(b, h012_first) == first && bit_of(b, h012_second) == second);
}

PROG_SET_RESULT prog_get_h012(T_TERM_REC* rec) {
    const std::uint8_t* b = opt_at<0>(sys_opt_f);
    put_digits(rec, bit_of(b, h012_first), 1);
    put_char(rec, ',');
    put_digits(rec, bit_of(b, h012_second), 1);
    return prog_ok;
}

// ---- slot 40: programme 9264 ----

PROG_SET_RESULT small_set_h040(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
    const std::uint8_t g = read_u8(rec, 7, 2, 0, 54);
    if (r.variant != 1 || e == bad || g == bad || !group_code_ok(g)) return prog_invalid;
    std::uint8_t* b = opt_a_rec_byte(e, 1);
    *b = g;
    return verdict(*b == g);
}

PROG_SET_RESULT small_get_h040(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t e = read_u8(rec, 4, 2, 1, opt_a_rec_count);
    if (r.variant != 1 || e == bad) return prog_invalid;
    put_digits(rec, *opt_a_rec_byte(e, 1), 2);
    return prog_ok;
}

// ---- slot 45: programmes 503 and 9185 ----

PROG_SET_RESULT small_set_h045(T_TERM_REC* rec, const T_PROG_REC& r) {
    const Field3 f = h045_field(r);
    const std::uint8_t value = read_u8(rec, 4, 1, 1, 3);
    // A variant without a field has null function pointers as well, so this test must come before
    // the calls through them.
    if (f.byte == nullptr || value == bad) return prog_invalid;
    f.set(value, f.byte);
    return verdict(f.get(f.byte) == value);
}

PROG_SET_RESULT small_get_h045(T_TERM_REC* rec, const T_PROG_REC& r) {
    const Field3 f = h045_field(r);
    if (f.byte == nullptr) return prog_invalid;
    put_digits(rec, f.get(f.byte), 1);
    return prog_ok;
}

// ---- slot 46: two-digit values ----

PROG_SET_RESULT small_set_h046(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H046Field f = h046_field(r);
    const std::uint8_t value = read_u8(rec, 4, 2, 0, 99);
    // The field must be a valid number even for variants that store nothing; those then answer
    // prog_ok before the null byte could be used.
    if (value == bad) return prog_invalid;
    if (f.kind == H046_NOTHING) return prog_ok;
    // The variant's own limits apply here; variant 7, for example, refuses 0 and 11 although both
    // passed the 0..99 check.
    if (value < f.min || value > f.max) return prog_invalid;
    std::uint8_t* b = f.byte;
    switch (f.kind) {
    case H046_BYTE: *b = value; return verdict(*b == value);
    case H046_MINUTES: {
        const auto word = static_cast<std::uint16_t>(value * h046_ticks);
        wr16(b, word);
        return verdict(rd16(b) == word);
    }
    case H046_LO4: bf_set_lo4(value, b); return verdict(bf_get_lo4(b) == value);
    case H046_HI4: bf_set_hi4(value, b); return verdict(bf_get_hi4(b) == value);
    case H046_NOTHING: break;
    }
    return prog_ok;
}

PROG_SET_RESULT small_get_h046(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H046Field f = h046_field(r);
    const std::uint8_t* b = f.byte;
    std::uint16_t shown = 0;
    switch (f.kind) {
    case H046_BYTE: shown = *b; break;
    // Undoes the factor of 120 and rounds down: 600 and 719 both show as 5.
    case H046_MINUTES: shown = static_cast<std::uint16_t>(rd16(b) / 60 / 2); break;
    case H046_LO4: shown = bf_get_lo4(b); break;
    case H046_HI4: shown = bf_get_hi4(b); break;
    // The setter accepts these variants, but there is no stored value to print.
    case H046_NOTHING: return prog_invalid;
    }
    put_digits(rec, shown, 2);
    return prog_ok;
}

// ---- slot 48: a number of three dial characters ----
// '0' alone clears it; any other single character is refused.

PROG_SET_RESULT prog_set_h048(T_TERM_REC* rec) {
    std::uint8_t* buf = opt_at<38>(sys_opt_f);
    // A blank at 5 means that the number is a single character, and only the clearing '0' is
    // allowed in that form.
    if (char_at(rec, 5) == ' ') {
        if (char_at(rec, 4) != '0') return prog_invalid;
        buf[0] = 0;
        // Three characters take a byte and a half. The low nibble of the second byte is not part
        // of the number, so clearing leaves it alone and the check ignores it.
        bf_set_hi4(0, buf + 1);
        return verdict(buf[0] == 0 && bf_get_hi4(buf + 1) == 0);
    }
    fld_get_dialnum(rec, h048_digits, at(4), buf);
    return fld_cmp_dialnum(rec, h048_digits, at(4), buf);
}

PROG_SET_RESULT prog_get_h048(T_TERM_REC* rec) {
    fld_put_dialnum(rec, h048_digits, opt_at<38>(sys_opt_f));
    return prog_ok;
}
static_assert(38 + 2 <= image_size::sys_opt_f);

// ---- slot 81: a port at 4, six characters at 8..13 ----
// Six blanks store six zeros; the port's place in the name order follows.

PROG_SET_RESULT prog_set_h081(T_TERM_REC* rec) {
    const std::uint16_t p = h081_port(rec);
    if (p == 0) return prog_invalid;
    char text[h081_chars] = {};
    bool any = false;
    for (std::uint8_t k = 0; k < h081_chars; ++k) {
        text[k] = char_at(rec, static_cast<std::uint8_t>(8 + k));
        // One character that is not a blank is enough to keep the text as typed, with its blanks
        // stored as spaces; only six blanks turn into zeros.
        any = any || text[k] != ' ';
    }
    std::uint8_t* dst = h081_record(p);
    for (std::uint8_t k = 0; k < h081_chars; ++k) dst[k] = any ? static_cast<std::uint8_t>(text[k]) : 0;
    // The call gets the port and not the text, so the record must already hold the new characters.
    // It runs before the read-back, so also when that finds a difference.
    num_index_update(p);
    for (std::uint8_t k = 0; k < h081_chars; ++k)
        if (dst[k] != (any ? static_cast<std::uint8_t>(text[k]) : 0)) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h081(T_TERM_REC* rec) {
    const std::uint16_t p = h081_port(rec);
    if (p == 0) return prog_invalid;
    const std::uint8_t* src = h081_record(p);
    // Zeros print as blanks, so a cleared name comes back as the six blanks that cleared it.
    for (std::uint8_t k = 0; k < h081_chars; ++k) put_char(rec, src[k] == 0 ? ' ' : static_cast<char>(src[k]));
    return prog_ok;
}

// ---- slot 82: two digits 0..96 ----

PROG_SET_RESULT small_set_h082(T_TERM_REC* rec, const T_PROG_REC& r) {
    std::uint8_t* b = h082_byte(r);
    const std::uint8_t value = read_u8(rec, 4, 2, 0, 96);
    // Covers a variant without a byte as well as a value above 96, before the pointer is used.
    if (b == nullptr || value == bad) return prog_invalid;
    *b = value;
    return verdict(*b == value);
}

PROG_SET_RESULT small_get_h082(T_TERM_REC* rec, const T_PROG_REC& r) {
    const std::uint8_t* b = h082_byte(r);
    if (b == nullptr) return prog_invalid;
    put_digits(rec, *b, 2);
    return prog_ok;
}

// These wrappers give the table its one-argument handlers. The variant is that of the record
// prog_cur_rec returns at the time of the call, so the right record must be current by then; the
// small_ forms take whichever record the caller passes.
PROG_SET_RESULT prog_set_h003(T_TERM_REC* rec) { return small_set_h003(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h003(T_TERM_REC* rec) { return small_get_h003(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h009(T_TERM_REC* rec) { return small_set_h009(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h009(T_TERM_REC* rec) { return small_get_h009(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h040(T_TERM_REC* rec) { return small_set_h040(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h040(T_TERM_REC* rec) { return small_get_h040(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h045(T_TERM_REC* rec) { return small_set_h045(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h045(T_TERM_REC* rec) { return small_get_h045(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h046(T_TERM_REC* rec) { return small_set_h046(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h046(T_TERM_REC* rec) { return small_get_h046(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_set_h082(T_TERM_REC* rec) { return small_set_h082(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h082(T_TERM_REC* rec) { return small_get_h082(rec, prog_cur_rec()); }
