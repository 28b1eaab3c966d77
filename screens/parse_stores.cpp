/*
 * Turns characters standing in fixed cells of the current display into packed bytes of the image
 * tables, and back again for the few fields that can be shown. A typical operation first locates
 * its record, taking the number from display cells, an argument, the current terminal or the
 * current tenant. The locating helpers give null when that number falls outside the table, and
 * their callers stop there before writing. No parsed value is kept between calls, so the cells
 * that name an entry must still be on the display when a store or clear runs.
 */
#include "screens/parse_stores.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/handlers/opt_a_records.h"
#include "image/image.h"
#include "screens/lists.h"
#include "screens/names.h"
#include "screens/screen_access.h"

namespace {

// The asserts below tie these strides to the image's own sizes, so a changed table layout fails to
// compile instead of shifting every record.
constexpr std::size_t m058_rec = 24;
constexpr std::uint16_t m058_terminals = 448;
static_assert(image_size::keyset_m058 == m058_rec * m058_terminals);
constexpr std::size_t dial_entry_len = 16;
constexpr std::uint8_t dial_entry_count = 80;
static_assert(image_size::dial_entries == dial_entry_len * dial_entry_count);
constexpr std::size_t p9210_rec = 20;
static_assert(image_rec::sys_p9210 == p9210_rec);
constexpr std::uint8_t h102_positions = 15;
static_assert(image_size::sys_h102 >= 2 * h102_positions);
constexpr std::size_t number_len = 8;  // 16 dial codes
constexpr std::size_t m038_numbers_at = 141;
constexpr std::size_t m038_group_len = 56;
constexpr std::size_t m038_digits_at = 4;
constexpr std::size_t m021_rec = 18;
static_assert(image_size::sys_m021 == m021_rec * 99);
constexpr std::size_t code4_len = 4;
constexpr std::size_t h064_first_at = 4;
constexpr std::size_t tenant_entries_at = 36;
constexpr std::size_t tenant_entry_len = 10;
constexpr std::uint8_t tenant_slots = 20;
// Twenty entries of 10 bytes after a 36-byte head end at byte 236, which the record has to cover.
static_assert(tenant_entries_at + tenant_entry_len * tenant_slots <= image_rec::sys_h043_b);
constexpr std::size_t tenant_numbers_at = 2;
constexpr std::size_t tenant_number_len = 12;
constexpr std::uint8_t tenant_numbers = 14;
constexpr std::size_t m030_rec = 175;
static_assert(image_size::sys_m030 == m030_rec * 49);
// Fourteen numbers of 12 bytes from byte 2 end at byte 170, within the 175-byte record.
static_assert(m030_rec >= tenant_numbers_at + tenant_number_len * tenant_numbers);
constexpr std::size_t term_time_mode_at = 49;
constexpr std::size_t term_time_codes_at = 50;
constexpr std::size_t term_time_len_at = 48;
constexpr std::uint16_t none16 = 65535;

std::uint16_t cur() { return scr_cur_terminal(); }

// The character of a cell; 0 outside the rows and columns or before a
// record is open.
char cell(std::uint8_t row, std::uint8_t col) {
    const std::uint8_t* c = lcd_cell(row, col);
    return c != nullptr ? static_cast<char>(*c) : '\0';
}

// The characters are packed, not converted to a binary value: '2' and '3' give 0x23, not 23.
std::uint8_t hex_pair(char hi, char lo) {
    return static_cast<std::uint8_t>(hexchar_to_code_hi(hi) | hexchar_to_code(lo));
}
std::uint8_t hex_cells(std::uint8_t row, std::uint8_t col) {
    return hex_pair(cell(row, col), cell(row, static_cast<std::uint8_t>(col + 1)));
}

// Exactly four characters are read and no terminator is needed, so text passed here must have at
// least four.
std::uint16_t lookup4(const char* c) { return screen_hooks().dial4_lookup_b(c[0], c[1], c[2], c[3]); }
std::uint16_t lookup_cells(std::uint8_t row, std::uint8_t col) {
    const char c[4] = {cell(row, col), cell(row, static_cast<std::uint8_t>(col + 1)),
                       cell(row, static_cast<std::uint8_t>(col + 2)), cell(row, static_cast<std::uint8_t>(col + 3))};
    return lookup4(c);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// '0' becomes 10 because a zero nibble marks the end of a number, as show_number() reads it; '7'
// stays 7.
std::uint8_t digit_code(char c) { return c == '0' ? 10 : static_cast<std::uint8_t>(c - '0'); }

// ---- keyset_m058 ----
// Bytes at..at + 2 of entry i's group in the current terminal's record, or
// null when the entry (from 1) does not fit the record.
std::uint8_t* m058_bytes(std::size_t first) {
    const std::uint16_t t = cur();
    if (t < 1 || t > m058_terminals) return nullptr;
    const std::uint8_t i = dial_char_to_code(cell(1, 20));
    // Code 0 has to be refused before the subtraction below, which would otherwise wrap round.
    if (i < 1) return nullptr;
    // With first 0, entries 1..8 start at bytes 0..21. With first 9, entry 1 starts at byte 9, the
    // same group as entry 4 with first 0, and entry 5 at byte 21 is the last that fits.
    const std::size_t at = 3u * (i - 1u) + first;
    if (at + 3 > m058_rec) return nullptr;
    return keyset_m058 + m058_rec * (t - 1u) + at;
}

// ---- dial_entries ----
std::uint8_t entry_number() {
    // The two cells are weighed as decimal digits, so '3' and '7' give 37, unlike the packed pairs
    // of hex_cells().
    return static_cast<std::uint8_t>(hexchar_to_code(cell(1, 19)) * 10 + hexchar_to_code(cell(1, 20)));
}
std::uint8_t* dial_entry() {
    const std::uint8_t n = entry_number();
    return n >= 1 && n <= dial_entry_count ? dial_entries + dial_entry_len * (n - 1u) : nullptr;
}
// The next position of the 24 codes: after column 20 of row 2, row 3
// column 5.
void next_pos(std::uint8_t& row, std::uint8_t& col) {
    // From row 2 column 5 this yields 16 positions on row 2 and then columns 5..12 of row 3, 24 in
    // all. Only row 2 wraps.
    ++col;
    if (col > lcd_cols && row == 2) {
        row = 3;
        col = 5;
    }
}

// ---- option records ----
std::uint8_t opt_n() { return static_cast<std::uint8_t>(lcd_getnum(1, 19, 2)); }
std::uint8_t opt_i_hex() { return hexchar_to_code(cell(2, 1)); }

// 16 dial characters of an 8-byte number from (row, col), and its name on
// the next row.
void show_number(const std::uint8_t* number, std::uint8_t row, std::uint8_t col) {
    lcd_put_dial_bytes(number, row, col, 16);
    // The name is looked up from the digits before the first zero nibble: bytes 0x12 0x30 give the
    // three characters 1, 2 and 3.
    std::uint8_t digits[16];
    std::uint8_t count = 0;
    for (unsigned i = 0; i < 16; ++i) {
        const std::uint8_t code = i % 2 == 0 ? number[i / 2] >> 4 : number[i / 2] & 15;
        if (code == 0) break;
        digits[count++] = static_cast<std::uint8_t>(dial_code_to_char(code));
    }
    show_number_name(count, digits, static_cast<std::uint8_t>(row + 1), 1);
}

// ---- sys_p9210 ----
std::uint8_t* p9210(std::uint8_t a) {
    // Each 20-byte record holds two 8-byte numbers at bytes 0 and 8, then their two code words at
    // bytes 16 and 18. The i of the callers picks one number and its word.
    return a >= 1 && a <= image_count::sys_p9210 ? sys_p9210 + p9210_rec * (a - 1u) : nullptr;
}
bool p9210_i_ok(std::uint8_t i) { return i == 1 || i == 2; }

std::uint8_t* h102_c(std::uint8_t n) {
    return n >= 1 && n <= image_count::sys_h102_c ? sys_h102_c + number_len * (n - 1u) : nullptr;
}
std::uint8_t* h102_d(std::uint8_t n) {
    return n >= 1 && n <= image_count::sys_h102_d ? sys_h102_d + number_len * (n - 1u) : nullptr;
}

// The dial pairs of row 2 columns 4..19 into an 8-byte number, cleared first.
void store_row2_number(std::uint8_t* e) {
    // The test for an open display comes before the clearing, so a call without one leaves the
    // stored number intact. Callers may pass the null of h102_c() or h102_d() straight in.
    if (e == nullptr || lcd_cur == nullptr) return;
    std::memset(e, 0, number_len);
    lcd_get_dial_pairs(e, 2, 4, 16);
}

std::uint8_t* m038_digits(std::uint8_t n) {
    // The ten numbers take bytes 4..83; n counts from 0, so no 1 is subtracted.
    return n <= 9 ? sys_m038 + m038_digits_at + number_len * n : nullptr;
}

std::uint8_t* m021(std::uint8_t n) { return n >= 1 && n <= 99 ? sys_m021 + m021_rec * (n - 1u) : nullptr; }

// Tenants count from 0, so the tenant number is the record index itself. The caller must pass the
// stride that belongs to the array.
std::uint8_t* tenant_rec(std::uint8_t* array, std::size_t rec) {
    const std::uint8_t t = scr_tenant();
    return t != scr_tenant_none ? array + rec * t : nullptr;
}

// Packs the digit characters of text (up to max, stopping at the first that
// is not a digit) two per byte, high nibble first, into dst.
void pack_digits(std::uint8_t* dst, const char* text, std::size_t max) {
    // The nibbles are ORed in, so dst has to be zeroed by the caller or old digits would mix with
    // new ones. The text "120" gives bytes 0x12 0xA0.
    for (std::size_t k = 0; k < max && is_digit(text[k]); ++k) {
        const std::uint8_t code = digit_code(text[k]);
        dst[k / 2] = static_cast<std::uint8_t>(dst[k / 2] | (k % 2 == 0 ? code << 4 : code));
    }
}

// The nibble of a display digit, or 0 when the cell is not a digit.
std::uint8_t cell_digit(std::uint8_t row, std::uint8_t col) {
    // A blank gives 0 and a typed '0' gives 10, so the two stay distinct in the stored nibble.
    const char c = cell(row, col);
    return is_digit(c) ? digit_code(c) : 0;
}

}  // namespace

// ---- keyset_m058 ----

void store_m058_a() {
    // The leftmost pair goes to the last byte of the group. Bit 0x80 in the other two bytes tells
    // a stored entry from one zeroed by clear_m058_a(), even when the typed pairs are 00.
    std::uint8_t* b = m058_bytes(0);
    if (b == nullptr) return;
    b[2] = hex_cells(2, 1);
    b[1] = static_cast<std::uint8_t>(hex_cells(2, 6) | 0x80);
    b[0] = static_cast<std::uint8_t>(hex_cells(2, 9) | 0x80);
}

void clear_m058_a() {
    if (std::uint8_t* b = m058_bytes(0)) std::memset(b, 0, 3);
}

// text needs at least five characters; the one at index 2 is a separator and is skipped. "12:30"
// gives b[1] = 0x92 and b[0] = 0xB0, while v is stored unchanged.
void store_m058_b(const char* text, std::uint8_t v) {
    std::uint8_t* b = m058_bytes(9);
    if (b == nullptr || text == nullptr) return;
    b[1] = static_cast<std::uint8_t>(hex_pair(text[0], text[1]) | 0x80);
    b[0] = static_cast<std::uint8_t>(hex_pair(text[3], text[4]) | 0x80);
    b[2] = v;
}

void clear_m058_b() {
    if (std::uint8_t* b = m058_bytes(9)) std::memset(b, 0, 3);
}

// ---- the clock block ----

void store_clock(const char* text) {
    static_assert(image_size::sys_b0_276 == 8);
    if (text == nullptr) return;
    std::uint8_t* c = sys_b0_276;
    // The two pairs come from characters 0..1 and 3..4, so text must be at least five long. Byte
    // 0, below them, restarts at zero.
    c[2] = hex_pair(text[0], text[1]);
    c[1] = hex_pair(text[3], text[4]);
    c[0] = 0;
    c[7] = static_cast<std::uint8_t>(c[7] | 0x40);
    // Bytes 3..6 get these starting values only while bit 0x80 is clear. Setting that bit at the
    // end keeps a later call from overwriting them.
    if (sys_m002[3] == 0 && (c[7] & 0x80) == 0) {
        c[5] = 19;
        c[4] = 1;
        c[3] = 1;
        c[6] = 2;
        c[7] = static_cast<std::uint8_t>(c[7] | 0x80);
    }
}

// ---- sys_h053 ----

void store_h053() {
    static_assert(image_size::sys_h053 >= 5);
    // Without this test the cells would read as NUL characters and all five bytes would still be
    // overwritten.
    if (lcd_cur == nullptr) return;
    // The pairs run from left to right on the display but from byte 4 down to byte 0 in the image;
    // only byte 0 carries the 0x80 mark.
    sys_h053[4] = hex_cells(2, 1);
    sys_h053[3] = hex_cells(2, 5);
    sys_h053[2] = hex_cells(2, 9);
    sys_h053[1] = hex_cells(2, 14);
    sys_h053[0] = static_cast<std::uint8_t>(hex_cells(2, 17) | 0x80);
}

// ---- dial_entries ----

void store_dial_entry() {
    std::uint8_t* e = dial_entry();
    if (e == nullptr) return;
    e[0] = static_cast<std::uint8_t>(dial_char_to_code(cell(2, 1)) | 0x80);
    // The first character goes to the low nibble here, the reverse of a dial pair: '4' and '5'
    // give 0x54.
    e[1] = static_cast<std::uint8_t>(dial_char_to_code(cell(2, 2)) | dial_char_to_code_hi(cell(2, 3)));
}

void store_dial_entry_digits(std::uint8_t row, std::uint8_t col) {
    std::uint8_t* e = dial_entry();
    if (e == nullptr) return;
    // The codes are gathered in a zeroed buffer and copied over bytes 2..13 whole, so nothing of
    // an earlier, longer number remains. The low nibble comes first: '1' and '2' give 0x21.
    std::uint8_t codes[12] = {};
    for (unsigned k = 0; k < 24; ++k) {
        const std::uint8_t code = dial_char_to_code(cell(row, col));
        codes[k / 2] = static_cast<std::uint8_t>(codes[k / 2] | (k % 2 == 0 ? code : code << 4));
        next_pos(row, col);
    }
    std::memcpy(e + 2, codes, sizeof codes);
}

void clear_dial_entry() {
    // Fourteen bytes cover the two head bytes and the twelve code bytes; the last two bytes of the
    // 16-byte entry are left as they are.
    if (std::uint8_t* e = dial_entry()) std::memset(e, 0, 14);
}

void scr_dial_entry() {
    const std::uint8_t* e = dial_entry();
    if (e == nullptr) return;
    const char first = dial_code_to_char(e[0]);
    lcd_put(2, 1, static_cast<std::uint8_t>(first));
    lcd_put(2, 2, static_cast<std::uint8_t>(dial_code_to_char(e[1])));
    lcd_put(2, 3, static_cast<std::uint8_t>(dial_code_hi_to_char(e[1])));
    // The colon appears only when the first code shows as something other than a blank, so a
    // cleared entry does not show a lone separator.
    if (first != ' ') lcd_put(2, 4, ':');
    std::uint8_t row = 2, col = 5;
    for (unsigned k = 0; k < 24; ++k) {
        // Low nibble first, mirroring store_dial_entry_digits(); the cells match when that store
        // starts at row 2 column 5.
        const std::uint8_t b = e[2 + k / 2];
        lcd_put(row, col, static_cast<std::uint8_t>(k % 2 == 0 ? dial_code_to_char(b) : dial_code_hi_to_char(b)));
        next_pos(row, col);
    }
}

// Steps back with wraparound, from 1 to 80. Only the number on row 1 changes; scr_dial_entry()
// reads it back from there, so it has to be called afterwards to show the new entry.
void dial_entry_prev() {
    const std::uint8_t n = entry_number();
    if (n < 1 || n > dial_entry_count) return;
    lcd_put2(1, 19, n == 1 ? dial_entry_count : static_cast<std::uint8_t>(n - 1));
}

void dial_entry_next() {
    const std::uint8_t n = entry_number();
    if (n < 1 || n > dial_entry_count) return;
    lcd_put2(1, 19, n == dial_entry_count ? 1 : static_cast<std::uint8_t>(n + 1));
}

// ---- option records ----

void store_opt_code_entry() {
    const std::uint8_t n = opt_n(), i = opt_i_hex();
    std::uint8_t* word = opt_a_code_word(n, i);
    std::uint8_t* number = opt_a_number(n, i);
    // Both pointers are tested before either write, so the code word and its number change
    // together or not at all.
    if (word == nullptr || number == nullptr) return;
    lcd_get_dial_pairs(word, 2, 7, 4);
    std::memset(number, 0, number_len);
    lcd_get_dial_pairs(number, 3, 1, 16);
}

void clear_opt_code_entry() {
    const std::uint8_t n = opt_n(), i = opt_i_hex();
    std::uint8_t* word = opt_a_code_word(n, i);
    std::uint8_t* number = opt_a_number(n, i);
    if (word == nullptr || number == nullptr) return;
    // The cleared word is 0xA000 and not zero, as in clear_p9210(); code that looks for a cleared
    // entry has to expect that value.
    wr16(word, 0xA000);
    std::memset(number, 0, number_len);
}

void store_opt_key_entry() {
    const std::uint8_t n = opt_n();
    // The typed 1..3 addresses slots 4..6 of the option record through the + 3 below. A blank
    // wraps to 240, which the range test rejects before anything is written.
    const std::uint8_t i = static_cast<std::uint8_t>(cell(2, 1) - '0');
    std::uint8_t* word = opt_a_port_word(n, static_cast<std::uint8_t>(i + 3));
    std::uint8_t* byte = opt_a_group_byte(n, static_cast<std::uint8_t>(i + 3));
    if (i < 1 || i > 3 || word == nullptr || byte == nullptr) return;
    const std::uint8_t key = screen_hooks().get_key_func_code(2, list_cur != nullptr ? list_cur->start_col : 0);
    // An entry holds either a key code in its byte or an extension index in its word. Whichever is
    // stored, the other is zeroed so that no stale value competes with it.
    if (key >= 128 && key <= 176) {
        *byte = key;
        wr16(word, 0);
        return;
    }
    wr16(word, lookup_cells(2, 6));
    *byte = 0;
}

void clear_opt_key_entry() {
    const std::uint8_t n = opt_n();
    const std::uint8_t i = static_cast<std::uint8_t>(cell(2, 1) - '0');
    std::uint8_t* word = opt_a_port_word(n, static_cast<std::uint8_t>(i + 3));
    std::uint8_t* byte = opt_a_group_byte(n, static_cast<std::uint8_t>(i + 3));
    if (i < 1 || i > 3 || word == nullptr || byte == nullptr) return;
    wr16(word, 0);
    *byte = 0;
}

void scr_opt_code_number(std::uint8_t row, std::uint8_t col, std::uint8_t n, std::uint8_t i) {
    if (const std::uint8_t* number = opt_a_number(n, i)) show_number(number, row, col);
}

// ---- sys_p9210 ----

void store_p9210(std::uint8_t a) {
    std::uint8_t* r = p9210(a);
    const std::uint8_t i = opt_i_hex();
    if (r == nullptr || !p9210_i_ok(i)) return;
    // For i = 2 the code word is at byte 18 and the number at byte 8. The number is zeroed before
    // its 16 characters are read in.
    lcd_get_dial_pairs(r + 16 + 2 * (i - 1), 2, 7, 4);
    std::memset(r + number_len * (i - 1u), 0, number_len);
    lcd_get_dial_pairs(r + number_len * (i - 1u), 3, 1, 16);
}

void clear_p9210(std::uint8_t a) {
    std::uint8_t* r = p9210(a);
    const std::uint8_t i = opt_i_hex();
    if (r == nullptr || !p9210_i_ok(i)) return;
    wr16(r + 16 + 2 * (i - 1), 0xA000);
    std::memset(r + number_len * (i - 1u), 0, number_len);
}

// Unlike the store and the clear, the two show functions take i from the caller and not from row 2
// column 1.
void scr_p9210_code(std::uint8_t a, std::uint8_t i) {
    const std::uint8_t* r = p9210(a);
    if (r == nullptr || !p9210_i_ok(i)) return;
    lcd_put_dial_bytes(r + 16 + 2 * (i - 1), 2, 7, 4);
}

void scr_p9210_number(std::uint8_t row, std::uint8_t col, std::uint8_t a, std::uint8_t i) {
    const std::uint8_t* r = p9210(a);
    if (r == nullptr || !p9210_i_ok(i)) return;
    show_number(r + number_len * (i - 1u), row, col);
}

// ---- sys_h102 ----

void store_h102_list() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t position = lcd_getnum(2, 8, 2);
    if (position < 1 || position > h102_positions) return;
    const std::uint16_t index = lookup_cells(2, 11);
    // An index may stand at one position only, so every earlier occurrence is zeroed first. Doing
    // this after the write below would erase the new entry as well. A lookup result of 0 empties
    // the typed position.
    for (std::uint8_t k = 0; k < h102_positions; ++k)
        if (rd16(sys_h102 + 2 * k) == index) wr16(sys_h102 + 2 * k, 0);
    wr16(sys_h102 + 2 * (position - 1), index);
}

void store_h102_c(std::uint8_t n) { store_row2_number(h102_c(n)); }

void clear_h102_c(std::uint8_t n) {
    if (std::uint8_t* e = h102_c(n)) std::memset(e, 0, number_len);
}

void store_h102_d(std::uint8_t n) { store_row2_number(h102_d(n)); }

void clear_h102_d(std::uint8_t n) {
    if (std::uint8_t* e = h102_d(n)) std::memset(e, 0, number_len);
}

void scr_h102_d(std::uint8_t n) {
    if (const std::uint8_t* e = h102_d(n)) show_number(e, 2, 4);
}

// ---- sys_m038 ----

void scr_m038_number(std::uint8_t a, std::uint8_t b, std::uint8_t row, bool flag) {
    if (a < 1) return;
    // Groups of 56 bytes hold seven 8-byte numbers, with a counted from 1 and b from 0: a = 2 and
    // b = 3 give byte 141 + 56 + 24 = 221.
    const std::size_t at = m038_numbers_at + m038_group_len * (a - 1u) + number_len * b;
    if (at + number_len > image_size::sys_m038) return;
    const std::uint8_t* number = sys_m038 + at;
    // A zero first byte means no number. With flag set the row is then left untouched, otherwise
    // its 16 number cells are overwritten; flag also decides whether a number is drawn without its
    // name.
    if (number[0] == 0) {
        if (!flag) lcd_fill(3, 18, row, 0);
        return;
    }
    if (flag) lcd_put_dial_bytes(number, row, 3, 16);
    else show_number(number, row, 3);
}

void store_m038_digits() {
    const char c = cell(2, 10);
    if (!is_digit(c)) return;
    // The digit test above limits the argument to 0..9, the range m038_digits() accepts, so d
    // cannot be null here.
    std::uint8_t* d = m038_digits(static_cast<std::uint8_t>(c - '0'));
    char text[17] = {};
    for (std::uint8_t k = 0; k < 16; ++k) text[k] = cell(2, static_cast<std::uint8_t>(1 + k));
    // Zeroing is required because pack_digits() only ORs digits in.
    std::memset(d, 0, number_len);
    pack_digits(d, text, 16);
}

void clear_m038_digits(std::uint8_t n) {
    if (std::uint8_t* d = m038_digits(n)) std::memset(d, 0, number_len);
}

// ---- small tables ----

void clear_pbook_codes(std::uint16_t n) {
    // The limit is derived from the table's size, and n counts from 0.
    if (n < image_size::pbook_m015 / number_len) std::memset(pbook_m015 + number_len * n, 0, number_len);
}

void store_code4(std::uint16_t i, const char* text) {
    if (text == nullptr || i >= image_size::sys_b1_21 / code4_len) return;
    // The two characters are stored raw in the first half of the 4-byte entry; the second half is
    // touched neither here nor in clear_code4().
    sys_b1_21[code4_len * i] = static_cast<std::uint8_t>(text[0]);
    sys_b1_21[code4_len * i + 1] = static_cast<std::uint8_t>(text[1]);
}

void clear_code4(std::uint16_t i) {
    if (i < image_size::sys_b1_21 / code4_len) std::memset(sys_b1_21 + code4_len * i, 0, 2);
}

void store_m021_code(std::uint8_t n, const char* text) {
    std::uint8_t* r = m021(n);
    // The lookup result goes into the record's first two bytes even when it means none.
    if (r != nullptr && text != nullptr) wr16(r, lookup4(text));
}

void clear_m021_code(std::uint8_t n) {
    if (std::uint8_t* r = m021(n)) wr16(r, 0);
}

void store_m021_digits(std::uint8_t n, const char* text) {
    std::uint8_t* r = m021(n);
    if (r == nullptr || text == nullptr) return;
    // The digits stay characters, one per byte and padded with zeros. A full 16-digit number
    // therefore has no terminating zero, and readers must stop at 16.
    std::memset(r + 2, 0, 16);
    for (std::size_t k = 0; k < 16 && is_digit(text[k]); ++k) r[2 + k] = static_cast<std::uint8_t>(text[k]);
}

void clear_m021_digits(std::uint8_t n) {
    if (std::uint8_t* r = m021(n)) std::memset(r + 2, 0, 16);
}

void store_h064_entry() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t index = lookup_cells(2, 4);
    // Entries are 4 bytes apart, so index 3 starts at byte 16. Index 0 reaches the same two bytes
    // that store_h064_first() fills from row 2.
    const std::size_t at = h064_first_at + 4u * index;
    if (index == none16 || at + 2 > image_size::sys_h064) return;
    lcd_get_dial_pairs(sys_h064 + at, 4, 15, 2);
    lcd_get_dial_pairs(sys_h064 + at + 1, 4, 17, 2);
}

void store_h064_first() {
    if (lcd_cur == nullptr) return;
    lcd_get_dial_pairs(sys_h064 + h064_first_at, 2, 15, 2);
    lcd_get_dial_pairs(sys_h064 + h064_first_at + 1, 2, 17, 2);
}

void clear_h064_first() { std::memset(sys_h064 + h064_first_at, 0, 2); }

// ---- the tenant's records ----

void store_tenant_entry(std::uint8_t kind, std::uint8_t slot, const char* text, std::uint8_t a, std::uint8_t b) {
    std::uint8_t* r = tenant_rec(sys_h043_b, image_rec::sys_h043_b);
    if (r == nullptr || text == nullptr || slot < 1 || slot > tenant_slots) return;
    std::uint8_t* e = r + tenant_entries_at + tenant_entry_len * (slot - 1u);
    // Eight bytes are copied whatever they contain, so text must provide that many; no terminator
    // is stored.
    std::memcpy(e, text, 8);
    e[8] = kind;
    // The kind decides what byte 9 holds: a alone, a and b as nibbles, or zero. In the nibble form
    // a = 3 and b = 5 give 0x53, so a must fit in four bits. For a kind not listed, byte 9 keeps
    // its earlier value.
    switch (kind) {
    case 1: case 4: case 10: case 12: e[9] = a; break;
    case 2: case 3: case 5: case 6: e[9] = static_cast<std::uint8_t>(a | b << 4); break;
    case 7: case 8: case 9: case 11: e[9] = 0; break;
    default: break;
    }
}

void clear_tenant_entry(std::uint8_t slot) {
    std::uint8_t* r = tenant_rec(sys_h043_b, image_rec::sys_h043_b);
    // A pointer equal to the table's start means tenant 0, whose entries are not cleared here.
    if (r == nullptr || r == sys_h043_b || slot < 1 || slot > tenant_slots) return;
    std::uint8_t* e = r + tenant_entries_at + tenant_entry_len * (slot - 1u);
    std::memset(e, 0, 8);
    // A cleared slot is not all zero: it becomes kind 11 with a zero byte 9, the same form
    // store_tenant_entry() gives that kind.
    e[8] = 11;
    e[9] = 0;
}

void store_tenant_number() {
    std::uint8_t* r = tenant_rec(sys_m030, m030_rec);
    if (r == nullptr || lcd_cur == nullptr) return;
    const std::uint16_t n = lcd_getnum(2, 1, 2);
    if (n < 1 || n > tenant_numbers) return;
    std::uint8_t* d = r + tenant_numbers_at + tenant_number_len * (n - 1u);
    // pack_digits() needs zeroed bytes, and a shorter number must not keep the tail of the old
    // one.
    std::memset(d, 0, tenant_number_len);
    char text[17] = {};
    for (std::uint8_t k = 0; k < 16; ++k) text[k] = cell(2, static_cast<std::uint8_t>(4 + k));
    pack_digits(d, text, 16);
    // The 24 digits run on across the rows: 16 from row 2 columns 4..19, then this pair from row 2
    // column 20 and row 3 column 4, then row 3 columns 5..10. From here on each cell counts by
    // itself, and a non-digit leaves a zero nibble without ending the number.
    d[8] = static_cast<std::uint8_t>(cell_digit(2, 20) << 4 | cell_digit(3, 4));
    for (std::uint8_t k = 0; k < 3; ++k)
        d[9 + k] = static_cast<std::uint8_t>(cell_digit(3, static_cast<std::uint8_t>(5 + 2 * k)) << 4 |
                                             cell_digit(3, static_cast<std::uint8_t>(6 + 2 * k)));
}

// ---- the terminal's time code ----

void store_term_time() {
    std::uint8_t* rec = scr_term_bytes(cur());
    const std::uint8_t* line = scr_term_line(cur());
    if (rec == nullptr || line == nullptr) return;
    // The mode comes from the high nibble that set_line_mode() writes, so it must be set before
    // this store. Modes other than 0, 1 and 2 change only the mode byte.
    const std::uint8_t mode = line[31] >> 4;
    rec[term_time_mode_at] = mode;
    if (mode == 0) {
        rec[term_time_len_at] = 0;
    } else if (mode == 1 || mode == 2) {
        // Column 3 is skipped because it is the separator's place between the two pairs.
        static constexpr std::uint8_t cols[4] = {1, 2, 4, 5};
        for (int k = 0; k < 4; ++k) rec[term_time_codes_at + k] = dial_char_to_code(cell(2, cols[k]));
        rec[term_time_len_at] = 5;
    }
}

void scr_term_time() {
    const std::uint8_t* rec = scr_term_bytes(cur());
    const std::uint8_t* line = scr_term_line(cur());
    if (rec == nullptr || line == nullptr) return;
    // The mode is taken from the terminal's line byte, not from the copy stored in the record, so
    // changing the line mode changes the separator shown at once.
    const std::uint8_t mode = line[31] >> 4;
    if (mode != 1 && mode != 2) return;
    static constexpr std::uint8_t cols[4] = {1, 2, 4, 5};
    for (int k = 0; k < 4; ++k) lcd_put(3, cols[k], static_cast<std::uint8_t>(dial_code_to_char(rec[term_time_codes_at + k])));
    lcd_put(3, 3, mode == 1 ? ':' : '/');
}

void set_line_mode(std::uint8_t v) {
    // Only the low four bits of v survive the shift; they go to the high nibble of byte 31.
    if (std::uint8_t* line = scr_term_line(cur())) scr_bits(line[31], 0xF0, static_cast<std::uint8_t>(v << 4));
}
