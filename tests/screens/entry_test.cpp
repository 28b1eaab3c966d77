// The digit entry field and the name of the typed number.

#include "screens/entry.h"

#include <gtest/gtest.h>

#include "screens/names.h"
#include "tests/screens/screen_fixture.h"

namespace {

// Tests a four-digit entry field on row 2 by setting up its text and cursor, giving one key and
// calling entry_key, which edits the field in place and returns a result code. The same call also
// touches row 3, where the name of the number stands, and row 6, where the soft-key symbols stand,
// so both are checked after the edit. In the texts "~" marks a free position, which dots() turns
// into the display's own mark; a plain dot is a column nobody wrote. The later tests cover
// opening, digit rules, name lookup and refused calls.
const std::string soft_a = "\x80\xEC\x80\x52\x80\x53" + std::string(14, ' ');
const std::string soft_b = "\x80\xEC" + std::string(6, ' ') + "\x80\x57\x80\x58" + std::string(8, ' ');
// Expected when row 6 was not drawn at all; blanks would mean that it was drawn and cleared.
const std::string untouched = std::string(20, '.');

// An entry takes 128 bytes, with the reading at offset 75 and the name at offset 96. No ending
// zero is written, so the rest of the entry must already be clear.
void set_name(std::uint16_t entry, std::size_t at, const std::string& text) {
    std::memcpy(pbook_rows + 128u * entry + at, text.data(), text.size());
}

class EntryTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        lcd_open_current();
        for (std::uint8_t r = 1; r <= 6; ++r) set_row(r, "");
    }
    // The field of length 4 at row 2 column 4 holding text, cursor at pos.
    void field(const std::string& text, std::uint8_t pos) {
        set_row(2, dots("NO." + text));
        set_row(3, "NAME");
        entry_open(2, 4, 4);
        entry_field_of(terminal)->pos = pos;
        lcd_set_cursor(2, static_cast<std::uint8_t>(4 + pos));
        sent_records().clear();
    }
    std::string field_text() const { return cols(2, 4, 7); }
};

TEST_F(EntryTest, KeyCases) {
    struct Case {
        const char* what;
        const char* text;
        std::uint8_t pos;
        std::uint16_t key;
        // In these cases 2 comes from left on an empty field, 3 is kept for confirm, and 0 comes
        // from clear, from a delete that empties the field and from an unknown key on an empty
        // field. The other cases give 1.
        std::uint8_t result;
        const char* after;
        std::uint8_t pos_after;
        std::string row3;
        std::string row6;
    };
    // The name on row 3 is blanked when a delete or a further digit changes the number. It stays
    // after cursor moves, after clear, after a digit refused by a full field and after the first
    // digit typed into an empty one.
    const std::string name_kept = "NAME" + std::string(16, '.');
    const std::string blank = std::string(20, ' ');
    // Clear on a digit before the last position cuts from the cursor on, so "123" at position 1
    // keeps the 1; on a free or the last position it empties the field. A digit typed on another
    // is inserted and moves the rest right. On row 6, columns 1 and 2 follow whether the cursor is
    // at position 0, and columns 19 and 20 whether it can go further right.
    const Case cases[] = {
        {"typing 1 into an empty field", "~~~~", 0, '1', 1, "1~~~", 1, name_kept, soft_b},
        {"delete after 1 2", "12~~", 2, entry_key_delete, 1, "1~~~", 1, blank, untouched},
        {"typing 5 on the 1 of 1 2", "12~~", 0, '5', 1, "512~", 1, blank, "\x80\xEC" + std::string(18, '.')},
        {"typing into a full field", "1234", 1, '5', 1, "1234", 1, name_kept, untouched},
        {"left on an empty field", "~~~~", 0, entry_key_left, 2, "~~~~", 0, name_kept, untouched},
        {"other key on an empty field", "~~~~", 0, 0x112, 0, "~~~~", 0, name_kept, untouched},
        {"clear at the last position", "1234", 3, entry_key_clear, 0, "~~~~", 0, name_kept, soft_a},
        {"delete at the last position", "1234", 3, entry_key_delete, 1, "123~", 3, blank, untouched},
        {"delete at an empty last position", "123~", 3, entry_key_delete, 1, "12~~", 2, blank, untouched},
        {"digit at an empty last position", "123~", 3, '9', 1, "1239", 3, blank, untouched},
        {"left at the last position", "1234", 3, entry_key_left, 1, "1234", 2, name_kept,
         std::string(18, '.') + "\x80\xED"},
        {"delete on the only character", "1~~~", 0, entry_key_delete, 0, "~~~~", 0, blank,
         soft_a.substr(0, 18) + "  "},
        {"clear from position 1", "123~", 1, entry_key_clear, 0, "1~~~", 1, name_kept, std::string(18, '.') + "  "},
        {"left to position 0", "123~", 1, entry_key_left, 1, "123~", 0, name_kept, "  " + std::string(18, '.')},
        {"right before a dot", "12~~", 1, entry_key_right, 1, "12~~", 2, name_kept, std::string(18, '.') + "  "},
        {"right from position 0", "123~", 0, entry_key_right, 1, "123~", 1, name_kept, "\x80\xEC" + std::string(18, '.')},
        {"digit into a gap", "1~~~", 1, '7', 1, "17~~", 2, blank, untouched},
        {"delete in a gap back to the start", "1~~~", 1, entry_key_delete, 0, "~~~~", 0, blank, soft_a},
        {"clear in a gap", "12~~", 2, entry_key_clear, 0, "~~~~", 0, name_kept, soft_a},
        {"left in a gap", "1~~~", 1, entry_key_left, 1, "1~~~", 0, name_kept,
         "  " + std::string(16, '.') + "\x80\xED"},
        {"other key in a gap", "1~~~", 1, 0x20, 1, "1~~~", 1, name_kept, untouched},
    };
    for (const Case& c : cases) {
        // Reset before the field is opened, so anything that opening drew on row 6 would show up
        // as well.
        set_row(6, "");
        field(dots(c.text), c.pos);
        set_key(c.key);
        EXPECT_EQ(entry_key(), c.result) << c.what;
        EXPECT_EQ(field_text(), dots(c.after)) << c.what;
        EXPECT_EQ(entry_field_of(terminal)->pos, c.pos_after) << c.what;
        EXPECT_EQ(lcd_cur->cursor_col, 4 + c.pos_after) << c.what;
        EXPECT_EQ(row(3), c.row3) << c.what;
        EXPECT_EQ(row(6), c.row6) << c.what;
    }
}

TEST_F(EntryTest, ConfirmShowsTheNameOfTheTypedDigits) {
    set_name(5, 96, "YAMADA");
    ScopedScreenHooks::pbook_entry = 5;
    field(dots("12~~"), 2);
    set_key(entry_key_confirm);
    EXPECT_EQ(entry_key(), 3);
    // Confirm turns the free positions into blanks, and the lookup gets the two digits without
    // them.
    EXPECT_EQ(field_text(), "12  ");
    EXPECT_EQ(row(3), "YAMADA" + std::string(14, ' '));
    EXPECT_EQ(ScopedScreenHooks::lookup_count, 2);
    EXPECT_EQ(ScopedScreenHooks::lookup_digits, "12");

    // Screen 62 item 3 reads the digits from column 1; item 11 keeps row 3
    // through edits.
    wr16(lcd_cur->screen_no, 62);
    lcd_set_item_no(3);
    field(dots("45~~"), 2);
    set_key(entry_key_confirm);
    entry_key();
    // Reading from column 1 meets the "NO" in front of the field and stops at the dot, which
    // proves the other start column.
    EXPECT_EQ(ScopedScreenHooks::lookup_digits, "NO");
    lcd_set_item_no(11);
    field(dots("45~~"), 2);
    set_key('6');
    entry_key();
    EXPECT_EQ(row(3), "NAME" + std::string(16, '.'));
}

TEST_F(EntryTest, OpeningPlacesTheCursorOnTheFirstFreePosition) {
    // The blank at column 6 counts as free, just as the mark after it does, so the position is 2.
    set_row(2, dots("NO.12 ~"));
    entry_open(2, 4, 4);
    const T_ENTRY_FIELD* f = entry_field_of(terminal);
    EXPECT_EQ(Bytes(entry_fields + 4u * (terminal - 1u), entry_fields + 4u * terminal), (Bytes{2, 4, 2, 4}));
    EXPECT_EQ(lcd_cur->cursor_row, 2);
    EXPECT_EQ(lcd_cur->cursor_col, 6);
    set_row(2, "NO.1234");
    entry_open(2, 4, 4);
    // With no free position the cursor rests on the last digit, length minus one.
    EXPECT_EQ(f->pos, 3);
    // A field reaching past column 20 ends there.
    entry_open(2, 18, 6);
    EXPECT_EQ(f->len, 3);
}

// Whether a digit may be typed depends on the digits before the cursor as well as on the key: 0 is
// accepted after 6 but refused after 7.
TEST_F(EntryTest, DigitChecksAndKeyValues) {
    struct Case {
        const char* row2;
        std::uint8_t col;
        std::uint16_t key;
        std::uint8_t allowed;
    };
    const Case cases[] = {
        {"N", 2, '0', 0},    {"N", 2, '5', 1},    {"N7", 3, '0', 0},    {"N6", 3, '0', 1},
        {"N12", 4, '0', 0},  {"N12", 4, '3', 1},  {"N99", 4, '0', 0},   {"N13", 4, '0', 1},
        {"N", 5, '0', 1},
    };
    for (const Case& c : cases) {
        set_row(2, c.row2);
        lcd_set_cursor(2, c.col);
        set_key(c.key);
        EXPECT_EQ(entry_digit_allowed(), c.allowed) << c.row2 << " " << int(c.col);
    }
    // A value no digit can give, so it shows that a key that is not a digit leaves the output
    // alone.
    std::uint8_t out = 0xEE;
    set_key(0x110);
    entry_key_digit(&out);
    EXPECT_EQ(out, 0xEE);
    set_key('7');
    entry_key_digit(&out);
    EXPECT_EQ(out, 7);
    set_key('0');
    entry_key_code(&out);
    // As a dial code 0 becomes 10, because code 0 marks the end of a stored number.
    EXPECT_EQ(out, 10);
    set_key(0x23);
    entry_key_code(&out);
    EXPECT_EQ(out, 12);
}

TEST_F(EntryTest, NumberNames) {
    const auto digits = reinterpret_cast<const std::uint8_t*>("101");
    set_name(7, 96, std::string(20, ' '));
    set_name(7, 75, "READING-OF-SEVEN");
    ScopedScreenHooks::pbook_entry = 7;
    EXPECT_TRUE(show_number_name(3, digits, 4, 3));  // a blank name: the reading
    EXPECT_EQ(row(4), "..READING-OF-SEVEN..");

    set_name(8, 96, "ABCDEFGHIJKLMNOPQRST");
    ScopedScreenHooks::pbook_entry = 8;
    EXPECT_TRUE(show_number_name(3, digits, 5, 15));  // cut at column 20
    EXPECT_EQ(row(5), std::string(14, '.') + "ABCDEF");

    // Neither an entry with two empty texts nor a missing entry may draw anything, and the false
    // result tells the caller so.
    const Bytes before = image_bytes();
    ScopedScreenHooks::pbook_entry = 9;  // both texts empty
    EXPECT_FALSE(show_number_name(3, digits, 4, 1));
    ScopedScreenHooks::pbook_entry = 65535;  // no entry
    EXPECT_FALSE(show_number_name(3, digits, 4, 1));
    EXPECT_TRUE(same_image(before));
}

// Built on the plain image fixture so that the engine's own lookup runs instead of a planted
// result; the test must therefore set the current terminal before it opens the record.
class EntryEngineLookup : public ImageTest {};

TEST_F(EntryEngineLookup, TheEnginesLookupShowsEntry0) {
    wr16(chan_row() + chan_cur_terminal, 1);
    lcd_open_current();
    std::memcpy(pbook_rows + 96, "ENTRY-ZERO", 10);
    EXPECT_TRUE(show_number_name(2, reinterpret_cast<const std::uint8_t*>("12"), 3, 1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lcd_cur->rows[2]), 10), "ENTRY-ZERO");
    lcd_cur = nullptr;
}

TEST_F(EntryTest, NothingWithoutARecordOrAField) {
    field(dots("12~~"), 2);
    set_key('5');
    const Bytes before = image_bytes();
    lcd_cur = nullptr;
    EXPECT_EQ(entry_key(), 1);
    entry_open(2, 4, 4);
    entry_dots_to_blanks();
    entry_show_name();
    EXPECT_TRUE(same_image(before));

    // Opening may change the image itself, so a new snapshot is taken before the refused calls:
    // rows 0 and 7, column 21 and length 0.
    lcd_open_current();
    const Bytes opened = image_bytes();
    entry_open(0, 4, 4);
    entry_open(7, 4, 4);
    entry_open(2, 21, 4);
    entry_open(2, 4, 0);
    EXPECT_TRUE(same_image(opened));

    // The record is still open, but terminal 649 has no entry field, so the key is answered with 1
    // and nothing is written.
    wr16(chan_row() + chan_cur_terminal, 649);
    const Bytes other = image_bytes();
    entry_open(2, 4, 4);
    EXPECT_EQ(entry_key(), 1);
    EXPECT_TRUE(same_image(other));
}

}  // namespace
