/*
 * Turns the key settings of the telephones into rows of usr_all and reads such rows back. On the
 * way out, usr_lcd walks the command table of the current model and puts each command in
 * key_work_line; key_text_render parses it to find the key and adds display text and value. On the
 * way back, key_setting_apply_all merges the value of row n into template n, and
 * key_setting_render parses that line and changes the lock, kind and code. The stages share the
 * two work buffers, which are blanked between keys, and rows must keep their table order.
 */
#include "datastore/key_rows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/dial_text.h"
#include "datastore/key_texts.h"
#include "datastore/small_services.h"
#include "engine/codes.h"
#include "engine/codes_ports.h"
#include "engine/fields.h"
#include "engine/labels_keys.h"
#include "engine/ports_keys.h"
#include "engine/sysquery.h"
#include "image/image.h"

char key_work_line[key_work_len];
// Left as it was when a key renders without a value, for example a locked one, so the caller has
// to blank it beforehand.
char key_value_text[key_work_len];

namespace {

// ---- the tables ----

struct PortRange {
    std::uint16_t first, last;
};
constexpr PortRange ports_s[] = {{101, 112}, {117, 120}, {125, 128}, {501, 520}};
constexpr PortRange ports_m[] = {{101, 156}, {201, 256}, {301, 356}, {501, 556}, {601, 656}};
// These are 424 ports. With 128 i14 keys each they give 54272 rows, which just fit the 55000 rows
// of usr_all, so a port range added here can push the last keys out of the listing.
constexpr PortRange ports_l[] = {{101, 164}, {201, 264}, {301, 364}, {401, 464},
                                 {501, 556}, {601, 656}, {701, 756}};

constexpr std::uint8_t record_end = 0x10;
constexpr std::uint8_t table_end = 0xFF;
constexpr int i14_rows = 8;
constexpr int i14_keys = 16;
constexpr int i92_keys = 36;
constexpr std::size_t i14_value_len = 5;
constexpr std::size_t i92_value_len = 6;
constexpr std::uint8_t model_sizes = 3;

std::span<const PortRange> ports_of(std::uint8_t model_size) {
    switch (model_size) {
    case 0: return ports_s;
    case 1: return ports_m;
    default: return ports_l;
    }
}

// Both vectors are filled in step, so an index into cmd names the same key in tmpl.
struct Tables {
    std::vector<CMD_RECORD> cmd;
    std::vector<CMD_RECORD> tmpl;
};

// The text has to be shorter than a record, because the mark goes right behind it and the length
// is not checked. The longest text built here has 17 characters, "i14=101#816-" with its 5 blanks.
void add_record(std::vector<CMD_RECORD>& to, std::string_view text) {
    CMD_RECORD r{};
    std::memcpy(r.data(), text.data(), text.size());
    r[text.size()] = record_end;
    to.push_back(r);
}

Tables build_tables(bool i92, std::uint8_t model_size) {
    Tables t;
    const std::string blanks(i92 ? i92_value_len : i14_value_len, ' ');
    const auto add = [&](const char* command) {
        add_record(t.cmd, command);
        add_record(t.tmpl, std::string(command) + blanks);
    };
    char command[24];
    for (const PortRange& r : ports_of(model_size))
        for (unsigned p = r.first; p <= r.last; ++p) {
            if (i92) {
                for (int b = 1; b <= i92_keys; ++b) {
                    std::snprintf(command, sizeof command, "i92=%03u#%02d-", p, b);
                    add(command);
                }
                continue;
            }
            // Row and key are printed without a leading zero, so the command has 11 characters up
            // to key 9 and 12 from key 10 on. key_of_line tells the two apart by the place of the
            // '-'.
            for (int row = 1; row <= i14_rows; ++row)
                for (int k = 1; k <= i14_keys; ++k) {
                    std::snprintf(command, sizeof command, "i14=%03u#%d%d-", p, row, k);
                    add(command);
                }
        }
    // The loops over the tables stop at a first byte of 0xFF, so this record has to be the last
    // one in both vectors.
    CMD_RECORD end{};
    end.fill(table_end);
    t.cmd.push_back(end);
    t.tmpl.push_back(end);
    return t;
}

// The first call with a valid kind and size builds all six table pairs. They then stay in place
// for the rest of the run, so the returned pointer and the spans made from it remain valid. A bad
// kind or size is turned away before anything is built.
const Tables* tables_of(int kind, std::uint8_t model_size) {
    if ((kind != key_rows_i14 && kind != key_rows_i92) || model_size >= model_sizes) return nullptr;
    static const std::array<std::array<Tables, model_sizes>, 2> all = [] {
        std::array<std::array<Tables, model_sizes>, 2> a;
        for (std::uint8_t s = 0; s < model_sizes; ++s) {
            a[0][s] = build_tables(false, s);
            a[1][s] = build_tables(true, s);
        }
        return a;
    }();
    return &all[kind == key_rows_i92 ? 1 : 0][model_size];
}

std::uint8_t current_model_size() {
    const char letter = cmd_size_letter();
    // Every letter other than 'S' and 'M' counts as the large model.
    return letter == 'S' ? 0 : letter == 'M' ? 1 : 2;
}

// The text of a record up to its 0x10 (at most `limit` bytes); nullopt when
// the mark is missing.
std::optional<std::string_view> record_text(const CMD_RECORD& r, std::size_t limit) {
    const auto* end = static_cast<const std::uint8_t*>(std::memchr(r.data(), record_end, limit));
    if (end == nullptr) return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(r.data()), static_cast<std::size_t>(end - r.data()));
}

// ---- the key a command names ----

constexpr std::uint8_t class_fixed_keys = 3;
// Kinds from here up carry the high byte of a phone-book entry in their low six bits, and the code
// holds the low byte.
constexpr std::uint8_t kind_pbook = 0xC0;
constexpr std::uint8_t kind_default = 12;
constexpr std::uint16_t code_changed = 65535;
constexpr std::uint16_t ports_with_numbers = 640;
constexpr std::uint16_t first_box = 641;
constexpr std::size_t disp_width = 16;
constexpr std::size_t disp_end = 18;  // the 'c' after the start of the display text
constexpr std::size_t i14_rec = 512;
constexpr std::size_t i92_lock_rec = 144;
constexpr std::size_t i14_lock_rec = 128;

constexpr char text_locked[] = "\x95\xcf\x8d\x58\x95\x73\x89\xc2\x20\x20\x63";  // 変更不可, two blanks, 'c'
constexpr char text_box[] = "\xce\xde\xaf\xb8\xbd\x3a";                         // ﾎﾞｯｸｽ:
// The dial-key texts of codes 16 to 20, after those the pages show.
constexpr std::string_view text_dial_keys[] = {
    "\x3c\x81\x40\x82\x89\x81\x40\x3e",                              // <　ｉ　>
    "\x3c\x91\xe3\x97\x9d\x89\x9e\x93\x9a\x2f\x90\xd8\x91\xd6\x3e",  // <代理応答/切替>
    "\x3c\xb8\xd8\xb1\x3e",                                              // <ｸﾘｱ>
    "\x3c\xbe\xdd\xc0\xb0\xb7\xb0\x3e",                              // <ｾﾝﾀｰｷｰ>
    "\x3c\x93\xe0\x90\xfc\x3e",                                          // <内線>
};
constexpr std::uint16_t first_dial_key_text = 16;

// The offsets below are computed from the plain constants, so the build has to stop if a record
// size of the image moves away from them.
static_assert(image_rec::keyset_p0034 == i14_rec && image_count::keyset_p0034 == keyset_terminals);
static_assert(image_rec::key_lock_i92 == i92_lock_rec && image_rec::key_lock_i14 == i14_lock_rec);

struct KeyRef {
    bool i92 = false;
    std::uint16_t port_no = 0;
    std::uint16_t index = 0;  // terminal index 1..keyset_terminals
    int key = 0;              // i92 button 1..36; i14 entry 1..128 (row and key)
    std::size_t end = 0;      // the position after the command's '-'

    // Address of the kind byte. The i14 table is one run of 4-byte entries per terminal: key 17,
    // which is row 2 key 1, lies 64 bytes into the terminal's 512. The i92 address comes from
    // key_data_ptrs.
    std::uint8_t* kind() const {
        if (i92) {
            std::uint8_t* k = nullptr;
            std::uint8_t* c = nullptr;
            key_data_ptrs(index, static_cast<std::uint16_t>(key), &k, &c);
            return k;
        }
        return keyset_p0034 + i14_rec * (index - 1u) + 4u * static_cast<std::size_t>(key - 1);
    }
    // The code follows its kind byte at +2 in both tables.
    std::uint8_t* code() const { return kind() + 2; }
    // The i92 lock is a 32-bit word per button and the i14 lock one byte per key. Just the value 1
    // counts as locked.
    bool locked() const {
        return i92 ? rd32(key_lock_i92 + i92_lock_rec * (index - 1u) + 4u * (key - 1u)) == 1
                   : key_lock_i14[i14_lock_rec * (index - 1u) + (key - 1u)] == 1;
    }
    void lock(bool on) const {
        if (i92)
            wr32(key_lock_i92 + i92_lock_rec * (index - 1u) + 4u * (key - 1u), on ? 1u : 0u);
        else
            key_lock_i14[i14_lock_rec * (index - 1u) + (key - 1u)] = on ? 1 : 0;
    }
};

bool digit(char c) { return c >= '0' && c <= '9'; }

// The key named by the command at the start of key_work_line; nullopt for an
// unknown command, a port without a terminal or a key outside the tables.
std::optional<KeyRef> key_of_line() {
    const char* s = key_work_line;
    // Positions 8 and 9 are digits in both forms: the button number for i92, the row and the first
    // key digit for i14. One test therefore serves both.
    if (s[0] != 'i' || !digit(s[4]) || !digit(s[5]) || !digit(s[6]) || !digit(s[8]) || !digit(s[9])) return std::nullopt;
    KeyRef r;
    r.i92 = s[1] == '9' && s[2] == '2';
    if (!r.i92 && !(s[1] == '1' && s[2] == '4')) return std::nullopt;
    r.port_no = static_cast<std::uint16_t>((s[4] - '0') * 100 + (s[5] - '0') * 10 + (s[6] - '0'));
    r.index = port_no_to_index(r.port_no);
    if (r.index == 0 || r.index > keyset_terminals) return std::nullopt;
    if (r.i92) {
        const int b = (s[8] - '0') * 10 + (s[9] - '0');
        if (b < 1 || b > i92_keys || s[10] != '-') return std::nullopt;
        r.key = b;
        r.end = 11;
        return r;
    }
    const int row = s[8] - '0';
    int k = s[9] - '0';
    r.end = 11;
    // A character other than '-' here must be the second digit of an i14 key number, which moves
    // the end of the command to 12.
    if (s[10] != '-') {
        if (!digit(s[10]) || s[11] != '-') return std::nullopt;
        k = k * 10 + (s[10] - '0');
        r.end = 12;
    }
    if (row < 1 || row > i14_rows || k < 1 || k > i14_keys) return std::nullopt;
    // Rows and keys count from 1: "816" is row 8 key 16, giving 7 x 16 + 16 = 128, the last entry
    // of the terminal.
    r.key = (row - 1) * i14_keys + k;
    return r;
}

// ---- rendering ----

bool kind_has_text(std::uint8_t kind) {
    // Gate in front of key_kind_text, which would answer an unlisted kind with the text for a
    // locked key. With the gate such a key shows blanks and has an empty value.
    switch (kind) {
    case 0: case 10: case 11: case 12: case 13: case 15: case 26: case 28: case 30: case 45: case 46:
    case 61: case 62: case 76: case 78: case 92: case 108: case 124: case 140: case 156: return true;
    default: return kind >= kind_pbook;
    }
}

void put_text(std::size_t at, std::string_view text) {
    for (char ch : text)
        if (at < key_work_len) key_work_line[at++] = ch;
}

void put_value(std::string_view text) {
    std::memset(key_value_text, ' ', key_work_len);
    std::memcpy(key_value_text, text.data(), std::min(text.size(), key_work_len));
}

// The display text (after the command, 'c' at disp_end) and the value of a
// key; the value only when `value` is set. 1 for "変更あり".
int render_key(std::size_t at, bool i92, std::uint8_t kind, std::uint16_t code, bool value) {
    char disp[key_disp_size];
    char v[key_value_size] = {};
    int changed = 0;
    std::memset(disp, ' ', disp_width);
    // The code 65535 passes the gate for any kind, because it asks for the "変更あり" text and not for
    // the text of the kind.
    if (code == code_changed || kind_has_text(kind)) changed = key_kind_text(i92, kind, code, disp, v) ? 1 : 0;
    char buf[key_value_size];
    if (changed == 0 && kind == 13 && code >= first_box) {
        // A box from 641 on: '8' and two digits, read back as 641 + the digits.
        std::memset(disp, ' ', disp_width);
        // Replaces the number key_kind_text wrote. Code 646 becomes 646 - 641 = 5, so "805", and
        // read_value turns "H,805" back into 641 + 5.
        std::snprintf(buf, sizeof buf, "8%02u", static_cast<unsigned>((code - first_box) % 100));
        std::memcpy(disp, text_box, sizeof text_box - 1);
        std::memcpy(disp + sizeof text_box - 1, buf, 3);
        std::snprintf(v, sizeof v, "H,%.3s", buf);
    } else if (changed == 0 && kind == 15 && code >= first_dial_key_text &&
               code < first_dial_key_text + std::size(text_dial_keys)) {
        // key_kind_text leaves the display blank for these codes, so the text is laid over 16
        // blanks. The longest one has 15 bytes. The value from key_kind_text is kept.
        const std::string_view text = text_dial_keys[code - first_dial_key_text];
        std::memcpy(disp, text.data(), text.size());
    } else if (changed == 0 && kind == kind_default && !i92) {
        // An i14 default key gets the short form in place of the "C," form: code 0x25 becomes
        // "B,25", which read_value stores again as kind 12 with 0x25.
        std::snprintf(v, sizeof v, "B,%c%c", hex_digit_char((code >> 4) & 15), hex_digit_char(code & 15));
    } else if (changed == 0 && kind == 0) {
        std::snprintf(v, sizeof v, "A,00");
    } else if (changed == 0 && kind == 28) {
        // Code 1 gives "G, 920". The blank belongs to the form, since read_value looks for the
        // number one place after it. With six characters the value is one longer than the blanks
        // of an i14 template.
        std::snprintf(v, sizeof v, "G, 92%c", static_cast<char>('0' + code - 1));
    }
    // The position must not exceed key_work_len, or the unsigned subtraction would wrap. Blanking
    // first removes leftovers in the two columns between the display text and the 'c'.
    std::memset(key_work_line + at, ' ', std::min(disp_end, key_work_len - at));
    put_text(at, std::string_view(disp, disp_width));
    if (at + disp_end < key_work_len) key_work_line[at + disp_end] = 'c';
    if (value) put_value(v);
    return changed;
}

// ---- reading back ----

struct Change {
    // With nothing, key_setting_render still takes the lock off but leaves the kind and code
    // alone. With lock, the kind and code also stay stored behind the lock.
    enum Action { store, lock, nothing } action = nothing;
    std::uint8_t kind = 0;
    std::uint16_t code = 0;
    bool clear_first = false;  // i92: the key's assignment is removed first
};

struct Value {
    const char* s;
    std::size_t len;
    // Positions past the end read as NUL, which is neither a decimal nor a hexadecimal digit, so
    // the checks below fail on a short value without testing its length.
    char at(std::size_t i) const { return i < len ? s[i] : '\0'; }
    std::optional<int> decimal(std::size_t pos, std::size_t n) const {
        int v = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!digit(at(pos + i))) return std::nullopt;
            v = v * 10 + (at(pos + i) - '0');
        }
        return v;
    }
    bool hex_ok(std::size_t pos, std::size_t n) const {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = at(pos + i);
            if (!digit(c) && !(c >= 'A' && c <= 'F') && !(c >= 'a' && c <= 'f')) return false;
        }
        return true;
    }
    std::uint8_t hex2(std::size_t pos) const {
        return static_cast<std::uint8_t>(hexchar_to_code(at(pos)) << 4 | hexchar_to_code(at(pos + 1)));
    }
    // The number from pos: up to four characters before a blank or the end.
    std::uint8_t number_len(std::size_t pos) const {
        std::uint8_t n = 0;
        while (n < 4 && at(pos + n) != ' ' && at(pos + n) != '\0') ++n;
        return n;
    }
};

Change store(std::uint8_t kind, std::uint16_t code, bool clear_first = false) {
    return {Change::store, kind, code, clear_first};
}

Change read_value(const Value& v, bool i92) {
    const char letter = v.at(0);
    if (letter == ' ' || letter == '\0') return {Change::lock};
    if (i92 && v.at(1) != ',') {
        // Three hexadecimal digits: a feature key.
        if (!v.hex_ok(0, 3)) return {Change::lock};
        // "412" becomes kind 4 x 16 + 12 = 76 with code 0x12.
        return store(static_cast<std::uint8_t>(hexchar_to_code(letter) << 4 | kind_default), v.hex2(1));
    }
    constexpr std::size_t p = 2;  // the parameters after the letter and ','
    switch (letter) {
    case '0':
    case '1': {
        const auto n = v.decimal(p, 4);
        if (!n || *n >= 10000) return {};
        // Splits the entry over both fields: entry 300 is 0x012C, the sum 0xC12C, so the kind is
        // 0xC1 and the code 0x2C. The largest entry, 9999, still fits, with kind 0xE7.
        const auto w = static_cast<std::uint16_t>(*n + 0xC000);
        return store(static_cast<std::uint8_t>(w >> 8), w & 0xFF);
    }
    case 'A': return store(0, 0);
    case 'B': return store(kind_default, v.hex2(p));
    // "C,412" is the i14 spelling of the feature key that i92 writes as "412".
    case 'C': return store(static_cast<std::uint8_t>(hexchar_to_code(v.at(p)) << 4 | kind_default), v.hex2(p + 1));
    case 'E': return store(15, dial_char_code(v.at(p)));
    case 'F': {
        const std::uint8_t n = v.number_len(p);
        // The number is tried as a telephone port first and as a function code second, so a number
        // known as both becomes a kind 10 key. One known as neither changes no kind or code.
        if (const std::uint16_t port = ext_digits_to_port(v.s + p, n); port >= 1 && port <= ports_with_numbers)
            return store(10, port);
        if (const std::uint16_t code = ext_digits_to_code(v.s + p, n); code != 0 && code != 65535)
            return store(26, code);
        return {};
    }
    case 'G': {
        // "G, 92x": the function 920..929 after the blank.
        const auto n = v.decimal(p + 1, 3);
        // The stored code counts from 1, so 920 becomes 1; render_key does the reverse.
        if (!n || *n < 920) return {};
        return store(28, static_cast<std::uint16_t>(*n - 919));
    }
    case 'H': {
        // Three characters starting with '8' are taken as a box before the extension numbers are
        // asked, so this form wins over an extension with the same digits. If the last two are not
        // digits, the extension lookup below still gets its turn.
        if (v.at(p) == '8' && v.number_len(p) == 3) {
            if (const auto n = v.decimal(p + 1, 2)) return store(13, static_cast<std::uint16_t>(first_box + *n));
        }
        const std::uint16_t port = ext_digits_to_port(v.s + p, v.number_len(p));
        if (port < 1 || port > ports_with_numbers) return {};
        return store(13, port);
    }
    case 'I':
    case 'J':
    case 'K':
    case 'L': {
        const auto n = v.decimal(p, 2);
        if (!n) return {};
        // I, J, K and L become the kinds 30, 46, 62 and 78. The low nibble 14 is what
        // key_text_render recognises as a class key.
        return store(static_cast<std::uint8_t>(16 * (letter - 'H') + 14), static_cast<std::uint16_t>(*n));
    }
    case 'M': {
        // A single digit is accepted as well, so "M,7" and "M,07" both store 7.
        auto n = v.decimal(p, 2);
        if (!n) n = v.decimal(p, 1);
        if (!n || *n < 1 || *n > 48) return {};
        return store(45, static_cast<std::uint16_t>(*n), i92);
    }
    case 'N': {
        const std::uint16_t port = ext_digits_to_port(v.s + p, v.number_len(p));
        if (port < 1 || port > ports_with_numbers) return {};
        return store(61, port, i92);
    }
    // An unknown letter locks the key, just as a blank value does.
    default: return {Change::lock};
    }
}

void blank_buffers() {
    std::memset(key_work_line, ' ', key_work_len);
    std::memset(key_value_text, ' ', key_work_len);
}

}  // namespace

std::span<const CMD_RECORD> icmd_cmd_table(int kind, std::uint8_t model_size) {
    const Tables* t = tables_of(kind, model_size);
    return t == nullptr ? std::span<const CMD_RECORD>{} : std::span<const CMD_RECORD>(t->cmd);
}

std::span<const CMD_RECORD> icmd_tmpl_table(int kind, std::uint8_t model_size) {
    const Tables* t = tables_of(kind, model_size);
    return t == nullptr ? std::span<const CMD_RECORD>{} : std::span<const CMD_RECORD>(t->tmpl);
}

int key_display_text(std::uint8_t kind, std::uint16_t code) {
    const std::optional<KeyRef> k = key_of_line();
    // Without a recognised command the text starts at the first blank or NUL. If there is none,
    // the search result is cut down to key_work_len and nothing is written.
    const std::size_t at = k ? k->end : std::string_view(key_work_line, key_work_len).find_first_of(std::string_view(" \0", 2));
    return render_key(std::min(at, key_work_len), false, kind, code, false);
}

void key_text_render(int /*kind*/) {
    const std::optional<KeyRef> k = key_of_line();
    if (!k) return;
    // The lock is tested first, so a locked key shows neither its stored nor its fixed setting.
    // This text brings its own 'c', at column 10 and not 18, and no value is written.
    if (k->locked()) {
        put_text(k->end, std::string_view(text_locked, sizeof text_locked - 1));
        return;
    }
    std::uint8_t kind = *k->kind();
    std::uint16_t code = rd16(k->code());
    std::uint8_t shown_kind = kind;
    std::uint16_t shown_code = code;
    if (k->i92) {
        // A nonzero answer means the button is fixed for this terminal and outranks the stored
        // entry. On 0 the stored pair is put back, whatever the call did to its outputs.
        if (key_assign_lookup(k->index, static_cast<std::uint16_t>(k->key), 0, &shown_kind, &shown_code) == 0) {
            shown_kind = kind;
            shown_code = code;
        }
        // On these terminals a button that is not a phone-book key is shown as the default key,
        // "000" in the value column.
        if (port_kind_bits2(k->index) == class_fixed_keys && shown_kind < kind_pbook) {
            shown_kind = kind_default;
            shown_code = 0;
        }
        render_key(k->end, true, shown_kind, shown_code, true);
        return;
    }
    if ((kind & 0x0F) == 14) {
        // A class key: shown as the port's fixed key at that position, else
        // as changed; its value is the stored key, so that it reads back.
        if (key_assign_lookup(k->index, code, 0, &shown_kind, &shown_code) == 0) shown_code = code_changed;
        // The value column is left out here, because it would describe the looked-up key and
        // applying the row would then overwrite the class key.
        render_key(k->end, false, shown_kind, shown_code, false);
        char v[key_value_size];
        char disp[key_disp_size];
        // Called for the value alone, taken from the stored pair: kind 30 with code 5 gives
        // "I,05". The display text it also writes is dropped.
        key_kind_text(false, kind, code, disp, v);
        put_value(v);
        return;
    }
    render_key(k->end, false, kind, code, true);
}

int usr_lcd(int kind) {
    const Tables* t = tables_of(kind, current_model_size());
    // Leaves before the rows are blanked, so a wrong kind does not disturb an earlier listing.
    if (t == nullptr) return 3;
    for (USR_ROW& row : usr_all) row.fill(' ');
    blank_buffers();
    std::size_t n = 0;
    for (const CMD_RECORD& rec : t->cmd) {
        if (rec[0] == table_end || n >= usr_all_rows) break;
        // The position in the command table also picks the template of the same key.
        const std::size_t i = static_cast<std::size_t>(&rec - t->cmd.data());
        const auto command = record_text(rec, usr_row::command_len);
        if (!command) continue;
        USR_ROW& row = usr_all[n++];
        std::memcpy(key_work_line, command->data(), command->size());
        std::memcpy(row.data() + usr_row::command, command->data(), command->size());
        // For a port without a terminal this changes nothing: the row still gets its command and
        // template, with an empty value. Keeping the row keeps the later ones in step with the
        // templates.
        key_text_render(kind);
        std::memcpy(row.data() + usr_row::reply, key_work_line, usr_row::reply_len);
        std::memcpy(row.data() + usr_row::value, key_value_text, usr_row::value_len);
        if (const auto tmpl = record_text(t->tmpl[i], cmd_record_len))
            std::memcpy(row.data() + usr_row::send, tmpl->data(), std::min(tmpl->size(), usr_row::send_len));
        // The next command may be shorter, and its key may write no value, so nothing of this key
        // may stay behind.
        blank_buffers();
    }
    return 0;
}

void key_setting_render(int /*kind*/) {
    const std::optional<KeyRef> k = key_of_line();
    if (!k) return;
    // The value runs up to the first NUL, so blanks behind it would count as part of it;
    // key_setting_apply_all cuts them off beforehand.
    const Value v{key_work_line + k->end, strnlen(key_work_line + k->end, key_work_len - k->end)};
    // A key fixed by its port class keeps its setting and its lock.
    std::uint8_t fixed_kind = 0;
    std::uint16_t fixed_code = 0;
    if (k->i92 && key_assign_lookup(k->index, static_cast<std::uint16_t>(k->key), 0, &fixed_kind, &fixed_code) != 0)
        return;
    const Change c = read_value(v, k->i92);
    if (c.action == Change::lock) {
        k->lock(true);
        return;
    }
    // Any value that does not lock the key unlocks it, even if the lines below then leave the kind
    // and code alone.
    k->lock(false);
    // On these terminals just a phone-book entry written with '1' and the emptying 'A' reach the
    // store.
    if (k->i92 && port_kind_bits2(k->index) == class_fixed_keys && v.at(0) != '1' && v.at(0) != 'A') return;
    if (c.action != Change::store) return;
    // The old assignment goes before the two writes, so that removing it cannot touch the new
    // setting.
    if (c.clear_first) key_label_code_clear(k->index, static_cast<std::uint16_t>(k->key));
    *k->kind() = c.kind;
    wr16(k->code(), c.code);
}

int key_setting_apply_all(int kind) {
    send_err_row = 0;
    const Tables* t = tables_of(kind, current_model_size());
    if (t == nullptr) return 3;
    blank_buffers();
    for (std::size_t n = 0; n < t->tmpl.size() && n < usr_all_rows; ++n) {
        const CMD_RECORD& rec = t->tmpl[n];
        if (rec[0] == table_end) break;
        // The row's own command is not read: the key is the one named by template n. Rows that
        // were moved or sorted would be applied to other keys.
        const USR_ROW& row = usr_all[n];
        if (row[0] == ' ') break;
        const auto tmpl = record_text(rec, cmd_record_len);
        if (!tmpl) continue;
        // The template's blanks take the value's characters one by one; a
        // value longer than its blanks runs on behind the template.
        const char* value = row.data() + usr_row::value;
        std::size_t value_len = usr_row::value_len;
        while (value_len > 0 && value[value_len - 1] == ' ') --value_len;
        std::size_t from = 0;
        std::size_t out = 0;
        for (char ch : *tmpl) {
            // Keeps one byte free for the closing NUL.
            if (out >= key_work_len - 1) break;
            key_work_line[out++] = ch == ' ' ? (from < value_len ? value[from++] : ' ') : ch;
        }
        while (from < value_len && out < key_work_len - 1) key_work_line[out++] = value[from++];
        // For the template "i14=101#11-" with 5 blanks and the value "B,25" the line now ends in
        // one unused blank, which the next step removes. An empty value leaves the bare command,
        // which locks the key.
        key_work_line[out] = 0;
        // Trailing blanks of the value are no part of it.
        while (out > 0 && key_work_line[out - 1] == ' ') key_work_line[--out] = 0;
        key_setting_render(kind);
        blank_buffers();
    }
    return 0;
}
