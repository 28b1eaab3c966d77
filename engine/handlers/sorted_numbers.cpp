#include "engine/handlers/sorted_numbers.h"

#include <array>
#include <cstring>

#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::size_t rec_size = 8;
constexpr std::uint8_t max_digits = 6;
constexpr std::uint8_t free_mark = 0xFF;
constexpr std::uint8_t end_nibble = 15;
constexpr std::size_t values_ab_at = 3;
constexpr std::size_t value_c_at = 7;
constexpr unsigned blanked_chars = 15;

static_assert(image_rec::sys_h037 == rec_size && image_count::sys_h037 == h037_record_count);

using Number = std::array<std::uint8_t, 3>;

using line_helpers::at;
using line_helpers::is_digit;

std::uint8_t* record(std::uint16_t i) { return sys_h037 + std::size_t{i} * rec_size; }
bool used(std::uint16_t i) { return i < h037_record_count && record(i)[0] != free_mark; }
void make_free(std::uint16_t i) { std::memset(record(i), free_mark, rec_size); }


// The digits of a number from position 4: one to six, the first 1..9.
// Their count, or 0 when the line holds no such number.
std::uint8_t number_digits(const T_TERM_REC* rec) {
    std::uint8_t n = 0;
    while (n <= max_digits && is_digit(prog_line_char(rec, at(4u + n)))) ++n;
    if (n == 0 || n > max_digits || prog_line_char(rec, at(4)) == '0') return 0;
    return n;
}

// Packs n digits from position 4; the nibbles behind them are 15.
Number pack_number(const T_TERM_REC* rec, std::uint8_t n) {
    Number num{};
    for (unsigned i = 0; i < 2u * num.size(); ++i) {
        const std::uint8_t v =
            i < n ? static_cast<std::uint8_t>(prog_line_char(rec, at(4 + i)) - '0') : end_nibble;
        num[i / 2] = static_cast<std::uint8_t>(i % 2 == 0 ? (v << 4) | (num[i / 2] & 0x0F) : (num[i / 2] & 0xF0) | v);
    }
    return num;
}

// Order of two numbers: <0, 0, >0. The end nibble 15 sorts before every digit.
int compare(const std::uint8_t* a, const Number& b) {
    for (unsigned i = 0; i < 2u * b.size(); ++i) {
        const unsigned shift = i % 2 == 0 ? 4 : 0;
        const unsigned x = ((a[i / 2] >> shift) + 1u) & 0x0F;
        const unsigned y = ((b[i / 2] >> shift) + 1u) & 0x0F;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// The first record that is free or does not sort before the number.
std::uint16_t place_of(const Number& num) {
    std::uint16_t i = 0;
    while (used(i) && compare(record(i), num) < 0) ++i;
    return i;
}

bool holds(std::uint16_t i, const Number& num) { return used(i) && compare(record(i), num) == 0; }

std::uint8_t value_a(const std::uint8_t* r) { return r[values_ab_at] & 3; }
std::uint8_t value_b(const std::uint8_t* r) { return (r[values_ab_at] >> 2) & 3; }
std::uint8_t value_c(const std::uint8_t* r) { return r[value_c_at] & 3; }

void set_values(std::uint8_t* r, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    r[values_ab_at] = static_cast<std::uint8_t>((r[values_ab_at] & 0xF0) | b << 2 | a);
    r[value_c_at] = static_cast<std::uint8_t>((r[value_c_at] & 0xFC) | c);
}

// Takes record i out; the records behind it move up and the last one is free.
void remove_at(std::uint16_t i) {
    const std::uint16_t last = h037_record_count - 1;
    std::memmove(record(i), record(i + 1), static_cast<std::size_t>(last - i) * rec_size);
    make_free(last);
}

// Makes room at record i; the records behind it move down (the last is lost,
// so the caller has checked that it is free).
void open_at(std::uint16_t i) {
    const std::uint16_t last = h037_record_count - 1;
    std::memmove(record(i + 1), record(i), static_cast<std::size_t>(last - i) * rec_size);
}

bool is_clear_all(const T_TERM_REC* rec) {
    static constexpr char line[] = "00-0,0,0";
    for (unsigned i = 0; i + 1 < sizeof line; ++i)
        if (prog_line_char(rec, at(4 + i)) != line[i]) return false;
    return true;
}

// Shows record i from position 4 and moves the cursor to the next used record.
void show(T_TERM_REC* rec, std::uint16_t i) {
    for (unsigned p = rec->write_pos; p < rec->write_pos + blanked_chars && p < prog_text_len; ++p)
        rec->prog_line[p] = ' ';
    rec->write_pos = at(4);
    const std::uint8_t* r = record(i);
    fld_put_hexnum(rec, max_digits, r);
    prog_line_put(rec, '-');
    prog_line_put(rec, static_cast<char>('0' + value_a(r)));
    prog_line_put(rec, ',');
    prog_line_put(rec, static_cast<char>('0' + value_b(r)));
    prog_line_put(rec, ',');
    prog_line_put(rec, static_cast<char>('0' + value_c(r)));
    set_read_cursor(rec, used(static_cast<std::uint16_t>(i + 1)) ? static_cast<std::uint16_t>(i + 1) : 0);
}

void show_none(T_TERM_REC* rec) {
    prog_line_put(rec, '0');
    prog_line_put(rec, '0');
    set_read_cursor(rec, 0);
}

}  // namespace

PROG_SET_RESULT prog_set_h037(T_TERM_REC* rec) {
    if (is_clear_all(rec)) {
        for (std::uint16_t i = 0; i < h037_record_count; ++i) make_free(i);
        return prog_ok;
    }
    const std::uint8_t n = number_digits(rec);
    if (n == 0 || prog_line_char(rec, at(4u + n)) != '-') return prog_invalid;
    const unsigned v = 4u + n + 1;
    if (prog_line_char(rec, at(v + 1)) != ',' || prog_line_char(rec, at(v + 3)) != ',') return prog_invalid;
    const Number num = pack_number(rec, n);
    const char ca = prog_line_char(rec, at(v));
    const char cb = prog_line_char(rec, at(v + 2));
    const char cc = prog_line_char(rec, at(v + 4));

    const std::uint16_t i = place_of(num);
    if (ca == '0' && cb == '0' && cc == '0') {
        if (holds(i, num)) remove_at(i);
        return prog_ok;
    }
    const std::uint8_t a = fld_get_u8(rec, at(v), 1, 0, 3);
    const std::uint8_t b = fld_get_u8(rec, at(v + 2), 1, 0, 3);
    const std::uint8_t c = fld_get_u8(rec, at(v + 4), 1, 0, 3);
    if (a == 255 || b == 255 || c == 255) return prog_invalid;

    if (!holds(i, num)) {
        if (used(h037_record_count - 1)) return prog_invalid;  // the table is full
        open_at(i);
        std::uint8_t* r = record(i);
        std::memset(r, 0, rec_size);
        std::memcpy(r, num.data(), num.size());
    }
    std::uint8_t* r = record(i);
    set_values(r, a, b, c);
    const bool same = compare(r, num) == 0 && value_a(r) == a && value_b(r) == b && value_c(r) == c;
    return same ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h037(T_TERM_REC* rec) {
    const std::uint16_t cursor = read_cursor_of(rec);
    if (cursor != 0) {
        if (used(cursor))
            show(rec, cursor);
        else
            show_none(rec);  // the table changed under the cursor
        return prog_ok;
    }
    const std::uint8_t n = number_digits(rec);
    if (n == 0) return prog_invalid;
    const Number num = pack_number(rec, n);
    const std::uint16_t i = place_of(num);
    if (holds(i, num))
        show(rec, i);
    else
        show_none(rec);
    return prog_ok;
}
