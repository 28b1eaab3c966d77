/*
 * Draws and stores the ringing tones of lines and keys, the tone list and the chime times of the
 * current terminal. The line screens share the display record's work bytes: scr_line_select
 * records which line is chosen, and scr_line_label and store_line_tone read it from there. The
 * tone displays instead take the line digits back from row 2, so the label must be on the screen
 * before they run. Key tones go through the record of the terminal's extension kind, which
 * terminals of the same kind share.
 */
#include "screens/tones.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/ports.h"
#include "image/image.h"
#include "screens/lcd.h"
#include "screens/lists.h"
#include "screens/screen_hooks.h"
#include "screens/screen_text.h"

namespace {

// Each digit of the number becomes a two-byte glyph, 0x80 and 0x40 plus the digit, so 47 gives 80
// 44 80 47. This holds for numbers up to 99. Text longer than 16 bytes is cut and shorter text is
// padded with blanks.
constexpr T_MENU_ITEM menu_item(unsigned number, std::string_view text, std::uint8_t code) {
    T_MENU_ITEM m{};
    m.glyphs[0] = 0x80;
    m.glyphs[1] = static_cast<std::uint8_t>(0x40 + number / 10);
    m.glyphs[2] = 0x80;
    m.glyphs[3] = static_cast<std::uint8_t>(0x40 + number % 10);
    for (std::size_t i = 0; i < sizeof m.text; ++i) m.text[i] = i < text.size() ? text[i] : ' ';
    m.nul = 0;
    m.code = code;
    return m;
}

// "着信音" and two digits.
constexpr std::string_view tone_prefix = "\x92\x85\x90\x4D\x89\xB9" /* 着信音 */;

// The two loops give 28 items and the named ones four more, which fills ring_tone_count exactly.
// Units stop at 7, so the code has to jump a decade: item 16 carries 17, item 17 carries 21 and
// item 47 carries 51.
constexpr std::array<T_MENU_ITEM, ring_tone_count> make_ring_tones() {
    std::array<T_MENU_ITEM, ring_tone_count> t{};
    std::size_t k = 0;
    for (unsigned tens = 1; tens <= 4; ++tens)
        for (unsigned units = 1; units <= 7; ++units) {
            char text[8]{};
            for (std::size_t i = 0; i < tone_prefix.size(); ++i) text[i] = tone_prefix[i];
            text[6] = static_cast<char>('0' + tens);
            text[7] = static_cast<char>('0' + units);
            // Items n1..n6 carry the code n2..n7, item n7 the code (n + 1)1.
            const unsigned code = units < 7 ? tens * 10 + units + 1 : (tens + 1) * 10 + 1;
            t[k++] = menu_item(tens * 10 + units, std::string_view(text, 8), static_cast<std::uint8_t>(code));
        }
    t[k++] = menu_item(51, "\x92\x85\x90\x4D\x89\xB9\x35\x31\x2D\xD2\xDB\xC3\xDE\xA8\x31" /* 着信音51-ﾒﾛﾃﾞｨ1 */, 52);
    t[k++] = menu_item(52, "\x92\x85\x90\x4D\x89\xB9\x35\x32\x2D\xD2\xDB\xC3\xDE\xA8\x32" /* 着信音52-ﾒﾛﾃﾞｨ2 */, 53);
    t[k++] = menu_item(53, "\x92\x85\x90\x4D\x89\xB9\x35\x33\x2D\xD2\xDB\xC3\xDE\xA8\x33" /* 着信音53-ﾒﾛﾃﾞｨ3 */, 54);
    t[k++] = menu_item(54, "\x92\x85\x90\x4D\x89\xB9\x35\x34\x2D\x8A\x4F\x95\x94" /* 着信音54-外部 */, 1);
    return t;
}

constexpr std::string_view chime_prefix = "\xC1\xAC\xB2\xD1" /* ﾁｬｲﾑ */;

// Each code is the number of the following item, so item 1 carries 2; item 60, the last, carries
// 0.
constexpr std::array<T_MENU_ITEM, 60> make_chimes() {
    std::array<T_MENU_ITEM, 60> t{};
    for (unsigned k = 1; k <= 60; ++k) {
        char text[6]{};
        for (std::size_t i = 0; i < chime_prefix.size(); ++i) text[i] = chime_prefix[i];
        text[4] = static_cast<char>('0' + k / 10);
        text[5] = static_cast<char>('0' + k % 10);
        t[k - 1] = menu_item(k, std::string_view(text, 6), static_cast<std::uint8_t>(k < 60 ? k + 1 : 0));
    }
    return t;
}

constexpr std::string_view no_colour = "\x81\x7C" /* － */;

// Tone fields of line n (1..96) in the terminal's port_p310 block.
constexpr std::size_t tone_block = 576;
constexpr std::size_t trunk_first = 0, trunk_second = 96, dil_first = 288, dil_second = 384;

// Terminals are numbered from 1, and one without a port record gets null, which callers must test
// before adding an offset.
std::uint8_t* tone_block_of_terminal() {
    const std::uint16_t t = lcd_terminal();
    if (t < 1 || t > port_rec_count) return nullptr;
    return port_p310 + tone_block * (t - 1u);
}

// Takes the record byte number, 175 being work[0]. It reads lcd_cur unchecked, so the screen
// functions test that pointer first.
std::uint8_t work(std::size_t byte) { return lcd_cur->work[byte - 175]; }

std::uint8_t line_of(char tens, char units) {
    return static_cast<std::uint8_t>(10 * hexchar_to_code(tens) + hexchar_to_code(units));
}

std::uint8_t line_on_row2(std::uint8_t col) {
    const std::uint8_t* a = lcd_cell(2, col);
    const std::uint8_t* b = lcd_cell(2, static_cast<std::uint8_t>(col + 1));
    if (a == nullptr || b == nullptr) return 0;
    return line_of(static_cast<char>(*a), static_cast<char>(*b));
}

// Tone 0 means no ringing and replaces the whole text. Otherwise the number lands in columns
// 15..16, right after the six bytes of the prefix. A blank in column 17 is written on request
// only.
void put_tone_text(const char* text, std::uint8_t v, bool blank_after) {
    if (v == 0) {
        lcd_puts(2, 9, "\x92\x85\x90\x4D\x82\xC8\x82\xB5" /* 着信なし */);
        return;
    }
    lcd_puts(2, 9, text);
    lcd_putnum(2, 15, v, 2);
    if (blank_after) lcd_put(2, 17, ' ');
}

void put_three(std::uint8_t a, std::uint8_t b, std::uint8_t c) {
    lcd_putnum(2, 9, a, 2);
    lcd_put(2, 11, '/');
    lcd_putnum(2, 12, b, 2);
    lcd_put(2, 14, '/');
    lcd_putnum(2, 15, c, 2);
}

// The tone screen of line n in the fields first (one byte per line) and
// second (two per line); all three unless the screen item is the one of a
// single second tone.
void show_tones(std::uint8_t n, std::size_t first, std::size_t second, const char* text, bool blank_after,
                bool three) {
    std::uint8_t* blk = tone_block_of_terminal();
    if (blk == nullptr || n == 0 || n > line_max) return;
    const std::uint8_t t1 = blk[first + n - 1u];
    const std::uint8_t t2 = blk[second + 2u * (n - 1u)];
    const std::uint8_t t3 = blk[second + 2u * (n - 1u) + 1u];
    switch (work(175)) {
    case 1: put_tone_text(text, t1, blank_after); break;
    case 4: put_tone_text(text, t2, blank_after); break;
    case 5: put_tone_text(text, t3, blank_after); break;
    // Kind 3 covers the three tones. On an item for a single second tone, the second tone alone is
    // shown in the ordinary layout.
    case 3:
        if (three)
            put_three(t1, t2, t3);
        else
            put_tone_text(text, t2, false);
        break;
    default: break;
    }
}

// Record of the terminal's extension kind in sys_m044; null outside its
// records.
std::uint8_t* key_tone_record() {
    // Kinds count from 1. Kind 0 and kinds beyond the image's records give null, and both the
    // display and the store then do nothing.
    const std::uint8_t kind = ext_kind_of(lcd_terminal());
    if (kind == 0 || kind > image_count::sys_m044) return nullptr;
    return sys_m044 + image_rec::sys_m044 * (kind - 1u);
}

}  // namespace

namespace {
// Built at compile time, so that an item past the end cannot compile.
constexpr auto ring_tones_built = make_ring_tones();
constexpr auto chimes_built = make_chimes();
}  // namespace

const std::array<T_MENU_ITEM, ring_tone_count> ring_tone_items = ring_tones_built;
const std::array<T_MENU_ITEM, 60> chime_items = chimes_built;

// Callers pass these names on as C strings through data(), so each must stay a whole literal with
// its closing NUL; a view of part of a string would print on past its end.
const std::array<std::string_view, 10> lamp_colour_names = {
    no_colour,  "\x90\xD4" /* 赤 */, "\x89\xA9" /* 黄 */, "\x97\xCE" /* 緑 */, "\x90\x85" /* 水 */,
    "\x90\xC2" /* 青 */, "\x8E\x87" /* 紫 */, "\x94\x92" /* 白 */, "\xDA\x31" /* ﾚ1 */, "\xDA\x32" /* ﾚ2 */,
};

std::string_view lamp_colour_name(std::uint8_t v) { return v >= 1 && v <= 9 ? lamp_colour_names[v] : no_colour; }

void scr_line_label() {
    if (lcd_cur == nullptr) return;
    if (work(176) != 0) {
        lcd_puts(2, 1, "\x8A\x4F\x90\xFC" /* 外線 */);
        lcd_put(2, 5, work(176));
        lcd_put(2, 6, work(177));
    } else {
        lcd_puts(2, 1, "DILIN");
        lcd_put(2, 6, work(178));
        lcd_put(2, 7, work(179));
    }
}

void scr_line_select() {
    if (lcd_cur == nullptr) return;
    std::uint8_t* w = lcd_cur->work;
    // Storing one pair clears the other, because byte 176 alone later decides between outside and
    // DIL line. Another cursor column leaves the earlier choice in place.
    if (lcd_cur->cursor_col == 5) {
        w[1] = *lcd_cell(2, 5);
        w[2] = *lcd_cell(2, 6);
        w[3] = w[4] = 0;
    } else if (lcd_cur->cursor_col == 6) {
        w[1] = w[2] = 0;
        w[3] = *lcd_cell(2, 6);
        w[4] = *lcd_cell(2, 7);
    }
}

void scr_trunk_tone() {
    if (lcd_cur == nullptr) return;
    const std::uint16_t item = lcd_item_no();
    show_tones(line_on_row2(5), trunk_first, trunk_second, tone_prefix.data(), true, item >= 1 && item <= 3);
}

void scr_dil_tone() {
    if (lcd_cur == nullptr) return;
    // The text ends in two blanks that wipe columns 15..16 before the number is drawn there, so
    // column 17 needs no blank of its own.
    show_tones(line_on_row2(6), dil_first, dil_second, "\x92\x85\x90\x4D\x89\xB9\x20\x20" /* 着信音   */, false, lcd_item_no() != 5);
}

void store_line_tone(std::uint8_t value) {
    if (lcd_cur == nullptr) return;
    std::uint8_t* blk = tone_block_of_terminal();
    const bool trunk = work(176) != 0;
    const std::uint8_t n = trunk ? line_of(static_cast<char>(work(176)), static_cast<char>(work(177)))
                                 : line_of(static_cast<char>(work(178)), static_cast<char>(work(179)));
    if (blk == nullptr || n == 0 || n > line_max) return;
    std::uint8_t* first = blk + (trunk ? trunk_first : dil_first) + (n - 1u);
    std::uint8_t* second = blk + (trunk ? trunk_second : dil_second) + 2u * (n - 1u);
    switch (work(175)) {
    case 1: *first = value; break;
    case 4: second[0] = value; break;
    case 5: second[1] = value; break;
    // Kind 3 gives the line one value for its three tones; the other kinds leave the remaining two
    // untouched.
    case 3: *first = second[0] = second[1] = value; break;
    default: break;
    }
}

void scr_key_tone(std::uint8_t row, std::uint8_t key) {
    if (lcd_cur == nullptr || key > 32) return;
    const std::uint8_t* rec = key_tone_record();
    if (rec == nullptr) return;
    // Keys 0..29 keep tone, colour and mark at 0, 30 and 60 of the record. Keys 30..32 lie behind
    // them, colours at 90..92 and tones at 93..95, so key 31 uses bytes 91 and 94.
    const bool high = key >= 30;
    const std::uint8_t tone = high ? rec[93 + key - 30] : rec[key];
    const std::uint8_t colour = high ? rec[90 + key - 30] : rec[30 + key];
    // The three high keys are drawn one column further right, which puts their colour in columns
    // 19..20.
    const std::uint8_t off = high ? 1 : 0;
    if (tone != 0 || colour != 0) {
        lcd_puts(row, static_cast<std::uint8_t>(10 + off), tone_prefix.data());
        // A key with a colour but no tone shows the dash in place of the number, two columns wide
        // like the number itself.
        if (tone != 0)
            lcd_putnum(row, static_cast<std::uint8_t>(16 + off), tone, 2);
        else
            lcd_puts(row, static_cast<std::uint8_t>(16 + off), no_colour.data());
        lcd_puts(row, static_cast<std::uint8_t>(18 + off), lamp_colour_name(colour).data());
    }
    // The mark is drawn even when tone and colour are both 0. High keys have none; their colour
    // occupies column 20.
    if (!high && rec[60 + key] == 1) lcd_put(row, 20, '*');
}

namespace {

// Keys count from 1 here but from 0 in scr_key_tone: key 30 goes to low + 29 and key 31 to high +
// 0, which matches the split at 30 there.
void store_key_field(std::uint8_t key, std::uint8_t value, std::size_t low, std::size_t high) {
    std::uint8_t* rec = key_tone_record();
    if (rec == nullptr || key < 1 || key > 33) return;
    if (key <= 30)
        rec[low + key - 1u] = value;
    else
        rec[high + key - 31u] = value;
}

}  // namespace

void store_key_tone(std::uint8_t key, std::uint8_t value) { store_key_field(key, value, 0, 93); }
void store_key_colour(std::uint8_t key, std::uint8_t value) { store_key_field(key, value, 30, 90); }

void scr_chimes() {
    if (lcd_cur == nullptr) return;
    for (std::uint8_t i = 0; i < 4; ++i) {
        const auto row = static_cast<std::uint8_t>(i + 2);
        // The bytes are sent from the start of the item, so glyphs and text must stay the first
        // members of T_MENU_ITEM, next to each other.
        lcd_put_bytes(row, 1, reinterpret_cast<const std::uint8_t*>(&chime_items[i]), list_text_len);
        const std::uint8_t* e = sys_m016 + image_rec::sys_m016 * i;
        if (e[0] != 1) {
            lcd_puts(row, 12, "\x90\xDD\x92\xE8\x82\xC8\x82\xB5" /* 設定なし */);
            continue;
        }
        scr_put_hex2(row, 12, e[1]);
        lcd_put(row, 14, ':');
        scr_put_hex2(row, 15, e[2]);
        if ((e[6] & 0x0F) != 0) lcd_put(row, 18, 'S');
        bool timed = false;
        // One non-zero byte among 7..12 is enough for the T; S depends on the low nibble of byte 6
        // alone.
        for (int b = 7; b <= 12; ++b) timed = timed || e[b] != 0;
        if (timed) lcd_put(row, 20, 'T');
    }
}

void list_draw_ring_tones() {
    if (lcd_cur == nullptr || list_cur == nullptr || list_cur->slot < 1 || list_cur->slot > lcd_list_slots) return;
    const std::uint8_t index = screen_hooks().hook_ret_ff_01(lcd_terminal());
    // 0xFF stands for no index, and the list then starts at its first item. The top and first row
    // are saved in the slot's entry of the display record.
    const std::uint8_t top = index == 0xFF ? 0 : index;
    lcd_cur->list_top[list_cur->slot - 1] = top;
    lcd_cur->list_row[list_cur->slot - 1] = list_cur->first;
    const int window = static_cast<int>(list_cur->last) - static_cast<int>(list_cur->first) + 1;
    const unsigned count = list_cur->count;
    for (std::uint8_t r = 2; r <= 4; ++r) {
        unsigned item = top + (r - 2u);
        // A list longer than its window wraps: with 32 items and top 31 the rows show items 31, 0
        // and 1. A shorter list does not wrap, and rows beyond the table are filled with 0.
        if (static_cast<int>(count) > window && count > 0 && item >= count) item -= count;
        if (item < ring_tone_items.size())
            lcd_put_bytes(r, 1, reinterpret_cast<const std::uint8_t*>(&ring_tone_items[item]), list_text_len);
        else
            lcd_fill(1, lcd_cols, r, 0);
    }
}
