/*
 * Shows what a unit is: its name, version, IP address and MAC address, together with the system's
 * own versions, addresses, install date and line port. scr_unit_info finds the unit's row in
 * unit_name_table, and the row's flags decide which of the version, address and MAC functions run.
 * Those look the data up in the unit's slot records, while the system screens read fixed offsets
 * of the image. Functions that find no data mostly leave the display as it was, so a caller that
 * needs an empty row must clear it beforehand.
 */
#include "screens/unit_screens.h"

#include <cstring>

#include "engine/fields.h"
#include "engine/model.h"
#include "engine/slots.h"
#include "engine/unit_info.h"
#include "image/image.h"
#include "screens/lcd.h"
#include "screens/screen_hooks.h"
#include "screens/screen_state.h"

namespace {

// The flags say whether scr_unit_info shows the version, the address and the MAC: code 10 shows a
// version only, code 35 all three.
constexpr T_UNIT_NAME unit_row(std::uint8_t code, bool v, bool a, bool m) {
    return {code, v, a, m, unit_name_text(code)};
}

// Fields of sys_b0_664, net_cfg and net_h195 that these screens show.
constexpr std::size_t sys_version_at = 4;
// Each flag byte stands directly before the data it governs: 19 before the four octets at 20..23,
// and 24 before the six MAC bytes at 25..30.
constexpr std::size_t sys_ip_flag_at = 19;
constexpr std::size_t sys_ip_at = 20;
constexpr std::size_t sys_mac_flag_at = 24;
constexpr std::size_t sys_mac_at = 25;
constexpr std::size_t net_ip_at = 12;
// Three rows of six bytes, at 5168, 5174 and 5180; the address is the first four bytes of a row.
constexpr std::size_t board_rows_at = 5168;
constexpr std::size_t board_row_len = 6;
static_assert(image_size::sys_b0_664 >= sys_mac_at + 6);
static_assert(image_size::net_cfg >= net_ip_at + 4);
static_assert(image_size::net_h195 >= board_rows_at + 3 * board_row_len);
static_assert(image_size::install_date == 3);

constexpr std::uint8_t unit_type_limit = 112;

// Leading zeros are kept, so 7 becomes 007 and every octet has the same width.
void put_octet(std::uint8_t row, std::uint8_t col, std::uint8_t v) {
    lcd_put(row, col, static_cast<std::uint8_t>('0' + v / 100));
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>('0' + v % 100 / 10));
    lcd_put(row, static_cast<std::uint8_t>(col + 2), static_cast<std::uint8_t>('0' + v % 10));
}

// "ddd.ddd.ddd.ddd " from col; returns the column after the blank.
std::uint8_t put_address(std::uint8_t row, std::uint8_t col, const std::uint8_t octets[4]) {
    // Four groups of three digits and a separator take 16 columns. From column 5 the last digit is
    // in column 19, the blank in 20, and 21 is returned.
    for (int i = 0; i < 4; ++i) {
        put_octet(row, col, octets[i]);
        col = static_cast<std::uint8_t>(col + 3);
        lcd_put(row, col, i < 3 ? '.' : ' ');
        ++col;
    }
    return col;
}

// Twelve lower-case hexadecimal digits from col; returns the column after.
std::uint8_t put_mac(std::uint8_t row, std::uint8_t col, const std::uint8_t mac[6]) {
    static constexpr char digits[] = "0123456789abcdef";
    for (int i = 0; i < 6; ++i) {
        lcd_put(row, col++, static_cast<std::uint8_t>(digits[mac[i] >> 4]));
        lcd_put(row, col++, static_cast<std::uint8_t>(digits[mac[i] & 15]));
    }
    return col;
}

// Removes what an earlier, longer text left on the row. A column already past the end writes
// nothing, so the results of put_address and put_mac can be passed straight in.
void blanks_to_end(std::uint8_t row, std::uint8_t col) {
    for (; col <= lcd_cols; ++col) lcd_put(row, col, ' ');
}

// These kinds are the table rows that show a version but no address. A new row with the version
// flag also needs its kind here or in version_kind_6, or scr_unit_version draws nothing for it.
bool version_kind_5(std::uint8_t kind) {
    switch (kind) {
    case 8: case 10: case 12: case 15: case 17: case 19: case 26: case 206: return true;
    default: return false;
    }
}

bool version_kind_6(std::uint8_t kind) { return kind == 35 || kind == 36 || kind == 37 || kind == 254; }

// The slot record numbers of unit u: u + 1, then u + 2.
template <typename F>
bool first_record(std::uint8_t unit, F&& read) {
    // The second record is read only if the first read fails: unit 4 tries record 5, then 6. The
    // callable must therefore return true only when its result can be used.
    return read(static_cast<std::uint8_t>(unit + 1)) || read(static_cast<std::uint8_t>(unit + 2));
}

void put_hex4(std::uint8_t row, std::uint8_t col, std::uint16_t v) {
    // The highest nibble comes first, with shifts of 12, 8, 4 and 0.
    for (int i = 0; i < 4; ++i)
        lcd_put(row, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>(hex_digit_char((v >> (12 - 4 * i)) & 15)));
}

// Up to n characters of text, ending at a NUL.
void put_upto(std::uint8_t row, std::uint8_t col, const char* text, std::size_t n) {
    // Columns after a short text are not blanked; they keep what they showed before.
    for (std::size_t i = 0; i < n && text[i] != '\0'; ++i)
        lcd_put(row, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>(text[i]));
}

}  // namespace

// clang-format off
const std::array<T_UNIT_NAME, unit_name_count> unit_name_table = {{
    unit_row(10, true, false, false), unit_row(12, true, false, false), unit_row(15, true, false, false),
    unit_row(17, true, false, false), unit_row(19, true, false, false), unit_row(26, true, false, false),
    unit_row(8, true, false, false), unit_row(206, true, false, false),
    unit_row(35, true, true, true), unit_row(36, true, true, true), unit_row(37, true, true, true),
    unit_row(254, true, true, true),
    unit_row(22, false, false, false), unit_row(16, false, false, false), unit_row(24, false, false, false),
    unit_row(201, false, false, false), unit_row(202, false, false, false), unit_row(23, false, false, false),
    unit_row(18, false, false, false), unit_row(0, false, false, false), unit_row(6, false, false, false),
    unit_row(1, false, false, false), unit_row(7, false, false, false), unit_row(9, false, false, false),
    unit_row(25, false, false, false), unit_row(5, false, false, false), unit_row(207, false, false, false),
    unit_row(205, false, false, false), unit_row(2, false, false, false), unit_row(38, false, false, false),
    unit_row(27, false, false, false), unit_row(128, false, false, false),
}};
// clang-format on

const T_UNIT_NAME* unit_name_of(std::uint8_t type) {
    // The first row with the code wins, so codes should stay unique in the table. Null means an
    // unknown type.
    for (const T_UNIT_NAME& r : unit_name_table)
        if (r.code == type) return &r;
    return nullptr;
}

void scr_unit_info(std::uint8_t type, std::uint8_t slot, std::uint8_t unit) {
    const T_UNIT_NAME* r = unit_name_of(type);
    if (r == nullptr) return;
    // Two types do not always use the name in their row: type 5 has a separate text, and type 36
    // changes its name with the model flag. The other columns of the row still apply.
    const char* name = r->name.data();
    if (type == 5) name = unit_name_type5.data();
    else if (type == 36 && model_flag_c() != 0) name = unit_name_type36_b.data();
    lcd_puts(2, 1, name);
    // The version is looked up by slot number, the address and MAC by unit, so the two arguments
    // must describe the same unit.
    if (r->version) scr_unit_version(slot, 2, 15);
    if (r->address) {
        scr_unit_ip(3, 5, unit);
        lcd_after_address();
    }
    if (r->mac) scr_unit_mac(4, 5, unit);
}

void scr_unit_version(std::uint8_t slot, std::uint8_t row, std::uint8_t col) {
    // Slot 0 has no slot record; its version is the program's own unit_version_text.
    if (slot == 0) {
        scr_version5(unit_version_text, row, col);
        return;
    }
    const std::uint8_t u = slot_no_to_index(slot);
    // The limit is tested before the index is used to look up a kind, so a slot without a valid
    // index draws nothing.
    if (u >= unit_type_limit) return;
    const std::uint8_t kind = slot_unit_kind(u);
    const bool five = version_kind_5(kind);
    if (!five && !version_kind_6(kind)) return;
    // The reader copies up to eight bytes; the first six are shown.
    char buf[8];
    // Bytes the reader does not fill show as dashes instead of undefined memory.
    std::memset(buf, '-', sizeof buf);
    const bool found = first_record(u, [&](std::uint8_t r) {
        return unit_info_get_b(reinterpret_cast<std::uint8_t*>(buf), r) != 0;
    });
    if (!found) return;
    // Both forms take six columns, the shorter one ending in a blank, so one overwrites the other
    // completely.
    if (five) scr_version5_col(buf, row, col);
    else scr_version6(buf, row, col);
}

void scr_version5(const char* text, std::uint8_t row, std::uint8_t col) {
    // The third character is replaced by a dash whatever it was: 12.34 is shown as 12-34.
    // scr_version5_col keeps it.
    const char shown[5] = {text[0], text[1], '-', text[3], text[4]};
    lcd_put_bytes(row, col, reinterpret_cast<const std::uint8_t*>(shown), 5);
}

void scr_version5_col(const char* text, std::uint8_t row, std::uint8_t col) {
    lcd_put_bytes(row, col, reinterpret_cast<const std::uint8_t*>(text), 5);
    lcd_put(row, static_cast<std::uint8_t>(col + 5), ' ');
}

void scr_version6(const char* text, std::uint8_t row, std::uint8_t col) {
    lcd_put_bytes(row, col, reinterpret_cast<const std::uint8_t*>(text), 6);
}

bool scr_unit_ip(std::uint8_t row, std::uint8_t col, std::uint8_t unit) {
    std::uint32_t address = 0;
    if (!first_record(unit, [&](std::uint8_t r) { return unit_info_get_c(&address, r) != 0; })) return false;
    // The reader delivers one 32-bit number whose top byte is the leftmost octet; the shifts do
    // not depend on the byte order of the machine.
    const std::uint8_t octets[4] = {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16),
                                    static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
    blanks_to_end(row, put_address(row, col, octets));
    return true;
}

bool scr_unit_mac(std::uint8_t row, std::uint8_t col, std::uint8_t unit) {
    const std::uint8_t* mac = nullptr;
    // A read that succeeds but hands back no pointer counts as a failure, so the next record is
    // tried and put_mac never receives null.
    if (!first_record(unit, [&](std::uint8_t r) { return unit_info_get_d(&mac, r) != 0 && mac != nullptr; })) return false;
    blanks_to_end(row, put_mac(row, col, mac));
    return true;
}

void scr_net_ip(std::uint8_t row, std::uint8_t col) { put_address(row, col, net_cfg + net_ip_at); }

void scr_sys_version(std::uint8_t row, std::uint8_t col) {
    scr_version5(reinterpret_cast<const char*>(sys_b0_664 + sys_version_at), row, col);
}

void scr_sys_ip(std::uint8_t row, std::uint8_t col) {
    // With the flag at zero the columns are left alone, not blanked.
    if (sys_b0_664[sys_ip_flag_at] != 0) put_address(row, col, sys_b0_664 + sys_ip_at);
}

void scr_sys_mac(std::uint8_t row, std::uint8_t col) {
    if (sys_b0_664[sys_mac_flag_at] != 0) put_mac(row, col, sys_b0_664 + sys_mac_at);
}

void scr_special_unit(std::uint8_t i) {
    lcd_puts(2, 1, unit_name_special.data());
    scr_special_unit_ip(3, 5, i);
}

void scr_special_unit_ip(std::uint8_t row, std::uint8_t col, std::uint8_t i) {
    // Numbers count from 1, so 2 selects the row at 5174. Other numbers draw no address, though
    // scr_special_unit has already written the name.
    if (i < 1 || i > 3) return;
    put_address(row, col, net_h195 + board_rows_at + board_row_len * (i - 1u));
}

void scr_version_line(std::uint8_t row) {
    // The fields start at fixed columns 1, 7, 12 and 17. They are drawn from left to right, so a
    // comma replaces a character of a text that reaches its column.
    put_upto(row, 1, unit_version_text, sizeof unit_version_text);
    lcd_put(row, 6, ',');
    put_upto(row, 7, unit_version_text_b, sizeof unit_version_text_b);
    lcd_put(row, 11, ',');
    put_hex4(row, 12, unit_version_word);
    lcd_put(row, 16, ',');
    put_hex4(row, 17, screen_hooks().hook_ret0_07());
}

void scr_version_v() {
    lcd_put(3, 9, '_');
    lcd_put(3, 10, 'V');
    // Starts at character 1, since the V has been drawn as a literal; character 0 of the text is
    // not shown.
    for (std::uint8_t i = 1; i <= 3; ++i)
        lcd_put(3, static_cast<std::uint8_t>(10 + i), static_cast<std::uint8_t>(unit_version_text_b[i]));
}

void scr_version_code() {
    const char* c = unit_code_text;
    // Character 4 of the code is dropped and the separators are put in: ABCDxEFG becomes
    // AB-CD_VEFG. The text must have at least eight characters.
    const char shown[10] = {c[0], c[1], '-', c[2], c[3], '_', 'V', c[5], c[6], c[7]};
    lcd_put_bytes(4, 4, reinterpret_cast<const std::uint8_t*>(shown), sizeof shown);
}

void scr_install_date(std::uint8_t row) {
    // "設置日:20  /  /     "
    lcd_puts(row, 1, "\x90\xDD\x92\x75\x93\xFA:20  /  /     ");
    // These are the blank pairs of the template, which has to be drawn first or it would erase the
    // digits. Each byte holds two digits as nibbles, so 0x24 in the first byte reads 2024.
    static constexpr std::uint8_t cols[3] = {10, 13, 16};
    for (int i = 0; i < 3; ++i) {
        lcd_put(row, cols[i], static_cast<std::uint8_t>(hex_digit_char(install_date[i] >> 4)));
        lcd_put(row, static_cast<std::uint8_t>(cols[i] + 1), static_cast<std::uint8_t>(hex_digit_char(install_date[i] & 15)));
    }
}

void scr_line_port() {
    std::uint8_t x = 0;
    const std::uint8_t k = unit_info_flag(&x);
    if (k != 1 && k != 2) {
        lcd_puts(3, 1, "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42");  // "ありません。"
        return;
    }
    // Two values of x share a number, and every 16 values skip two numbers, so the units digit
    // stays within 1..8: x 0 gives 11, 15 gives 18, 16 gives 21 and 63 gives 48.
    const unsigned n = x / 2u + 2u * (x / 16u) + 11u;
    const std::uint8_t e = static_cast<std::uint8_t>(x % 2 != 0 ? k : k + 2);
    // Numbers ending in 8 are shown as OP with their tens digit alone, so 28 becomes OP2.
    if (n == 18 || n == 28 || n == 38 || n == 48) {
        lcd_puts(3, 1, "OP  \x89\xF1\x90\xFC\x94\xD4\x8D\x86 ");  // "OP  回線番号 "
        lcd_put(3, 3, static_cast<std::uint8_t>('0' + n / 10));
        lcd_put(3, 13, static_cast<std::uint8_t>('0' + e));
    } else {
        lcd_puts(3, 1, "PORT   \x89\xF1\x90\xFC\x94\xD4\x8D\x86 ");  // "PORT   回線番号 "
        lcd_put2(3, 5, static_cast<std::uint16_t>(n));
        lcd_put(3, 16, static_cast<std::uint8_t>('0' + e));
    }
    lcd_puts(4, 1, "\x82\xC5\x82\xB7\x81\x42");  // "です。"
}
