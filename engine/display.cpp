/*
 * Writes messages, numbers, names, hex strings and kana rows into the display bytes of the current
 * terminal's record. Nearly every writer starts with term_disp_cur(), which looks the terminal up
 * from the channel row, points term_cur at its record and gives null when there is none, in which
 * case nothing is drawn. Offsets count from the start of the record: the 48 display bytes are
 * 49..96, in rows starting at 49, 65 and 81. A screen is cleared or started first and filled
 * afterwards, because starting it or setting its mode wipes the text. Number writers share the
 * digit scratch of codes.h.
 */
#include "engine/display.h"

#include <algorithm>
#include <cstring>

#include "engine/codes.h"
#include "engine/hooks.h"
#include "engine/labels.h"
#include "engine/ports.h"
#include "image/image.h"

namespace {

constexpr std::size_t area_at = 49;     // first display byte of T_TERM_REC
constexpr std::size_t area_len = 48;
constexpr std::size_t row_len = 16;
constexpr std::size_t lcd_msg_len_at = 174;
constexpr std::size_t line_pick_at = 31;
constexpr std::size_t line_kind_at = 42;

// The byte offsets in this code are written by hand, so a change of record size must stop the
// build here.
static_assert(image_rec::term_b0_620 == 210 && image_count::term_b0_620 == term_count);
// term_put_name() steps through 640 records of 40 bytes and relies on this size.
static_assert(image_rec::port_m070 * image_count::port_m070 == 640u * 40u);

struct MsgDef {
    std::uint8_t n;
    std::uint8_t col;
    const char* ja;
    const char* en;
};

// The rows the engine itself shows; the display screens bring the rest.
// clang-format off
constexpr MsgDef msg_defs[] = {
    {0, 0, "\xBE\xAF\xC3\xB2 \xC3\xDE\xDD\xDC\xB7=", "SELECT TEL="},  // ｾｯﾃｲ ﾃﾞﾝﾜｷ=
    {3, 0, "CONTRAST", "CONTRAST"},
    {110, 0, "\xB9\xC0\xB5\xB0\xCA\xDE\xB0", "OVERFLOW"},             // ｹﾀｵｰﾊﾞｰ (row 1)
    {165, 16, "\xB9\xC0\xB5\xB0\xCA\xDE\xB0", "OVERFLOW"},            // ｹﾀｵｰﾊﾞｰ (row 2)
    {255, 0, "ALREADY SET TO  [CO] KEY", "ALREADY SET TO  [CO] KEY"},
};
// clang-format on

constexpr T_MSG_ROW msg_row(std::uint8_t col, const char* text) {
    T_MSG_ROW r{};
    std::size_t n = 0;
    while (text[n] != 0) {
        // Keeps a text within the 48 display bytes; a longer one throws while the table is being
        // built.
        if (n >= area_len) throw "message too long";
        r.text[n] = text[n];
        ++n;
    }
    r.len = static_cast<std::uint8_t>(n);
    r.col = col;
    return r;
}

template <std::size_t N>
constexpr std::array<T_MSG_ENTRY, N> build_messages() {
    std::array<T_MSG_ENTRY, N> t{};
    // Rows with a number of N or above are left out, so the 18-entry table gets messages 0 and 3.
    // Numbers without a row keep length 0 and draw no text.
    for (const MsgDef& d : msg_defs)
        if (d.n < N) t[d.n] = {msg_row(d.col, d.ja), msg_row(d.col, d.en)};
    return t;
}

std::uint8_t* area(T_TERM_REC* rec) { return reinterpret_cast<std::uint8_t*>(rec); }

std::uint16_t cur_terminal() { return rd16(chan_row() + chan_cur_terminal); }

// Terminals count from 1 and neither this nor line_rec() checks the range. Callers first get a
// record from term_disp_cur() or test the number themselves.
std::uint8_t* lcd_rec(std::uint16_t terminal) {
    return term_b0_620 + image_rec::term_b0_620 * (terminal - 1u);
}
std::uint8_t* line_rec(std::uint16_t terminal) { return term_line + image_rec::term_line * (terminal - 1u); }

void show_row(const T_MSG_ROW& row) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    std::uint8_t* r = area(rec);
    // Column and length are both cut to the area: column 16 leaves room for 32 bytes. The values
    // stored below for the terminal are the uncut ones of the row.
    const std::size_t col = std::min<std::size_t>(row.col, area_len);
    const std::size_t n = std::min<std::size_t>(row.len, area_len - col);
    std::memcpy(r + area_at + col, row.text, n);
    r[46] = row.col;
    lcd_rec(cur_terminal())[lcd_msg_len_at] = row.len;
}

// Element 0 of an entry is the first text of its definition and element 1 the second, which
// matches the 0 or 1 of disp_lang_is_alt().
void show_from(const T_MSG_ENTRY& entry) { show_row(entry[disp_lang_is_alt()]); }

// '=' at eq, blanks to the end of its row, and up to cap digits of n ending
// at last; more digits show message msg when flag is set.
void put_num_row(std::uint32_t n, std::uint8_t flag, std::size_t eq, std::size_t last, std::uint8_t cap,
                 std::uint8_t msg) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    // dec_split_digits() returns the index of the top digit, hence the + 1. With a cap of 6,
    // 1234567 shows the message when flag is set, and otherwise its low six digits, 234567.
    const unsigned digits = dec_split_digits(n) + 1u;
    if (digits > cap && flag != 0) {
        term_show_message(msg);
        return;
    }
    std::uint8_t* r = area(rec);
    const std::size_t row_end = last + 1;
    r[eq] = '=';
    // Blanks run one byte past the last digit, to the end of the row. For eq 57 and last 63 that
    // is 58..64, so digits of a longer earlier number do not stay behind.
    std::memset(r + eq + 1, ' ', row_end - eq);
    for (unsigned i = 0; i < std::min<unsigned>(digits, cap); ++i) r[last - i] = static_cast<std::uint8_t>('0' + digit_scratch[i]);
}

void put_digit_row(std::uint8_t m, std::size_t last) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    std::uint8_t* r = area(rec);
    // Shows digits that an earlier dec_split_digits() left in the scratch, with m as the index of
    // the top one. An m above 7 falls back to the lowest digit alone.
    if (m > 7) m = 0;
    for (unsigned i = 0; i <= m; ++i) r[last - i] = static_cast<std::uint8_t>('0' + digit_scratch[i]);
    // The closing character depends on the language nibble that term_disp_mode_set() puts in byte
    // 42.
    r[last + 1] = (r[42] >> 4) == 1 ? 0x5C : 0xF1;
}

// The display bytes col..col+len-1, cut at the end of the area; null when
// nothing fits.
std::uint8_t* area_span(std::uint8_t col, std::uint8_t* len) {
    // len is both input and result: column 40 with length 20 comes back as 8. Callers must loop
    // over the changed length.
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr || col >= area_len) return nullptr;
    *len = static_cast<std::uint8_t>(std::min<std::size_t>(*len, area_len - col));
    return area(rec) + area_at + col;
}

void put_hex_pairs(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len) {
    std::uint8_t* d = area_span(col, &len);
    if (d == nullptr || buf == nullptr) return;
    // len counts characters, two to a byte, so an odd length ends on a high nibble. Reading starts
    // at buf[0] whatever the column.
    for (unsigned i = 0; i < len; ++i) {
        const std::uint8_t b = buf[i / 2];
        d[i] = static_cast<std::uint8_t>(i % 2 == 0 ? dial_code_hi_to_hexchar(b) : dial_code_to_hexchar(b));
    }
}

}  // namespace

// The half and full tables are built from the same rows; term_show_message() chooses between them
// on each call.
const std::array<T_MSG_ENTRY, 256> msg_table_half = build_messages<256>();
const std::array<T_MSG_ENTRY, 256> msg_table_full = build_messages<256>();
const std::array<T_MSG_ENTRY, 18> msg_table_short = build_messages<18>();

T_TERM_REC* term_disp_cur() {
    T_TERM_REC* rec = term_rec_of(cur_terminal());
    // term_cur moves as a side effect, but keeps its old record when the lookup fails.
    // term_line_cur is not moved along with it.
    if (rec != nullptr) term_cur = rec;
    return rec;
}

std::uint8_t disp_lang_is_alt() { return (sys_opt_h[12] & 0x80) != 0 ? 1 : 0; }

void term_clear_display() {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    std::uint8_t* r = area(rec);
    // Bytes 45 and 47 are left out and keep their values. The display area is filled with zeros,
    // not blanks.
    for (std::size_t at : {38, 39, 40, 41, 42, 43, 44, 46, 48}) r[at] = 0;
    std::memset(r + area_at, 0, area_len);
    lcd_rec(cur_terminal())[lcd_msg_len_at] = 0;
    line_rec(cur_terminal())[line_pick_at] = 0;
}

void term_disp_start(std::uint8_t kind, std::uint8_t flags, std::uint8_t sub_kind) {
    // Clearing comes before the new values are stored. It also zeroes byte 42, so the mode and
    // language nibbles stay 0 until term_disp_mode_set().
    term_clear_display();
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    hook_nop_03(cur_terminal());
    rec->term_flags = flags;
    area(rec)[14] = kind;
    area(rec)[15] = sub_kind;
}

void term_disp_mode_set(std::uint8_t mode) {
    term_clear_display();
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    // The mask keeps mode out of the language nibble: mode 3 with the alternative language gives
    // 0x13. As the display was just cleared, text has to be written after this call.
    area(rec)[42] = static_cast<std::uint8_t>((mode & 0x0F) | disp_lang_is_alt() << 4);
}

void term_disp_message_mode(std::uint8_t message, std::uint8_t kind, std::uint8_t sub_kind) {
    // Unlike term_disp_start() this does not clear, so text outside the message stays on the
    // display.
    term_show_message(message);
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    area(rec)[14] = kind;
    area(rec)[15] = sub_kind;
}

std::uint8_t term_disp_allowed(std::uint16_t port) { return hook_ret_false(port) ? 1 : 0; }

void term_show_message(std::uint8_t m) {
    const bool full = hook_ret1_06(cur_terminal()) != 0;
    // An 8-bit number cannot run past the 256 entries, so no range check is needed.
    show_from((full ? msg_table_full : msg_table_half)[m]);
}

void term_show_message_k(std::uint8_t m) { show_from(msg_table_full[m]); }

void term_show_message_s(std::uint8_t m) {
    // This table has 18 entries, so higher numbers are ignored.
    if (m < msg_table_short.size()) show_from(msg_table_short[m]);
}

void term_put_digit_row_a(std::uint8_t m) { put_digit_row(m, 63); }
void term_put_digit_row_b(std::uint8_t m) { put_digit_row(m, 79); }

// In these five calls the cap equals last minus eq, so a full number ends up right behind the '='.
// Messages 110 and 165 start at columns 0 and 16, the row the number would have used.
void term_put_num_at57(std::uint32_t n, std::uint8_t flag) { put_num_row(n, flag, 57, 63, 6, 110); }
void term_put_num_at56(std::uint32_t n, std::uint8_t flag) { put_num_row(n, flag, 56, 63, 7, 110); }
void term_put_num_at55(std::uint32_t n, std::uint8_t flag) { put_num_row(n, flag, 55, 63, 8, 110); }
void term_put_num_at73(std::uint32_t n, std::uint8_t flag) { put_num_row(n, flag, 73, 79, 6, 165); }
void term_put_num_at72(std::uint32_t n, std::uint8_t flag) { put_num_row(n, flag, 72, 79, 7, 165); }

void term_put_percent(std::uint32_t n) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return;
    std::uint8_t* r = area(rec);
    const unsigned digits = dec_split_digits(n) + 1u;
    std::memset(r + 76, ' ', 4);
    // Four digits fit at 76..79. From 10000 up two stars stand in for the number, and the percent
    // sign follows in both cases.
    if (digits > 4) {
        r[78] = '*';
        r[79] = '*';
    } else {
        for (unsigned i = 0; i < digits; ++i) r[79 - i] = static_cast<std::uint8_t>('0' + digit_scratch[i]);
    }
    r[80] = '%';
}

std::uint8_t term_put_code4(std::uint16_t n, std::uint8_t row) {
    if (n < 1 || n > image_count::port_ext_no || row < 1 || row > 3) return 0;
    const std::uint8_t* num = port_ext_no + image_rec::port_ext_no * (n - 1u);
    // A value below 16 has high nibble 0, meaning no first digit, so there is no number to show.
    if (num[0] < 16) return 0;
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return 0;
    std::uint8_t* d = area(rec) + area_at + row_len * (row - 1u);
    // Bytes 12 A0 appear as "120" and a blank, since code 10 is '0' and code 0 is a blank.
    d[0] = static_cast<std::uint8_t>(dial_code_hi_to_char(num[0]));
    d[1] = static_cast<std::uint8_t>(dial_code_to_char(num[0]));
    d[2] = static_cast<std::uint8_t>(dial_code_hi_to_char(num[1]));
    d[3] = static_cast<std::uint8_t>(dial_code_to_char(num[1]));
    return 1;
}

void term_put_name(std::uint16_t port, std::uint8_t col, std::uint8_t len) {
    if (port < 1 || port > 640) return;
    // A name record is two halves of 20 bytes; the limit keeps the copy inside one of them.
    len = std::min<std::uint8_t>(len, 20);
    std::uint8_t* d = area_span(col, &len);
    if (d == nullptr) return;
    const std::uint8_t* name = port_m070 + 40u * (port - 1u);
    // term_cur is current here because area_span() has just called term_disp_cur(). An empty
    // second half falls back to the first.
    if (term_full_width(term_cur) && name[20] != 0) name += 20;
    std::memcpy(d, name, len);
}

std::uint16_t term_show_key_label(std::uint16_t v) {
    // Each nibble of v is one decimal digit, so 0x0412 gives 412. Accepted numbers are 0..96 and
    // 400..999; others return 0, while v comes back even when no label could be drawn.
    const unsigned n = (v >> 12) * 1000u + (v >> 8 & 15u) * 100u + (v >> 4 & 15u) * 10u + (v & 15u);
    if (n > 999 || (n >= 97 && n <= 399)) return 0;
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr) return v;
    const bool full = term_full_width(rec);
    const T_LABEL_REC* label = label_record(static_cast<std::uint16_t>(n), full);
    if (label == nullptr) return v;
    std::uint8_t* r = area(rec);
    r[56] = static_cast<std::uint8_t>('0' + n / 100);
    r[57] = static_cast<std::uint8_t>('0' + n / 10 % 10);
    r[58] = static_cast<std::uint8_t>('0' + n % 10);
    std::uint8_t variant = r[42] >> 4;
    if (variant > 3) variant = 0;
    const std::size_t at = (n == 0 && line_rec(cur_terminal())[line_kind_at] == 12) ? 73 : 72;
    std::memcpy(r + at, label_text(*label, variant).data(), 10);
    return v;
}

std::uint8_t term_put_reading(std::uint16_t row, std::uint8_t len, std::uint8_t col) {
    const std::uint8_t* reading = pbook_reading_ptr(row);
    if (reading == nullptr) return 0;
    // An empty reading is replaced by the name field of the same phone book row. When that is
    // empty too, 0 tells the caller that nothing was drawn.
    const std::uint8_t* text = reading[0] != 0 ? reading : pbook_rows + image_rec::pbook_rows * row + pbook_name_at;
    if (text[0] == 0) return 0;
    len = std::min<std::uint8_t>(len, 21);
    std::uint8_t* d = area_span(col, &len);
    if (d == nullptr) return 0;
    // Zero bytes become blanks, so the whole span is overwritten.
    for (unsigned i = 0; i < len; ++i) d[i] = text[i] == 0 ? ' ' : text[i];
    return 1;
}

void term_put_hex12(const std::uint8_t* buf) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr || buf == nullptr) return;
    std::uint8_t* r = area(rec);
    r[52] = ':';
    for (unsigned half = 0; half < 2; ++half) {
        // Six bytes make twelve characters, filling 53..64 in the first row and 69..80 in the
        // second. buf must hold 12 bytes.
        std::uint8_t* d = r + (half == 0 ? 53 : 69);
        for (unsigned i = 0; i < 6; ++i) {
            const std::uint8_t b = buf[6 * half + i];
            d[2 * i] = static_cast<std::uint8_t>(dial_code_hi_to_hexchar(b));
            d[2 * i + 1] = static_cast<std::uint8_t>(dial_code_to_hexchar(b));
        }
    }
}

void term_get_hex12(std::uint8_t* buf) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr || buf == nullptr) return;
    const std::uint8_t* r = area(rec);
    for (unsigned half = 0; half < 2; ++half) {
        const std::uint8_t* s = r + (half == 0 ? 53 : 69);
        // Reads back the positions term_put_hex12() writes: 'A' and '3' join to 0xA3. A character
        // outside '0'..'9' and 'A'..'F', such as a blank or a lower-case letter, counts as 0.
        for (unsigned i = 0; i < 6; ++i)
            buf[6 * half + i] = static_cast<std::uint8_t>(hexchar_to_code_hi(static_cast<char>(s[2 * i])) |
                                                          hexchar_to_code(static_cast<char>(s[2 * i + 1])));
    }
}

void term_put_hex_a(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len) { put_hex_pairs(buf, col, len); }

void term_put_hex_b(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len) {
    // The null test has to come before the offset, because a null pointer moved by 6 would pass
    // the test in put_hex_pairs().
    if (buf != nullptr) put_hex_pairs(buf + 6, col, len);
}

void term_put_hexlow(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len) {
    std::uint8_t* d = area_span(col, &len);
    if (d == nullptr || buf == nullptr) return;
    // Takes one byte per character and shows its low nibble, so buf needs as many bytes as
    // characters drawn.
    for (unsigned i = 0; i < len; ++i) d[i] = static_cast<std::uint8_t>(dial_code_to_hexchar(buf[i]));
}

void term_put_text(const std::uint8_t* buf, std::uint8_t col, std::uint8_t len) {
    std::uint8_t* d = area_span(col, &len);
    if (d == nullptr || buf == nullptr) return;
    for (unsigned i = 0; i < len; ++i) d[i] = buf[i] == 0 ? ' ' : buf[i];
}

// ---- keypad kana ----

namespace {
// The ten characters of each key in text entry (half-width katakana).
// clang-format off
constexpr const char* kana_keys[10] = {
    "\xDC\xA6\xDD\xDE\xDF\xAB=*#0",    // 0: ﾜｦﾝﾞﾟｫ=*#0
    "\xB1\xB2\xB3\xB4\xB5\xA7\xA8QZ1", // 1: ｱｲｳｴｵｧｨQZ1
    "\xB6\xB7\xB8\xB9\xBA\xA9" "ABC2", // 2: ｶｷｸｹｺｩABC2
    "\xBB\xBC\xBD\xBE\xBF\xAA" "DEF3", // 3: ｻｼｽｾｿｪDEF3
    "\xC0\xC1\xC2\xC3\xC4\xAFGHI4",    // 4: ﾀﾁﾂﾃﾄｯGHI4
    "\xC5\xC6\xC7\xC8\xC9-JKL5",       // 5: ﾅﾆﾇﾈﾉ-JKL5
    "\xCA\xCB\xCC\xCD\xCE.MNO6",       // 6: ﾊﾋﾌﾍﾎ.MNO6
    "\xCF\xD0\xD1\xD2\xD3(PRS7",       // 7: ﾏﾐﾑﾒﾓ(PRS7
    "\xD4\xD5\xD6\xAC\xAD\xAETUV8",    // 8: ﾔﾕﾖｬｭｮTUV8
    "\xD7\xD8\xD9\xDA\xDB)WXY9",       // 9: ﾗﾘﾙﾚﾛ)WXY9
};
// clang-format on

constexpr std::array<std::array<char, 14>, 11> build_kana() {
    std::array<std::array<char, 14>, 11> t{};
    for (unsigned d = 0; d <= 10; ++d) {
        // Row 10 repeats key 0, so the zero key can be addressed as 0 or as 10.
        const unsigned key = d % 10;
        t[d][0] = '[';
        t[d][1] = static_cast<char>('0' + key);
        t[d][2] = ']';
        t[d][3] = ' ';
        for (unsigned i = 0; i < 10; ++i) {
            // Every key needs ten characters. Where a hex escape is followed by a letter from A to
            // F, the literal must stay split, or the letter would become part of the escape.
            if (kana_keys[key][i] == 0) throw "short kana row";
            t[d][4 + i] = kana_keys[key][i];
        }
    }
    return t;
}
}  // namespace

const std::array<std::array<char, 14>, 11> kana_table = build_kana();

char kana_char_of(std::uint8_t d, std::uint8_t i) {
    if (d > 10 || i > 9) return ' ';
    // Skips the four-character "[d] " prefix: key 2 with index 6 gives 'A'.
    return kana_table[d][4u + i];
}

void term_put_kana_row(std::uint8_t d) {
    T_TERM_REC* rec = term_disp_cur();
    if (rec == nullptr || d > 10) return;
    // Fills 65..78 of the second row and leaves its last two bytes as they are.
    std::memcpy(area(rec) + 65, kana_table[d].data(), 14);
}

// ---- terminal pointers ----

std::uint8_t* term_line_cur = term_line;

void term_line_select(std::uint16_t terminal) {
    // A number out of range keeps the previous selection.
    if (terminal >= 1 && terminal <= term_count) term_line_cur = line_rec(terminal);
}

void term_select_cur(std::uint16_t terminal) {
    T_TERM_REC* rec = term_rec_of(terminal);
    // Leaving before either pointer changes keeps term_cur and term_line_cur on the same terminal.
    if (rec == nullptr) return;
    term_line_select(terminal);
    term_cur = rec;
}

std::uint8_t term_aux_byte(std::uint16_t a, std::uint16_t b) { return static_cast<std::uint8_t>(hook_ret_ff_02(a, b)); }

// ---- display records of the screens ----

static_assert(sizeof(T_LCD_REC) == image_rec::term_b0_620);
static_assert(image_size::sys_b0_623 == 72);

// The functions above reach a display record through lcd_rec() and the current terminal, not
// through this pointer, which starts as null.
T_LCD_REC* lcd_cur = nullptr;

void msg_cursor_set(std::uint8_t a, std::uint8_t b) {
    sys_b0_623[1] = a;
    sys_b0_623[2] = b;
}
