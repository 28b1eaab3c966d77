/*
 * Shows and stores what the keys of the current terminal do, and records key sequences. The
 * storing functions share one frame: it finds the key's kind and code, reads the digits typed in
 * row 2, and writes either an empty key or what the digits stand for. Column positions shift by
 * one in the wide layout, which key_wide_layout_update must have worked out beforehand. Sequences
 * grow entry by entry in a buffer per terminal, with the write position in the terminal record,
 * until keyseq_store copies them into one of eight slots of the image.
 */
#include "screens/keys.h"

#include <array>
#include <bitset>
#include <cstring>

#include "engine/codes.h"
#include "engine/display.h"
#include "engine/hooks.h"
#include "engine/labels_keys.h"
#include "engine/model.h"
#include "engine/ports_keys.h"
#include "engine/sysquery.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "image/image.h"
#include "screens/key_tables.h"
#include "screens/lcd.h"
#include "screens/screen_hooks.h"

namespace {

// clang-format off
constexpr std::uint8_t rec_equal[]        = {0x02, 0x48, 0xF2, 0x03, 0, 0, 0, 0};
constexpr std::uint8_t rec_differ_flag[]  = {0x0B, 0x04, 0x00, 0x00, 0x0B, 0x04, 0x01, 0x00,
                                             0x02, 0x48, 0xF2, 0x03, 0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0};
constexpr std::uint8_t rec_differ[]       = {0x02, 0x48, 0xF2, 0x03, 0x0B, 0x04, 0x00, 0x00,
                                             0x03, 0x00, 0x04, 0x05, 0, 0, 0, 0};
// clang-format on

constexpr std::uint8_t wide_type = 11;
constexpr std::uint16_t wide_screen = 15;
constexpr std::uint8_t wide_aux_min = 37;
constexpr std::uint16_t wide_first_terminal = 257;
constexpr std::size_t term_key_no_at = 40;    // T_TERM_REC: u16 current key number
constexpr std::size_t line_pick_at = 31;      // term_line: caption row - 1 during a caption
constexpr std::uint8_t label_cols = 14;
constexpr std::uint16_t trunk_number_entry = 100;  // sys_h044 entry of trunk 1
// An entry takes four bytes: the kind in byte 0 and the code in bytes 2 and 3. Byte 1 is not
// written by an append.
constexpr std::size_t keyseq_bytes = 4u * keyseq_entries;
constexpr std::uint16_t keyset_slot_terminals = 448;
constexpr std::size_t keyset_table_bytes = 64;

std::array<std::uint8_t, 4> wide_flags{};
std::bitset<key_ext_bits> ext_bits;
std::array<std::array<std::uint8_t, keyseq_bytes>, keyseq_terminals> keyseq_buffers{};

std::uint8_t* wide_flag_of(std::uint16_t terminal) {
    // Terminals 257 to 260 have a flag each, so 259 uses index 2. Any other number falls to index
    // 0, which keeps the index inside the array.
    const unsigned i = terminal >= wide_first_terminal && terminal < wide_first_terminal + 4 ? terminal - wide_first_terminal : 0;
    return &wide_flags[i];
}

// Added to the row 2 columns by the writers and by the storing code alike, so that a value is read
// back from where it was shown.
std::uint8_t w() { return key_wide_layout() ? 1 : 0; }

char cell_char(std::uint8_t row, std::uint8_t col) {
    const std::uint8_t* c = lcd_cell(row, col);
    return c != nullptr ? static_cast<char>(*c) : '\0';
}

bool cell_is_dot(std::uint8_t row, std::uint8_t col) {
    const std::uint8_t* c = lcd_cell(row, col);
    return c != nullptr && *c == lcd_dot;
}

// The four characters of row 2 from column col.
struct Four {
    char c[4];
};
Four row2_four(std::uint8_t col) {
    Four f{};
    for (std::uint8_t i = 0; i < 4; ++i) f.c[i] = cell_char(2, static_cast<std::uint8_t>(col + i));
    return f;
}

// The key's kind byte and code of the current terminal; both null when the
// key has none or no record is open.
struct KeyRef {
    // These point into the key's stored data, so set() changes the key itself and not a copy.
    std::uint8_t* kind = nullptr;
    std::uint8_t* code = nullptr;
    explicit operator bool() const { return kind != nullptr && code != nullptr; }
    void set(std::uint8_t k, std::uint16_t c) const {
        *kind = k;
        wr16(code, c);
    }
};

KeyRef key_ref(std::uint16_t key) {
    KeyRef r;
    if (lcd_cur == nullptr) return r;
    key_data_ptrs(scr_cur_terminal(), key, &r.kind, &r.code);
    return r;
}

void store_empty(const KeyRef& k) {
    k.set(key_kind_empty, 0);
    term_show_key_label(0);
}

// Anything but a digit, such as a dot or a blank, counts as 0.
std::uint8_t digit_of(char c) { return c >= '0' && c <= '9' ? static_cast<std::uint8_t>(c - '0') : 0; }

// Gives 0 without an open record; the callers' range checks starting at 1 then refuse it.
std::uint16_t keyseq_terminal() { return lcd_cur != nullptr ? rd16(lcd_cur->keyseq_terminal) : 0; }

}  // namespace

// ---- layout ----

std::uint8_t key_wide_flag(std::uint16_t terminal) { return *wide_flag_of(terminal); }

bool key_wide_layout() {
    const std::uint16_t t = scr_cur_terminal();
    // Type and screen are tested again beside the flag, because the flag keeps its value after the
    // terminal has gone to another screen.
    return term_type_if_idle(t) == wide_type && lcd_screen_no() == wide_screen && *wide_flag_of(t) == 1;
}

void key_wide_layout_update() {
    const std::uint16_t t = scr_cur_terminal();
    if (term_type_if_idle(t) != wide_type) return;
    std::uint8_t* flag = wide_flag_of(t);
    *flag = 0;
    // Cleared first and set only when both conditions hold, so an update on any other screen
    // switches the wide layout off.
    if (lcd_screen_no() == wide_screen && term_aux_byte(0, 0) >= wide_aux_min) *flag = 1;
}

// ---- showing ----

void scr_key_number(std::uint16_t code) {
    const std::uint8_t wide = w();
    std::uint8_t col = 1;
    // The wide layout puts one more character in front, taken from the code's high byte; "KEY:"
    // then starts at column 4 instead of 3.
    if (wide != 0) lcd_put(2, col++, static_cast<std::uint8_t>(dial_code_to_hexchar(static_cast<std::uint8_t>(code >> 8))));
    lcd_put(2, col++, static_cast<std::uint8_t>(dial_code_to_hexchar(static_cast<std::uint8_t>(code >> 4))));
    lcd_put(2, col++, static_cast<std::uint8_t>(dial_code_to_hexchar(static_cast<std::uint8_t>(code))));
    lcd_puts(2, col, "KEY:");
}

const T_LABEL_REC* scr_key_label_record(std::uint16_t code) {
    if (code > 999) return nullptr;
    // From 400 on there is one table per hundred, so the tables from label_400 must follow each
    // other in the enum. Code 537 gives table label_400 + 1, record 37.
    if (code >= 400) return &label_tables(static_cast<LABEL_TABLE>(label_400 + (code / 100 - 4)))[code % 100];
    LABEL_TABLE table = label_lines_s;
    if (get_model_class() != 0) {
        table = is_board_b() != 0 ? label_lines_l : label_lines_m;
    } else if (model_flag_c() != 0) {
        return nullptr;  // the second base table: the engine has none
    }
    const auto records = label_tables(table);
    // The base tables may hold fewer than 400 records, so the code is checked against the size of
    // the chosen one.
    return code < records.size() ? &records[code] : nullptr;
}

void scr_key_label(std::uint16_t code) {
    const T_LABEL_REC* rec = scr_key_label_record(code);
    if (rec == nullptr) return;
    // Copies a fixed 14 bytes with no search for an end mark. Without a record the function
    // returns earlier and row 3 keeps its old text.
    lcd_put_bytes(3, 7, reinterpret_cast<const std::uint8_t*>(rec->text[0]), label_cols);
}

void scr_key_value(std::uint8_t kind, std::uint16_t code) {
    // Joins the low six bits of the kind and the code into one number, the split that
    // store_key_word makes. Kind bits of 2 with code 5 give 2 * 256 + 5 = 517, shown as 0517.
    const std::uint32_t v = num_to_bcd8_b(static_cast<std::uint32_t>(kind & 63) * 256u + code);
    const std::uint8_t col = static_cast<std::uint8_t>(11 + w());
    for (unsigned i = 0; i < 4; ++i)
        lcd_put(2, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>('0' + (v >> (4 * (3 - i)) & 15)));
}

void scr_key_function(std::uint16_t code) {
    const std::uint8_t* entry = nullptr;
    for (std::size_t i = 0; i < key_object_codes.size(); ++i)
        if (key_object_codes[i] == code) {
            entry = ext_h044 + image_rec::ext_h044 * i;
            break;
        }
    // Codes 1 to 96 occur in both tables. The key object's number wins, and the trunk is tried
    // only when that number is empty: code 5 looks at ext_h044 record 5 first, then at sys_h044
    // entry 104.
    if (entry == nullptr || rd16(entry) == 0) {
        entry = nullptr;
        for (std::size_t j = 0; j < key_trunk_codes.size(); ++j)
            if (key_trunk_codes[j] == code) {
                entry = sys_h044 + image_rec::sys_h044 * (trunk_number_entry + j);
                break;
            }
    }
    if (entry == nullptr || rd16(entry) == 0) return;
    const std::uint8_t col = static_cast<std::uint8_t>(16 + w());
    // Each of the two bytes gives two characters, the high half first.
    lcd_put(2, col, static_cast<std::uint8_t>(dial_code_hi_to_char(entry[0])));
    lcd_put(2, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>(dial_code_to_char(entry[0])));
    lcd_put(2, static_cast<std::uint8_t>(col + 2), static_cast<std::uint8_t>(dial_code_hi_to_char(entry[1])));
    lcd_put(2, static_cast<std::uint8_t>(col + 3), static_cast<std::uint8_t>(dial_code_to_char(entry[1])));
}

// ---- storing ----

namespace {

enum class LabelClear : bool { keep, clear };

// The common frame of the key store: the key of the current terminal, the
// field of row 2 from column base + w, the old feature label cleared first
// when asked, the empty key when the field's first column is 0xA5, else
// store(key, col).
template <typename Store>
void store_from_row2(std::uint16_t key, std::uint8_t base, LabelClear clear, Store store) {
    // A valid reference also means that the display record is open, so the store functions passed
    // in may use lcd_cur without a test of their own.
    const KeyRef k = key_ref(key);
    if (!k) return;
    const auto col = static_cast<std::uint8_t>(base + w());
    // Done before the new kind and code are written, and also when the key ends up empty.
    if (clear == LabelClear::clear) key_label_code_clear(scr_cur_terminal(), key);
    if (cell_is_dot(2, col))
        store_empty(k);
    else
        store(k, col);
}

std::uint16_t ext_lookup(const Four& f) { return screen_hooks().dial4_lookup_b(f.c[0], f.c[1], f.c[2], f.c[3]); }

}  // namespace

void store_key_number(std::uint16_t key) {
    store_from_row2(key, 16, LabelClear::clear, [](const KeyRef& k, std::uint8_t col) {
        const Four f = row2_four(col);
        const std::uint16_t index = ext_lookup(f);
        // 0 and 65535 mean that the digits are no extension; they are then looked up as a plain
        // number instead.
        if (index >= 1 && index <= 65534) {
            k.set(key_kind_extension, index);
            // The map has 640 bits, index 1 at bit 0. A larger index is still stored in the key
            // but gets no bit, since setting one would throw.
            if (is_sys_opt_b() != 0 && index <= key_ext_bits) ext_bits.set(index - 1u);
        } else {
            k.set(key_kind_number, dial4_lookup_a(f.c[0], f.c[1], f.c[2], f.c[3]));
        }
    });
}

void store_key_code(std::uint16_t key) {
    store_from_row2(key, 16, LabelClear::clear, [](const KeyRef& k, std::uint8_t col) {
        const Four f = row2_four(col);
        // With key_form set, the low byte of the check result is moved up by 216, so these codes
        // lie in 216 to 471.
        if (lcd_cur->key_form != 0)
            k.set(key_kind_code, static_cast<std::uint16_t>((dial3_key_check(f.c[0], f.c[1], f.c[2], f.c[3]) & 0xFF) + 216));
        else
            k.set(key_kind_code, ext_lookup(f));
    });
}

void store_key_word(std::uint16_t key) {
    store_from_row2(key, 11, LabelClear::keep, [](const KeyRef& k, std::uint8_t col) {
        const std::uint16_t word = screen_hooks().hook_ret0_09(2, col);
        // A code byte holds only the low eight bits of the word; the next six go into the low bits
        // of the kind. Word 517 is stored as kind bits 2 and code 5.
        k.set(static_cast<std::uint8_t>(key_kind_word | (word >> 8 & 63)), word & 255);
    });
}

void store_key_two_digits(std::uint16_t key) {
    store_from_row2(key, 18, LabelClear::keep, [](const KeyRef& k, std::uint8_t col) {
        const auto next = static_cast<std::uint8_t>(col + 1);
        // The characters 0 and 7 give code 7, and 4 and 2 give 42.
        k.set(key_kind_two_digits, static_cast<std::uint16_t>(10 * digit_of(cell_char(2, col)) + digit_of(cell_char(2, next))));
    });
}

void store_key_extension(std::uint16_t key) {
    store_from_row2(key, 16, LabelClear::keep,
                    [](const KeyRef& k, std::uint8_t col) { k.set(key_kind_ext_index, ext_lookup(row2_four(col))); });
}

bool key_ext_bit(std::uint16_t index) { return index >= 1 && index <= key_ext_bits && ext_bits.test(index - 1u); }

void key_compare(std::uint8_t kind, std::uint16_t code, std::uint8_t flag) {
    const T_TERM_REC* rec = term_disp_cur();
    bool equal = false;
    if (rec != nullptr) {
        std::uint8_t* k = nullptr;
        std::uint8_t* c = nullptr;
        key_data_ptrs(scr_cur_terminal(), rd16(reinterpret_cast<const std::uint8_t*>(rec) + term_key_no_at), &k, &c);
        // Without a terminal record, or for a key with no data, the result stays "differs", so
        // some record is sent in every case.
        equal = k != nullptr && c != nullptr && *k == kind && rd16(c) == code;
    }
    if (equal)
        lcd_send(rec_equal);
    else
        lcd_send(flag != 0 ? rec_differ_flag : rec_differ);
}

void scr_key_caption(std::uint8_t row, std::uint8_t* out) {
    std::uint8_t* line = lcd_term_line();
    if (lcd_cur == nullptr || line == nullptr) return;
    // The row is passed to the hook through this byte of the terminal line, counted from 0, so it
    // must be set before the call and put back to 0 after it. The row given must be at least 1.
    line[line_pick_at] = static_cast<std::uint8_t>(row - 1);
    lcd_put(row, 4, '[');
    hook_nop_16(out);
    line[line_pick_at] = 0;
    // No closing bracket is wanted when the opening one did not reach the display or was
    // overwritten by the hook.
    if (cell_char(row, 4) != '[') return;
    for (std::uint8_t c = 5; c <= lcd_cols; ++c) {
        const char ch = cell_char(row, c);
        // The bracket closes at the first free column after the caption. A caption that runs
        // through column 20 gets none.
        if (ch == ' ' || ch == '\0') {
            lcd_put(row, c, ']');
            return;
        }
    }
}

// ---- key sequences ----

bool keyseq_append(std::uint8_t kind, std::uint16_t code) {
    const std::uint16_t t = keyseq_terminal();
    if (t < 1 || t > keyseq_terminals) return false;
    T_TERM_REC* rec = term_disp_cur();
    // The position is checked before the address is formed, so a full sequence refuses the entry
    // and leaves the buffer unchanged.
    if (rec == nullptr || rec->write_pos >= keyseq_entries) return false;
    std::uint8_t* e = keyseq_buffers[t - 1u].data() + 4u * rec->write_pos;
    e[0] = kind;
    wr16(e + 2, code);
    ++rec->write_pos;
    return true;
}

namespace {
bool keyseq_full() {
    const T_TERM_REC* rec = term_rec_of(scr_cur_terminal());
    const std::uint16_t t = keyseq_terminal();
    return rec == nullptr || rec->write_pos >= keyseq_entries || t < 1 || t > keyseq_terminals;
}
}  // namespace

void keyseq_add_current(std::uint8_t row) {
    const std::uint16_t key = scr_cur_key();
    // The list ends at 0xFFFF, which the loop condition stops at, so the end mark itself never
    // matches a key.
    for (std::size_t i = 0; i < keyseq_function_list.size() && keyseq_function_list[i] <= 65534; ++i) {
        if (keyseq_function_list[i] != key) continue;
        // Tested before the caption is drawn, so that the screen does not show a key the sequence
        // has no room for.
        if (keyseq_full()) return;
        std::uint8_t caption[lcd_cols + 1] = {};
        scr_key_caption(row, caption);
        keyseq_append(key_kind_sequence, static_cast<std::uint16_t>(i));
        return;
    }
}

std::uint8_t keyseq_add_key(std::uint8_t /*row*/, std::uint16_t key) {
    const KeyRef k = key_ref(key);
    if (!k || keyseq_full()) return 0;
    const std::uint16_t t = scr_cur_terminal();
    const std::uint8_t kind = *k.kind;
    const std::uint8_t port_class = port_kind_bits2(t);
    std::uint8_t fixed_kind = 0;
    std::uint16_t fixed_code = 0;
    std::uint8_t caption[lcd_cols + 1] = {};
    // For these ports the key number itself becomes the code. The lookup only decides whether the
    // key may be used; the kind stored is that of the key's own data, not the one looked up.
    if (port_class != 1 && port_class != 3) {
        if (key_assign_lookup(t, key, 0, &fixed_kind, &fixed_code) == 0) return 0;
        scr_key_caption(2, caption);
        return keyseq_append(kind, key) ? 1 : 0;
    }
    if (port_class == 1) {
        if (key_assign_lookup(t, key, 1, &fixed_kind, &fixed_code) == 0) return 0;
        const std::uint8_t page = port_kind_bits(t);
        if (page > 3) return 0;
        // Keys of port class 1 are numbered in pages of 36 that start after the first 36 numbers:
        // key 1 on page 0 becomes 37, and key 36 on page 3 becomes 180. A result outside 37 to 180
        // is refused.
        const unsigned shifted = key + 36u * (page + 1u);
        if (shifted < 37 || shifted > 180) return 0;
        scr_key_caption(2, caption);
        return keyseq_append(kind, static_cast<std::uint16_t>(shifted)) ? 1 : 0;
    }
    // Port class 3 gets here and adds nothing.
    return 0;
}

void keyseq_store() {
    const std::uint16_t key = scr_cur_key();
    int slot = -1;
    // Two runs of four keys choose the eight slots: 0xB031 to 0xB034 give 0 to 3, and 0xB0BC to
    // 0xB0BF give 4 to 7. Any other key leaves the slot at -1 and stores nothing.
    if (key >= 0xB031 && key <= 0xB034) slot = key - 0xB031;
    if (key >= 0xB0BC && key <= 0xB0BF) slot = key - 0xB0BC + 4;
    if (slot < 0) return;
    const std::uint16_t t = keyseq_terminal();
    if (t < 1 || t > keyset_slot_terminals) return;
    const T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    const unsigned count = rec->write_pos < keyseq_entries ? rec->write_pos : keyseq_entries;
    std::uint8_t* dst = keyset_p0034 + image_rec::keyset_p0034 * (t - 1u) + keyset_table_bytes * static_cast<unsigned>(slot);
    const std::uint8_t* src = keyseq_buffers[t - 1u].data();
    // Runs over the full length and writes kind 0 and code 0 after the recorded entries, so that a
    // shorter sequence leaves no tail of the one stored there before.
    for (unsigned i = 0; i < keyseq_entries; ++i) {
        std::uint8_t* e = dst + 4u * i;
        e[0] = i < count ? src[4u * i] : 0;
        wr16(e + 2, i < count ? rd16(src + 4u * i + 2) : 0);
    }
    // Only after the copy, since src points into this buffer.
    keyseq_buffers[t - 1u].fill(0);
    hook_nop_19(t);
}

const std::uint8_t* keyseq_entry(std::uint16_t terminal, std::uint8_t i) {
    // The pointer returned leads into the live buffer, so its contents change with later appends
    // and are zeroed by keyseq_store.
    if (terminal < 1 || terminal > keyseq_terminals || i >= keyseq_entries) return nullptr;
    return keyseq_buffers[terminal - 1u].data() + 4u * i;
}

void key_screens_clear() {
    // Resets only the state held in memory here; keys and sequences already stored in the image
    // stay as they are.
    wide_flags.fill(0);
    ext_bits.reset();
    for (auto& b : keyseq_buffers) b.fill(0);
}
