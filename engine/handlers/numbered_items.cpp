/*
 * Reads and writes small system settings whose fields are packed into shared bytes of the system
 * image. A set handler checks its fields on the programme line, changes the image in place and
 * reads it back for its verdict; a get handler finds the same place and prints the value to the
 * line. For slots 31, 35, 36, 38 and 39 the variant of the programme record selects the storage,
 * and thin wrappers pass in the record being dispatched. In slots 35, 36 and 39 one lookup
 * function serves both set and get, so a change to a table row affects both directions. A failed
 * read-back is reported but not undone, so the image may already be altered by then.
 */
#include "engine/handlers/numbered_items.h"

#include "engine/bitfield.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/option_bytes.h"
#include "engine/hooks.h"
#include "engine/port_fields.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

// A line position of the fields (given for a three-digit programme number).
using line_helpers::at;
using line_helpers::verdict;

// Goes through the hex digit conversion, so a nibble above 9 still fills one character and the
// line keeps its width.
void put_digit(T_TERM_REC* rec, unsigned v) { prog_line_put(rec, hex_digit_char(static_cast<std::uint8_t>(v))); }
void put_dec2(T_TERM_REC* rec, unsigned v) { fld_put_num(rec, static_cast<std::uint16_t>(v), 2, 10); }

// ---- slot 30: sixteen two-bit fields of sys_opt_b bytes 11..14 ----

constexpr std::size_t h030_first_byte = 11;

// Four items share a byte and item must be 1..16: item 6 gives (6 - 1) / 4 = 1, hence byte 12.
std::uint8_t* h030_byte(std::uint8_t item) { return sys_opt_b + h030_first_byte + (item - 1) / 4; }
// Bit position of the item inside its byte: item 6 gives 2 * (5 % 4) = 2, so it occupies bits 2
// and 3.
unsigned h030_shift(std::uint8_t item) { return 2u * ((item - 1u) % 4u); }

// ---- slot 31 ----

constexpr std::uint8_t var_h031_p656 = 1;
constexpr std::uint8_t var_h031_mask = 5;   // 743, 744
constexpr std::uint8_t var_h031_none = 6;   // 0006
// One bit per item, item 1 at bit 0 and item 24 at bit 23; the top byte of the word belongs to no
// item.
constexpr std::uint32_t p656_all_items = 0x00FFFFFFu;
constexpr std::size_t h031_mask_byte = 132;

// Entry counts from 1, and 0 would point before the table; both callers limit it to 1..8 first.
std::uint8_t* h031_byte(std::uint8_t entry) { return sys_h031 + (entry - 1) * image_rec::sys_h031 + h031_mask_byte; }

// ---- slot 32: dates of sys_p9310 ----

constexpr std::size_t p9310_day_base = 91;    // + 2NN
constexpr std::size_t p9310_month_base = 92;  // + 2NN, bit 7 the flag

// Gives a digit value for '0'..'9' alone; any other character wraps to an unrelated byte.
std::uint8_t digit_of(char c) { return static_cast<std::uint8_t>(c - '0'); }

// ---- slot 33: numbers with a value in sys_h033 ----

constexpr std::size_t h033_number_len = 12;

// In a record, bytes 1 to 6 hold the twelve digits and byte 7 the value; the handlers here leave
// byte 0 alone.
std::uint8_t* h033_record(std::uint8_t item) { return sys_h033 + (item - 1) * image_rec::sys_h033; }

// ---- slot 35: short port lists ----

struct PORT_LIST {
    // Null marks a variant without a list, which both handlers test before they read the line.
    std::uint8_t* words = nullptr;  // u16 storage indexes
    std::uint8_t items = 0;
    // Reads the port field of the line and gives port_none when it is not valid.
    std::uint16_t (*reader)(const T_TERM_REC*, std::uint8_t) = nullptr;
    // Turns the port read from the line into the index that is stored; it can refuse as well,
    // again with port_none.
    std::uint16_t (*map)(std::uint16_t) = nullptr;
};

// Reader and map belong together as a pair: the extended reader goes with port_index_map, the
// standard one with port_index_norm. Changing one alone would store indexes of the wrong kind.
PORT_LIST h035_list(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {sys_p727, 8, fld_get_port_ext, port_index_map};                 // 727
    case 2: return {opt_at<0>(sys_opt_k), 8, fld_get_port_ext, port_index_map};     // 328
    case 3: return {opt_at<24>(sys_h035), 4, fld_get_port_std, port_index_norm};    // 0071
    case 4: return {opt_at<678>(sys_opt_d), 8, fld_get_port_ext, port_index_map};   // 731
    default: return {};
    }
}
// Each list needs two bytes per item from its offset: eight items take 16 bytes, so the list at
// 678 ends at 694, and four items from 24 end at 32.
static_assert(image_size::sys_p727 == 16 && image_size::sys_opt_k >= 16);
static_assert(image_size::sys_h035 == 32 && image_size::sys_opt_d >= 694);

// ---- slot 36: one value that is stored, or the counters of 9504 that are cleared ----

enum class Codec : std::uint8_t { none, lo4, hi4, low5, clear9504 };

// Tells how one value is keyed and stored. The range must fit the codec, four bits or five,
// because the set handler writes what passed the range check without a further test.
struct H036_FIELD {
    Codec codec = Codec::none;
    // Null for clear9504, so that codec has to be handled before anything reads or writes through
    // the pointer.
    std::uint8_t* byte = nullptr;
    std::uint8_t digits = 1;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
};

H036_FIELD h036_field(const T_PROG_REC& r) {
    switch (r.variant) {
    case 2: return {Codec::lo4, opt_at<13>(sys_opt_h), 1, 1, 9};      // 256
    case 3: return {Codec::lo4, opt_at<16>(sys_opt_x), 1, 1, 9};
    case 4: return {Codec::hi4, opt_at<5>(sys_opt_f), 1, 1, 9};       // 610
    case 5: return {Codec::lo4, opt_at<49>(sys_opt_a), 1, 1, 9};      // 9269
    case 6: return {Codec::clear9504, nullptr, 9, 0, 0};              // 9504
    case 7: return {Codec::hi4, opt_at<1215>(sys_opt_a), 1, 1, 9};    // 9149
    case 8: return {Codec::lo4, opt_at<1>(sys_opt_i), 1, 1, 9};       // 871
    case 9: return {Codec::hi4, opt_at<3>(sys_opt_e), 1, 1, 9};       // 764
    case 10: return {Codec::low5, opt_at<20>(sys_opt_j), 2, 1, 25};   // 284
    default: return {};
    }
}

// Five bits hold up to 31, enough for the limit of 25; the upper three bits of the byte are kept
// on a store.
constexpr std::uint8_t low5_mask = 0x1F;
// These four bytes lie between byte 8 and the word at 13, both of which h036_data_clear resets; it
// leaves this counter to its caller.
constexpr std::size_t h036_counter_at = 9;  // u32 at bytes 9-12 of sys_h036
constexpr std::uint8_t counter_digits = 9;

// ---- slot 38: values that can only be cleared ----

constexpr std::uint8_t var_h038_p0202 = 1;
constexpr std::uint8_t var_h038_p0204 = 2;
constexpr std::uint8_t var_h038_h038 = 3;

// ---- slot 39: one value of two digits ----

enum class Form : std::uint8_t { none, lo4, hi4, byte, hi4_minus1 };

// The range is that of the keyed value, not of the stored bits: hi4_minus1 takes 1..16 but keeps
// 0..15.
struct H039_FIELD {
    Form form = Form::none;
    std::uint8_t* byte = nullptr;
    std::uint8_t min = 0;
    std::uint8_t max = 0;
};

constexpr std::uint8_t var_h039_hook = 6;       // 9423
constexpr std::uint8_t var_h039_p9481 = 8;
constexpr std::uint8_t p611_extra1 = 11;        // sys_opt_b byte 15 takes 1..15

// The variant picks the form and the range; for variants 1 and 2 the record's extra1 also picks
// the byte, so several programmes can share one variant.
H039_FIELD h039_field(const T_PROG_REC& r) {
    switch (r.variant) {
    case 1: return {Form::lo4, opt_tbl_b(r.extra1), 0, 15};  // 155
    case 2: {  // 154, 611
        // Both programmes use the same nibble form, and extra1 alone decides whether 0 is
        // accepted.
        const std::uint8_t min = r.extra1 == p611_extra1 ? 1 : 0;
        return {Form::hi4, opt_tbl_b(r.extra1), min, 15};
    }
    case 3: return {Form::lo4, opt_at<36>(sys_h017), 0, 15};
    case 4: return {Form::byte, opt_at<20>(sys_h039), 1, 48};  // 9115
    case 5: return {Form::hi4, opt_at<1>(sys_opt_i), 0, 15};  // 873
    case 6: return {Form::lo4, opt_at<2>(sys_h039_d), 1, 12};  // 9423
    case 7: return {Form::byte, opt_at<0>(sys_h039_c), 0, 32};  // 9116
    case 8: return {Form::hi4_minus1, opt_at<5>(sys_opt_g), 1, 16};  // 9481
    default: return {};
    }
}

// Gives the value as the user keys it. The set handler uses it for its read-back too, so storing
// and showing have to stay inverse for each form.
std::uint8_t h039_shown(const H039_FIELD& f) {
    switch (f.form) {
    case Form::lo4: return bf_get_lo4(f.byte);
    case Form::hi4: return bf_get_hi4(f.byte);
    case Form::byte: return *f.byte;
    // Undoes the offset of the store: a keyed 16 is held as 15, which fits the nibble, and is
    // shown as 16 again.
    case Form::hi4_minus1: return static_cast<std::uint8_t>(bf_get_hi4(f.byte) + 1);
    case Form::none: break;
    }
    return 0;
}

// 9481 refuses a remote site whose address is set, and a value that one of
// the eight bytes of sys_h039_b already holds.
bool p9481_taken(std::uint8_t value) {
    // Value must be at least 1, or the pointer would fall before the table; the caller's range
    // check ensures 1..16.
    const std::uint8_t* site = sys_h149 + (value - 1) * image_rec::sys_h149;
    for (std::size_t i = 0; i < image_rec::sys_h149; ++i)
        if (site[i] != 0) return true;
    // The eight bytes hold numbers in the keyed form 1..16, so they are compared without the
    // offset of one that the nibble has.
    for (std::size_t i = 0; i < 8; ++i)
        if (sys_h039_b[i] == value) return true;
    return false;
}

}  // namespace

// ---- slot 30 ----

PROG_SET_RESULT prog_set_h030(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(4), 2, 1, 16);
    const std::uint8_t value = fld_get_u8(rec, at(7), 1, 0, 3);
    // 255 is the readers' mark for a bad field; both fields are tested before the byte is touched.
    if (item == 255 || value == 255) return prog_invalid;
    std::uint8_t* b = h030_byte(item);
    // The two old bits are cleared before the new ones go in, as OR alone could not turn a 3 into
    // a 1. Item 6 with value 3 keeps the bits under 0xF3 and adds 0x0C, so the three neighbours
    // stay unchanged.
    const unsigned shift = h030_shift(item);
    *b = static_cast<std::uint8_t>((*b & ~(3u << shift)) | (value << shift));
    return verdict(((*b >> shift) & 3u) == value);
}

PROG_SET_RESULT prog_get_h030(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(4), 2, 1, 16);
    if (item == 255) return prog_invalid;
    put_digit(rec, (*h030_byte(item) >> h030_shift(item)) & 3u);
    return prog_ok;
}

// ---- slot 31 ----

PROG_SET_RESULT numbered_set_h031(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_h031_p656: {
        // Item 0 stands for all 24 items at once; the get handler starts at 1, since one digit
        // cannot show them all.
        const std::uint8_t item = fld_get_u8(rec, at(4), 2, 0, 24);
        const std::uint8_t value = fld_get_u8(rec, at(7), 1, 0, 1);
        if (item == 255 || value == 255) return prog_invalid;
        std::uint32_t word = rd32(sys_p656);
        std::uint32_t want = 0;
        if (item == 0) {
            // Writes the whole word, so the top byte becomes 0 whichever value is given.
            word = value == 1 ? p656_all_items : 0;
            want = word;
        } else {
            const std::uint32_t bit = 1u << (item - 1);
            // One item changes its own bit and keeps the rest: item 5 works on 1 << 4, that is
            // 0x10.
            word = value == 1 ? (word | bit) : (word & ~bit);
            want = value == 1 ? bit : 0;
        }
        wr32(sys_p656, word);
        const std::uint32_t held = rd32(sys_p656);
        // For item 0 the whole word must match; for a single item just its bit is compared, so the
        // other bits have no effect on the verdict.
        return verdict(item == 0 ? held == want : (held & (1u << (item - 1))) == want);
    }
    case var_h031_mask: {
        const std::uint8_t entry = fld_get_u8(rec, at(4), 1, 1, 8);
        const std::uint8_t value = fld_get_u8(rec, at(6), 1, 0, 1);
        if (entry == 255 || value == 255) return prog_invalid;
        // The record's extra2 is the mask of the programme, which lets programmes with different
        // masks share this byte. Bits outside the mask are kept.
        std::uint8_t* b = h031_byte(entry);
        *b = static_cast<std::uint8_t>(value == 1 ? (*b | r.extra2) : (*b & ~r.extra2));
        return verdict((*b & r.extra2) == (value == 1 ? r.extra2 : 0));
    }
    case var_h031_none: {
        // Checked and accepted; nothing is kept.
        const std::uint8_t item = fld_get_u8(rec, at(4), 2, 0, 99);
        const std::uint8_t value = fld_get_u8(rec, at(7), 1, 0, 1);
        return (item == 255 || value == 255) ? prog_invalid : prog_ok;
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT numbered_get_h031(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_h031_p656: {
        const std::uint8_t item = fld_get_u8(rec, at(4), 2, 1, 24);
        if (item == 255) return prog_invalid;
        put_digit(rec, (rd32(sys_p656) >> (item - 1)) & 1u);
        return prog_ok;
    }
    case var_h031_mask: {
        const std::uint8_t entry = fld_get_u8(rec, at(4), 1, 1, 8);
        if (entry == 255) return prog_invalid;
        // One set bit of the mask is enough to show 1, while the set handler's check wants all
        // bits of the mask equal.
        put_digit(rec, (*h031_byte(entry) & r.extra2) != 0 ? 1 : 0);
        return prog_ok;
    }
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h031(T_TERM_REC* rec) { return numbered_set_h031(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h031(T_TERM_REC* rec) { return numbered_get_h031(rec, prog_cur_rec()); }

// ---- slot 32: month, day and flag of entry NN ----

PROG_SET_RESULT prog_set_h032(T_TERM_REC* rec) {
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, 1, 20);
    if (entry == 255) return prog_invalid;
    const std::uint8_t month = fld_get_u8(rec, at(7), 2, 0, 12);
    const std::uint8_t day = fld_get_u8(rec, at(10), 2, 0, 31);
    const std::uint8_t flag = fld_get_u8(rec, at(13), 1, 0, 1);
    std::uint8_t* day_b = sys_p9310 + p9310_day_base + 2u * entry;
    std::uint8_t* month_b = sys_p9310 + p9310_month_base + 2u * entry;

    // Clearing is tested before the range check because month 0 would be refused there. Month 00
    // with nothing after it is enough; day and flag are not looked at in that case. Month, day and
    // flag all 0 clear the entry as well.
    if ((month == 0 && prog_line_char(rec, at(10)) == ' ') || (month == 0 && day == 0 && flag == 0)) {
        *month_b = 0;
        *day_b = 0;
        return verdict(*month_b == 0 && *day_b == 0);
    }
    if (month == 255 || month == 0 || day == 255 || day == 0 || flag == 255) return prog_invalid;

    // The digits are taken from the line itself, since BCD needs tens and units apart; the numbers
    // read above serve for the range check.
    const std::uint8_t m_tens = digit_of(prog_line_char(rec, at(7)));
    const std::uint8_t m_units = digit_of(prog_line_char(rec, at(8)));
    const std::uint8_t d_tens = digit_of(prog_line_char(rec, at(10)));
    const std::uint8_t d_units = digit_of(prog_line_char(rec, at(11)));
    *month_b = static_cast<std::uint8_t>(m_tens << 4 | m_units);
    *month_b = static_cast<std::uint8_t>((*month_b & 0x7F) | flag << 7);
    *day_b = static_cast<std::uint8_t>(d_tens << 4 | d_units);
    // The month's tens are masked with 7 to leave out the flag in bit 7; as the tens are 0 or 1,
    // the two never overlap.
    return verdict(((*month_b >> 4) & 7) == m_tens && (*month_b & 0x0F) == m_units && (*day_b >> 4) == d_tens &&
                   (*day_b & 0x0F) == d_units && (*month_b >> 7) == flag);
}

PROG_SET_RESULT prog_get_h032(T_TERM_REC* rec) {
    const std::uint8_t entry = fld_get_u8(rec, at(4), 2, 1, 20);
    if (entry == 255) return prog_invalid;
    const std::uint8_t month = sys_p9310[p9310_month_base + 2u * entry];
    const std::uint8_t day = sys_p9310[p9310_day_base + 2u * entry];
    // The mask drops the flag, which is printed last on its own; a cleared entry therefore shows
    // 00,00,0.
    put_digit(rec, (month >> 4) & 7);
    put_digit(rec, month & 0x0F);
    prog_line_put(rec, ',');
    put_digit(rec, day >> 4);
    put_digit(rec, day & 0x0F);
    prog_line_put(rec, ',');
    put_digit(rec, month >> 7);
    return prog_ok;
}

// ---- slot 33: item n, a value 0..255 and a twelve-digit number ----

PROG_SET_RESULT prog_set_h033(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, 8);
    // Three digits may exceed 255: read in 16 bits.
    const std::uint16_t value = fld_get_u16(rec, at(6), 3, 0, 255);
    if (item == 255 || value == 65535) return prog_invalid;
    std::uint8_t* r = h033_record(item);
    // A blank where the number would start means that no number was keyed.
    const bool no_number = prog_line_char(rec, at(10)) == ' ';
    // Value 0 without a number clears the record, bytes 1 to 7. Any other value needs a number,
    // whereas value 0 with a number is stored normally.
    if (value == 0 && no_number) {
        bool cleared = true;
        for (std::size_t i = 1; i <= 7; ++i) {
            r[i] = 0;
            cleared = cleared && r[i] == 0;
        }
        return verdict(cleared);
    }
    if (no_number) return prog_invalid;
    fld_get_dialnum(rec, h033_number_len, at(10), r + 1);
    r[7] = static_cast<std::uint8_t>(value);
    // The stored digits are compared with the line, which still holds the keyed number; the value
    // byte has its own check after it.
    if (fld_cmp_dialnum(rec, h033_number_len, at(10), r + 1) != 0) return prog_differs;
    return verdict(r[7] == value);
}

PROG_SET_RESULT prog_get_h033(T_TERM_REC* rec) {
    const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, 8);
    if (item == 255) return prog_invalid;
    const std::uint8_t* r = h033_record(item);
    fld_put_num(rec, r[7], 3, 10);
    prog_line_put(rec, ',');
    fld_put_dialnum(rec, h033_number_len, r + 1);
    return prog_ok;
}

// ---- slot 35: item n of a port list ----

PROG_SET_RESULT numbered_set_h035(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Puts a port at one item and removes it from any other place. All fields are checked before
    // the first write, so a bad line leaves the list as it was. With 5, 9, 0, 0 in the list,
    // storing index 5 at item 3 gives 0, 9, 5, 0.
    const PORT_LIST l = h035_list(r);
    if (l.words == nullptr) return prog_invalid;
    const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, l.items);
    if (item == 255) return prog_invalid;
    const std::uint16_t port = l.reader(rec, at(6));
    if (port == port_none) return prog_invalid;
    const std::uint16_t index = l.map(port);
    if (index == port_none) return prog_invalid;
    // A port stands in the list once: its other places are cleared first.
    for (std::uint8_t i = 0; i < l.items; ++i) {
        std::uint8_t* w = l.words + 2 * i;
        // The target item is not exempt: if it holds the port already, it is cleared here and
        // written again below. An index of 0 matches empty places, which stay 0.
        if (rd16(w) != index) continue;
        wr16(w, 0);
        if (rd16(w) != 0) return prog_differs;
    }
    std::uint8_t* w = l.words + 2 * (item - 1);
    // Has to follow the loop, which would otherwise wipe the new entry too.
    wr16(w, index);
    return verdict(rd16(w) == index);
}

PROG_SET_RESULT numbered_get_h035(T_TERM_REC* rec, const T_PROG_REC& r) {
    const PORT_LIST l = h035_list(r);
    if (l.words == nullptr) return prog_invalid;
    const std::uint8_t item = fld_get_u8(rec, at(4), 1, 1, l.items);
    if (item == 255) return prog_invalid;
    fld_put_port(rec, rd16(l.words + 2 * (item - 1)));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h035(T_TERM_REC* rec) { return numbered_set_h035(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h035(T_TERM_REC* rec) { return numbered_get_h035(rec, prog_cur_rec()); }

// ---- slot 36 ----

std::uint8_t h036_data_clear() {
    // Each field is cleared and read back before the next.
    sys_h036_b[0] = 0;
    if (sys_h036_b[0] != 0) return prog_differs;
    wr32(sys_h036_b + 1, 0);
    if (rd32(sys_h036_b + 1) != 0) return prog_differs;
    wr16(sys_h036_b + 5, 0);
    if (rd16(sys_h036_b + 5) != 0) return prog_differs;
    sys_h036[0] = 0;
    if (sys_h036[0] != 0) return prog_differs;
    sys_h036[8] = 0;
    if (sys_h036[8] != 0) return prog_differs;
    wr16(sys_h036 + 13, 0);
    if (rd16(sys_h036 + 13) != 0) return prog_differs;
    return prog_ok;
}

PROG_SET_RESULT numbered_set_h036(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H036_FIELD f = h036_field(r);
    if (f.codec == Codec::none) return prog_invalid;
    // Handled before the value is read, because this codec has no byte and no range.
    if (f.codec == Codec::clear9504) {
        // Only nine zeros are taken: the counters can only be cleared.
        for (unsigned i = 0; i < counter_digits; ++i)
            if (prog_line_char(rec, at(4 + i)) != '0') return prog_invalid;
        // The nine-digit counter is cleared last, so it keeps its content when one of the other
        // fields fails.
        const std::uint8_t cleared = h036_data_clear();
        if (cleared != prog_ok) return cleared;
        wr32(sys_h036 + h036_counter_at, 0);
        return verdict(rd32(sys_h036 + h036_counter_at) == 0);
    }
    const std::uint8_t value = fld_get_u8(rec, at(4), f.digits, f.min, f.max);
    if (value == 255) return prog_invalid;
    switch (f.codec) {
    case Codec::lo4: bf_set_lo4(value, f.byte); return verdict(bf_get_lo4(f.byte) == value);
    case Codec::hi4: bf_set_hi4(value, f.byte); return verdict(bf_get_hi4(f.byte) == value);
    case Codec::low5:
        *f.byte = static_cast<std::uint8_t>((*f.byte & ~low5_mask) | value);
        return verdict((*f.byte & low5_mask) == value);
    default: return prog_invalid;
    }
}

PROG_SET_RESULT numbered_get_h036(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H036_FIELD f = h036_field(r);
    switch (f.codec) {
    case Codec::lo4: put_digit(rec, bf_get_lo4(f.byte)); return prog_ok;
    case Codec::hi4: put_digit(rec, bf_get_hi4(f.byte)); return prog_ok;
    case Codec::low5: put_dec2(rec, *f.byte & low5_mask); return prog_ok;
    case Codec::clear9504: {
        const std::uint8_t* c = sys_h036 + h036_counter_at;
        // Builds a 29-bit number from three full bytes and the low five bits of the fourth: bytes
        // 0, 0, 1, 2 give 32 + 2 = 34. The largest result, 536870911, just fits the nine digits
        // printed.
        const std::uint32_t value = (std::uint32_t{c[0]} << 21) + (std::uint32_t{c[1]} << 13) +
                                    (std::uint32_t{c[2]} << 5) + (c[3] % 32u);
        fld_put_num32(rec, value, counter_digits, 10);
        return prog_ok;
    }
    case Codec::none: break;
    }
    return prog_invalid;
}

PROG_SET_RESULT prog_set_h036(T_TERM_REC* rec) { return numbered_set_h036(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h036(T_TERM_REC* rec) { return numbered_get_h036(rec, prog_cur_rec()); }

// ---- slot 38 ----

PROG_SET_RESULT numbered_set_h038(T_TERM_REC* rec, const T_PROG_REC& r) {
    // Both characters must be '0' whichever variant follows, so no other input can reach a clear.
    if (prog_line_char(rec, at(4)) != '0' || prog_line_char(rec, at(5)) != '0') return prog_invalid;
    switch (r.variant) {
    case var_h038_p0202:
        sys_p9310[57] = 0;
        return verdict(sys_p9310[57] == 0);
    case var_h038_p0204:
        // The high nibble of this byte is kept; the get handler shows the low one alone.
        sys_p9310[58] &= 0xF0;
        return verdict((sys_p9310[58] & 0x0F) == 0);
    case var_h038_h038: {
        bool cleared = true;
        // Unlike h036_data_clear, the loop goes on after a byte that does not read back 0, and the
        // failure shows in the verdict at the end.
        for (std::size_t i = 0; i < image_size::sys_h038; ++i) {
            sys_h038[i] = 0;
            cleared = cleared && sys_h038[i] == 0;
        }
        return verdict(cleared);
    }
    default: return prog_ok;  // nothing to clear
    }
}

PROG_SET_RESULT numbered_get_h038(T_TERM_REC* rec, const T_PROG_REC& r) {
    switch (r.variant) {
    case var_h038_p0202: fld_put_num(rec, sys_p9310[57], 2, 16); return prog_ok;
    case var_h038_p0204: {
        const std::uint8_t n = sys_p9310[58] & 0x0F;
        // Prints the nibble as two decimal digits: 13 gives '1' and '3', 7 gives '0' and '7'.
        put_digit(rec, n < 10 ? 0 : 1);
        put_digit(rec, n < 10 ? n : n - 10);
        return prog_ok;
    }
    case var_h038_h038:
        for (std::size_t i = 0; i < image_size::sys_h038; ++i) {
            if (i > 0) prog_line_put(rec, ',');
            fld_put_num(rec, sys_h038[i], 2, 16);
        }
        return prog_ok;
    default: return prog_invalid;
    }
}

PROG_SET_RESULT prog_set_h038(T_TERM_REC* rec) { return numbered_set_h038(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h038(T_TERM_REC* rec) { return numbered_get_h038(rec, prog_cur_rec()); }

// ---- slot 39 ----

PROG_SET_RESULT numbered_set_h039(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H039_FIELD f = h039_field(r);
    // Rejects an unknown variant and a null byte pointer before anything is read or written
    // through it.
    if (f.form == Form::none || f.byte == nullptr) return prog_invalid;
    const std::uint8_t value = fld_get_u8(rec, at(4), 2, f.min, f.max);
    if (value == 255) return prog_invalid;
    // Must come after the range check, since p9481_taken uses the value as a table position
    // counted from 1.
    if (r.variant == var_h039_p9481 && p9481_taken(value)) return prog_invalid;
    switch (f.form) {
    case Form::lo4: bf_set_lo4(value, f.byte); break;
    case Form::hi4: bf_set_hi4(value, f.byte); break;
    case Form::byte: *f.byte = value; break;
    // The range starts at 1 for this form, so the subtraction cannot go below 0.
    case Form::hi4_minus1: bf_set_hi4(value - 1u, f.byte); break;
    case Form::none: return prog_invalid;
    }
    if (h039_shown(f) != value) return prog_differs;
    // Called after the read-back has matched, so a failed store does not reach the hook; it gets
    // the keyed value, 1..12.
    if (r.variant == var_h039_hook) hook_nop_11(value);
    return prog_ok;
}

PROG_SET_RESULT numbered_get_h039(T_TERM_REC* rec, const T_PROG_REC& r) {
    const H039_FIELD f = h039_field(r);
    if (f.form == Form::none || f.byte == nullptr) return prog_invalid;
    put_dec2(rec, h039_shown(f));
    return prog_ok;
}

PROG_SET_RESULT prog_set_h039(T_TERM_REC* rec) { return numbered_set_h039(rec, prog_cur_rec()); }
PROG_SET_RESULT prog_get_h039(T_TERM_REC* rec) { return numbered_get_h039(rec, prog_cur_rec()); }
