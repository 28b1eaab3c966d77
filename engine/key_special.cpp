// Keys of list entry, multi-part read, character entry, the clear command
// (0007) and the confirmed programmes.

#include <string_view>

#include "engine/fields.h"
#include "engine/key_entry.h"
#include "engine/port_fields.h"
#include "engine/port_fields_checks.h"
#include "image/image.h"

// clang-format off
const char char_code_table[10][10] = {
    {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
    {' ', '-', '#', ',', '*', '/', ':', '=', '\xA7', '\xA8'},
    {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'},
    {'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'},
    {'U', 'V', 'W', 'X', 'Y', 'Z', '\xAC', '\xAD', '\xAE', '\xAF'},
    {'\xB1', '\xB2', '\xB3', '\xB4', '\xB5', '\xB6', '\xB7', '\xB8', '\xB9', '\xBA'},
    {'\xBB', '\xBC', '\xBD', '\xBE', '\xBF', '\xC0', '\xC1', '\xC2', '\xC3', '\xC4'},
    {'\xC5', '\xC6', '\xC7', '\xC8', '\xC9', '\xCA', '\xCB', '\xCC', '\xCD', '\xCE'},
    {'\xCF', '\xD0', '\xD1', '\xD2', '\xD3', '\xD4', '\xD5', '\xD6', '\xD7', '\xD8'},
    {'\xD9', '\xDA', '\xDB', '\xDC', '\xDD', '\xDE', '\xDF', '\xA9', '\xAA', '\xAB'},
};
// clang-format on

namespace {

constexpr std::uint8_t result_mark = 0xFF;

// The question of the clear command and of the confirmed programmes.
constexpr std::string_view ask_clear = " Y:1/N:0 ";
// No blank at the end, unlike ask_clear: range_answer_digit puts the blank itself, together with
// the answer.
constexpr std::string_view ask_range = " Y:1/N:0";
// "Clear" and "reset" in half-width katakana, and "clear" in the other
// display language.
constexpr std::string_view word_clear = "\xB8\xD8\xB1";
constexpr std::string_view word_clear_en = "CLR";
constexpr std::string_view word_reset = "\xD8\xBE\xAF\xC4";
constexpr std::uint8_t language_other = 0x80;  // sys_opt_h byte 12

std::uint16_t key_code() { return rd16(chan_row() + chan_key_code); }
char key_char() { return static_cast<char>(key_code()); }
void set_key_result(std::uint16_t v) { wr16(chan_row() + chan_key_result, v); }

// The character `back` positions before write_pos; a blank outside the text.
char char_before(const T_TERM_REC* rec, int back) {
    // Computed as int, so that too few characters before write_pos give a negative position and a
    // blank rather than a wrapped index.
    const int pos = rec->write_pos - back;
    return (pos >= 0 && pos < prog_text_len) ? rec->prog_line[pos] : ' ';
}

// Clears to the end of the whole line, beyond the text part, and skips positions below 0.
void blank_from(T_TERM_REC* rec, int pos) {
    for (; pos < prog_line_len; ++pos)
        if (pos >= 0) rec->prog_line[pos] = ' ';
}

// One position back, blanking it.
void step_back(T_TERM_REC* rec) {
    if (rec->write_pos == 0) return;
    --rec->write_pos;
    // Behind the text part the position still moves back, but nothing is blanked.
    if (rec->write_pos < prog_text_len) rec->prog_line[rec->write_pos] = ' ';
}

// Stops at the first character that term_put refuses; those already put stay, and callers then
// leave without changing entry_state.
bool put_text(T_TERM_REC* rec, std::string_view text) {
    for (char c : text)
        if (!term_put(rec, c)) return false;
    return true;
}

std::uint8_t at(std::uint8_t pos) { return static_cast<std::uint8_t>(pos + prog_digit_shift); }

// ---- list entry ----

// After a read or a store: the entry ends once the continue field's number
// of values is done; otherwise the next value is keyed over the result.
void list_after(T_TERM_REC* rec, const T_PROG_REC& r, bool stored) {
    // The count already includes the value just handled: with cont 3 the entry ends after the
    // third one, and with cont 0 or 1 after the first.
    if (rec->list_count >= r.cont) {
        rec->entry_state = ENTRY_IDLE;
        return;
    }
    rec->result_shown = result_mark;
    if (stored) {
        // The next value starts with no digits. list_end will not take this for an untouched
        // entry, because list_count is above 0 by now.
        rec->field_digits = 0;
        rec->entry_state = ENTRY_LIST_VALUE;
    } else {
        rec->entry_state = ENTRY_LIST_SHOWN;
    }
}

void list_read(T_TERM_REC* rec, const T_PROG_REC& r) {
    // A failed read is not counted and leaves list_after out, so the list does not move on.
    if (!term_read(rec, 3)) return;
    ++rec->list_count;
    list_after(rec, r, false);
}

void list_store(T_TERM_REC* rec, const T_PROG_REC& r) {
    if (!term_store(rec)) return;
    ++rec->list_count;
    set_key_result(2);
    list_after(rec, r, true);
}

// ---- confirmed programmes ----

// The programme's check before the question; 1 fails.
std::uint8_t range_check(const T_TERM_REC* rec, std::uint8_t special_id) {
    switch (special_id) {
    case 16: return range_check_96(rec);
    // Here true from range3_check_line is the failure.
    case 17: return range3_check_line(rec) ? 1 : 0;
    case 18: return range_check_version(rec);
    case 19: return range_check_pair30(rec);
    case 20: return range_check_ports(rec);
    case 21: return range_check_flag(rec);
    default: return 0;
    }
}

// Position of the 'P' that replaces the question after a store: the end of
// the programme's fields.
std::uint8_t range_end_pos(const T_TERM_REC* rec, std::uint8_t special_id) {
    switch (special_id) {
    // The mark stands two positions behind the '-', leaving one for the value: '-' at 7 gives 9,
    // otherwise '-' at 9 gives 11.
    case 16: return prog_line_char(rec, 7) == '-' ? 9 : 11;
    case 17: return prog_line_char(rec, at(11)) == '-' ? 18 : 15;
    case 18: case 19: return at(9);
    case 20: return at(15);
    default: return at(5);  // 15, 21, 31
    }
}

}  // namespace

// ---- the checks ----

std::uint8_t range_check_96(const T_TERM_REC* rec) {
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    if (prog_line_char(rec, 7) != '-') {
        if (prog_line_char(rec, 9) != '-') return 1;
        a = fld_get_u8(rec, 4, 2, 1, 96);
        b = fld_get_u8(rec, 7, 2, 1, 96);
    } else {
        a = b = fld_get_u8(rec, 4, 2, 1, 96);
    }
    return (a == 255 || b == 255 || a > b) ? 1 : 0;
}

// The second number must equal the one in the first two characters of data_version, and the first
// must be lower. With 12 there, 03 and 12 passes, while 12 and 12 or 03 and 11 fails.
std::uint8_t range_check_version(const T_TERM_REC* rec) {
    const auto d0 = static_cast<char>(data_version[0]);
    const auto d1 = static_cast<char>(data_version[1]);
    // Tested before the conversion, because characters that are not digits would give a
    // meaningless upper limit.
    if (d0 < '0' || d0 > '9' || d1 < '0' || d1 > '9') return 1;
    const auto m = static_cast<std::uint8_t>((d0 - '0') * 10 + (d1 - '0'));
    const std::uint8_t a = fld_get_u8(rec, at(4), 2, 1, m);
    const std::uint8_t b = fld_get_u8(rec, at(7), 2, 1, m);
    if (a == 255 || b == 255) return 1;
    return (a < b && b == m) ? 0 : 1;
}

std::uint8_t range_check_pair30(const T_TERM_REC* rec) {
    const std::uint8_t a = fld_get_u8(rec, at(4), 2, 0, 30);
    const std::uint8_t b = fld_get_u8(rec, at(7), 2, 0, 30);
    if (a == 255 || b == 255) return 1;
    // Two equal numbers fail unless both are 0. The order does not matter: 7 and 3 passes as well
    // as 3 and 7.
    return (a == b && a != 0) ? 1 : 0;
}

// The ports are compared by their mapped index, not as keyed. The second may equal the first but
// not come before it, and both flags must be 0 or 1.
std::uint8_t range_check_ports(const T_TERM_REC* rec) {
    const std::uint16_t a = port_index_map(fld_get_port_ext(rec, at(4)));
    const std::uint16_t b = port_index_map(fld_get_port_ext(rec, at(8)));
    const std::uint8_t f1 = fld_get_u8(rec, at(12), 1, 0, 1);
    const std::uint8_t f2 = fld_get_u8(rec, at(14), 1, 0, 1);
    if (a == 0 || a == port_none || b == 0 || b == port_none) return 1;
    if (f1 == 255 || f2 == 255 || b < a) return 1;
    return 0;
}

std::uint8_t range_check_flag(const T_TERM_REC* rec) { return fld_get_u8(rec, at(4), 1, 0, 1) == 255 ? 1 : 0; }

// ---- list entry ----

void list_digit(T_TERM_REC* rec) {
    // What the step before left on show goes first, so that the digit is not added to an old
    // result.
    term_erase_result(rec);
    const T_PROG_REC& r = term_line_rec(rec);
    // A refused character leaves before the count, which keeps field_digits equal to the digits on
    // the line.
    if (!term_put(rec, key_char())) return;
    ++rec->field_digits;
    if (rec->field_digits >= term_field_max(r, rec->field_no)) rec->entry_state = ENTRY_LIST_FULL;
}

// With nothing keyed and nothing handled yet, the key reads; with enough digits it stores.
// Anything else is ignored: with a minimum of 2, one digit changes nothing, and after a first
// stored value an empty field does not start a read.
void list_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    if (rec->field_digits == 0 && rec->list_count == 0)
        list_read(rec, r);
    else if (rec->field_digits >= term_field_min(r, rec->field_no))
        list_store(rec, r);
}

void list_read_next(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // The shown value has to be gone before the next one is read.
    term_erase_result(rec);
    list_read(rec, r);
}

// No length test is needed, since ENTRY_LIST_FULL is entered when the field has its maximum of
// digits.
void list_full_end(T_TERM_REC* rec) { list_store(rec, term_line_rec(rec)); }

void list_full_back(T_TERM_REC* rec) {
    step_back(rec);
    // Guarded because an unsigned count of 0 would wrap to 255 and look like a full field.
    if (rec->field_digits > 0) --rec->field_digits;
    rec->entry_state = ENTRY_LIST_VALUE;
}

// ---- multi-part read ----

void more_read(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // Each part is read from the start of the field again, over the one before.
    rec->write_pos = rec->field_start;
    // While the read cursor is not 0 more parts follow: the state stays as it is, so that the key
    // can fetch the next one. A failed read leaves the same way.
    if (!term_read(rec, 3) || read_cursor_of(rec) != 0) return;
    rec->field_no = r.cont;
    rec->result_shown = result_mark;
    rec->entry_state = ENTRY_ADDRESS;
}

// ---- character entry ----

void char_high_digit(T_TERM_REC* rec) {
    // Kept as a character, not as a number, and not shown: the line changes once the second digit
    // completes the code.
    rec->char_first = static_cast<std::uint8_t>(key_char());
    rec->entry_state = ENTRY_CHAR_LOW;
}

void char_low_digit(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // Unsigned on purpose: a character below '0' becomes a huge number, so the one test against 9
    // catches both sides. The keys 2 and 4 give row 2, column 4, the character E.
    const unsigned row = static_cast<unsigned>(rec->char_first - '0');
    const unsigned column = static_cast<unsigned>(key_char() - '0');
    // Both keys are digits; a first digit left by anything else keys nothing.
    if (row > 9 || column > 9) {
        rec->entry_state = ENTRY_CHAR_HIGH;
        return;
    }
    if (!term_put(rec, char_code_table[row][column])) return;
    // Counts characters on the line, so two keys add one.
    ++rec->field_digits;
    if (rec->field_digits >= term_field_max(r, rec->field_no)) {
        ++rec->field_no;
        rec->field_digits = 0;
        rec->entry_state = ENTRY_CHAR_FULL;
    } else {
        rec->entry_state = ENTRY_CHAR_HIGH;
    }
}

void char_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    if (rec->field_digits == 0) {
        if (term_read(rec, 2)) term_continue(rec, r);
        return;
    }
    // Too few characters: the key is ignored and the entry goes on.
    if (rec->field_digits < term_field_min(r, rec->field_no)) return;
    // The 'P' stands behind the field at its full width.
    const int end = rec->write_pos - rec->field_digits + term_field_max(r, rec->field_no);
    if (end >= prog_text_len) {
        term_entry_error(rec, 1);
        return;
    }
    const PROG_SET_RESULT result = prog_set(rec);
    if (result != prog_ok) {
        term_entry_error(rec, result);
        return;
    }
    // Moved after prog_set, which still sees write_pos directly behind the keyed characters.
    rec->write_pos = static_cast<std::uint8_t>(end);
    if (!term_put(rec, 'P')) return;
    set_key_result(2);
    term_continue(rec, r);
}

// Reached with the field at its full width, so the mark needs no gap such as char_end leaves.
void char_full_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    if (!term_store(rec)) return;
    set_key_result(2);
    term_continue(rec, r);
}

// ---- the clear command ----

void clear_code_digit(T_TERM_REC* rec) {
    if (!term_put(rec, key_char())) return;
    // The code has two digits; the second moves on to the field of the answer.
    if (++rec->field_digits < 2) return;
    ++rec->field_no;
    rec->field_digits = 0;
    rec->entry_state = ENTRY_CLEAR_CODE2;
}

void clear_code_end(T_TERM_REC* rec) {
    // The code is taken from the line: 00 chooses the clear word in the display language, 99 the
    // reset word, which is the same for both.
    const char c1 = char_before(rec, 2);
    const char c2 = char_before(rec, 1);
    std::string_view word;
    if (c1 == '0' && c2 == '0')
        word = (sys_opt_h[12] & language_other) == 0 ? word_clear : word_clear_en;
    else if (c1 == '9' && c2 == '9')
        word = word_reset;
    if (word.empty()) {
        term_entry_error(rec, 1);
        return;
    }
    // The word overwrites the two digits. write_pos is at least 2 here, as char_before would
    // otherwise have given a blank and no word.
    rec->write_pos = static_cast<std::uint8_t>(rec->write_pos - 2);
    if (!put_text(rec, word) || !put_text(rec, ask_clear)) return;
    rec->entry_state = ENTRY_CLEAR_ASK;
}

void clear_code_back(T_TERM_REC* rec) {
    // Undoes the move of clear_code_digit. Field number and position go back first, then the digit
    // count, which was zeroed on leaving the field, is fetched again.
    --rec->field_no;
    step_back(rec);
    rec->field_digits = term_entry_digits_back(rec);
    rec->entry_state = ENTRY_CLEAR_CODE;
}

void clear_answer_digit(T_TERM_REC* rec) {
    const char key = key_char();
    // Other keys are ignored without an error, and the question stays.
    if (key != '0' && key != '1') return;
    if (!term_put(rec, key)) return;
    ++rec->field_no;
    rec->field_digits = 0;
    rec->entry_state = ENTRY_CLEAR_ANSWER;
}

void clear_answer_end(T_TERM_REC* rec) {
    // The answer is not looked at here: 0 and 1 both go to term_store, unlike in range_answer_end.
    if (term_store(rec)) rec->entry_state = ENTRY_IDLE;
}

void clear_answer_back(T_TERM_REC* rec) {
    --rec->field_no;
    step_back(rec);
    rec->field_digits = term_entry_digits_back(rec);
    rec->entry_state = ENTRY_CLEAR_ASK;
}

// ---- confirmed programmes ----

void range_value_digit(T_TERM_REC* rec) {
    // One digit makes the value, so a further one is ignored.
    if (rec->field_digits != 0) return;
    // Removes a value shown by range_value_end, on which write_pos was left.
    blank_from(rec, rec->write_pos);
    if (!term_put(rec, key_char())) return;
    ++rec->field_no;
    rec->field_digits = 0;
    rec->entry_state = ENTRY_RANGE_FULL;
}

void range_value_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    if (r.special_id == 31) return;
    // The value is shown, and the next digit is keyed over it.
    if (!term_read(rec, 0)) return;
    // Steps back over the last two characters, for example from 12 to 10; below 2 it stays at 0
    // instead of wrapping.
    rec->write_pos = rec->write_pos >= 2 ? static_cast<std::uint8_t>(rec->write_pos - 2) : 0;
    rec->field_digits = 0;
}

void range_ask(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // The fields are checked before the question appears, so a bad range cannot be confirmed.
    if (range_check(rec, r.special_id) != 0) {
        term_entry_error(rec, 1);
        return;
    }
    const char last = char_before(rec, 1);
    if (r.special_id == 31) {
        // For 31 the last character is itself a choice: 0 starts the entry over without a
        // question, 1 goes on to it.
        if (last == '0') {
            term_entry_start(rec);
            return;
        }
        if (last != '1') {
            term_entry_error(rec, 1);
            return;
        }
    }
    // For 18 and 19 the fields end in a two-digit number, such as 27, whose last digit may exceed
    // 3; for 20 range_check_ports has already held the last flag to 0 or 1.
    const bool any_last = r.special_id == 18 || r.special_id == 19 || r.special_id == 20;
    if (!any_last && (last < '0' || last > '3')) {
        term_entry_error(rec, 1);
        return;
    }
    if (!put_text(rec, ask_range)) return;
    rec->entry_state = ENTRY_RANGE_ASK;
}

void range_answer_digit(T_TERM_REC* rec) {
    const char key = key_char();
    if (key != '0' && key != '1') return;
    if (!term_put(rec, ' ') || !term_put(rec, key)) return;
    ++rec->field_no;
    rec->field_digits = 0;
    rec->entry_state = ENTRY_RANGE_ANSWER;
}

void range_answer_end(T_TERM_REC* rec) {
    const T_PROG_REC& r = term_line_rec(rec);
    // A 0 declines: the entry starts over and nothing is stored.
    if (char_before(rec, 1) == '0') {
        term_entry_start(rec);
        return;
    }
    if (!term_store(rec)) return;
    // The question gives way to the 'P' behind the fields.
    const std::uint8_t end = range_end_pos(rec, r.special_id);
    // For id 19 with no digit shift the mark stands at 9, and everything from 10 on, question and
    // answer included, is blanked.
    blank_from(rec, end + 1);
    rec->prog_line[end] = 'P';
    rec->write_pos = static_cast<std::uint8_t>(end + 1);
    term_mark_stored();
    rec->entry_state = ENTRY_IDLE;
}
