/*
 * Answers the GET of display-only programmes by turning a two-digit address on the line into a
 * place in the image or a unit in a slot, and appending what is found there to the line. The
 * record's variant picks the view. A view of a unit first maps the printed slot number to an
 * index, then checks the unit's kind, and only then asks the unit's information for the field.
 * Views that take an address check it before they append, so a refused line has gained no
 * characters.
 */
#include "engine/handlers/status_views.h"

#include <algorithm>

#include "engine/fields.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/slots.h"
#include "engine/store_services.h"
#include "engine/unit_info.h"
#include "engine/handlers/line_helpers.h"
#include "image/bytes.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t invalid8 = 255;

using line_helpers::at;

void put(T_TERM_REC* rec, char c) { prog_line_put(rec, c); }

// The one address field: two digits at position 4.
constexpr std::uint8_t address_pos = 4;
// Callers compare the result with 255 to detect a refused field, so max has to stay below 255; the
// largest one used here is 99.
std::uint8_t read_address(const T_TERM_REC* rec, std::uint8_t min, std::uint8_t max) {
    return fld_get_u8(rec, at(address_pos), 2, min, max);
}

// Callers name T explicitly, because deduction would find uint8_t in the first argument and int in
// the literals of the list, and fail.
template <typename T>
bool one_of(T v, std::initializer_list<T> set) {
    return std::find(set.begin(), set.end(), v) != set.end();
}

// ---- sys_b0_516 ----
constexpr std::size_t word_98_at = 22;
constexpr std::size_t word_99_at = 24;
constexpr std::size_t word_0_at = 26;
constexpr std::size_t word_9_at = 28;
constexpr std::size_t word_1_at = 36;
constexpr std::size_t word_2_at = 38;
constexpr std::size_t chars_at = 42;  // two characters
constexpr std::size_t text_1_at = 58;
constexpr std::size_t text_91_at = 90;
// The field at 90 is the last one and ends before byte 96, so this single check covers all the
// lower offsets above.
static_assert(text_91_at + 6 <= image_size::sys_b0_516);

// Kinds of unit whose version and text the main unit reports.
bool version_kind(std::uint8_t kind) {
    return one_of<std::uint8_t>(kind, {8, 10, 12, 15, 17, 19, 26, 35, 36, 37, 254});
}
// Kinds of unit that have an IPv4 address.
bool address_kind(std::uint8_t kind) { return one_of<std::uint8_t>(kind, {35, 36, 37, 254}); }

// The slot index of printed slot s when its unit is of a kind that
// `kind_ok` accepts; slot_none otherwise.
template <typename KindOk>
std::uint8_t unit_of_slot(std::uint8_t s, KindOk kind_ok) {
    // The range test has to come first: slot_unit_kind is asked only about an index below
    // slot_count.
    const std::uint8_t u = slot_no_to_index(s);
    if (u >= slot_count || !kind_ok(slot_unit_kind(u))) return slot_none;
    return u;
}

// A field of the unit's information: the record of slot u, or when that has
// none the record after it. False when neither has the field.
template <typename Getter, typename Dst>
bool unit_field(Getter get, Dst* dst, std::uint8_t u) {
    // Information records are numbered from 1, so slot index 0 tries record 1 and then record 2.
    // The second call is made only when the first answers 0.
    return get(dst, static_cast<std::uint8_t>(u + 1)) != 0 || get(dst, static_cast<std::uint8_t>(u + 2)) != 0;
}

// ---- slot 100 ----

PROG_SET_RESULT show_versions(T_TERM_REC* rec) {
    const std::uint8_t n = read_address(rec, 0, 99);
    if (n == invalid8) return prog_invalid;
    std::uint16_t word = 0;
    switch (n) {
    case 0: word = rd16(sys_b0_516 + word_0_at); break;
    case 1: word = rd16(sys_b0_516 + word_1_at); break;
    case 2: word = rd16(sys_b0_516 + word_2_at); break;
    case 9: word = rd16(sys_b0_516 + word_9_at); break;
    case 98: word = rd16(sys_b0_516 + word_98_at); break;
    case 99: word = rd16(sys_b0_516 + word_99_at); break;
    case 90:
        // The cast keeps the sum to 16 bits, so 0xFFFF + 0x0002 shows as 0x0001.
        word = static_cast<std::uint16_t>(rd16(sys_b0_516 + word_98_at) + rd16(sys_b0_516 + word_99_at));
        break;
    default: {
        // The special addresses above can't collide with slots, since no model slot number has a
        // tens digit of 0 or 9.
        if (!is_model_slot_no(n)) return prog_invalid;
        const std::uint8_t u = unit_of_slot(n, version_kind);
        if (u == slot_none) return prog_invalid;
        std::uint8_t field[2] = {0, 0};
        if (!unit_field(unit_info_get_a, field, u)) return prog_invalid;
        // The unit delivers the high byte first: bytes 0x12 and 0x34 give 0x1234.
        word = static_cast<std::uint16_t>(field[0] * 256 + field[1]);
        break;
    }
    }
    fld_put_num(rec, word, 4, 16);
    return prog_ok;
}

PROG_SET_RESULT show_texts(T_TERM_REC* rec) {
    const std::uint8_t n = read_address(rec, 0, 99);
    if (n == invalid8) return prog_invalid;
    switch (n) {
    case 0: fld_put_text(rec, reinterpret_cast<const char*>(data_version), 6); return prog_ok;
    case 1: fld_put_text(rec, reinterpret_cast<const char*>(sys_b0_516 + text_1_at), 6); return prog_ok;
    case 91: fld_put_text(rec, reinterpret_cast<const char*>(sys_b0_516 + text_91_at), 6); return prog_ok;
    case 90: fld_put_text(rec, "", 6); return prog_ok;
    default: break;
    }
    if (!is_model_slot_no(n)) return prog_invalid;
    const std::uint8_t u = unit_of_slot(n, version_kind);
    if (u == slot_none) return prog_invalid;
    // The field holds up to eight bytes; six are shown, '-' where it has none.
    std::uint8_t text[8] = {'-', '-', '-', '-', '-', '-', '-', '-'};
    if (!unit_field(unit_info_get_b, text, u)) return prog_invalid;
    // The eight bytes may all be filled, leaving no terminator; the count of 6 is what ends the
    // reading. A dash survives only where the getter left the byte alone, while a 0 or 255 ends
    // the text and the rest becomes blanks.
    fld_put_text(rec, reinterpret_cast<const char*>(text), 6);
    return prog_ok;
}

// Terminal t (1..32 by entry) of the words 96..127 of sys_p0303.
constexpr std::size_t terminal_words_at = 2 * 95;
constexpr std::size_t term_byte_6 = 6;

PROG_SET_RESULT show_terminal_digit(T_TERM_REC* rec) {
    const std::uint8_t entry = read_address(rec, 1, 32);
    if (entry == invalid8) return prog_invalid;
    // The base lies one word before the first used one because entry starts at 1: entry 1 reads
    // byte 192 (word 96) and entry 32 reads byte 254 (word 127).
    const std::uint16_t t = rd16(sys_p0303 + terminal_words_at + 2u * entry);
    // Only a terminal of the table is shown; 0 names none.
    if (t == 0 || t > term_count) return prog_invalid;
    // Terminal numbers start at 1 and records at 0. The test above must stay ahead of this line,
    // as t = 0 would wrap t - 1u to a huge index.
    const std::uint8_t b = term_rec[image_rec::term_rec * (t - 1u) + term_byte_6];
    put(rec, hex_digit_char(static_cast<std::uint8_t>(b & 0x0F)));
    return prog_ok;
}

// Takes no address and can't fail. The two image bytes follow the comma as they are stored,
// without conversion to digits.
PROG_SET_RESULT show_fixed_text(T_TERM_REC* rec) {
    for (char c : {'0', '4', '0', '1', '-', '0', '1', ','}) put(rec, c);
    put(rec, static_cast<char>(sys_b0_516[chars_at]));
    put(rec, static_cast<char>(sys_b0_516[chars_at + 1]));
    return prog_ok;
}

PROG_SET_RESULT show_entry_value(T_TERM_REC* rec) {
    const std::uint8_t entry = read_address(rec, 1, 99);
    if (entry == invalid8) return prog_invalid;
    // The numbering has gaps, such as 3..10 and 18..20; an entry in a gap is refused before
    // get_sys_byte_e is called with it.
    const bool listed = entry == 1 || entry == 2 || (entry >= 11 && entry <= 17) || (entry >= 21 && entry <= 28) ||
                        (entry >= 31 && entry <= 41) || (entry >= 51 && entry <= 62) || entry == 99;
    if (!listed) return prog_invalid;
    fld_put_num(rec, get_sys_byte_e(entry), 3, 10);
    return prog_ok;
}

PROG_SET_RESULT show_unit_address(T_TERM_REC* rec) {
    const std::uint8_t s = fld_get_group2(rec, at(address_pos), 11);
    if (s == invalid8) return prog_invalid;
    // A slot without such a unit is accepted and shows nothing.
    const std::uint8_t u = unit_of_slot(s, address_kind);
    if (u == slot_none) return prog_ok;
    std::uint32_t addr = 0;
    // A unit that lacks the field is treated like a slot without a suitable unit, with prog_ok and
    // nothing shown, whereas the version and text views answer prog_invalid in that case.
    if (!unit_field(unit_info_get_c, &addr, u)) return prog_ok;
    fld_put_ipaddr(rec, addr);
    return prog_ok;
}

// ---- slot 107 ----

constexpr std::size_t p9310_value_at = 52;
// rd32 reads bytes 52..55, so the block must be at least 56 bytes long.
static_assert(p9310_value_at + 4 <= image_size::sys_p9310);

}  // namespace

// Reads at most n characters, so text needs no terminator if it is at least n bytes long. With n =
// 6, "AB" followed by a 0 byte gives "AB" and four blanks.
void fld_put_text(T_TERM_REC* rec, const char* text, std::uint8_t n) {
    std::uint8_t k = 0;
    for (; k < n; ++k) {
        // Where plain char is signed, a stored 0xFF would read as -1 and never equal 255; the cast
        // makes the end test work on all platforms.
        const auto c = static_cast<std::uint8_t>(text[k]);
        if (c == 0 || c == 255) break;
        put(rec, text[k]);
    }
    // k carries on from where the text stopped, so both loops together append n characters.
    for (; k < n; ++k) put(rec, ' ');
}

// Splits n into its decimal digits and bounds each one separately: 28 passes only with the large
// limits, because of its units digit, and 20 fails on both because its units digit is 0.
bool is_model_slot_no(std::uint8_t n) {
    const std::uint8_t tens = n / 10;
    const std::uint8_t units = n % 10;
    const bool large = is_board_b() != 0;
    return tens >= 1 && tens <= (large ? 4 : 3) && units >= 1 && units <= (large ? 8 : 7);
}

PROG_SET_RESULT status_get_h100(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return show_versions(rec);
    case 2: return show_terminal_digit(rec);
    case 3: return show_texts(rec);
    case 4: return show_fixed_text(rec);
    case 5: return show_entry_value(rec);
    case 6: return show_unit_address(rec);
    default: return prog_ok;
    }
}

PROG_SET_RESULT status_get_h107(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: fld_put_num32(rec, rd32(sys_p9310 + p9310_value_at), 8, 16); return prog_ok;
    case 4:
        // The three bytes are laid out as two hex digits each, so 0x01, 0x02, 0x03 show as "01
        // 02/03".
        fld_put_num(rec, sys_h107[0], 2, 16);
        put(rec, ' ');
        fld_put_num(rec, sys_h107[1], 2, 16);
        put(rec, '/');
        fld_put_num(rec, sys_h107[2], 2, 16);
        return prog_ok;
    case 5: put(rec, hex_digit_char(sys_p0218[0])); return prog_ok;
    default: return prog_ok;
    }
}

PROG_SET_RESULT prog_get_h100(T_TERM_REC* rec) { return status_get_h100(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h107(T_TERM_REC* rec) { return status_get_h107(rec, prog_cur_rec()); }
