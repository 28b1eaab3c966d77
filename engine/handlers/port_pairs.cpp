/*
 * Keeps rows that tie a first port to a second one. A relation is spread over three tables: the
 * row names the first port, that port's configuration record names its partner with a mode and a
 * place, and the place in the partner's record names the first port again. The SET refuses a bad
 * line before it changes anything, takes apart what the new relation displaces, writes the parts
 * and reads them back. The GET starts at the row and follows the same words. Because later parts
 * are found through earlier ones, a row is taken apart from the far end backwards.
 */
#include "engine/handlers/port_pairs.h"

#include "engine/fields.h"
#include "engine/port_fields.h"
#include "engine/ports.h"
#include "engine/ports_keys.h"
#include "engine/handlers/line_helpers.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t bad = 255;

// Ports that may be partners (the key telephones' ports).
constexpr std::uint16_t pair_ports = 448;
constexpr std::size_t cfg_partner = 30;
// Bits 3-2 hold the mode and bits 1-0 the place less 1; the upper four bits belong to something
// else and must survive each write.
constexpr std::size_t cfg_bits = 32;
constexpr std::uint8_t cfg_mode_shift = 2;
constexpr std::uint8_t cfg_field_mask = 0x0F;  // mode and place
// Four words in bytes 22..29; the nibble that port_line_tables.cpp stores in the same record
// begins at byte 30.
constexpr std::size_t h049_places = 22;
constexpr std::uint8_t place_count = 4;
constexpr std::size_t key_map_byte = 775;
constexpr std::uint8_t term_pair_flag = 0x20;
constexpr std::uint8_t mode_paired = 1;
constexpr std::uint8_t mode_linked = 3;

static_assert(image_count::sys_h049 == keyrow_count);
static_assert(image_rec::port_cfg > cfg_bits && image_rec::port_h049 >= h049_places + 2 * place_count);
static_assert(image_count::port_cfg == port_rec_count && image_count::port_h049 == port_rec_count &&
              image_count::port_b0_50 == port_rec_count);
static_assert(image_size::keyset_buttons == keyset_terminals * 848);

using line_helpers::at;

// Storage indexes that name a record of the per-port arrays.
bool is_port(std::uint16_t p) { return p >= 1 && p <= port_rec_count; }

// Rows count from 1, so row 3 is at byte 4. The row is not checked here; callers must pass
// 1..keyrow_count.
std::uint8_t* row_word(std::uint8_t r) { return sys_h049 + 2u * (r - 1u); }
std::uint16_t row_port(std::uint8_t r) { return rd16(row_word(r)); }

std::uint8_t* cfg(std::uint16_t p) { return port_cfg + image_rec::port_cfg * (p - 1u); }
std::uint16_t partner_of(std::uint16_t p) { return rd16(cfg(p) + cfg_partner); }
std::uint8_t mode_of(std::uint16_t p) { return (cfg(p)[cfg_bits] >> cfg_mode_shift) & 3u; }
std::uint8_t place_bits_of(std::uint16_t p) { return cfg(p)[cfg_bits] & 3u; }

// Place b (1..4) of port q.
std::uint8_t* place_word(std::uint16_t q, std::uint8_t b) {
    return port_h049 + image_rec::port_h049 * (q - 1u) + h049_places + 2u * (b - 1u);
}

// Ends the partnership of port p (its partner word and mode and place bits).
void unpair(std::uint16_t p) {
    if (!is_port(p)) return;
    wr16(cfg(p) + cfg_partner, 0);
    cfg(p)[cfg_bits] &= static_cast<std::uint8_t>(~cfg_field_mask);
}

// Dissolves row r: its place at the partner, the partnership of its port and
// the row itself.
void dissolve(std::uint8_t r) {
    // The order matters: the place at the partner is found through the row, the partner word and
    // the place bits, and unpair still needs the row to name its port. The row word therefore goes
    // last.
    keyrow_clear_entry(r);
    unpair(row_port(r));
    wr16(row_word(r), 0);
}

// Tells whether p is the second port of any relation, by scanning the partner words of the ports
// 1..448.
bool any_partner_is(std::uint16_t p) {
    for (std::uint16_t j = 1; j <= pair_ports; ++j)
        if (partner_of(j) == p) return true;
    return false;
}

// The key of p's telephone that showed the relation becomes a default key.
void release_pair_key(std::uint16_t p) {
    if (p > keyset_terminals) return;
    // 0 means that no key was found; the byte at the end of this function is cleared even then.
    const std::uint8_t key = key_find_code50(p);
    if (key != 0) {
        std::uint8_t* kind = nullptr;
        std::uint8_t* code = nullptr;
        key_data_ptrs(p, key, &kind, &code);
        if (kind != nullptr) {
            *kind = key_kind_default;
            wr16(code, 0);
        }
    }
    keyset_buttons[848u * (p - 1u) + key_map_byte] = 0;
}

}  // namespace

// Removes only the reference at the partner; the row and the first port's own record stay, so the
// caller has to clear those. A row out of range, an empty row or a port without a partner is
// passed over.
void keyrow_clear_entry(std::uint8_t row) {
    if (row < 1 || row > keyrow_count) return;
    const std::uint16_t p = row_port(row);
    if (!is_port(p)) return;
    const std::uint16_t q = partner_of(p);
    if (!is_port(q)) return;
    wr16(place_word(q, static_cast<std::uint8_t>(place_bits_of(p) + 1)), 0);
}

// The line: row at 4, '-', mode at 7, place at 9, first port at 11, second
// port at 15. Mode 0 with a blank place (or place 0 and both ports '000')
// empties the row.
PROG_SET_RESULT prog_set_h049(T_TERM_REC* rec) {
    const std::uint8_t r = fld_get_u8(rec, at(4), 2, 1, keyrow_count);
    const std::uint8_t a = fld_get_u8(rec, at(7), 1, 0, 1);
    const bool place_blank = prog_line_char(rec, at(9)) == ' ';
    const std::uint8_t b = fld_get_u8(rec, at(9), 1, 0, place_count);
    const std::uint16_t first = fld_get_port_e(rec, at(11));
    const std::uint16_t second = fld_get_port_std(rec, at(15));

    // Emptying is settled first because a blank place and blank ports would fail the checks
    // further down. A row that is already empty still answers prog_ok.
    if (r != bad && a == 0) {
        if (!place_blank && !(b == 0 && first == 0 && second == 0)) return prog_invalid;
        if (row_port(r) != 0) dissolve(r);
        return prog_ok;
    }
    // Place 0 is valid only for emptying; here it would make b - 1 negative.
    if (r == bad || a == bad || b == bad || b == 0 || first == port_none || second == port_none)
        return prog_invalid;
    const std::uint16_t p1 = port_index_norm(first);
    const std::uint16_t p2 = port_index_norm(second);
    // A first port of '000' would name no record to pair.
    if (p1 == 0 || p2 == 0 || p1 == p2) return prog_invalid;
    // A first port may not be another port's partner, and a second port may not have a partner
    // itself, so relations never form chains. The row being replaced counts too: if it holds A
    // with partner B, entering B with partner A is refused until the row is emptied.
    if (any_partner_is(p1) || partner_of(p2) != 0) return prog_invalid;

    if (row_port(r) != 0) dissolve(r);
    for (std::uint8_t k = 1; k <= keyrow_count; ++k) {
        const std::uint16_t q = row_port(k);
        if (!is_port(q)) continue;
        // Two kinds of row give way: one that already holds the first port, and one whose port
        // occupies the wanted place at the same partner. Rows that use other places of that
        // partner stay, so up to four first ports can share it.
        if (q == p1 || (partner_of(q) == p2 && mode_of(q) == mode_paired && place_bits_of(q) == b - 1))
            dissolve(k);
    }
    for (std::uint16_t j = 1; j <= pair_ports; ++j) {
        // Ports tied to the second port in a mode other than 1 are not handled by place: each is
        // released, along with the word, the flag and the first place kept for it at the second
        // port.
        if (partner_of(j) != p2 || mode_of(j) == mode_paired) continue;
        wr16(port_b0_50 + image_rec::port_b0_50 * (p2 - 1u), 0);
        term_rec_of(p2)->term_flags &= static_cast<std::uint8_t>(~term_pair_flag);
        wr16(place_word(p2, 1), 0);
        unpair(j);
    }
    // The old partner must be read before the new one overwrites the word. If a row was dissolved
    // for this port above, the word is already 0 and nothing happens here.
    const std::uint16_t old = partner_of(p1);
    if (is_port(old) && mode_of(p1) == mode_linked) wr16(place_word(old, 1), 0);
    release_pair_key(p1);

    wr16(row_word(r), p1);
    wr16(cfg(p1) + cfg_partner, p2);
    std::uint8_t& bits = cfg(p1)[cfg_bits];
    // Mode 1 with place 3 gives 4 + 2 = 6 in the low four bits.
    bits = static_cast<std::uint8_t>((bits & ~cfg_field_mask) | (a << cfg_mode_shift) | (b - 1u));
    wr16(place_word(p2, b), p1);

    // Checks all the parts just written, but not the entries cleared on the way.
    const bool ok = row_port(r) == p1 && partner_of(p1) == p2 && mode_of(p1) == a && place_bits_of(p1) == b - 1 &&
                    rd16(place_word(p2, b)) == p1;
    return ok ? prog_ok : prog_differs;
}

PROG_SET_RESULT prog_get_h049(T_TERM_REC* rec) {
    const std::uint8_t r = fld_get_u8(rec, at(4), 2, 1, keyrow_count);
    if (r == bad) return prog_invalid;
    const std::uint16_t p = row_port(r);
    if (!is_port(p)) {
        // An empty row prints as 0,0,000,000, the same field values with which a SET empties a
        // row.
        for (char c : {'0', ',', '0', ',', '0', '0', '0', ',', '0', '0', '0'}) prog_line_put(rec, c);
        return prog_ok;
    }
    const std::uint16_t q = partner_of(p);
    fld_put_num(rec, mode_of(p), 1, 10);
    prog_line_put(rec, ',');
    // Stored places count from 0 and printed ones from 1; without a partner the bits are printed
    // unchanged, so a released port shows place 0.
    fld_put_num(rec, q != 0 ? place_bits_of(p) + 1 : place_bits_of(p), 1, 10);
    prog_line_put(rec, ',');
    fld_put_port(rec, p);
    prog_line_put(rec, ',');
    fld_put_port(rec, q);
    return prog_ok;
}
