/*
 * Reads and changes single fields of the system data image: ports, lines, terminals, groups,
 * phone-book rows, options and addresses. Most queries turn a 1-based or offset number into a
 * record address behind a range test, then pick out a byte, word or bit field, or give their own
 * fallback answer. The display-value and key-code queries start instead from the running task's
 * channel row or the open display record, so their results depend on what those hold at the time.
 * Phone-book pointers lead into the stored rows themselves, so a write through one changes the
 * data.
 */
#include "engine/sysquery_screens.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/display.h"
#include "engine/ports.h"
#include "engine/ports_conv.h"
#include "engine/term.h"
#include "image/image.h"

// The 64 line records match the numbers 704 to 767 one to one, so the range test on the number is
// also the bounds test on the array.
static_assert(image_count::sys_p0301 == 64);
// 128 rows of 82 bytes make 10496; the six bytes after them belong to row 128, which
// get_member_byte reads.
static_assert(image_size::grp_members >= 10496 + 6);
// The highest option byte read here is 1212, in sysopt_bit1_get; the last word of get_sys_byte_c
// ends at byte 1199.
static_assert(image_size::sys_opt_a >= 1213);
static_assert(image_size::port_h068_b == 6u * port_rec_count);
static_assert(image_count::sys_m028 == 50);

// Each entry is four bytes, with the u16 that get_tbl_word compares in the first two.
std::uint8_t word_tbl16[16 * 4];
// Indexed by n - 97 in term_no_map, so 286 lands on the last entry, 189.
std::uint16_t term_no_tbl_a[190];
std::uint16_t term_no_tbl_b[20];

namespace {

constexpr std::uint8_t none8 = 255;
constexpr std::size_t port_m062_rec = 20;
constexpr std::size_t member_row = 82;
constexpr std::uint16_t line_rec_first = 704;
constexpr std::uint16_t line_rec_last = 767;

// The record comes from the base port that get_wl_base_port gives, not from the port passed in.
// Null leaves the fallback to the caller: port_rec_byte answers 255, port_cfg_bit4 answers 0.
const std::uint8_t* base_rec(const std::uint8_t* array, std::size_t rec, std::uint16_t port) {
    const std::uint16_t base = get_wl_base_port(port);
    if (base == 0 || base > port_rec_count) return nullptr;
    return array + rec * (base - 1u);
}

void set_term_word(std::uint16_t terminal, std::size_t at, std::uint16_t v) {
    T_TERM_REC* rec = term_rec_of(terminal);
    if (rec != nullptr) wr16(reinterpret_cast<std::uint8_t*>(rec) + at, v);
}

void set_line_rec_word(std::uint16_t n, std::size_t at, std::uint16_t v) {
    if (n < line_rec_first || n > line_rec_last) return;
    wr16(sys_p0301 + image_rec::sys_p0301 * (n - line_rec_first) + at, v);
}

const std::uint8_t* trunk_rec(const std::uint8_t* array, std::size_t rec, std::uint8_t line) {
    if (line < 1 || line > line_max) return nullptr;
    return array + rec * (line - 1u);
}

// One bit per terminal: 648 falls in byte 81, the last of the 82-byte row, at bit 0. Terminal 0 is
// accepted too and uses bit 0 of byte 0.
std::uint8_t* member_byte(std::uint16_t group, std::uint16_t terminal) {
    if (group < grp_first || group > grp_no_base + 128u || terminal > 648) return nullptr;
    return grp_members + member_row * (group - grp_first) + (terminal >> 3);
}

bool in_group_range(std::uint16_t group) { return group > grp_no_base && group <= grp_no_base + 128u; }

// Word w (0..2) of a terminal's display words: bytes 8, 10, 12 of its record,
// or bytes 0, 2, 4 of its line record for 704..767.
std::uint16_t display_word(std::uint16_t terminal, unsigned w) {
    if (terminal >= line_rec_first && terminal <= line_rec_last)
        return rd16(sys_p0301 + image_rec::sys_p0301 * (terminal - line_rec_first) + 2 * w);
    const T_TERM_REC* rec = term_rec_of(terminal);
    return rec != nullptr ? rd16(reinterpret_cast<const std::uint8_t*>(rec) + 8 + 2 * w) : 0;
}

// The port number serves directly as the terminal number. The limit is the port count, which is
// tighter than the range term_rec_of accepts.
const T_TERM_REC* term_of_port(std::uint16_t port) {
    return port <= port_rec_count ? term_rec_of(port) : nullptr;
}

}  // namespace

std::uint8_t port_rec_byte(std::uint16_t port) {
    const std::uint8_t* r = base_rec(port_m051, image_rec::port_m051, port);
    return r != nullptr ? r[8] : none8;
}

std::uint8_t port_cfg_bit4(std::uint16_t port) {
    const std::uint8_t* r = base_rec(port_cfg, image_rec::port_cfg, port);
    return r != nullptr ? static_cast<std::uint8_t>((r[1] >> 4) & 1) : 0;
}

void set_ext_word(std::uint16_t terminal, std::uint16_t v) { set_term_word(terminal, 8, v); }
void set_ext_word_10(std::uint16_t terminal, std::uint16_t v) { set_term_word(terminal, 10, v); }
void set_ext_word_b(std::uint16_t terminal, std::uint16_t v) { set_term_word(terminal, 12, v); }
void set_line_word(std::uint16_t n, std::uint16_t v) { set_line_rec_word(n, 0, v); }
void set_line_word_2(std::uint16_t n, std::uint16_t v) { set_line_rec_word(n, 2, v); }
void set_line_word_4(std::uint16_t n, std::uint16_t v) { set_line_rec_word(n, 4, v); }

// Bits 0..7 stay zero: bytes 1, 2, 3 give 0x01020300.
std::uint32_t get_sys_id3() {
    return std::uint32_t{sys_opt_a[41]} << 24 | std::uint32_t{sys_opt_a[42]} << 16 | std::uint32_t{sys_opt_a[43]} << 8;
}

std::uint8_t get_line_byte_a(std::uint8_t line) {
    const std::uint8_t* r = trunk_rec(trunk_cfg, image_rec::trunk_cfg, line);
    return r != nullptr ? r[4] : none8;
}

std::uint8_t get_line_byte_b(std::uint8_t line) {
    const std::uint8_t* r = trunk_rec(trunk_cfg, image_rec::trunk_cfg, line);
    return r != nullptr ? static_cast<std::uint8_t>(r[17] & 7) : none8;
}

std::uint16_t get_unit_word(std::uint8_t) { return 0; }

std::uint8_t get_port_mode_bits(std::uint8_t line) {
    const std::uint8_t* r = trunk_rec(trunk_h120, image_rec::trunk_h120, line);
    if (r == nullptr) return none8;
    const unsigned row = r[0] & 0x3F;
    // Six bits can name rows up to 63 but the table has 50, so the bounds test must come before
    // the read; rows 50..63 fall back to byte 1. With byte 0 = 0x45 the row is 5, and if its byte
    // 32 has a low bit set, a byte 2 of 0x35 gives 3.
    const bool by_byte2 = row < image_count::sys_m028 && (sys_m028[image_rec::sys_m028 * row + 32] & 3) != 0;
    return static_cast<std::uint8_t>(((by_byte2 ? r[2] : r[1]) >> 4) & 7);
}

std::uint8_t* tel_row(std::uint16_t row) {
    return row < pbook_row_count ? pbook_rows + image_rec::pbook_rows * row : nullptr;
}

std::uint8_t* tel_row_b(std::uint16_t row) { return tel_row(row); }

bool tel_row_in_use(std::uint16_t, std::uint16_t row) {
    const std::uint8_t* r = tel_row(row);
    if (r == nullptr) return false;
    const std::uint8_t* reading = r + pbook_reading_at;
    // A reading of just '*' followed by 0 counts as empty; a nonzero second byte makes the row
    // used whatever the first is.
    return r[pbook_name_at] != 0 || (reading[0] != 0 && reading[0] != '*') || reading[1] != 0;
}

std::uint8_t* tel_row_name(std::uint16_t row) {
    std::uint8_t* r = tel_row(row);
    return r != nullptr ? r + pbook_name_at : nullptr;
}

std::uint8_t* tel_row_name_or_reading(std::uint16_t row) {
    std::uint8_t* name = tel_row_name(row);
    // Null means the row number is out of range, so the name byte must not be read.
    if (name == nullptr) return nullptr;
    return name[0] != 0 ? name : pbook_reading_ptr(row);
}

std::uint8_t get_port_byte_b(std::uint16_t port) {
    if (port < 1 || port > 424) return 0;
    return (port_h068_b[6u * (port - 1u) + 2] >> 4) & 3;
}

void term_clear_line(std::uint16_t terminal) {
    T_TERM_REC* rec = term_rec_of(terminal);
    if (rec == nullptr) return;
    rec->write_pos = 0;
    // Bytes 49..96 hold more than the line: the 41 text positions, then the entry counters and the
    // low cursor byte at 96. The entry state at byte 42 and the high cursor byte at 44 keep their
    // values.
    std::memset(reinterpret_cast<std::uint8_t*>(rec) + 49, 0, 48);
}

void term_work_set2(std::uint8_t a, std::uint8_t b) {
    if (term_cur == nullptr) return;
    std::uint8_t* rec = reinterpret_cast<std::uint8_t*>(term_cur);
    rec[38] = a;
    rec[39] = b;
}

void set_port_word(std::uint16_t port, std::uint16_t v) {
    if (port < 1 || port > port_rec_count) return;
    wr16(port_m062 + port_m062_rec * (port - 1u) + 10, v);
}

std::uint32_t num_to_bcd8_b(std::uint32_t n) { return num_to_bcd8(n); }

std::uint8_t is_sjis_lead(std::uint8_t c) { return (c >= 128 && c <= 159) || (c >= 224 && c <= 239); }

// Walks from the start of the text because a trail byte can have the same value as a lead byte or
// a plain character, so byte n cannot be judged alone. The walk does not stop at a terminator; the
// text must be readable up to byte n.
std::uint8_t str_char_kind(const char* text, std::uint16_t n) {
    if (text == nullptr) return 0;
    unsigned i = 0;
    while (i < n) i += is_sjis_lead(static_cast<std::uint8_t>(text[i])) ? 2 : 1;
    // Stepping over n means it is the second half of a pair. For 0x82 0xA0 0x41, n = 1 jumps from
    // 0 to 2 and gives 2, while n = 2 is hit exactly and gives 0.
    if (i > n) return 2;
    return is_sjis_lead(static_cast<std::uint8_t>(text[n]));
}

std::uint16_t get_sys_byte_c(std::uint16_t n, std::uint8_t i) {
    if (n < 4273 || n > 4292 || i < 1 || i > 3) return 0;
    // Records are 58 bytes apart and words count from 1: n = 4274 with i = 2 reads at 90 + 58 + 4
    // = 152.
    return rd16(sys_opt_a + 90 + 58u * (n - 4273u) + 2u * i);
}

bool port_rec_bits(std::uint16_t port) {
    const std::uint16_t base = get_wl_base_port(port);
    return base == rd16(sys_opt_b + 52) || base == rd16(sys_opt_b + 54);
}

// Clears entries despite its name. The scan goes on after a match, so duplicates go too, and the
// two bytes behind the matching word are wiped with it.
void get_tbl_word(std::uint16_t v) {
    for (unsigned i = 0; i < 16; ++i)
        if (rd16(word_tbl16 + 4 * i) == v) std::memset(word_tbl16 + 4 * i, 0, 4);
}

std::uint8_t get_sys_byte_d() { return (sys_opt_a[48] >> 4) & 1; }
std::uint8_t get_sys_byte_b() { return sys_b1_7[0]; }

void set_member_bit(std::uint16_t group, std::uint16_t terminal) {
    if (std::uint8_t* b = member_byte(group, terminal)) *b = static_cast<std::uint8_t>(*b | (1u << (terminal & 7)));
}

void clr_member_bit(std::uint16_t group, std::uint16_t terminal) {
    if (std::uint8_t* b = member_byte(group, terminal)) *b = static_cast<std::uint8_t>(*b & ~(1u << (terminal & 7)));
}

std::uint8_t test_member_bit(std::uint16_t group, std::uint16_t terminal) {
    const std::uint8_t* b = member_byte(group, terminal);
    return b != nullptr ? static_cast<std::uint8_t>((*b >> (terminal & 7)) & 1) : 0;
}

std::uint8_t get_line_kind(std::uint16_t group) {
    if (!in_group_range(group)) return none8;
    const std::uint8_t k = sys_h138_b[26 + (group - grp_first)];
    if (k == 6) return 0;
    if (k == 7) return 5;
    return k;
}

std::uint32_t get_trunk_byte(std::uint16_t group) {
    if (!in_group_range(group)) return 0;
    return rd32(sys_h072 + image_rec::sys_h072 * (group - grp_first));
}

std::uint16_t get_member_byte(std::uint8_t i) {
    if (i > 2) return 65535;
    return grp_members[member_row * 128 + i];
}

std::uint8_t sysopt_bit1_get() { return (sys_opt_a[1212] >> 1) & 1; }

// The error byte tells a stored address of 0 from a bad index; pass null to ignore it. Bytes 192,
// 168, 0, 1 give 0xC0A80001.
std::uint32_t net_ipv4_get(std::uint8_t n, std::uint8_t* error) {
    if (n > 4) {
        if (error != nullptr) *error = 255;
        return 0;
    }
    const std::uint8_t* a = net_cfg + 12 + 4u * n;
    if (error != nullptr) *error = 0;
    return std::uint32_t{a[0]} << 24 | std::uint32_t{a[1]} << 16 | std::uint32_t{a[2]} << 8 | a[3];
}

std::uint16_t term_no_map(std::uint16_t n) {
    if (n >= 1 && n <= line_max) return rd16(line_port_no + 2u * (n - 1u));
    if (n >= 97 && n <= 286) return term_no_tbl_a[n - 97];
    if (n >= 4273 && n <= 4292) return term_no_tbl_b[n - 4273];
    return 0;
}

// Works in up to three steps: take the current terminal, optionally move to its partner,
// optionally map that number, then read one of three display words. A step that finds no record
// yields 0, which carries through to the result.
std::uint16_t term_value_get(std::uint8_t selector) {
    const std::uint8_t s = selector & 0x3F;
    const std::uint8_t* row = chan_row();
    if (s >= 1 && s <= 3) return rd16(row + 64 + 2u * (s - 1u));
    if (s == 4) return rd16(row + chan_cur_terminal);
    // Must stay ahead of the next test, which answers 0 for everything outside 5..10.
    if (s == 15) return 176;
    if (s < 5 || s > 10) return 0;
    std::uint16_t t = rd16(row + chan_cur_terminal);
    // Bit 6 turns 5..7 into the partner reads 8..10, so 0x46 gives the same value as 9.
    if (s >= 8 || (selector & 0x40) != 0) t = display_word(t, 1);
    // Mapping follows the partner step, so it applies to the partner's number. Line records
    // 704..767 are left alone because term_no_map would turn them into 0.
    if ((selector & 0x80) != 0 && !(t >= line_rec_first && t <= line_rec_last)) t = term_no_map(t);
    // Selectors 5 and 8 give word 0, 6 and 9 word 1, 7 and 10 word 2.
    return display_word(t, (s - 5u) % 3u);
}

std::uint8_t is_ext_type_a(std::uint16_t port) {
    const T_TERM_REC* r = term_of_port(port);
    return r != nullptr && term_type_of(r) == 163 && r->sub_type == 18;
}

std::uint8_t is_ext_type_b(std::uint16_t port) {
    const T_TERM_REC* r = term_of_port(port);
    return r != nullptr && term_type_of(r) == 163 && r->sub_type == 8;
}

std::uint8_t is_ext_type_c(std::uint16_t port) {
    const T_TERM_REC* r = term_of_port(port);
    return r != nullptr && (term_type_of(r) == 100 || term_type_of(r) == 101);
}

std::uint8_t get_port_class(std::uint16_t port) {
    if (port < 1 || port > port_rec_count) return none8;
    return net_h195[8u * (port - 1u) + 4] & 7;
}

std::uint8_t get_port_class_b(std::uint16_t port) { return get_port_class(port); }

std::uint8_t key_func_class(std::uint16_t code, std::uint8_t first) {
    if (code == 176) return 240;
    // The sum runs from 241 to 255, so it still fits a byte and stays clear of the 240 given for
    // 176.
    if (code >= 145 && code <= 159) return static_cast<std::uint8_t>(code + 96);
    if ((code == 0 || code == 65535) && first == 0xA5) return 1;
    return 0;
}

std::uint8_t get_key_func_code(std::uint8_t row, std::uint8_t col) {
    // The null test must come first, since the row is read through lcd_cur. Column col + 3 is the
    // last one read, so it may equal lcd_cols but not pass it.
    if (lcd_cur == nullptr || row < 1 || row > lcd_rows || col < 1 || col + 3u > lcd_cols) return 0;
    const std::uint8_t* c = &lcd_cur->rows[row - 1][col - 1];
    const std::uint16_t code = dial4_lookup_a(static_cast<char>(c[0]), static_cast<char>(c[1]),
                                              static_cast<char>(c[2]), static_cast<char>(c[3]));
    return key_func_class(code, c[0]);
}
