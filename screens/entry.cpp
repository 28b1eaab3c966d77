/*
 * Edits the current terminal's number field directly in the display cells; the field record keeps
 * the place, length and cursor position, not the digits. A screen calls entry_open first and then
 * entry_key for each key press. entry_key chooses one of four handlers by the cell under the
 * cursor and the cursor's place in the field. The handlers move position and cursor together and
 * redraw the row 6 glyphs to suit. An edit of the digits can also wipe a name left in row 3, which
 * confirming writes again from the cells.
 */
#include "screens/entry.h"

#include <array>

#include "engine/codes.h"
#include "engine/term.h"
#include "image/image.h"
#include "screens/lcd.h"
#include "screens/names.h"

// entry_field_of lays T_ENTRY_FIELD over raw image bytes, so the record size and the number of
// records must match the image exactly.
static_assert(image_rec::entry_fields == sizeof(T_ENTRY_FIELD) && image_count::entry_fields == term_count);

namespace {

constexpr std::uint16_t glyph_edge = 0x80EC;   // row 6 column 1
constexpr std::uint16_t glyph_back = 0x80ED;   // row 6 column 19
constexpr std::uint8_t soft_row = 6;
constexpr std::uint8_t name_row = 3;
constexpr std::uint16_t screen_named = 62;

// The soft-key rows of row 6.
// clang-format off
constexpr std::array<std::uint8_t, lcd_cols> soft_row_a = {
    0x80, 0xEC, 0x80, 0x52, 0x80, 0x53, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr std::array<std::uint8_t, lcd_cols> soft_row_b = {
    0x80, 0xEC, ' ', ' ', ' ', ' ', ' ', ' ', 0x80, 0x57, 0x80, 0x58, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
// clang-format on

bool is_digit_key(std::uint16_t key) { return key >= 0x30 && key <= 0x39; }

// The current terminal's field, with its cells in the open record.
class Field {
public:
    explicit Field(T_ENTRY_FIELD* f) : f_(f) {}
    // Must hold before any other member is used. The null test comes first because the rest reads
    // the record, and a length of 0 would make last() wrap to 255.
    explicit operator bool() const { return f_ != nullptr && lcd_cur != nullptr && f_->len != 0 && lcd_cell(f_->row, f_->col) != nullptr; }

    std::uint8_t len() const { return f_->len; }
    std::uint8_t pos() const { return f_->pos; }
    std::uint8_t last() const { return static_cast<std::uint8_t>(f_->len - 1); }
    std::uint8_t col_of(unsigned i) const { return static_cast<std::uint8_t>(f_->col + i); }

    // A cell off the display reads as 0, which is neither a blank nor a dot.
    std::uint8_t at(unsigned i) const {
        const std::uint8_t* c = lcd_cell(f_->row, col_of(i));
        return c != nullptr ? *c : 0;
    }
    bool dot(unsigned i) const { return at(i) == lcd_dot; }
    void set(unsigned i, std::uint8_t b) const { lcd_put(f_->row, col_of(i), b); }
    void put_key(unsigned i) const { lcd_put_key_char(f_->row, col_of(i)); }
    void fill_dots(unsigned from) const {
        for (unsigned i = from; i < len(); ++i) set(i, lcd_dot);
    }
    // The stored position and the visible cursor change together here; setting one alone would
    // make the next key edit a different cell from the one the user sees.
    void move_to(unsigned p) const {
        f_->pos = static_cast<std::uint8_t>(p);
        lcd_set_cursor(f_->row, col_of(p));
    }

private:
    T_ENTRY_FIELD* f_;
};

void soft_row_set(const std::array<std::uint8_t, lcd_cols>& row) { lcd_put_bytes(soft_row, 1, row.data(), row.size()); }
void soft_blank(std::uint8_t from) { lcd_fill(from, static_cast<std::uint8_t>(from + 1), soft_row, 0); }

// After an edit of the digits: row 3 is cleared unless screen 62 item 11
// shows it, or nothing is shown there.
void name_row_rule() {
    if (lcd_screen_no() == screen_named && lcd_item_no() == 11) return;
    // A blank in column 1 is taken to mean that the whole row is empty, which saves the fill.
    const std::uint8_t* c = lcd_cell(name_row, 1);
    if (c == nullptr || *c == ' ') return;
    lcd_fill(1, lcd_cols, name_row, 0);
}

std::uint8_t confirm() {
    entry_dots_to_blanks();
    entry_show_name();
    return entry_confirmed;
}

// The field is empty at its start.
std::uint8_t key_on_empty(const Field& f, std::uint16_t key) {
    // In a field of length 1 the cursor stays at 0 after the digit, and the next key then goes to
    // key_at_last.
    if (is_digit_key(key)) {
        f.put_key(0);
        f.move_to(1 < f.len() ? 1 : 0);
        soft_row_set(soft_row_b);
        return entry_handled;
    }
    // Confirm has no effect of its own here: on an empty field it gives entry_emptied, like any
    // key other than a digit or left.
    return key == entry_key_left ? entry_leave : entry_emptied;
}

// The cursor is on the last position.
std::uint8_t key_at_last(const Field& f, std::uint16_t key) {
    const unsigned pos = f.pos();
    if (key == entry_key_clear) {
        f.fill_dots(0);
        f.move_to(0);
        soft_row_set(soft_row_a);
        return entry_emptied;
    }
    if (key == entry_key_delete) {
        // Delete first empties the last position and leaves the cursor there. With a dot already
        // under the cursor it steps back and empties the position before, so repeated presses
        // remove one digit each.
        if (!f.dot(pos)) {
            f.set(pos, lcd_dot);
        } else if (pos > 0) {
            f.move_to(pos - 1);
            f.set(pos - 1, lcd_dot);
        }
        name_row_rule();
        return entry_handled;
    }
    if (key == entry_key_confirm) return confirm();
    if (is_digit_key(key)) {
        // A full field takes no more digits: the one in the last position must be deleted before
        // another can be typed.
        if (f.dot(pos)) {
            f.put_key(pos);
            name_row_rule();
        }
        return entry_handled;
    }
    if (key == entry_key_left) {
        lcd_put_glyph(soft_row, 19, glyph_back);
        if (pos > 0) f.move_to(pos - 1);
    }
    return entry_handled;
}

// A character under the cursor before the last position.
std::uint8_t key_on_char(const Field& f, std::uint16_t key) {
    const unsigned pos = f.pos();
    if (key == entry_key_delete) {
        // Closes the gap from the left, then frees the last position: 1234 with the cursor on the
        // 2 becomes 134 and a dot.
        for (unsigned i = pos + 1; i < f.len(); ++i) f.set(i - 1, f.at(i));
        f.set(f.last(), lcd_dot);
        name_row_rule();
        // A dot under the cursor now means that the deleted digit was the last one typed, so
        // nothing is left to the right.
        if (f.dot(pos)) soft_blank(19);
        if (f.dot(pos) && pos == 0) {
            soft_row_set(soft_row_a);
            return entry_emptied;
        }
        return entry_handled;
    }
    if (key == entry_key_clear) {
        // Clears from the cursor to the end; digits left of the cursor stay. At the last position
        // or on a gap the same key clears the whole field.
        f.fill_dots(pos);
        if (pos > 0)
            soft_blank(19);
        else
            soft_row_set(soft_row_a);
        return entry_emptied;
    }
    if (key == entry_key_confirm) return confirm();
    if (is_digit_key(key)) {
        // Inserting needs a free last position, otherwise the shift would push a digit out of the
        // field.
        if (!f.dot(f.last())) return entry_handled;
        // Runs from the end so that each cell is copied before it is overwritten. In a field of
        // length 4 holding 12 and two dots, key 9 at position 0 gives 912 and one dot, with the
        // cursor on the 1.
        for (unsigned i = f.last(); i > pos; --i) f.set(i, f.at(i - 1));
        f.put_key(pos);
        name_row_rule();
        if (pos == 0) lcd_put_glyph(soft_row, 1, glyph_edge);
        unsigned p = pos;
        if (p < f.last()) f.move_to(++p);
        if (p == f.last()) soft_blank(19);
        return entry_handled;
    }
    if (key == entry_key_left) {
        if (pos > 0) f.move_to(pos - 1);
        if (f.pos() == 0) soft_blank(1);
        return entry_handled;
    }
    if (key == entry_key_right) {
        if (pos == 0) lcd_put_glyph(soft_row, 1, glyph_edge);
        // Position + 1 is inside the field because entry_key sends the last position to
        // key_at_last.
        const bool next_dot = f.dot(pos + 1);
        if (pos < f.last()) f.move_to(pos + 1);
        if (next_dot || f.pos() == f.last()) soft_blank(19);
    }
    return entry_handled;
}

// An empty position after typed characters.
std::uint8_t key_on_gap(const Field& f, std::uint16_t key) {
    // At least 1 here, since a dot at position 0 goes to key_on_empty; the pos - 1 in the delete
    // branch relies on this.
    const unsigned pos = f.pos();
    if (key == entry_key_delete) {
        f.set(pos - 1, lcd_dot);
        f.move_to(pos - 1);
        name_row_rule();
        if (f.pos() == 0) {
            soft_row_set(soft_row_a);
            return entry_emptied;
        }
        return entry_handled;
    }
    if (key == entry_key_clear) {
        f.fill_dots(0);
        f.move_to(0);
        soft_row_set(soft_row_a);
        return entry_emptied;
    }
    if (key == entry_key_confirm) return confirm();
    if (is_digit_key(key)) {
        f.put_key(pos);
        if (pos < f.last()) f.move_to(pos + 1);
        name_row_rule();
        return entry_handled;
    }
    if (key == entry_key_left) {
        lcd_put_glyph(soft_row, 19, glyph_back);
        if (pos > 0) f.move_to(pos - 1);
        if (f.pos() == 0) soft_blank(1);
    }
    return entry_handled;
}

Field current_field() { return Field(entry_field_of(scr_cur_terminal())); }

}  // namespace

T_ENTRY_FIELD* entry_field_of(std::uint16_t terminal) {
    if (terminal < 1 || terminal > term_count) return nullptr;
    return reinterpret_cast<T_ENTRY_FIELD*>(entry_fields + image_rec::entry_fields * (terminal - 1u));
}

void entry_open(std::uint8_t row, std::uint8_t col, std::uint8_t len) {
    T_ENTRY_FIELD* rec = entry_field_of(scr_cur_terminal());
    if (rec == nullptr || lcd_cell(row, col) == nullptr || len == 0) return;
    // Column 15 with length 8 would end at column 22, so the length becomes 20 - 15 + 1 = 6.
    if (col + len - 1 > lcd_cols) len = static_cast<std::uint8_t>(lcd_cols - col + 1);
    *rec = T_ENTRY_FIELD{row, col, 0, len};
    const Field f(rec);
    // Stays at the last position when the loop finds no free one, so a field already full opens
    // with the cursor on its last digit.
    unsigned pos = f.last();
    for (unsigned i = 0; i < len; ++i)
        if (f.at(i) == ' ' || f.dot(i)) {
            pos = i;
            break;
        }
    f.move_to(pos);
}

std::uint8_t entry_key() {
    const Field f = current_field();
    // A position outside the field would make the handlers write to cells beyond it, so the key is
    // ignored.
    if (!f || f.pos() >= f.len()) return entry_handled;
    const std::uint16_t key = scr_cur_key();
    const unsigned pos = f.pos();
    // The order of these tests matters: the handlers for a character and for a gap both count on
    // the start and end cases having been taken out before them.
    if (f.dot(pos) && pos == 0) return key_on_empty(f, key);
    if (pos == f.last()) return key_at_last(f, key);
    if (!f.dot(pos)) return key_on_char(f, key);
    return key_on_gap(f, key);
}

void entry_dots_to_blanks() {
    const Field f = current_field();
    if (!f) return;
    for (unsigned i = 0; i < f.len(); ++i)
        if (f.dot(i)) f.set(i, ' ');
}

void entry_show_name() {
    const Field f = current_field();
    if (!f) return;
    // The typed digits end at the first dot, or at the first blank once the
    // dots have been turned into blanks on confirming.
    std::uint8_t count = 0;
    while (count < f.len() && !f.dot(count) && f.at(count) != ' ') ++count;
    lcd_fill(1, lcd_cols, name_row, 0);
    const std::uint16_t item = lcd_item_no();
    const bool from_first = lcd_screen_no() == screen_named && (item == 3 || item == 11);
    // The count comes from the field's own cells, but the digits are taken from row 2 at a fixed
    // column, so the two agree only when the field was opened at that place.
    const std::uint8_t* digits = lcd_cell(2, from_first ? 1 : 4);
    show_number_name(count, digits, name_row, 1);
}

std::uint8_t entry_digit_allowed() {
    if (lcd_cur == nullptr) return 1;
    const std::uint16_t key = scr_cur_key();
    const bool zero = key == '0';
    const std::uint8_t row = lcd_cur->cursor_row;
    auto ch = [row](std::uint8_t col) {
        const std::uint8_t* c = lcd_cell(row, col);
        return c != nullptr ? static_cast<char>(*c) : '\0';
    };
    // Columns 2 to 4 hold the three digits, and only the key 0 can be refused: as first digit, as
    // second after 7, 8 or 9, and as third after 12 or 99. So 100 can be typed, but 70, 120 and
    // 990 cannot.
    switch (lcd_cur->cursor_col) {
    case 2: return zero ? 0 : 1;
    case 3: return (ch(2) == '7' || ch(2) == '8' || ch(2) == '9') && zero ? 0 : 1;
    case 4:
        if (ch(2) == '1' && ch(3) == '2' && zero) return 0;
        if (ch(2) == '9' && ch(3) == '9' && zero) return 0;
        return 1;
    default: return 1;
    }
}

void entry_key_digit(std::uint8_t* out) {
    const std::uint16_t key = scr_cur_key();
    // For any other key the caller's value stays as it was.
    if (out != nullptr && is_digit_key(key)) *out = static_cast<std::uint8_t>(key - '0');
}

void entry_key_code(std::uint8_t* out) {
    if (out != nullptr) *out = key_to_code(scr_cur_key());
}
