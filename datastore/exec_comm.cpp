// exec_comm: the rows of the command-text driver that store a line directly,
// complete it with default value digits, or prepare tables before the line is
// keyed.
//
// Every field is outside input (files, the main unit, browser forms): a
// numeric field is read only when its characters are digits, and a row
// stores only when every index lies inside its array and its own range.
// Otherwise a consumed row drops the line and a continuing row stores nothing
// and leaves the line to the keying.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "datastore/command_driver.h"
#include "datastore/command_text.h"
#include "engine/codes_ports.h"
#include "engine/dial.h"
#include "engine/fields.h"
#include "engine/handlers/key_assign.h"
#include "engine/handlers/net_ports.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/ports_ip.h"
#include "engine/slots.h"
#include "engine/term.h"
#include "image/image.h"

namespace {

constexpr int keep_going = 1;  // the line is keyed after the rows
constexpr int done = 0;        // stored here, or dropped

// Bytes per record of the tables the rows address.
constexpr std::size_t p0205_rec = 4;
constexpr std::size_t trunk_p0214_rec = 251;
// Fifty entries of five bytes take the first 250 of the 251 bytes of a trunk_p0214 record.
constexpr std::size_t p0214_entry = 5;
constexpr std::uint8_t p0214_entries = 50;
constexpr std::size_t m028_rec = 34;
constexpr std::size_t m030_rec = 175;
constexpr std::size_t h138_f_rec = 5;
constexpr std::size_t slot_info_rec = 44;
constexpr std::size_t net_h195_rec = 8;
constexpr std::size_t port_h068_rec = 9;
constexpr std::size_t h031_rec = 134;
constexpr std::size_t m017_rec = 2980;
constexpr std::size_t p0014_rec = 8;
constexpr std::size_t flag_801_rec = 4096;

// These tie each record size above to the size of its array. The rows check only record and entry
// numbers, so a stride that no longer matched would send a store to the wrong place.
static_assert(image_size::sys_p0205 == p0205_rec * 448);
static_assert(image_size::trunk_p0214 == trunk_p0214_rec * line_max);
static_assert(image_size::sys_m028 == m028_rec * 50);
static_assert(image_size::sys_m030 == m030_rec * 49);
static_assert(image_size::sys_h138_f == h138_f_rec * 256);
static_assert(image_size::slot_info == slot_info_rec * 114);
static_assert(image_size::net_h195 >= net_h195_rec * 640);
static_assert(image_size::port_h068 == port_h068_rec * 640);
static_assert(image_size::sys_h031 == h031_rec * 8);
static_assert(image_size::sys_m017 >= m017_rec * 15);
static_assert(image_size::keyset_p0014 == p0014_rec * 448);
static_assert(image_size::ext_flag_801 == flag_801_rec * 200);
static_assert(image_size::ext_p9499 == 200);
static_assert(image_size::sys_p0216 == 16);
// Row 120 stores at 2375 + n with n up to 48, so index 2423 must exist.
static_assert(image_size::sys_h083_words >= 2375 + 48 + 1);

// Port field of the line (positions 5-7 of a four-digit programme, else 4-6)
// as a linear port index; 0 when the field is no port number or not digits.
std::uint16_t line_port(const CommandText& c) {
    unsigned n = 0;
    // In "*0205101..." the port is at 5; a programme of three digits moves it to 4. The 0 for an
    // unreadable field fails the rows' checks, which start at 1.
    if (!c.number(c.four ? 5 : 4, 3, n)) return 0;
    return port_no_to_index(static_cast<std::uint16_t>(n));
}

bool in(unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; }

// Byte of two digits: first * 16 + second.
bool digit_pair(const CommandText& c, std::size_t pos, std::uint8_t& out) {
    const int a = c.digit(pos);
    const int b = c.digit(pos + 1);
    if (a < 0 || b < 0) return false;
    // Digits 4 and 5 give 0x45. The largest pair gives 0x99, so the byte cannot overflow.
    out = static_cast<std::uint8_t>(a * 16 + b);
    return true;
}

// Five digit-pair bytes from pos, all or none.
bool five_pairs(const CommandText& c, std::size_t pos, std::uint8_t (&out)[5]) {
    // On failure the first bytes of out may already be filled, so a caller must not store them.
    for (std::size_t i = 0; i < 5; ++i)
        if (!digit_pair(c, pos + 2 * i, out[i])) return false;
    return true;
}

// Four three-digit numbers from pos, each kept in 8 bits.
bool four_octets(const CommandText& c, std::size_t pos, std::uint8_t (&out)[4]) {
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned v = 0;
        if (!c.number(pos + 3 * i, 3, v)) return false;
        // There is no upper limit at 255: 300 is kept as 44. As with five_pairs, out may be partly
        // filled when the answer is false.
        out[i] = static_cast<std::uint8_t>(v);
    }
    return true;
}

// ---- direct stores ----

int row_0205(const CommandText& c, std::uint16_t port) {
    std::uint8_t v[4];
    // The bytes are gathered in v first, so a bad digit in the last number leaves the stored
    // record unchanged.
    if (!in(port, 1, 448) || !four_octets(c, 9, v)) return done;
    std::memcpy(sys_p0205 + p0205_rec * (port - 1u), v, 4);
    return done;
}

int row_0207(const CommandText& c) {
    unsigned s = 0;
    unsigned v = 0;
    if (!c.number(5, 2, s) || !c.number(7, 3, v)) return done;
    // Numbers 8 to 10 are no slots here: they go to sys_model_cfg entries 5 to 7, as 1 for the
    // value 003 and 0 for any other. The test must stay ahead of the slot lookup, which would
    // otherwise take them.
    if (s >= 8 && s <= 10) {
        sys_model_cfg[s - 3] = v == 3 ? 1 : 0;
        return done;
    }
    const std::uint8_t k = slot_no_to_index(static_cast<std::uint8_t>(s));
    if (k >= slot_count) return done;
    // Both tables get the same value, cut to 8 bits.
    slot_card_type[k] = static_cast<std::uint8_t>(v);
    slot_unit_kind_tbl[k] = static_cast<std::uint8_t>(v);
    return done;
}

int row_0208(const CommandText& c, std::uint16_t port) {
    const int d8 = c.digit(8);
    // Port 0 and port_none are sorted out before the lookup, so term_rec_of is not called with
    // either.
    T_TERM_REC* rec = (port == 0 || port == port_none) ? nullptr : term_rec_of(port);
    if (rec == nullptr || d8 < 0) return done;
    // Digit 1 sets type 0; any other digit sets 163.
    set_term_type(rec, d8 == 1 ? 0 : 163);
    return done;
}

// The key fields of 0030 and 9601: key (key_digits digits from 9) and code
// (three digits, or two before a '#'); both set the channel's assignment
// words. False when a field is not digits.
bool key_fields(const CommandText& c, std::uint16_t port, std::size_t key_digits, unsigned& k, unsigned& f) {
    // With two key digits the code starts at 11. A '#' at 13 means a code of two digits, read from
    // 11 and 12; otherwise 11 to 13 are read.
    const std::size_t code_at = 9 + key_digits;
    if (!c.number(9, key_digits, k) || !c.number(code_at, c.at(code_at + 2) == '#' ? 2 : 3, f)) return false;
    // Set before the callers check the ranges, so a key or code they then refuse still leaves
    // these words changed.
    wr16(chan_row() + chan_key_result, key_result_assign);
    key_assign_words(port, k, f);
    return true;
}

// 0030: key k = d9d10 (99 read as 31), code d11d12d13 or d11d12.
void row_0030(const CommandText& c, std::uint16_t port) {
    unsigned k = 0;
    unsigned f = 0;
    if (!key_fields(c, port, 2, k, f)) return;
    // Done after key_fields, so key_assign_words has received the 99 as typed while the assignment
    // below works with 31.
    if (k == 99) k = 31;
    if (!in(port, 1, 448) || !in(k, 1, keyset_keys) || number_range_check(static_cast<std::uint16_t>(f)) != 0) return;
    key_assign_port(port, static_cast<std::uint8_t>(k), static_cast<std::uint16_t>(f));
}

// 9601: button d9d10d11, code d12d13d14 or d12d13, console ports only.
void row_9601(const CommandText& c, std::uint16_t port) {
    unsigned k = 0;
    unsigned f = 0;
    // A code that fails the range check skips the assignment, but the line still goes on to the
    // keying.
    if (!key_fields(c, port, 3, k, f) || number_range_check(static_cast<std::uint16_t>(f)) != 0) return;
    console_key_assign(port, static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(f));
}

int row_9504(const CommandText& c) {
    unsigned v = 0;
    if (!c.number(5, 9, v)) return done;
    // High byte first into bytes 9 to 12: 000000258 is stored as 0, 0, 1, 2. Nine digits stay
    // below 2^32, so nothing is cut off.
    for (int i = 0; i < 4; ++i) sys_h036[9 + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    return done;
}

// Characters from..from+5 into bytes 4-9 of slot_info record r, each only
// when it is part of the text and not '#'; byte 3 = 6.
void slot_text(const CommandText& c, std::size_t r, std::size_t from) {
    std::uint8_t* rec = slot_info + slot_info_rec * r;
    rec[3] = 6;
    for (std::size_t i = 0; i < 6; ++i) {
        const char ch = c.at(from + i);
        // A skipped character leaves its byte as it was, so a shorter text keeps the tail of the
        // one stored before.
        if (ch != '#' && ch != '\0') rec[4 + i] = static_cast<std::uint8_t>(ch);
    }
}

int row_0200(CommandText& c) {
    unsigned s = 0;
    if (!c.number(5, 2, s)) return done;
    // Slot 00 resets the slot tables and carries the data version: "*02000001.03#" leaves "01.03"
    // in data_version, the text that data_version_check later parses.
    if (s == 0) {
        std::memset(slot_info, 0, image_size::slot_info);
        std::memset(slot_card_type, 255, slot_count);
        std::memset(slot_kind_tbl, 255, slot_count);
        std::memset(slot_unit_kind_tbl, 255, slot_count);
        // Zeroed first, so a text shorter than the field ends in NULs.
        std::memset(data_version, 0, image_size::data_version);
        for (std::size_t i = 0; i < image_size::data_version; ++i) {
            const char ch = c.at(7 + i);
            if (ch == '#' || ch == '\0') break;
            data_version[i] = static_cast<std::uint8_t>(ch);
        }
        return done;
    }
    const std::uint8_t k = slot_no_to_index(static_cast<std::uint8_t>(s));
    // An empty value drops the line and does not clear the slot.
    if (k >= slot_count || c.at(7) == '#') return done;
    // A line of fewer than 15 characters has one text, at 7 to 12. A longer one has a second text
    // at 14 to 19, which goes into the following record; position 13 is not read.
    if (c.len < 15) {
        slot_unit_kind_tbl[k] = '$';
        slot_text(c, k + 1u, 7);
    } else {
        slot_unit_kind_tbl[k] = 19;
        // Record k + 1 belongs to slot index k, here and in row 0222.
        slot_text(c, k + 1u, 7);
        slot_text(c, k + 2u, 14);
    }
    return done;
}

int row_9499(const CommandText& c) {
    unsigned n = 0;
    if (!c.number(5, 3, n) || !in(n, 801, 1000)) return done;
    const std::size_t i = n - 801u;
    // '#' in place of the value switches the entry off and clears its digit; a digit switches it
    // on. Anything else changes nothing.
    if (c.at(8) == '#') {
        ext_flag_801[flag_801_rec * i] = 0;
        ext_p9499[i] = 0;
        return done;
    }
    const int d8 = c.digit(8);
    if (d8 < 0) return done;
    // Only the first byte of each 4096-byte record is the flag: extension 803 has index 2, so its
    // flag is at 8192.
    ext_flag_801[flag_801_rec * i] = 1;
    ext_p9499[i] = static_cast<std::uint8_t>(d8);
    return done;
}

int row_0214(const CommandText& c) {
    // A line without a value is dropped, and the stored entry stays.
    if (c.at(9) == '#') return done;
    unsigned t = 0;
    unsigned e = 0;
    std::uint8_t v[5];
    if (!c.number(5, 2, t) || !c.number(7, 2, e) || !five_pairs(c, 9, v)) return done;
    if (!in(t, 1, line_max) || !in(e, 1, p0214_entries)) return done;
    // Trunk 2, entry 3 starts at byte 251 + 10 = 261.
    std::memcpy(trunk_p0214 + trunk_p0214_rec * (t - 1u) + p0214_entry * (e - 1u), v, 5);
    return done;
}

int row_0215(const CommandText& c) {
    unsigned r = 0;
    const int d7 = c.digit(7);
    const int d8 = c.digit(8);
    // Records count from 0 here, so 00 is valid, unlike the rows that subtract 1.
    if (!c.number(5, 2, r) || d7 < 0 || d8 < 0 || r >= image_count::sys_m028) return done;
    // Digits 2 and 5 give 128 + 5 = 133. The byte keeps only the low two bits of the first digit,
    // so 4 counts as 0 there.
    sys_m028[m028_rec * r + 32] = static_cast<std::uint8_t>(d7 * 64 | d8);
    return done;
}

void row_0216(const CommandText& c) {
    unsigned e = 0;
    unsigned p = 0;
    unsigned tail = 0;
    const int d9 = c.digit(9);
    if (!c.number(5, 1, e) || !c.number(7, 2, p) || d9 < 0 || !c.number(10, 2, tail) || !in(e, 1, 4)) return;
    std::uint8_t* rec = sys_p0216 + 4u * (e - 1u);
    wr16(rec + 2, port_index_norm(static_cast<std::uint16_t>(p)));
    // With d9 = 1 and tail 46 this gives 8 | 6 = 0x0E, and the case below makes it 0x2E. Byte 1 of
    // the record is not written.
    std::uint8_t flag = static_cast<std::uint8_t>(d9 * 8 | (tail % 10));
    if (tail == 46) flag |= 0x20;
    else if (tail == 89) flag |= 0x30;
    else if (tail == 0) flag |= 0x10;
    rec[0] = flag;
}

int row_0219(const CommandText& c) {
    // Port 000 and an empty value are dropped before the port is looked up.
    if ((c.at(5) == '0' && c.at(6) == '0' && c.at(7) == '0') || c.at(8) == '#') return done;
    const T_TERM_REC scratch = c.scratch();
    const std::uint16_t port = fld_get_port_d(&scratch, 4);
    std::uint8_t v[5];
    // sys_h138_f holds 256 records, so the limit is lower than the 448 ports of row 0205.
    if (!in(port, 1, 256) || !five_pairs(c, 8, v)) return done;
    std::memcpy(sys_h138_f + h138_f_rec * (port - 1u), v, 5);
    return done;
}

int row_0221(const CommandText& c) {
    unsigned n = 0;
    const int d7 = c.digit(7);
    if (!c.number(5, 2, n) || d7 < 0 || !in(n, 1, image_size::sys_flag_bytes)) return done;
    // Entries count from 1 on the line and from 0 in the array; the upper limit is the array's own
    // size.
    sys_flag_bytes[n - 1] = static_cast<std::uint8_t>(d7);
    return done;
}

int row_0222(const CommandText& c) {
    unsigned s = 0;
    if (!c.number(5, 2, s)) return done;
    const std::uint8_t k = slot_no_to_index(static_cast<std::uint8_t>(s));
    if (k >= slot_count) return done;
    std::uint8_t* rec = slot_info + slot_info_rec * (k + 1u);
    // An empty value clears both the number and its mark in byte 21.
    if (c.at(7) == '#') {
        wr32(rec + 24, 0);
        rec[21] = 0;
        return done;
    }
    std::uint8_t v[4];
    if (!four_octets(c, 7, v)) return done;
    // The first number goes into the top byte: 192168001010 gives 0xC0A8010A. The mark in byte 21
    // is set only after the four numbers have been read.
    wr32(rec + 24, static_cast<std::uint32_t>(v[0]) << 24 | static_cast<std::uint32_t>(v[1]) << 16 |
                       static_cast<std::uint32_t>(v[2]) << 8 | v[3]);
    rec[21] = 1;
    return done;
}

// Runs for "*0081000" before that line is keyed, so whatever the keying stores lands in emptied
// tables.
void clear_0081() {
    std::memset(ext_h044, 0, image_size::ext_h044);
    std::memset(sys_h044, 0, image_size::sys_h044);
    std::memset(sys_b2_7, 0, image_size::sys_b2_7);
    std::memset(sys_p0081, 0, 2);  // the head of the name order
    std::memset(port_ext_no, 0, image_size::port_ext_no);
}

void clear_0000() {
    // Of the 49 records, the first 16 lose bytes 2 to 169; their first two and last five bytes
    // stay.
    for (std::size_t r = 0; r < 16; ++r) std::memset(sys_m030 + m030_rec * r + 2, 0, 14 * 12);
    std::memset(line_port_no, 0, image_size::line_port_no);
    std::memset(trunk_p280, 0, image_size::trunk_p280);
}

// 351: the line is keyed once more with the value "000" first.
void pre_key_351(const CommandText& c) {
    char copy[command_text_max + 8] = {};
    // The first seven characters, as in "*351101", are needed for the copy. A line outside these
    // lengths is not keyed ahead, but the caller's line goes on as usual.
    if (c.len > command_text_max || c.len < 7) return;
    std::memcpy(copy, c.s, 7);
    // "*351101" becomes "*351101000#"; the zeroed buffer supplies the NUL.
    std::memcpy(copy + 7, "000#", 4);
    key_input(1, copy);
}

int row_9401(CommandText& c) {
    // "0#" must pass here, or the test for four three-digit numbers below would drop it. An empty
    // value is turned into the same form, and both are left to the keying.
    if (c.at(8) == '0' && c.at(9) == '#') return keep_going;
    if (c.at(8) == '#') {
        c.replace_from(8, "0#");
        return keep_going;
    }
    const T_TERM_REC scratch = c.scratch();
    const std::uint16_t port = port_index_map(fld_get_port_57_228(&scratch, 4));
    std::uint8_t v[4];
    if (!in(port, 1, port_rec_count) || !four_octets(c, 8, v)) return done;
    // Writes the first four bytes of the eight-byte record; the others stay.
    std::memcpy(net_h195 + net_h195_rec * (port - 1u), v, 4);
    return done;
}

int row_9520(const CommandText& c) {
    const int d5 = c.digit(5);
    if (d5 < 0) return done;
    // The eight characters are checked before the engine reads them as a hex number. Lower-case
    // letters are not accepted and drop the line.
    for (std::size_t i = 6; i < 14; ++i) {
        const char ch = c.at(i);
        if (!((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F'))) return done;
    }
    const T_TERM_REC scratch = c.scratch();
    // Digit 1 selects the number at offset 0 of sys_opt_j; any other digit selects the one at
    // offset 4.
    fld_get_hexnum(&scratch, 8, 5, sys_opt_j + (d5 == 1 ? 0 : 4));
    return done;
}

// 120 and 122 take the value digit after a '-' at 9, and are then cut to end
// at position 9.
int value_after_dash(const CommandText& c, std::size_t pos) {
    // "45" at 9 and "-45" at 9 both give 4 for pos 9 and 5 for pos 10.
    return c.at(9) == '-' ? c.digit(pos + 1) : c.digit(pos);
}

void cut_after_9(CommandText& c) {
    if (c.len > 9) c.replace_from(9, "#");
}

void row_120(CommandText& c) {
    const T_TERM_REC scratch = c.scratch();
    const std::uint8_t n = fld_get_u8(&scratch, 3, 2, 1, 48);
    // 255 is the answer for a number outside 1 to 48; nothing is stored then, but the line is
    // still cut.
    if (n != 255) {
        const int a = value_after_dash(c, 9);
        const int b = value_after_dash(c, 10);
        if (a >= 0 && b >= 0) sys_h083_words[2375u + n] = static_cast<std::uint8_t>(a * 10 + b);
    }
    // Must follow the reads above, since the cut removes the value digits from the line.
    cut_after_9(c);
}

void row_122(CommandText& c) {
    const T_TERM_REC scratch = c.scratch();
    const std::uint16_t port = port_index_map(fld_get_port_ext(&scratch, 3));
    const int v = value_after_dash(c, 9);
    if (in(port, 1, port_rec_count) && v >= 0) {
        std::uint8_t& b = port_h068[port_h068_rec * (port - 1u) + 5];
        // Replaces the low three bits and keeps the other five; a digit 8 or 9 counts as 0 or 1.
        b = static_cast<std::uint8_t>((b & ~7u) | (static_cast<unsigned>(v) & 7u));
    }
    cut_after_9(c);
}

void key_9419_lines() {
    // A template: positions 5 to 7 are overwritten with the port, so 156 gives "*9419156#0#". In
    // all, 56 + 48 = 104 lines are keyed.
    char line[16] = "*9419000#0#";
    auto key_port = [&line](unsigned p) {
        line[5] = static_cast<char>('0' + p / 100);
        line[6] = static_cast<char>('0' + p / 10 % 10);
        line[7] = static_cast<char>('0' + p % 10);
        key_input(1, line);
    };
    for (unsigned p = 101; p <= 156; ++p) key_port(p);
    for (unsigned p = 201; p <= 248; ++p) key_port(p);
}

void clear_7401() {
    // Clears bytes 0 to 2 of each record; clear_7411 clears bytes 4 to 131 of the same records.
    // Byte 3 and the last two bytes are touched by neither.
    for (std::size_t r = 0; r < 8; ++r) std::memset(sys_h031 + h031_rec * r, 0, 3);
}

void clear_7411() {
    for (std::size_t r = 0; r < 8; ++r) std::memset(sys_h031 + h031_rec * r + 4, 0, 128);
}

void reset_9500() {
    // Only the first 104 of the 448 records are reset, and only their first two bytes.
    for (std::size_t e = 0; e < 104; ++e) {
        keyset_p0014[p0014_rec * e] = 0;
        keyset_p0014[p0014_rec * e + 1] = ' ';
        port_pair_mark[e] = 'c';
    }
}

void clear_9183() {
    for (std::size_t r = 0; r < 15; ++r) {
        std::uint8_t* rec = sys_m017 + m017_rec * r;
        std::memset(rec + 18, 0, 300);
        // The two ranges meet at 318 and end at 318 + 2662 = 2980, the record size; the first 18
        // bytes of the record stay.
        std::memset(rec + 318, 0, 2 * 11 * 11 * 11);
    }
}

void row_0217(const CommandText& c) {
    unsigned n = 0;
    unsigned v = 0;
    if (!c.number(5, 2, n) || !c.number(7, 3, v) || !in(n, 1, 99)) return;
    // Entry 1 is byte 0. The value is cut to 8 bits, so 256 is stored as 0.
    sys_p0217[n - 1] = static_cast<std::uint8_t>(v);
}

void row_9407(const CommandText& c) {
    unsigned n = 0;
    if (!c.number(5, 2, n)) return;
    char address[13] = {};
    // '#' here passes on an empty address. Otherwise twelve digits are needed, and one that is
    // missing leaves the entry unset.
    if (c.at(7) != '#') {
        for (std::size_t i = 0; i < 12; ++i) {
            if (c.digit(7 + i) < 0) return;
            address[i] = c.at(7 + i);
        }
    }
    ip_entry_set(static_cast<std::uint8_t>(n), address);
}

}  // namespace

// Runs the line past the rows in order. A row that returns ends the work with done; the others
// store, complete or prepare and let the line go on to keep_going. The completed text must be in
// place before the caller keys it.
int exec_comm(char* text, std::size_t size) {
    CommandText c;
    if (!c.take(text, size, command_text_max)) return done;
    // Read once from the line as it came, before any row rewrites it.
    const std::uint16_t port = line_port(c);
    const auto pn = [&c](std::string_view n) { return c.starts(n); };

    if (pn("0205")) return row_0205(c, port);
    if (pn("0207")) return row_0207(c);
    if (pn("0208")) return row_0208(c, port);
    // Rows 0030 and 9601 do not return: the assignment is made here and the line is keyed as well.
    if (pn("0030")) row_0030(c, port);
    if (pn("9601")) row_9601(c, port);
    if (pn("9504")) return row_9504(c);
    if (pn("0200")) return row_0200(c);
    if (pn("9499")) return row_9499(c);

    // default value digits, first group
    if (pn("361")) c.fill(7, "00000#");
    if (pn("615") || pn("617")) c.fill(8, "0#");
    if (pn("0085")) c.fill(5, "00#");
    if (pn("0083")) c.fill(6, "00#");
    if (pn("142") || pn("168")) c.fill(6, "00000#");
    // With '#' at 7 there is a single value character at 6, and it is replaced by "10".
    if ((pn("165") || pn("166")) && c.at(7) == '#') c.replace_from(6, "10#");
    if (pn("9263")) c.fill(8, "000#");
    if (pn("254")) c.fill(8, "00000#");
    if (pn("164")) c.fill(4, "00000#");
    if (pn("163")) c.fill(4, "0#");
    if (pn("0089")) c.fill(7, "0#");
    if (pn("103") || pn("141") || pn("162")) c.fill(6, "0#");
    if (pn("9306")) c.fill(6, "00000#");
    if (pn("9308")) c.fill(7, "000000#");
    if (pn("9521") || pn("9522")) c.fill(8, "0#");
    if (pn("423")) c.fill(6, "0#");
    // The whole line is replaced, whatever port it named.
    if (pn("831") && c.at(7) == '0') c.replace_from(0, "*831101#");
    if (pn("9210")) c.fill(7, "000#");
    if (pn("9309")) c.fill(7, "000000#");
    if (pn("731")) c.fill(4, "000#");
    if (pn("763")) c.fill(8, "0#");
    if (pn("769")) c.fill(5, "00000#");
    if (pn("833")) c.fill(5, "000#");
    if (pn("9452")) c.fill(7, "00000#");
    if (pn("9320")) c.fill(8, "0#");
    if (pn("9113")) c.fill(8, "0#");
    if (pn("371")) c.fill(6, "0#");
    if (pn("9420")) c.fill(7, "0#");
    if (pn("9464")) c.fill(5, "0#");
    if (pn("9482")) c.fill(7, "0#");

    if (pn("0214")) return row_0214(c);
    if (pn("0215")) return row_0215(c);
    if (pn("0216")) row_0216(c);
    if (pn("0218")) {
        const int d5 = c.digit(5);
        if (d5 >= 0) sys_p0218[0] = static_cast<std::uint8_t>(d5);
    }
    if (pn("0219")) return row_0219(c);
    if (pn("0221")) return row_0221(c);
    if (pn("0222")) return row_0222(c);
    if (pn("0081") && c.at(5) == '0' && c.at(6) == '0' && c.at(7) == '0') clear_0081();
    if (pn("0000")) clear_0000();
    if (pn("351")) pre_key_351(c);
    // Cuts whatever follows the 00, leaving "*931100#" for the keying.
    if (pn("9311") && c.at(5) == '0' && c.at(6) == '0' && c.len > 7) c.replace_from(7, "#");
    if (pn("9401")) {
        // done means stored or dropped; for an empty or zero value the row answers keep_going and
        // the line passes on.
        if (row_9401(c) == done) return done;
    }
    if (pn("9600") && c.at(8) == '#') c.replace_from(8, "0#");
    if (pn("9520")) return row_9520(c);
    if (pn("120")) row_120(c);
    if (pn("122")) row_122(c);
    // Only the line for port 101 starts the series, and that line is itself keyed afterwards.
    if (pn("9419") && c.at(5) == '1' && c.at(6) == '0' && c.at(7) == '1') key_9419_lines();
    if (pn("7401")) clear_7401();
    if (pn("7411") && c.at(5) == '0' && c.at(6) == '0') clear_7411();
    if (pn("9500") && c.at(5) == '1' && c.at(6) == '0' && c.at(7) == '1') reset_9500();
    // Only the line with 01001 at positions 5 to 9 clears the tables. Their earlier contents are
    // lost at that point, so in a series this line has to come first.
    if (pn("9183") && c.at(5) == '0' && c.at(6) == '1' && c.at(7) == '0' && c.at(8) == '0' && c.at(9) == '1')
        clear_9183();
    if (pn("9541")) c.fill(11, "0#");
    if (pn("0217")) row_0217(c);
    // Position 8 is not tested, so the words are cleared whatever character stands there.
    if (pn("9150") && c.at(5) == '1' && c.at(6) == '0' && c.at(7) == '1' && c.at(9) == '0' && c.at(10) == '1')
        std::memset(sys_p9150_words, 0, image_size::sys_p9150_words);
    if (pn("9407")) row_9407(c);

    // default value digits, second group
    if (pn("272") || pn("274")) c.fill(6, "0#");
    if (pn("275")) c.fill(7, "0#");
    if (pn("278")) c.fill(6, "0#");
    if (pn("726")) c.fill(7, "0#");
    if (pn("9412")) c.fill(6, "0#");
    if (pn("9435")) c.fill(7, "0#");
    if (pn("9437")) c.fill(5, "0#");
    return keep_going;
}
