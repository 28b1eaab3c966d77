/*
 * Applies choices made on the screens to the configuration tables of the image, mainly by changing
 * a few bits of one byte and leaving its neighbours alone. The record is found from the current
 * terminal, a given port, or a tenant number, and the small accessors at the top answer null when
 * that number has no record, in which case the setter stores nothing there. Some setters then send
 * a fixed control record or notify the engine, after the new value is stored. Values usually
 * arrive as menu choices, so several setters map them to a different stored code.
 */
#include "screens/setters.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/hooks.h"
#include "engine/sysquery_screens.h"
#include "image/image.h"
#include "screens/call_state.h"
#include "screens/lists.h"
#include "screens/screen_access.h"
#include "screens/screen_state.h"

namespace {

// clang-format off
constexpr std::uint8_t rec_b0[]        = {0x0A, 0x04, 0xB0, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_line11[]    = {0x14, 0x04, 0x01, 0x80, 0, 0, 0, 0};
constexpr std::uint8_t rec_m062_on[]   = {0x0B, 0x04, 0x04, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_m062_off[]  = {0x0B, 0x04, 0x03, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_night_all_on[]  = {0x02, 0x03, 0x35, 0x07, 0, 0, 0, 0};
constexpr std::uint8_t rec_night_all_off[] = {0x02, 0x03, 0x35, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_night_on[]  = {0x02, 0x04, 0x35, 0x07, 0, 0, 0, 0};
constexpr std::uint8_t rec_night_off[] = {0x02, 0x04, 0x35, 0x00, 0, 0, 0, 0};
constexpr std::uint8_t rec_f1_on[]     = {0x02, 0x48, 0xF1, 0x07, 0, 0, 0, 0};
constexpr std::uint8_t rec_f1_off[]    = {0x02, 0x48, 0xF1, 0x00, 0, 0, 0, 0};
// Ten four-byte commands and the closing zero command, 44 bytes in all. A command of four zeros
// placed earlier would end the record there.
constexpr std::uint8_t rec_bit3_off[]  = {0x02, 0x48, 0xF2, 0x00, 0x08, 0x04, 0x01, 0x01, 0x08, 0x04, 0x02, 0x01,
                                          0x08, 0x04, 0x03, 0x01, 0x08, 0x04, 0x04, 0x01, 0x08, 0x04, 0x05, 0x01,
                                          0x08, 0x04, 0x06, 0x01, 0x3F, 0x04, 0x00, 0x61, 0x3E, 0x04, 0x11, 0x00,
                                          0x03, 0x00, 0x04, 0x00, 0, 0, 0, 0};
// clang-format on

constexpr std::uint16_t vm_index = 433;
constexpr std::size_t port_m060_rec = 24;
constexpr std::size_t port_m062_rec = 20;
constexpr std::size_t m017_rec = 2980;
constexpr std::uint8_t m017_records = 48;
// The flag bytes, one per port, follow the 48 records: 2980 * 48 = 143040 is port 1's byte and
// 143679 is port 640's.
constexpr std::size_t m017_flags_at = m017_rec * m017_records;  // port 1's flag byte
// One byte per tenant 0..48 from here, so bytes 100..148 are used.
constexpr std::size_t m038_night_at = 100;
static_assert(image_size::port_m060 == port_m060_rec * 640);
static_assert(image_size::port_m062 == port_m062_rec * 640);
static_assert(image_size::sys_m017 >= m017_flags_at + 640);
static_assert(image_size::sys_m038 >= m038_night_at + 49);
static_assert(image_count::sys_h043_b == 49);

std::uint16_t cur() { return scr_cur_terminal(); }
std::uint8_t* cfg() { return scr_port_rec(port_cfg, image_rec::port_cfg, cur()); }
std::uint8_t* m051(std::uint16_t port) { return scr_port_rec(port_m051, image_rec::port_m051, port); }
std::uint8_t* m062() { return scr_port_rec(port_m062, port_m062_rec, cur()); }
std::uint8_t* m060() { return scr_port_rec(port_m060, port_m060_rec, cur()); }
std::uint8_t* h043(std::uint8_t tenant) {
    return tenant <= scr_tenant_max ? sys_h043_b + image_rec::sys_h043_b * tenant : nullptr;
}
std::uint8_t* tenant_h043() { return h043(scr_tenant()); }
std::uint8_t* m017(std::uint8_t n) {
    return n >= 1 && n <= m017_records ? sys_m017 + m017_rec * (n - 1u) : nullptr;
}
std::uint8_t* m017_flag_byte(std::uint16_t port) {
    return port >= 1 && port <= scr_port_count ? sys_m017 + m017_flags_at + (port - 1u) : nullptr;
}

void port_notify_and_key() {
    hook_nop_b(cur(), 24);
    key_queue_push(14);
}

// The index of four dial characters of the display from (row, col).
std::uint16_t lookup_cells(std::uint8_t row, std::uint8_t col) {
    char c[4];
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* cell = lcd_cell(row, static_cast<std::uint8_t>(col + i));
        // A cell outside the display becomes NUL, so the lookup still gets four characters.
        c[i] = cell != nullptr ? static_cast<char>(*cell) : '\0';
    }
    return screen_hooks().dial4_lookup_b(c[0], c[1], c[2], c[3]);
}

}  // namespace

// The list slot counts from 1. Only rows 2 and 3 are choices, for clearing and setting the bit;
// any other row leaves it as it was.
void set_port_flag_list() {
    std::uint8_t* r = cfg();
    if (r == nullptr || lcd_cur == nullptr || list_cur == nullptr) return;
    const std::uint8_t slot = list_cur->slot;
    if (slot < 1 || slot > lcd_list_slots) return;
    const std::uint8_t v = lcd_cur->list_row[slot - 1];
    if (v == 2) scr_bit(r[38], 4, false);
    else if (v == 3) scr_bit(r[38], 4, true);
}

// Keeps the upper five bits of byte 38, among them bit 4, which set_port_flag_list() owns.
void set_port_kind3(std::uint8_t v) {
    if (std::uint8_t* r = cfg()) scr_bits(r[38], 0x07, v);
}

void set_port_byte36_split() {
    std::uint8_t* r = cfg();
    const std::uint8_t* line = scr_term_line(cur());
    if (r == nullptr || line == nullptr) return;
    r[36] = static_cast<std::uint8_t>((line[31] & 0xF0) | line[28]);
    scr_send(rec_b0);
}

void set_port_byte36() {
    std::uint8_t* r = cfg();
    const std::uint8_t* line = scr_term_line(cur());
    if (r == nullptr || line == nullptr) return;
    r[36] = line[31];
    scr_send(rec_b0);
}

// Choices 1..5 are stored as 0..4 in bits 1..3: v = 3 gives 2 * 2 = 4, so the field reads 2. Bit 0
// belongs to set_port_bit42() and is kept.
void set_port_bits42(std::uint8_t v) {
    std::uint8_t* r = cfg();
    if (r == nullptr || v < 1 || v > 5) return;
    scr_bits(r[42], 0x0E, static_cast<std::uint8_t>(2 * (v - 1)));
}

void set_port_bit42(std::uint8_t v) {
    std::uint8_t* r = cfg();
    if (r == nullptr || (v != 1 && v != 2)) return;
    scr_bit(r[42], 0, v == 2);
}

void set_opt_b_bit0(std::uint8_t v) {
    if (v <= 1) scr_bit(sys_opt_b[30], 0, v == 1);
}

void set_opt_a_low(std::uint8_t v) { scr_bits(sys_opt_a[46], 0x0F, v); }

void set_opt_e_low2(std::uint8_t v) { sys_opt_e[10] = static_cast<std::uint8_t>((sys_opt_e[10] & ~3u) | v); }

// Choice 0 is stored as 1, choice 1 as 2 and any other choice as 0.
void set_opt_e7(std::uint8_t v) { scr_bits(sys_opt_e[7], 0x03, v == 0 ? 1 : v == 1 ? 2 : 0); }

void set_opt_e_bit6(std::uint8_t v) { scr_bit(sys_opt_e[5], 6, v != 0); }

// Inverted: 1 clears the bit and any other value sets it. set_night_flag() reads this bit to
// decide between one tenant and all tenants.
void set_opt_e_bit4(std::uint8_t v) { scr_bit(sys_opt_e[5], 4, v != 1); }

void set_term_line11(std::uint8_t v) {
    std::uint8_t* line = scr_term_line(cur());
    if (line == nullptr) return;
    line[11] = v;
    scr_send(rec_line11);
}

void set_port_m051_8(std::uint8_t v) {
    if (std::uint8_t* r = m051(cur())) r[8] = v;
}

void set_port_m051_bit1(std::uint8_t v) {
    std::uint8_t* r = m051(cur());
    if (r != nullptr && (v == 1 || v == 2)) scr_bit(r[0], 1, v == 2);
}

// a selects one of three states of bits 1 and 2: 1 clears both, 2 leaves only bit 1 set, 3 only
// bit 2. Both bits are written each time, so they are never left set together. Other values of a
// keep them, and b is handled on its own in bit 0.
void set_port_m051_bits(std::uint8_t a, std::uint8_t b) {
    std::uint8_t* r = m051(cur());
    if (r == nullptr) return;
    if (a == 1) {
        scr_bit(r[0], 1, false);
        scr_bit(r[0], 2, false);
    } else if (a == 2) {
        scr_bit(r[0], 2, false);
        scr_bit(r[0], 1, true);
    } else if (a == 3) {
        scr_bit(r[0], 2, true);
        scr_bit(r[0], 1, false);
    }
    if (b == 1 || b == 2) scr_bit(r[0], 0, b == 2);
}

void set_port_m051_low(std::uint8_t v) {
    if (std::uint8_t* r = m051(cur())) scr_bits(r[3], 0x0F, v);
}

// A non-null record proves the terminal is 1..640, which keeps the index inside the save area.
// There is one saved byte per terminal, so a second save replaces the first.
void save_port_m051_3() {
    if (const std::uint8_t* r = m051(cur())) m051_save_area[cur() - 1u] = r[3];
}

// Writes whatever the save area holds, which is 0 if nothing was saved since the last
// screen_state_clear(). Call save_port_m051_3() first.
void restore_port_m051_3() {
    if (std::uint8_t* r = m051(cur())) r[3] = m051_save_area[cur() - 1u];
}

void set_port_m051_2_bit2(std::uint16_t port, std::uint8_t v) {
    if (std::uint8_t* r = m051(port)) scr_bit(r[2], 2, v == 1);
}

void clear_port_m062_bits() {
    if (std::uint8_t* r = m062()) scr_bits(r[9], 0x03, 0);
}

// Adds bits without removing any: 1 followed by 2 leaves 3. To replace the value, call
// clear_port_m062_bits() first.
void set_port_m062_bits(std::uint8_t v) {
    std::uint8_t* r = m062();
    if (r == nullptr || v < 1 || v > 3) return;
    r[9] = static_cast<std::uint8_t>(r[9] | v);
}

// Only 2 sets the bit; every other value clears it and sends the off record, unlike
// set_port_m051_bit1(), which ignores values other than 1 and 2.
void set_port_m062_bit6(std::uint8_t v) {
    std::uint8_t* r = m062();
    if (r == nullptr) return;
    scr_bit(r[13], 6, v == 2);
    scr_send(v == 2 ? rec_m062_on : rec_m062_off);
}

// The text must have at least four readable characters, since all four are passed on without
// looking for an end. The lookup result is stored as it comes, including the values that mean
// nothing was found.
void set_port_m060_code(const char* text) {
    std::uint8_t* r = m060();
    if (r == nullptr || text == nullptr) return;
    wr16(r + 20, screen_hooks().dial4_lookup_b(text[0], text[1], text[2], text[3]));
}

void set_port_m060_vm() {
    if (std::uint8_t* r = m060()) wr16(r + 20, vm_index);
}

void set_port_m060_b16_line() {
    std::uint8_t* r = m060();
    const std::uint8_t* line = scr_term_line(cur());
    if (r == nullptr || line == nullptr) return;
    r[16] = static_cast<std::uint8_t>(line[31] & 15);
    port_notify_and_key();
}

void set_port_m060_b16(std::uint8_t v) {
    std::uint8_t* r = m060();
    if (r == nullptr) return;
    r[16] = v != 0 ? 11 : 10;
    port_notify_and_key();
}

// Clears only the first 8 of the record's 24 bytes, so byte 16 and the word at 20 written by the
// setters above survive.
void clear_port_m060() {
    if (std::uint8_t* r = m060()) std::memset(r, 0, 8);
}

// The four characters are read from row 2, columns 4..7, of the display as it stands, so they must
// still be shown when this runs.
void set_port_word_ext() {
    if (lcd_cur == nullptr) return;
    set_port_word(cur(), lookup_cells(2, 4));
}

void set_port_word_vm() { set_port_word(cur(), vm_index); }

void set_port_word_zero() { set_port_word(cur(), 0); }

void set_m038_by_code(std::uint8_t v) {
    const std::uint8_t* cell = lcd_cell(1, 7);
    if (cell == nullptr) return;
    const std::uint8_t code = dial_char_to_code(static_cast<char>(*cell));
    // Codes count from 1 in the table, so code 0 has no byte and would index before the array.
    if (code == 0) return;
    sys_m038[code - 1u] = v;
}

// Stores 1 only when the chosen list code is 1, otherwise 0. Bit 4 of sys_opt_e[5] then decides
// whether the value goes to all 49 tenants or only to the current terminal's tenant.
void set_night_flag() {
    if (list_cur == nullptr) return;
    // The screen flag serves as the index of the list item, 0 or 1.
    const std::uint8_t item = scr_flag() ? 1 : 0;
    const std::uint8_t v = list_cur->codes[item] == 1 ? 1 : 0;
    const std::uint8_t tenant = scr_tenant();
    if ((sys_opt_e[5] & 0x10) != 0) {
        for (std::uint8_t k = 0; k <= scr_tenant_max; ++k) sys_m038[m038_night_at + k] = v;
        scr_send_c(v != 0 ? rec_night_all_on : rec_night_all_off);
    } else {
        // Without a tenant there is no byte to change, and 0xFF as an index would land beyond the
        // tenant bytes. Nothing is sent or recorded either.
        if (tenant == scr_tenant_none) return;
        sys_m038[m038_night_at + tenant] = v;
        hook_nop_18(tenant, 0);
        scr_send_c(v != 0 ? rec_night_on : rec_night_off);
    }
    // In the all-tenants case this can be 0xFF, because only the single-tenant branch returns
    // early.
    chan_row()[chan_tenant] = tenant;
}

void set_tenant_high(std::uint8_t v) {
    if (std::uint8_t* r = tenant_h043()) scr_bits(r[21], 0xF0, static_cast<std::uint8_t>(v << 4));
}

void set_tenant_low3(std::uint8_t v) {
    if (std::uint8_t* r = tenant_h043()) scr_bits(r[20], 0x07, v == 0 ? 1 : v == 1 ? 2 : 0);
}

// The table exchanges 3 and 4 and leaves the other choices unchanged; a choice above 7 is stored
// as 0.
void set_tenant_class(std::uint8_t v) {
    static constexpr std::uint8_t classes[8] = {0, 1, 2, 4, 3, 5, 6, 7};
    if (std::uint8_t* r = tenant_h043()) scr_bits(r[34], 0x07, v <= 7 ? classes[v] : 0);
}

// Here 0 stands for every tenant, so 1..48 address single ones and a larger number changes
// nothing.
void set_tenant_bit4(std::uint8_t n) {
    const bool flag = scr_flag();
    if (n == 0) {
        for (std::uint8_t k = 0; k <= scr_tenant_max; ++k) scr_bit(h043(k)[35], 4, flag);
    } else if (std::uint8_t* r = h043(n)) {
        scr_bit(r[35], 4, flag);
    }
}

void set_flag_bit0(std::uint8_t n) {
    const bool flag = scr_flag();
    if (n == 99) scr_bit(sys_p608[0], 0, flag);
    else if (std::uint8_t* r = h043(n)) scr_bit(r[21], 0, flag);
}

void set_m017_flag(std::uint8_t n, std::uint8_t v) {
    if (std::uint8_t* r = m017(n)) scr_bit(r[0], 0, v != 0);
}

void set_m017_term_bit0(std::uint8_t v) {
    if (std::uint8_t* f = m017_flag_byte(cur())) scr_bit(*f, 0, v != 0);
}

void set_m017_port_bit1(std::uint16_t port, std::uint8_t v) {
    if (std::uint8_t* f = m017_flag_byte(port)) scr_bit(*f, 1, v != 0);
}

void set_m017_word(std::uint8_t n, std::uint16_t i, std::uint16_t v) {
    std::uint8_t* r = m017(n);
    // i counts words, not bytes. The last one that fits is 1489, since 2 * 1489 + 2 = 2980; a
    // higher index would run into the next record or the port flags.
    if (r != nullptr && 2u * i + 2u <= m017_rec) wr16(r + 2u * i, v);
}

// The number in the name is the byte offset: word 7 starts at byte 14, and word 8 below at byte
// 16.
void set_m017_w14(std::uint8_t n, std::uint16_t v) { set_m017_word(n, 7, v); }
void set_m017_w16(std::uint8_t n, std::uint16_t v) { set_m017_word(n, 8, v); }

void set_term_rec_bit1() {
    std::uint8_t* r = scr_term_bytes(cur());
    if (r == nullptr) return;
    scr_bit(r[3], 1, true);
    scr_send_c(rec_f1_on);
}

void clear_term_rec_bit1() {
    std::uint8_t* r = scr_term_bytes(cur());
    if (r == nullptr) return;
    scr_bit(r[3], 1, false);
    scr_send_c(rec_f1_off);
}

void clear_term_rec_bit3() {
    std::uint8_t* r = scr_term_bytes(cur());
    if (r == nullptr) return;
    scr_bit(r[3], 3, false);
    scr_send(rec_bit3_off);
}

// Each 8-bit index fits the 256-byte array, so no range check is needed. The byte is stored before
// send_unit_record(), which receives only the index.
void set_runtime_byte(std::uint8_t i, std::uint8_t v) {
    runtime_bytes[i] = v;
    send_unit_record(i);
}

void copy_sys_m002() {
    // Stops the build if the two sizes differ, since the copy below uses the length of the
    // destination for both.
    static_assert(image_size::sys_m002 == sys_m002_len);
    std::memcpy(sys_m002_copy, sys_m002, sys_m002_len);
}
