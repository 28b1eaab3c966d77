/*
 * Turns port, trunk, key, tenant and phone-book numbers into the stored bytes behind them and
 * writes those to the display as dial characters, text or decimals. Private lookups map a number
 * to its record and give null outside the table; the public functions test for that and then
 * mostly leave the display alone. Dial numbers are packed two codes to a byte, and the tables
 * differ in which half comes first, so each reader must keep to its own order. Apart from
 * clear_object_name, which wipes stored texts, and the phrase stepping, which updates the caller's
 * number, the functions here only read and show.
 */
#include "screens/display_names.h"

#include <cstring>

#include "engine/codes.h"
#include "engine/hooks.h"
#include "engine/ports.h"
#include "engine/sysquery_screens.h"
#include "engine/term_services.h"
#include "image/bytes.h"
#include "image/image.h"
#include "screens/lcd.h"
#include "screens/lists.h"
#include "screens/names.h"
#include "screens/screen_hooks.h"
#include "screens/screen_text.h"

// Indexed by port minus 1. A value is the phone-book entry plus 1, and 0 makes scr_pbook_by_port
// fall back to the word stored in sys_m017.
std::uint16_t pbook_no_by_port[640] = {};

// Sunday is 0, Saturday 6, and 7 means all days. The views cover string literals, so their data()
// is zero-terminated as lcd_puts needs.
const std::string_view weekday_names[8] = {
    "\x28\x93\xFA\x29" /* (日) */, "\x28\x8C\x8E\x29" /* (月) */, "\x28\x89\xCE\x29" /* (火) */, "\x28\x90\x85\x29" /* (水) */, "\x28\x96\xD8\x29" /* (木) */, "\x28\x8B\xE0\x29" /* (金) */, "\x28\x93\x79\x29" /* (土) */, "\x91\x53\x82\xC4" /* 全て */,
};

namespace {

// Serves both as the length of one text and as the offset of the second text in a 40-byte object
// record.
constexpr std::uint8_t label_len = 20;
constexpr std::uint16_t vm_number_entry = 990;
constexpr std::size_t owner_numbers = 14;   // 12-byte numbers of a sys_m030 record
constexpr std::size_t tenant_numbers8 = 20;  // 8-byte numbers of a sys_h043_b record
// Byte offset in sys_m017. The 300 texts of 21 bytes take 6300 bytes and end at 149980, exactly
// where the phone-book numbers per port begin.
constexpr std::size_t text21_at = 143680;
constexpr std::uint16_t text21_count = 300;
constexpr std::size_t pbook_no_at = 149980;

bool is_port(std::uint16_t p) { return p >= 1 && p <= port_rec_count; }

// Bytes 0..1 of the number of object p; null outside the objects.
const std::uint8_t* object_number(std::uint16_t p) {
    if (is_port(p)) return port_ext_no + image_rec::port_ext_no * (p - 1u);
    // Trunks share sys_h044 and start at its entry 100, so the first trunk's number is at byte
    // 200.
    if (p >= object_trunk_first && p < object_key_first) return sys_h044 + 2u * (100u + p - object_trunk_first);
    if (p >= object_key_first && p <= object_last) return ext_h044 + 2u * (p - object_key_first);
    return nullptr;
}

// The 40-byte record of the two texts of object p; null outside.
std::uint8_t* object_texts(std::uint16_t p) {
    // Ports, trunks and keys keep their texts in separate tables with the same 40-byte layout, so
    // callers can treat the result alike.
    if (is_port(p)) return port_m070 + 40u * (p - 1u);
    if (p >= object_trunk_first && p < object_key_first) return trunk_labels + 40u * (p - object_trunk_first);
    if (p >= object_key_first && p <= object_last) return key_labels + 40u * (p - object_key_first);
    return nullptr;
}

const std::uint8_t* port_name(std::uint16_t p) {
    const std::uint8_t* t = is_port(p) ? object_texts(p) : nullptr;
    if (t == nullptr) return nullptr;
    // Prefers the second text, judged by its first byte alone, and otherwise returns the first
    // even if that is empty. Trunks and keys give null here.
    return t[label_len] != 0 ? t + label_len : t;
}

// High half first: bytes 0x12 0x34 give the codes 1, 2, 3, 4. Callers check beforehand that a
// number exists.
void put_four(const std::uint8_t* b, std::uint8_t row, std::uint8_t col) {
    lcd_put(row, col, static_cast<std::uint8_t>(dial_code_hi_to_char(b[0])));
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>(dial_code_to_char(b[0])));
    lcd_put(row, static_cast<std::uint8_t>(col + 2), static_cast<std::uint8_t>(dial_code_hi_to_char(b[1])));
    lcd_put(row, static_cast<std::uint8_t>(col + 3), static_cast<std::uint8_t>(dial_code_to_char(b[1])));
}

// Entry n (from 1, or from 0 with first 0) of a table of fixed-size names.
const std::uint8_t* name_entry(const std::uint8_t* table, std::size_t rec, std::size_t count, std::uint16_t n,
                               std::uint16_t first) {
    // Covers tables counted from different starts: with first 5, number 5 is record 0 and number 4
    // gives null.
    if (n < first || static_cast<std::size_t>(n - first) >= count) return nullptr;
    return table + rec * (n - first);
}

void put_name(const std::uint8_t* text, std::uint8_t width, std::uint8_t row, std::uint8_t col) {
    // A null from name_entry arrives here unchecked, so scr_text_empty must count null as empty.
    if (!scr_text_empty(text)) scr_put_text(row, col, text, width, width);
}

// The offset at picks the first text (0) or the second (20). The long form fills the line from
// column 1 and does not use col.
void put_label(std::uint16_t p, std::size_t at, std::uint8_t row, std::uint8_t col, bool ten) {
    const std::uint8_t* t = object_texts(p);
    if (t == nullptr || scr_text_empty(t + at)) return;
    if (ten)
        scr_put_text10(row, col, t + at, 10);
    else
        scr_put_text(row, 1, t + at, label_len, label_len);
}

// Takes four columns, three digits and the colon, which is why scr_phrase_line puts its text at
// column 5.
void put_phrase_no(std::uint8_t row, std::uint8_t col, std::uint16_t n) {
    lcd_putnum(row, col, n, 3);
    lcd_put(row, static_cast<std::uint8_t>(col + 3), ':');
}

std::uint8_t* tenant_rec_m030(std::uint8_t owner) {
    // The division counts whole 175-byte records, so an accepted owner has its full record inside
    // the table.
    return owner < image_size::sys_m030 / 175 ? sys_m030 + 175u * owner : nullptr;
}

const std::uint8_t* owner_number(std::uint8_t owner, std::uint8_t n) {
    std::uint8_t* rec = tenant_rec_m030(owner);
    if (rec == nullptr || n < 1 || n > owner_numbers) return nullptr;
    // The numbers follow two leading bytes; fourteen of 12 bytes end at byte 170, within the
    // record of 175.
    return rec + 2 + 12u * (n - 1u);
}

// Dial characters of the packed bytes, two a byte, ending at a zero byte or
// a zero low nibble (a zero high nibble shows a blank); up to nbytes.
std::uint8_t put_codes_to_zero(const std::uint8_t* src, std::uint8_t nbytes, std::uint8_t row, std::uint8_t col,
                               bool stop_at_high) {
    // Returns the columns written, blanks included. Bytes 0x12 0x30 give three characters. Bytes
    // 0x12 0x05 give four with a blank in third place, or two when stop_at_high is set.
    std::uint8_t n = 0;
    for (std::uint8_t i = 0; i < nbytes; ++i) {
        const std::uint8_t b = src[i];
        if (b == 0 || (stop_at_high && (b >> 4) == 0)) break;
        lcd_put(row, static_cast<std::uint8_t>(col + n++), static_cast<std::uint8_t>(dial_code_hi_to_char(b)));
        if ((b & 15) == 0) break;
        lcd_put(row, static_cast<std::uint8_t>(col + n++), static_cast<std::uint8_t>(dial_code_to_char(b)));
    }
    return n;
}

}  // namespace

// ---- numbers ----

void scr_ext_number(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    if (!is_port(p)) return;
    const std::uint8_t* b = object_number(p);
    // At least 16 means the high half, the first code, is not zero; a zero first code marks a port
    // without a number.
    if (b[0] >= 16) put_four(b, row, col);
}

void scr_ext_number_vm(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    // vm_port is tested before the port range because its number is kept in entry 990 of ext_h044,
    // not in the port table.
    const std::uint8_t* b = p == vm_port ? ext_h044 + 2u * vm_number_entry : is_port(p) ? object_number(p) : nullptr;
    if (b != nullptr && (b[0] >> 4) != 0) put_four(b, row, col);
}

void scr_ext_number_right(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    if (!is_port(p)) return;
    const std::uint8_t* b = object_number(p);
    if ((b[0] >> 4) == 0) return;
    const std::uint8_t codes[4] = {static_cast<std::uint8_t>(b[0] >> 4), static_cast<std::uint8_t>(b[0] & 15),
                                   static_cast<std::uint8_t>(b[1] >> 4), static_cast<std::uint8_t>(b[1] & 15)};
    // Count ends at the last code within 1..10, which drops trailing filler. Codes 1, 2, 3, 0 give
    // 3 and go to col + 1 to col + 3, so the last digit stands in the fourth column. Cells to the
    // left are not blanked.
    std::uint8_t count = 0;
    for (std::uint8_t i = 0; i < 4; ++i)
        if (codes[i] >= 1 && codes[i] <= 10) count = static_cast<std::uint8_t>(i + 1);
    for (std::uint8_t i = 0; i < count; ++i)
        lcd_put(row, static_cast<std::uint8_t>(col + 4 - count + i), static_cast<std::uint8_t>(dial_code_to_char(codes[i])));
}

void scr_object_number(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    const std::uint8_t* b = object_number(p);
    if (b != nullptr && (b[0] >> 4) != 0) put_four(b, row, col);
}

// Low half first, the reverse of put_four: bytes 0x21 0x43 show the codes 1, 2, 3, 4. Entries are
// 4 bytes long and the first two are shown.
void scr_code4(std::uint8_t row, std::uint8_t col, std::uint16_t i) {
    if (i >= image_size::sys_b1_21 / 4) return;
    const std::uint8_t* b = sys_b1_21 + 4u * i;
    if (b[0] == 0) return;
    lcd_put(row, col, static_cast<std::uint8_t>(dial_code_to_char(b[0])));
    lcd_put(row, static_cast<std::uint8_t>(col + 1), static_cast<std::uint8_t>(dial_code_hi_to_char(b[0])));
    lcd_put(row, static_cast<std::uint8_t>(col + 2), static_cast<std::uint8_t>(dial_code_to_char(b[1])));
    lcd_put(row, static_cast<std::uint8_t>(col + 3), static_cast<std::uint8_t>(dial_code_hi_to_char(b[1])));
}

// ---- names ----

void scr_port_name10(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    const std::uint8_t* t = port_name(p);
    if (t != nullptr) scr_put_text10(row, col, t, 0);
}

void scr_port_name(std::uint16_t p, std::uint8_t row) {
    const std::uint8_t* t = port_name(p);
    if (t != nullptr) scr_put_text(row, 1, t, label_len, 0);
}

void scr_port_name_vm(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    if (p != vm_port) {
        scr_port_name(p, row);
        return;
    }
    // The short name appears only while entry 990 holds a number; the row is left alone otherwise.
    if (rd16(ext_h044 + 2u * vm_number_entry) != 0) lcd_puts(row, col, vm_short_name.data());
}

void scr_object_name(std::uint16_t p, std::uint8_t row, std::uint8_t col) {
    if (is_port(p)) {
        // Column 1 stands for the full-line form of 20 characters; any other column selects the
        // ten-column form.
        if (col != 1)
            scr_port_name10(p, row, col);
        else
            scr_port_name(p, row);
        return;
    }
    const std::uint8_t* t = object_texts(p);
    if (t == nullptr) return;
    // The second text wins when it is not empty, as for ports, but the test here is scr_text_empty
    // and not the first byte.
    const bool second = !scr_text_empty(t + label_len);
    if (col != 1)
        second ? scr_label2_10(p, row, col) : scr_label1_10(p, row, col);
    else
        second ? scr_label2(p, row) : scr_label1(p, row);
}

void scr_label2_10(std::uint16_t p, std::uint8_t row, std::uint8_t col) { put_label(p, label_len, row, col, true); }
void scr_label2(std::uint16_t p, std::uint8_t row) { put_label(p, label_len, row, 1, false); }
void scr_label1_10(std::uint16_t p, std::uint8_t row, std::uint8_t col) { put_label(p, 0, row, col, true); }
void scr_label1(std::uint16_t p, std::uint8_t row) { put_label(p, 0, row, 1, false); }

void clear_object_name(std::uint16_t p) {
    std::uint8_t* t = object_texts(p);
    // Clears both 20-byte texts, so no older first text shows through once the second is gone.
    if (t != nullptr) std::memset(t, 0, 2 * label_len);
}

void scr_tenant_name(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t n) {
    const std::uint8_t* t = name_entry(tenant_name, image_rec::tenant_name, image_count::tenant_name, n, 1);
    if (t != nullptr) scr_put_text(row, col, t, 16, width);
}

void scr_name10_a(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    put_name(name_entry(names10_a, 10, image_count::names10_a, n, 1), 10, row, col);
}
void scr_name10_b(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    put_name(name_entry(names10_b, 10, image_count::names10_b, n, 1), 10, row, col);
}
void scr_name14(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    // This table is numbered from 5, so n = 5 reads its first record.
    put_name(name_entry(sys_h015, 14, image_count::sys_h015, n, 5), 14, row, col);
}
void scr_name12(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    put_name(name_entry(sys_m020, 12, image_count::sys_m020, n, 1), 12, row, col);
}
void scr_name8_a(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    // Counts from 0, unlike the ten-byte name tables above, so 0 is a valid number here.
    put_name(name_entry(names8_a, 8, image_count::names8_a, n, 0), 8, row, col);
}
void scr_name8_b(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    put_name(name_entry(names8_b, 8, image_count::names8_b, n, 0), 8, row, col);
}

void scr_text21(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t n) {
    if (n < 1 || n > text21_count) return;
    // Records are 21 bytes apart but at most 20 bytes are read as text.
    scr_put_text(row, col, sys_m017 + text21_at + 21u * (n - 1u), 20, width);
}

void scr_phrase_line(std::uint8_t row, std::uint16_t n) {
    if (lcd_cur == nullptr) return;
    put_phrase_no(row, 1, n);
    // The rest of the row is blanked before the text is looked up, so an empty or invalid phrase
    // leaves just its number standing.
    lcd_fill(5, lcd_cols, row, 0);
    const std::uint8_t* t = name_entry(addinfo_text, image_rec::addinfo_text, image_count::addinfo_text, n, 1);
    if (!scr_text_empty(t)) scr_put_text(row, 5, t, 16, 16);
}

void scr_phrase(std::uint8_t row, std::uint16_t n) {
    const std::uint8_t* t = name_entry(addinfo_text, image_rec::addinfo_text, image_count::addinfo_text, n, 1);
    if (scr_text_empty(t)) return;
    // Writes all 20 columns and turns zero bytes into blanks, so nothing of an earlier row
    // remains. An empty phrase returns before this and keeps the row.
    for (std::uint8_t i = 0; i < label_len; ++i)
        lcd_put(row, static_cast<std::uint8_t>(1 + i), t[i] == 0 ? ' ' : t[i]);
}

// ---- phrase numbers ----

namespace {
// Phrase numbers run in a ring from 0 to 499. Stepping back from 0 gives 499, and stepping on from
// 499 gives 0.
constexpr std::uint16_t phrase_no_last = 499;
}

void scr_phrase_no_max(std::uint8_t row, std::uint8_t col) { put_phrase_no(row, col, phrase_no_last); }
void scr_phrase_no_min(std::uint8_t row, std::uint8_t col) { put_phrase_no(row, col, 0); }

// A number above 499 is also brought back to 499, so a bad starting value is repaired by the first
// step. phrase_no_next turns it into 0.
void phrase_no_prev(std::uint8_t row, std::uint8_t col, std::uint16_t* n) {
    if (n == nullptr) return;
    *n = *n == 0 || *n > phrase_no_last ? phrase_no_last : static_cast<std::uint16_t>(*n - 1);
    put_phrase_no(row, col, *n);
}

void phrase_no_next(std::uint8_t row, std::uint8_t col, std::uint16_t* n) {
    if (n == nullptr) return;
    *n = *n >= phrase_no_last ? 0 : static_cast<std::uint16_t>(*n + 1);
    put_phrase_no(row, col, *n);
}

// ---- phone-book entries ----

namespace {

// Code i of a packed number, low nibble of each byte first.
std::uint8_t low_first_code(const std::uint8_t* num, std::uint8_t i) {
    // Byte 0x21 gives code 1 for i = 0 and code 2 for i = 1.
    const std::uint8_t b = num[i / 2];
    return i % 2 == 0 ? static_cast<std::uint8_t>(b & 15) : static_cast<std::uint8_t>(b >> 4);
}

// With blanks set, an empty text clears the field; without it, whatever stood there remains.
void put_pbook_text(const std::uint8_t* text, std::uint8_t row, std::uint8_t col, std::uint8_t width, bool blanks) {
    if (!scr_text_empty(text))
        scr_put_text(row, col, text, 20, width);
    else if (blanks)
        scr_put_text(row, col, nullptr, 0, width);
}

}  // namespace

void scr_pbook_number(std::uint8_t row, std::uint8_t col, std::uint16_t entry) {
    const std::uint8_t* r = tel_row(entry);
    if (r == nullptr) return;
    // A zero first byte marks an entry without data. The row is then cleared from col to its end,
    // not just over the 16 number columns.
    if (r[0] == 0) {
        lcd_fill(col, lcd_cols, row, 0);
        return;
    }
    std::uint8_t i = 0;
    // Stops at the first zero code; the second loop goes on from the same i and blanks the
    // remaining columns, so a shorter number leaves no old digits.
    for (; i < 16; ++i) {
        const std::uint8_t code = low_first_code(r + pbook_number_at, i);
        if (code == 0) break;
        lcd_put(row, static_cast<std::uint8_t>(col + i), static_cast<std::uint8_t>(dial_code_to_char(code)));
    }
    for (; i < 16; ++i) lcd_put(row, static_cast<std::uint8_t>(col + i), ' ');
}

void scr_pbook_number_full(std::uint8_t row, std::uint8_t col, std::uint16_t entry) {
    const std::uint8_t* r = tel_row_b(entry);
    if (r == nullptr) return;
    if (r[0] == 0) {
        lcd_fill(col, lcd_cols, row, 0);
        return;
    }
    // Unlike scr_pbook_number, this converts zero codes too and always runs through 16 codes
    // unless the right edge of the display comes first.
    for (std::uint8_t i = 0; i < 16 && col + i <= lcd_cols; ++i)
        lcd_put(row, static_cast<std::uint8_t>(col + i),
                static_cast<std::uint8_t>(dial_code_to_char(low_first_code(r + pbook_number_at, i))));
}

void scr_pbook_number_full_b(std::uint16_t, std::uint8_t row, std::uint8_t col, std::uint16_t entry) {
    scr_pbook_number_full(row, col, entry);
}

void scr_pbook_text(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry) {
    if (entry >= pbook_row_count) return;
    put_pbook_text(tel_row_yomi_or_name(entry), row, col, width, true);
}

void scr_pbook_yomi(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry) {
    put_pbook_text(pbook_reading_ptr(entry), row, col, width, false);
}

void scr_pbook_name(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry) {
    put_pbook_text(pbook_reading_ptr(entry), row, col, width, false);
}

void scr_pbook_text2(std::uint16_t, std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry) {
    const std::uint8_t* r = tel_row(entry);
    if (r == nullptr) return;
    // Takes the name and falls back to the reading when the name is empty. If both are empty, the
    // field is blanked.
    const std::uint8_t* t = !scr_text_empty(r + pbook_name_at) ? r + pbook_name_at : r + pbook_reading_at;
    put_pbook_text(t, row, col, width, true);
}

void scr_pbook_entry(std::uint16_t p, std::uint8_t row, std::uint8_t col, std::uint16_t entry) {
    if (entry >= pbook_row_count) return;
    // Two choices combine: an entry in use for port p shows its text and any other its number,
    // while kind 99 selects the variants that are also given the port.
    const bool own = pbook_kind(entry) == 99;
    if (tel_row_in_use(p, entry)) {
        if (own)
            scr_pbook_text2(p, row, col, 20, entry);
        else
            scr_pbook_text(row, col, 20, entry);
    } else if (own) {
        scr_pbook_number_full_b(p, row, col, entry);
    } else {
        scr_pbook_number_full(row, col, entry);
    }
}

void scr_pbook_pairs(std::uint8_t row, std::uint8_t col, std::uint16_t entry) {
    const std::uint8_t* r = tel_row_b(entry);
    if (r == nullptr) return;
    // The 12 bytes give 24 characters. Past the last column the output goes on in the next row at
    // col, not at column 1, so the text stays in one block.
    std::uint8_t rr = row, cc = col;
    auto put = [&](std::uint8_t c) {
        lcd_put(rr, cc, c);
        if (++cc > lcd_cols) {
            cc = col;
            ++rr;
        }
    };
    for (std::uint8_t i = 0; i < 12; ++i) {
        put(static_cast<std::uint8_t>(hook_false_02(r[i])));
        put(hook_nibble_test(r[i]));
    }
}

void scr_pbook_by_port(std::uint16_t p) {
    if (lcd_cur == nullptr || !is_port(p) || !screen_hooks().hook_false_01(128, p, 0)) return;
    std::uint16_t n = pbook_no_by_port[p - 1];
    if (n == 0) n = rd16(sys_m017 + pbook_no_at + 2u * (p - 1u));
    // Must come before the subtraction: the stored value is the entry plus 1, so 1 means entry 0,
    // and 0 would wrap to 65535.
    if (n == 0 || n > pbook_row_count) return;
    const std::uint8_t* r = tel_row(static_cast<std::uint16_t>(n - 1));
    if (r == nullptr || pbook_rec_unused(0, r) != 0) return;
    lcd_putnum(2, 9, static_cast<std::uint16_t>(n - 1), 4);
    scr_pbook_text(3, 1, 20, static_cast<std::uint16_t>(n - 1));
}

// ---- tenants and owners ----

std::uint8_t scr_cur_tenant() {
    const std::uint8_t t = screen_hooks().hook_ret_ff(scr_cur_terminal());
    // Everything above 48 becomes 0xFF, so callers need a single test for having no tenant.
    return t <= 48 ? t : 0xFF;
}

void scr_tenant_label(std::uint8_t t) {
    if (t == 0) {
        // Here 0 means all tenants and 49 the door phones. scr_tenant_tag uses 255 for all tenants
        // instead, so the values of the two functions cannot be exchanged.
        lcd_puts(2, 1, "\x91\x53\xC3\xC5\xDD\xC4" /* 全ﾃﾅﾝﾄ */);
    } else if (t == 49) {
        lcd_puts(2, 1, "\xC4\xDE\xB1\xCE\xDD" /* ﾄﾞｱﾎﾝ */);
    } else {
        lcd_puts(2, 1, "\xC3\xC5\xDD\xC4" /* ﾃﾅﾝﾄ */);
        lcd_putnum(2, 5, t, 2);
    }
}

void scr_tenant_tag(std::uint8_t t) {
    if (t == 49) {
        lcd_puts(1, 18, "DH ");
    } else if (t == 255) {
        lcd_puts(1, 18, "\xC3\x91\x53" /* ﾃ全 */);
    } else {
        lcd_puts(1, 18, "\xC3" /* ﾃ */);
        lcd_putnum(1, 19, t, 2);
    }
}

// Shows up to 24 codes, the full 12 bytes, and returns the string from scr_put_dial. An invalid
// owner or number gives an empty string and leaves the display as it was.
std::string scr_owner_dial(std::uint8_t owner, std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    const std::uint8_t* num = owner_number(owner, n);
    if (num == nullptr) return {};
    return scr_put_dial(num, 24, row, col);
}

void scr_tenant_dial12(std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    const std::uint8_t t = scr_cur_tenant();
    if (t != 0xFF) scr_owner_dial(t, row, col, n);
}

void scr_tenant_dial8(std::uint8_t row, std::uint8_t col, std::uint8_t n) {
    const std::uint8_t t = scr_cur_tenant();
    // The tenant is checked against the table as well as for 0xFF, because scr_cur_tenant limits
    // it only to 48.
    if (t == 0xFF || t >= image_count::sys_h043_b || n < 1 || n > tenant_numbers8) return;
    scr_put_dial(sys_h043_b + image_rec::sys_h043_b * t + 36 + 10u * (n - 1u), 16, row, col);
}

void scr_tenant_dial_wrap(std::uint8_t n, std::uint8_t row, std::uint8_t mode, bool wrap) {
    const std::uint8_t t = scr_cur_tenant();
    const std::uint8_t* num = t == 0xFF ? nullptr : owner_number(t, n);
    if (num == nullptr) return;
    // A zero first byte means no number is stored. The same cells are then written with blanks,
    // which wipes the number shown before.
    const bool empty = num[0] == 0;
    auto code_char = [&](std::uint8_t i) -> std::uint8_t {
        if (empty) return ' ';
        const std::uint8_t b = num[i / 2];
        return static_cast<std::uint8_t>(i % 2 == 0 ? dial_code_hi_to_char(b) : dial_code_to_char(b));
    };
    // Unwrapped, only the first 16 codes appear, in columns 5..20.
    if (!wrap) {
        for (std::uint8_t i = 0; i < 16; ++i) lcd_put(row, static_cast<std::uint8_t>(5 + i), code_char(i));
        return;
    }
    // Wrapped, codes 0..16 fill columns 4..20 and code 17 starts the next row at column 4. Mode 2
    // adds codes 18..23 in columns 5..10, which completes the 24 codes of the number.
    for (std::uint8_t i = 0; i < 17; ++i) lcd_put(row, static_cast<std::uint8_t>(4 + i), code_char(i));
    const auto next = static_cast<std::uint8_t>(row + 1);
    lcd_put(next, 4, code_char(17));
    if (mode == 2)
        for (std::uint8_t i = 18; i < 24; ++i) lcd_put(next, static_cast<std::uint8_t>(5 + i - 18), code_char(i));
}

// ---- other values ----

void scr_digits16(std::uint8_t row, std::uint8_t col, std::uint16_t n) {
    const std::uint8_t* r = name_entry(sys_m021, 18, image_size::sys_m021 / 18, n, 1);
    // Each 18-byte record has two bytes ahead of its 16 characters.
    if (r != nullptr) scr_put_text(row, col, r + 2, 16, 0);
}

void scr_dial8_pbook(std::uint8_t row, std::uint8_t col, std::uint16_t n) {
    const std::uint8_t* e = name_entry(pbook_m015, 8, image_size::pbook_m015 / 8, n, 1);
    if (e != nullptr) scr_put_dial(e, 16, row, col);
}

void scr_dial8_pbook0(std::uint16_t n, std::uint8_t row, std::uint8_t col) {
    // Same table as scr_dial8_pbook but counted from 0: number 0 here is number 1 there.
    const std::uint8_t* e = name_entry(pbook_m015, 8, image_size::pbook_m015 / 8, n, 0);
    if (e != nullptr) scr_put_dial(e, 16, row, col);
}

void scr_dial8_entry(std::uint16_t n) {
    const std::uint8_t* e = name_entry(sys_h102_c, 8, image_count::sys_h102_c, n, 1);
    if (e != nullptr) put_codes_to_zero(e, 8, 2, 4, false);
}

std::uint8_t scr_dial_record(std::uint16_t a, std::uint16_t b, std::uint8_t row, std::uint8_t mode) {
    const std::uint8_t* rec = nullptr;
    for (std::size_t i = 0; i < image_count::dial_records && rec == nullptr; ++i) {
        const std::uint8_t* r = dial_records + image_rec::dial_records * i;
        // Both words must match, a at byte 0 and b at byte 18; the first matching record ends the
        // search.
        if (rd16(r) == a && rd16(r + 18) == b) rec = r;
    }
    if (rec == nullptr) return 0;
    const std::uint8_t* text = rec + 2;
    // Counts the leading digits, at most 16. With "0123-45" the count is 4, and that is the length
    // show_number_name gets.
    std::uint8_t digits = 0;
    while (digits < 16 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    // Mode 0 tries the name and falls back to the text, mode 1 shows the text, and mode 2 shows
    // the name or nothing. The result is 1 only when a name was shown.
    if (mode == 0 || mode == 2) {
        if (show_number_name(digits, text, row, 1)) return 1;
        if (mode == 2) return 0;
    }
    if (mode <= 1) scr_put_text(row, 1, text, 16, 0);
    return 0;
}

void scr_word_dial4(std::uint8_t v) {
    if (lcd_cur == nullptr) return;
    const std::uint16_t n = lcd_getnum(1, 19, 2);
    const std::uint16_t w = get_sys_byte_c(static_cast<std::uint16_t>(n + 4272), v);
    // High byte first, whatever the byte order of the machine: the word 0x1234 becomes 0x12 0x34
    // and its four codes appear in that order.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w & 0xFF)};
    lcd_put_dial_bytes(bytes, 2, 7, 4);
}

std::uint8_t scr_system_number3(std::uint8_t row, std::uint8_t col) {
    if (lcd_cur == nullptr || get_sys_id3() == 0) return 0;
    // Three bytes give at most six characters, and a zero half in either position ends the number.
    return put_codes_to_zero(sys_opt_a + 41, 3, row, col, true);
}

std::uint8_t scr_system_number6(std::uint8_t row, std::uint8_t col) {
    // Bit 0 of this byte switches the number on; when it is clear, the result is 0 and the display
    // stays untouched.
    if (lcd_cur == nullptr || (sys_h053[5] & 1) == 0) return 0;
    return put_codes_to_zero(sys_h002 + 13, 6, row, col, true);
}

void scr_call_kind(std::uint8_t v) {
    if (v >= 1 && v <= 30)
        lcd_putnum(1, 19, v, 2);
    else if (v == 31)
        lcd_puts(1, 16, "\xCB\xC2\xB3\xC1" /* ﾋﾂｳﾁ */);
    else if (v == 32)
        lcd_puts(1, 16, "\xBA\xB3\xBC\xAD\xB3" /* ｺｳｼｭｳ */);
    else if (v == 33)
        lcd_puts(1, 16, "\xB9\xDD\xB6\xDE\xB2" /* ｹﾝｶﾞｲ */);
}

void scr_channel(std::uint8_t ch) {
    // Every form is eight characters wide, so each one fully covers the one before. Channel 3
    // gives "3CH" and five blanks; a value outside 1..10 shows "CH" without a number.
    char text[9] = " CH     ";
    if (ch >= 1 && ch <= 6) text[0] = static_cast<char>('0' + ch);
    const char* shown = text;
    if (ch == 7) shown = "1CH+2CH ";
    if (ch == 8) shown = "3CH+4CH ";
    if (ch == 9) shown = "5CH+6CH ";
    if (ch == 10) shown = "\x31\x43\x48\x81\x60\x36\x43\x48" /* 1CH～6CH */;
    lcd_puts(2, 7, shown);
}

void scr_weekday(std::uint8_t v) {
    if (v < 8) lcd_puts(1, 14, weekday_names[v].data());
}

void scr_on_off(std::uint8_t row, std::uint16_t n) {
    // Numbers are limited to 1..48 and also to the table. Record n is used directly, so record 0
    // is never shown.
    if (n < 1 || n > 48 || n >= image_count::sys_m041) return;
    lcd_puts(row, 12, (sys_m041[image_rec::sys_m041 * n] & 0x08) != 0 ? "ON" : "OFF");
}

void scr_present(std::uint8_t row, std::uint16_t n) {
    if (n < 1 || n > 48) return;
    const bool set = (sys_h043_b[image_rec::sys_h043_b * n + 35] & 0x10) != 0;
    lcd_puts(row, 12, set ? "\x82\xA0\x82\xE8" /* あり */ : "\x82\xC8\x82\xB5" /* なし */);
}

void scr_broadcast_group(std::uint8_t v) {
    // The screen is drawn only if the hook accepts the current item; otherwise the cursor and
    // footer stay as they are too.
    if (lcd_cur == nullptr || !screen_hooks().hook_false_03(lcd_item_no())) return;
    lcd_move_cursor(1, 1);
    lcd_puts(3, 7, "\x93\xAF\x95\xF1\xB8\xDE\xD9\xB0\xCC\xDF" /* 同報ｸﾞﾙｰﾌﾟ */);
    lcd_putnum(3, 17, v, 2);
    lcd_put_footer();
    lcd_cursor_mode_off();
}
