/*
 * Converts between setting texts and the stored keys of the telephones. exec_icmd parses a text
 * with KeyText, lets read_change decide what it means, and only then writes the lock, kind and
 * code. key_text_conv goes the other way: it finds the kind and code of the named key and hands
 * them to key_kind_text, where render_display builds the 16-column text and render_value the
 * value. The number found for the display is kept in Rendered and reused for the value, so the
 * display has to be rendered first.
 */
#include "datastore/key_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "datastore/dial_text.h"
#include "datastore/small_services.h"
#include "engine/codes.h"
#include "engine/codes_ports.h"
#include "engine/fields.h"
#include "engine/labels.h"
#include "engine/labels_keys.h"
#include "engine/ports.h"
#include "engine/ports_keys.h"
#include "engine/sysquery.h"
#include "engine/sysquery_dial.h"
#include "image/image.h"

namespace {

// ---- the texts, code page 932 ----
constexpr char text_locked[] = "\x95\xcf\x8d\x58\x95\x73\x89\xc2\x20\x20";                  // 変更不可 and two blanks
constexpr char text_changed[] = "\x95\xcf\x8d\x58\x82\xa0\x82\xe8";                         // 変更あり
constexpr char text_empty[] = "\x93\x6f\x98\x5e\x82\xc8\x82\xb5";                           // 登録なし
constexpr char text_ext_one_touch[] = "\x93\xe0\x90\xfc\xdc\xdd\xc0\xaf\xc1\x3a";           // 内線ﾜﾝﾀｯﾁ:
constexpr char text_speed[] = "\x92\x5a\x8f\x6b\x3a";                                       // 短縮:
constexpr char text_box[] = "\xce\xde\xaf\xb8\xbd\x3a";                                     // ﾎﾞｯｸｽ:
constexpr char text_dial[] = "\x3c\xc0\xde\xb2\xd4\xd9\x3a";                                // <ﾀﾞｲﾔﾙ:
constexpr char text_redial[] = "\x3c\xd8\xc0\xde\xb2\xd4\xd9\x3e";                          // <ﾘﾀﾞｲﾔﾙ>
constexpr char text_pbook[] = "\x3c\x92\x5a\x8f\x6b\x2f\x93\x64\x98\x62\x92\xa0\x3e\x20";  // <短縮/電話帳> and a blank
constexpr char text_hold[] = "\x3c\x95\xdb\x97\xaf\x3e";                                    // <保留>
constexpr char text_vm_box[] = "\x97\xaf\x8e\xe7\x98\x5e\xba\xde\xd0\x94\xa0\x3a";          // 留守録ｺﾞﾐ箱:
constexpr char text_park[] = "\xca\xdf\xb0\xb8";                                            // ﾊﾟｰｸ
constexpr char text_ext_box[] = "\x93\xe0\x90\xfc\xba\xde\xd0\x94\xa0\x3a";                 // 内線ｺﾞﾐ箱:
constexpr char text_incoming[] = "\x92\x85\x90\x4d";                                        // 着信

constexpr std::size_t disp_width = 16;
constexpr std::size_t text_limit = 64;
constexpr std::uint16_t key_ports = keyset_terminals;  // ports of the key tables
constexpr int i92_keys = 36;
constexpr int i14_keys = 16;
constexpr int i14_tables = 8;
constexpr std::size_t i14_rec = 512;
constexpr std::size_t i14_table = 64;
constexpr std::uint16_t ports_with_numbers = 640;
constexpr int pbook_entries = 10000;
constexpr std::uint8_t use_my_phone_book = 99;
constexpr std::uint8_t class_fixed_keys = 3;
constexpr std::uint8_t kind_pbook = 0xC0;
constexpr std::uint16_t code_changed = 65535;

// The lock and entry addresses below rest on these sizes, and ports are checked against key_ports
// alone, so each table must have room for that many terminals.
static_assert(image_rec::key_lock_i92 == 4 * i92_keys && image_count::key_lock_i92 >= key_ports);
static_assert(image_rec::key_lock_i14 == i14_keys * i14_tables && image_count::key_lock_i14 == key_ports);
static_assert(image_rec::keyset_p0034 == i14_rec && image_count::keyset_p0034 == key_ports);

// A text read by position; NUL past its end.
struct KeyText {
    // Points into the caller's text, which must stay in place while this object is used.
    const char* s = nullptr;
    std::size_t len = 0;
    bool i92 = false;

    // Accepts a text starting with "i92" or "i14" and sets the form that all later positions
    // depend on. Reading stops at 64 characters, so a longer text is cut.
    bool take(const char* text) {
        if (text == nullptr) return false;
        s = text;
        len = strnlen(text, text_limit);
        if (len < 3 || s[0] != 'i') return false;
        i92 = s[1] == '9' && s[2] == '2';
        return i92 || (s[1] == '1' && s[2] == '4');
    }
    char at(std::size_t i) const { return i < len ? s[i] : '\0'; }
    // n decimal digits from pos; nullopt when any is none.
    std::optional<int> digits(std::size_t pos, std::size_t n) const {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const char c = at(pos + i);
            if (c < '0' || c > '9') return std::nullopt;
            v = v * 10 + (c - '0');
        }
        return v;
    }
    std::uint8_t hex(std::size_t pos) const { return hexchar_to_code(at(pos)); }
    std::uint8_t hex2(std::size_t pos) const { return static_cast<std::uint8_t>(hex(pos) << 4 | hex(pos + 1)); }
    // An i92 text has its letter right after the button, as in "i92=101#05-F,1234". An i14 text
    // carries the table digit at position 11, which moves letter and value two places on.
    std::size_t letter_pos() const { return i92 ? 11 : 13; }
    std::size_t value_pos() const { return i92 ? 13 : 15; }
    // The port index of positions 4-6 inside the key tables; 0 when none.
    std::uint16_t port() const {
        const auto n = digits(4, 3);
        if (!n) return 0;
        const std::uint16_t p = port_no_to_index(static_cast<std::uint16_t>(*n));
        return p >= 1 && p <= key_ports ? p : 0;
    }
    // The four dial digits from pos as a port (1..640) or 0.
    std::uint16_t ext_port(std::size_t pos) const {
        const std::uint8_t n = static_cast<std::uint8_t>(pos < len ? std::min<std::size_t>(4, len - pos) : 0);
        // The start is held inside the text, so a short text asks for a number of length 0 and
        // does not point past its end.
        const std::uint16_t p = ext_digits_to_port(s + std::min(pos, len), n);
        return p >= 1 && p <= ports_with_numbers ? p : 0;
    }
    std::uint16_t ext_code(std::size_t pos) const {
        const std::uint8_t n = static_cast<std::uint8_t>(pos < len ? std::min<std::size_t>(4, len - pos) : 0);
        return ext_digits_to_code(s + std::min(pos, len), n);
    }
};

struct KeyEntry {
    std::uint8_t* kind;
    std::uint8_t* code;  // u16
};

// Both pointers stay null if key_data_ptrs sets none; exec_icmd tests for that before it writes.
KeyEntry i92_entry(std::uint16_t p, int k) {
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    key_data_ptrs(p, static_cast<std::uint16_t>(k), &kind, &code);
    return {kind, code};
}

KeyEntry i14_entry(std::uint16_t p, int table, int k) {
    // A terminal has 8 tables of 16 entries: table 2 key 3 lies 64 + 8 = 72 bytes into its record.
    // The code follows the kind at +2.
    std::uint8_t* e = keyset_p0034 + i14_rec * (p - 1u) + i14_table * static_cast<std::size_t>(table - 1) +
                      4u * static_cast<std::size_t>(k - 1);
    return {e, e + 2};
}

std::uint8_t* i92_lock(std::uint16_t p, int k) {
    // Each i92 lock is a 32-bit word, so it has to be read and written as a whole with rd32 and
    // wr32.
    return key_lock_i92 + image_rec::key_lock_i92 * (p - 1u) + 4u * static_cast<std::size_t>(k - 1);
}
std::uint8_t* i14_lock(std::uint16_t p, int table, int k) {
    // Each i14 lock is one byte, counted through the tables: table 2 key 1 is byte 16 of the
    // terminal.
    return key_lock_i14 + image_rec::key_lock_i14 * (p - 1u) + static_cast<std::size_t>((table - 1) * i14_keys + k - 1);
}

// What an accepted text does to its key.
struct KeyChange {
    // The default is store with kind 0 and code 0, so an untouched KeyChange empties the key; case
    // 'A' relies on this.
    enum Action { store, lock, nothing } action = store;
    std::uint8_t kind = 0;
    std::uint16_t code = 0;
    bool clear_first = false;  // i92: the key's assignment is removed first
};

// A phone-book entry that a key of port p (printed number `port_no`) may
// name: not free, and of the port's My phone book or class.
bool pbook_entry_allowed(int e, std::uint16_t p, int port_no) {
    const std::uint8_t* row = pbook_rows + image_rec::pbook_rows * static_cast<std::size_t>(e);
    // An entry counts as free when its number, name and reading all start with a zero byte.
    if (row[pbook_number_at] == 0 && row[pbook_name_at] == 0 && row[pbook_reading_at] == 0) return false;
    const std::uint8_t use = row[pbook_kind_at];
    // Entries marked 0 are open to every port.
    if (use == 0) return true;
    // The owner is kept as the printed port number, not as the index used for the key tables,
    // which is why the caller passes both.
    if (use == use_my_phone_book) return rd16(row + 120) == port_no;
    return line_attr_of(ext_kind_of(p)) == use;
}

// The change a text makes; nullopt when it is refused.
std::optional<KeyChange> read_change(const KeyText& t, std::uint16_t p, int mode) {
    const std::size_t l = t.letter_pos();
    const std::size_t v = t.value_pos();
    KeyChange c;
    // A text that ends before the letter carries no value and locks the key.
    if (t.len <= l) {
        c.action = KeyChange::lock;
        return c;
    }
    char letter = t.at(l);
    bool default_key = false;
    if (t.i92 && letter == 'A') {
        letter = 'B';  // an emptied key becomes the default key
        default_key = true;
    }
    switch (letter) {
    case '1': {
        // Fewer than four digits are not refused: the key keeps its kind and code but loses its
        // lock.
        if (t.len < v + 4) {
            c.action = KeyChange::nothing;
            return c;
        }
        const auto e = t.digits(v, 4);
        // The port digits can be read without a check, because exec_icmd has already refused a
        // text whose port does not parse.
        if (!e || *e >= pbook_entries || !pbook_entry_allowed(*e, p, *t.digits(4, 3))) return std::nullopt;
        // Entry 300 is 0x012C and gives kind 0xC1 with code 0x2C. Entries stay below 10000, so the
        // high byte is at most 0x27 and fits the six bits under 0xC0.
        c.kind = static_cast<std::uint8_t>(kind_pbook | (*e >> 8));
        c.code = static_cast<std::uint16_t>(*e & 0xFF);
        c.clear_first = t.i92;
        return c;
    }
    case 'A': return c;  // i14: kind 0, code 0
    case 'B':
        c.kind = key_kind_default;
        c.code = default_key ? 0 : t.hex2(v);
        return c;
    case 'C':
        // "C,412" gives kind 4 x 16 + 12 = 76 and code 0x12.
        c.kind = static_cast<std::uint8_t>(t.hex(v) << 4 | key_kind_default);
        c.code = t.hex2(v + 1);
        return c;
    case 'E':
        c.kind = 15;
        c.code = dial_char_code(t.at(v));
        return c;
    case 'F':
        // A telephone port is tried before a function code, so a number known as both becomes a
        // kind 10 key.
        if (const std::uint16_t port = t.ext_port(v); port != 0) {
            c.kind = 10;
            c.code = port;
            c.clear_first = t.i92;
            return c;
        }
        if (const std::uint16_t code = t.ext_code(v); code != 0 && code != 65535) {
            c.kind = 26;
            c.code = code;
            return c;
        }
        return std::nullopt;
    case 'G': {
        // Only 920 to 923 pass; they are stored as 1 to 4.
        const auto n = t.digits(v, 3);
        if (!n || *n < 920 || *n > 923) return std::nullopt;
        c.kind = 28;
        c.code = static_cast<std::uint16_t>(*n - 919);
        return c;
    }
    case 'H':
    case 'N': {
        const std::uint16_t port = t.ext_port(v);
        if (port == 0) return std::nullopt;
        c.kind = letter == 'H' ? 13 : 61;
        c.code = port;
        c.clear_first = t.i92;
        return c;
    }
    case 'I':
    case 'J':
    case 'K':
    case 'L': {
        const auto n = t.digits(v, 2);
        if (!n) return std::nullopt;
        c.kind = static_cast<std::uint8_t>(16 * (letter - 'H') + 14);
        c.code = static_cast<std::uint16_t>(*n);
        return c;
    }
    case 'M': {
        // If two digits cannot be read, one is enough: "M,7" stores 7.
        auto n = t.digits(v, 2);
        if (!n) n = t.digits(v, 1);
        if (!n || *n < 1 || *n > 48) return std::nullopt;
        c.kind = 45;
        c.code = static_cast<std::uint16_t>(*n);
        c.clear_first = t.i92;
        return c;
    }
    default:
        // In mode 0 a text too short to hold a value locks the key. In other modes it goes on: i14
        // is refused and i92 is read as hexadecimal digits.
        if (mode == 0 && t.len < (t.i92 ? 14u : 15u)) {
            c.action = KeyChange::lock;
            return c;
        }
        if (!t.i92) return std::nullopt;
        // An i92 feature key has no letter, so its three digits start where the letter would be:
        // "i92=101#05-412" gives kind 76 and code 0x12.
        c.kind = static_cast<std::uint8_t>(t.hex(11) << 4 | key_kind_default);
        c.code = t.hex2(12);
        return c;
    }
}

// ---- rendering ----

// The digits of a packed extension number (four dial codes, high nibble
// first) up to the first blank; empty for none.
std::string_view ext_digits(std::uint16_t packed, char (&out)[5]) {
    // Takes the nibbles from the highest down, at most four, so the five bytes of the buffer
    // always have room for the closing NUL.
    std::size_t n = 0;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const char ch = dial_code_to_char(static_cast<std::uint8_t>((packed >> shift) & 0x0F));
        if (ch == ' ') break;
        out[n++] = ch;
    }
    out[n] = 0;
    return {out, n};
}

std::string_view port_ext_digits(std::uint16_t port, char (&out)[5]) {
    if (port < 1 || port > ports_with_numbers) {
        out[0] = 0;
        return {};
    }
    return ext_digits(port_ext_no_get(port), out);
}

// Two bytes of four dial codes, the first in the high nibble of byte 0.
std::uint16_t packed_number(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] << 8 | at[1]); }

// The number of the feature entry that a function code belongs to.
std::string_view feature_ext_digits(std::uint16_t code, char (&out)[5]) {
    // The place of the code in the list is also the place of its number in the table of two-byte
    // numbers. The first list is searched first and wins if a code is in both.
    for (std::size_t i = 0; i < feat_func_codes.size(); ++i)
        if (feat_func_codes[i] == code) return ext_digits(packed_number(ext_h044 + 2 * i), out);
    for (std::size_t i = 0; i < feat_virtual_codes.size(); ++i)
        if (feat_virtual_codes[i] == code) return ext_digits(packed_number(sys_h044 + 200 + 2 * i), out);
    // An empty result makes render_value fall back to "B,00".
    out[0] = 0;
    return {};
}

struct Rendered {
    // Counted in bytes, not characters: a kanji of code page 932 takes two of the 16 columns.
    char disp[disp_width + 1] = {};
    std::size_t len = 0;
    char digits[5] = {};  // the number shown after the display's label, if any
    void put(std::string_view s) {
        for (char ch : s)
            if (len < disp_width) disp[len++] = ch;
    }
    // The digits are also kept apart from the display, uncut, for render_value. There must be no
    // more than four, since the fifth byte holds the NUL.
    void put_digits(std::string_view d) {
        std::memcpy(digits, d.data(), d.size());
        digits[d.size()] = 0;
        put(d);
    }
};

// Reads the two nibbles as decimal digits: 0x25 becomes 25.
std::uint8_t bcd_value(std::uint16_t code) {
    return static_cast<std::uint8_t>(((code >> 4) & 0x0F) * 10 + (code & 0x0F));
}

void put_label(Rendered& r, std::uint16_t number) {
    // A number without a label record leaves the display blank.
    if (const T_LABEL_REC* rec = label_record(number); rec != nullptr) r.put(label_text(*rec, 0));
}

// The display text of a key of this kind and code (a phone-book kind given
// as kind 11 with its entry as code); true for "変更あり".
bool render_display(std::uint8_t kind, std::uint16_t code, Rendered& r) {
    char buf[8];
    char digits[5];
    // Tested before the kind, so this code gives "変更あり" whatever kind comes with it.
    if (code == code_changed) {
        r.put(text_changed);
        return true;
    }
    switch (kind) {
    case 0: r.put(text_empty); break;
    case 10:
        r.put(text_ext_one_touch);
        r.put_digits(port_ext_digits(code, digits));
        break;
    case 11:
        r.put(text_speed);
        std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(code % 10000));
        r.put_digits(buf);
        break;
    case 12: put_label(r, bcd_value(code)); break;
    case 13:
        r.put(text_box);
        if (code >= 641) {
            std::snprintf(buf, sizeof buf, "8%02u", static_cast<unsigned>((code - 640) % 100));
            r.put_digits(buf);
        } else {
            r.put_digits(port_ext_digits(code, digits));
        }
        break;
    case 15:
        // Codes 1 to 12 show the character from the dial table, closed by '>'. Codes above 15
        // match no branch and stay blank; render_key in key_rows.cpp adds its own texts for 16 to
        // 20.
        if (code >= 1 && code <= 12) {
            r.put(text_dial);
            r.put(std::string_view(&dial_code_table[code].dial, 1));
            r.put(">");
        } else if (code == 13) {
            r.put(text_redial);
        } else if (code == 14) {
            r.put(text_pbook);
        } else if (code == 15) {
            r.put(text_hold);
        }
        break;
    case 26:
        r.put(text_ext_one_touch);
        r.put_digits(feature_ext_digits(code, digits));
        break;
    // Code 1 stands for label 920, the same number the value shows.
    case 28: put_label(r, static_cast<std::uint16_t>(900 + code + 19)); break;
    case 30:
        r.put("DILIN");
        std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(code % 100));
        r.put_digits(buf);
        break;
    case 45:
        r.put(text_vm_box);
        std::snprintf(buf, sizeof buf, "%02u", static_cast<unsigned>(code % 100));
        r.put_digits(buf);
        break;
    case 46: r.put(text_park); break;
    case 61:
        r.put(text_ext_box);
        r.put_digits(port_ext_digits(code, digits));
        break;
    case 62:
    case 78: r.put(text_incoming); break;
    case 76:
    case 92:
    case 108:
    case 124:
    case 140:
    // The label number joins the high nibble of the kind with the two digits of the code: kind 76
    // with code 0x12 is label 412.
    case 156: put_label(r, static_cast<std::uint16_t>((kind >> 4) * 100 + bcd_value(code))); break;
    default: r.put(text_locked); break;
    }
    return false;
}

// The value of a key: a letter, a comma and digits.
void render_value(bool i92, std::uint8_t kind, std::uint16_t code, const Rendered& r, char* value) {
    constexpr const char* default_form = "B,00";
    // A key whose port or function has no number cannot be written with its letter, so it gets the
    // value of a default key.
    const auto with_digits = [&](char letter) {
        if (r.digits[0] == 0)
            std::snprintf(value, key_value_size, "%s", default_form);
        else
            std::snprintf(value, key_value_size, "%c,%.4s", letter, r.digits);
    };
    value[0] = 0;
    switch (kind) {
    case 0: std::snprintf(value, key_value_size, "A,%c%c", hex_digit_char((code >> 4) & 15), hex_digit_char(code & 15)); break;
    case 10: with_digits('F'); break;
    case 11: std::snprintf(value, key_value_size, "1,%.4s", r.digits); break;
    case 12:
        // Code 0 on i14 has this short form. Any other case falls through to the three-digit form
        // with a first digit of 0: code 0x25 gives "025" on i92 and "C,025" on i14.
        if (!i92 && code == 0) {
            std::snprintf(value, key_value_size, "B,00");
            break;
        }
        [[fallthrough]];
    case 76:
    case 92:
    case 108:
    case 124:
    case 140:
    case 156:
        std::snprintf(value, key_value_size, "%s%c%c%c", i92 ? "" : "C,", hex_digit_char(kind >> 4),
                      hex_digit_char((code >> 4) & 15), hex_digit_char(code & 15));
        break;
    case 13: with_digits('H'); break;
    case 61: with_digits('N'); break;
    case 15: std::snprintf(value, key_value_size, "E,%c", key_char_conv(static_cast<std::uint8_t>(code))); break;
    case 26: with_digits('F'); break;
    case 28: std::snprintf(value, key_value_size, "G,92%c", static_cast<char>('0' + code - 1)); break;
    case 30:
    case 46:
    case 62:
    case 78:
        // Reverses the letters of read_change: 30 / 16 = 1 gives 'I', 78 / 16 = 4 gives 'L'. On
        // i92 the value stays empty for these kinds.
        if (!i92)
            std::snprintf(value, key_value_size, "%c,%02u", static_cast<char>('H' + kind / 16),
                          static_cast<unsigned>(code % 100));
        break;
    case 45: std::snprintf(value, key_value_size, "M,%.2s", r.digits); break;
    default: break;
    }
}

}  // namespace

// Runs the text in mode 0 and drops the result, so the caller cannot tell a refused text from an
// applied one.
int SetiComm(const char* text) {
    exec_icmd(text, 0);
    return 0;
}

// Returns 1 once the lock has been written, even if the kind and code stay, and 0 for a refused
// text. All checks come before the first write, so a refused text leaves the key and its lock as
// they were.
int exec_icmd(const char* text, int mode) {
    KeyText t;
    if (!t.take(text)) return 0;
    const std::uint16_t p = t.port();
    const auto k = t.digits(8, 2);
    if (p == 0 || !k || *k < 1 || *k > (t.i92 ? i92_keys : i14_keys)) return 0;
    int table = 0;
    if (t.i92) {
        std::uint8_t fixed_kind = 0;
        std::uint16_t fixed_code = 0;
        // A button fixed for this terminal can be neither changed nor locked.
        if (key_assign_lookup(p, static_cast<std::uint16_t>(*k), 0, &fixed_kind, &fixed_code) != 0) return 0;
        const char letter = t.at(t.letter_pos());
        // On these terminals only '1' and 'A' are let through. A text without a value has no
        // letter and is refused too, so it does not lock the button.
        if (port_kind_bits2(p) == class_fixed_keys && letter != '1' && letter != 'A') return 0;
    } else {
        const char m = t.at(11);
        if (m < '1' || m > '8') return 0;
        table = m - '0';
    }
    const std::optional<KeyChange> c = read_change(t, p, mode);
    if (!c) return 0;

    const KeyEntry e = t.i92 ? i92_entry(p, *k) : i14_entry(p, table, *k);
    if (e.kind == nullptr) return 0;

    std::uint8_t* lock = t.i92 ? i92_lock(p, *k) : i14_lock(p, table, *k);
    // Every accepted text sets the lock anew: a lock request turns it on, and the other two
    // actions turn it off.
    if (t.i92)
        wr32(lock, c->action == KeyChange::lock ? 1u : 0u);
    else
        *lock = c->action == KeyChange::lock ? 1 : 0;
    if (c->action != KeyChange::store) return 1;

    // The old assignment is removed before the new kind and code are written, so that the removal
    // cannot touch them.
    if (c->clear_first) key_label_code_clear(p, static_cast<std::uint16_t>(*k));
    *e.kind = c->kind;
    wr16(e.code, c->code);
    return 1;
}

// True means "変更あり" and nothing else: a normal key, a locked key and an unreadable text all give
// false. An unreadable text leaves both results empty, while a locked key has a display text and
// an empty value. The display buffer needs 18 bytes.
bool key_text_conv(const char* text, char* disp, char* value) {
    if (disp != nullptr) disp[0] = 0;
    if (value != nullptr) value[0] = 0;
    KeyText t;
    if (disp == nullptr || value == nullptr || !t.take(text)) return false;
    const std::uint16_t p = t.port();
    if (p == 0) return false;
    // A key number of one digit may be followed by 'n' in place of a second digit, as in "5n".
    std::optional<int> k = t.at(9) == 'n' ? t.digits(8, 1) : t.digits(8, 2);
    if (!k || *k < 1 || *k > (t.i92 ? i92_keys : i14_keys)) return false;

    std::uint8_t kind = 0;
    std::uint16_t code = 0;
    bool locked = false;
    if (t.i92) {
        // An assignment fixed for the button outranks the stored entry, which is read only when
        // there is none.
        if (key_assign_lookup(p, static_cast<std::uint16_t>(*k), 0, &kind, &code) == 0) {
            const KeyEntry e = i92_entry(p, *k);
            kind = *e.kind;
            code = rd16(e.code);
        }
        locked = rd32(i92_lock(p, *k)) == 1;
    } else {
        const char m = t.at(11);
        if (m < '1' || m > '8') return false;
        const KeyEntry e = i14_entry(p, m - '0', *k);
        kind = *e.kind;
        code = rd16(e.code);
        // A class key stores a key position as its code. What it shows is the assignment found at
        // that position.
        if ((kind & 0x0F) == 14) {
            std::uint8_t fixed_kind = 0;
            std::uint16_t fixed_code = 0;
            if (key_assign_lookup(p, code, 0, &fixed_kind, &fixed_code) != 0) {
                kind = fixed_kind;
                code = fixed_code;
            } else {
                // Without an assignment there, the code 65535 makes key_kind_text show "変更あり" and
                // return true with an empty value.
                code = code_changed;
            }
        }
        locked = *i14_lock(p, m - '0', *k) == 1;
    }

    if (!locked) {
        // On these terminals a button that is not a phone-book key is shown as the default key,
        // whatever is stored. The lock has been ruled out before, so a locked button still shows
        // as locked.
        if (t.i92 && port_kind_bits2(p) == class_fixed_keys && kind < kind_pbook) {
            kind = key_kind_default;
            code = 0;
        }
        return key_kind_text(t.i92, kind, code, disp, value);
    }
    std::memset(disp, ' ', disp_width);
    std::memcpy(disp, text_locked, sizeof text_locked - 1);
    disp[disp_width] = 'c';
    disp[disp_width + 1] = 0;
    return false;
}

bool key_kind_text(bool i92, std::uint8_t kind, std::uint16_t code, char* disp, char* value) {
    value[0] = 0;
    // Puts the two halves of a phone-book entry together again: kind 0xC1 with code 0x2C is entry
    // 300. The result is at most 0x3FFF, so it cannot be mistaken for the code 65535.
    if (kind >= kind_pbook) {
        code = static_cast<std::uint16_t>((kind & 0x3F) << 8 | (code & 0xFF));
        kind = 11;
    }
    Rendered r;
    const bool changed = render_display(kind, code, r);
    // A changed key has no value that could be read back, so the value stays empty.
    if (!changed) render_value(i92, kind, code, r, value);
    // Pads the text to 16 columns, since callers expect the 'c' at a fixed place right behind
    // them.
    std::memset(disp, ' ', disp_width);
    std::memcpy(disp, r.disp, r.len);
    disp[disp_width] = 'c';
    disp[disp_width + 1] = 0;
    return changed;
}
