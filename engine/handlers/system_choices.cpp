/*
 * Parses single settings from the programme line into bytes of the option blocks sys_opt_a and
 * sys_opt_d, and prints them back. Each SET checks its whole input before it stores anything, then
 * reads the byte again and answers prog_differs when the setting isn't there. The GET halves
 * decode the same bytes, so a change of layout has to be made in both halves.
 */
#include "engine/handlers/system_choices.h"

#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/opt_a_records.h"
#include "engine/handlers/port_range.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;
// 48 fits in the six number bits (at most 63), so a valid number never reaches the designated flag
// in bit 6.
constexpr std::uint8_t number_max = 48;

char char_at(const T_TERM_REC* rec, std::uint8_t p) { return prog_line_char(rec, line_pos(p)); }

// A value of one or two characters at p: a lone '0' is 0 (zero set), a
// lone other character is invalid, else two digits 1..48. 255 when invalid.
std::uint8_t read_number(const T_TERM_REC* rec, std::uint8_t p, bool& zero) {
    // The blank behind the first character tells the short form from the long one. "0 " gives 0
    // with zero set, "5 " gives 255, and "05" gives 5; "00" and "49" fall outside 1..48.
    zero = false;
    if (char_at(rec, static_cast<std::uint8_t>(p + 1)) == ' ') {
        zero = char_at(rec, p) == '0';
        return zero ? 0 : invalid8;
    }
    if (count_digits(rec->prog_line + line_pos(p), 2) != 2) return invalid8;
    return fld_get_u8(rec, line_pos(p), 2, 1, number_max);
}

// '0' for 0, else the number as two digits.
void put_number(T_TERM_REC* rec, std::uint8_t v) {
    // Prints the form read_number accepts: 5 appears as "05", since a lone "5" would be refused on
    // input.
    if (v == 0) fld_put_num(rec, 0, 1, 10);
    else fld_put_num(rec, v, 2, 10);
}

// ---- 349 ----
constexpr std::uint8_t designated = 0x40;
constexpr std::uint8_t number_bits = 0x3F;
constexpr std::uint8_t designation_bits = 0x7F;  // bit 7 is another setting's

// ---- 9270 ----
constexpr std::uint8_t var_9270 = 1;
constexpr std::size_t sensor_at = 57;  // byte of an entry's record
// entry must be at least 1, because entry - 1u wraps for 0; callers check the range first. Entry 1
// gives byte 109 and entry 20 byte 1211.
std::uint8_t* sensor_byte(std::uint8_t entry) {
    return sys_opt_a + opt_a_rec_base + opt_a_rec_size * (entry - 1u) + sensor_at;
}

// ---- 9627 ----
constexpr std::size_t print_byte = 670;
static_assert(image_size::sys_opt_d > print_byte);

}  // namespace

PROG_SET_RESULT prog_set_h187(T_TERM_REC* rec) {
    bool zero = false;
    const std::uint8_t n = read_number(rec, 4, zero);
    if (n == invalid8) return prog_invalid;
    std::uint8_t& b = sys_opt_a[0];
    if (zero) {
        // Clears the flag and the number together, so 0xC5 becomes 0x80.
        b = static_cast<std::uint8_t>(b & ~designation_bits);
        return (b & designation_bits) == 0 ? prog_ok : prog_differs;
    }
    b = static_cast<std::uint8_t>(designated + n);
    return (b & number_bits) == n && (b & designated) != 0 ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h187(T_TERM_REC* rec) {
    const std::uint8_t b = sys_opt_a[0];
    // The flag decides, not the number: without bit 6 the answer is 0 whatever bits 5-0 hold. 0x4C
    // shows as 12.
    if ((b & designated) == 0) fld_put_num(rec, 0, 1, 10);
    else fld_put_num(rec, b & number_bits, 2, 10);
    return prog_ok;
}

PROG_SET_RESULT sensor_night_set(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != var_9270) return prog_invalid;
    const std::uint8_t entry = fld_get_u8(rec, line_pos(4), 2, 1, opt_a_rec_count);
    bool zero = false;
    const std::uint8_t n = read_number(rec, 7, zero);
    // count_digits insists on two typed digits for the entry. All three tests must precede
    // sensor_byte, which computes an address without checking.
    if (entry == invalid8 || count_digits(rec->prog_line + line_pos(4), 2) != 2 || n == invalid8)
        return prog_invalid;
    std::uint8_t* b = sensor_byte(entry);
    *b = n;
    return *b == n ? prog_ok : prog_differs;
}

PROG_SET_RESULT sensor_night_get(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (r.variant != var_9270) return prog_invalid;
    const std::uint8_t entry = fld_get_u8(rec, line_pos(4), 2, 1, opt_a_rec_count);
    if (entry == invalid8 || count_digits(rec->prog_line + line_pos(4), 2) != 2) return prog_invalid;
    put_number(rec, *sensor_byte(entry));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h205(T_TERM_REC* rec) { return sensor_night_set(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h205(T_TERM_REC* rec) { return sensor_night_get(rec, prog_cur_rec()); }

PROG_SET_RESULT prog_set_h231(T_TERM_REC* rec) {
    std::uint8_t nibble = 0;
    for (std::uint8_t k = 0; k < 4; ++k) {
        const std::uint8_t d = fld_get_u8(rec, line_pos(static_cast<std::uint8_t>(4 + 2 * k)), 1, 0, 1);
        if (d == invalid8) return prog_invalid;
        // Digit k, at position 4 + 2k, becomes bit k, so "1,0,1,1" gives 1 + 4 + 8 = 13. A bad
        // digit returns before the store and leaves the old setting whole.
        nibble = static_cast<std::uint8_t>(nibble | d << k);
    }
    std::uint8_t* b = sys_opt_d + print_byte;
    bf_set_lo4(nibble, b);
    for (std::uint8_t k = 0; k < 4; ++k)
        if (((*b >> k) & 1u) != ((nibble >> k) & 1u)) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT prog_get_h231(T_TERM_REC* rec) {
    const std::uint8_t b = sys_opt_d[print_byte];
    // Bit 0 comes first, matching the order SET reads: a low nibble of 13 prints "1,0,1,1".
    for (std::uint8_t k = 0; k < 4; ++k) {
        if (k != 0) prog_line_put(rec, ',');
        fld_put_num(rec, (b >> k) & 1u, 1, 10);
    }
    return prog_ok;
}
