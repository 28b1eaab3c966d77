// The dial-number tables of handler slots 101, 102, 105, 108 and 125.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/dial_tables.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

// The text has to bring its own '*' and '#', since nothing is added here.
std::string key(const std::string& text) { return term_key_line(text); }

// The dial coding of a number, high nibble first, over `places` digit places.
std::vector<std::uint8_t> packed(const std::string& digits, std::size_t places) {
    // Two places share a byte, so `places` has to be even. A field with an odd digit limit is
    // therefore listed with the next even count, such as 10 places for the 9 digits of 274.
    std::vector<std::uint8_t> out(places / 2, 0);
    for (std::size_t i = 0; i < digits.size() && i < places; ++i) {
        // '0' becomes 10 so that it differs from an empty place, which is 0. "0581" is packed as
        // 0xA5 0x81.
        const std::uint8_t code = digits[i] == '0' ? 10 : static_cast<std::uint8_t>(digits[i] - '0');
        out[i / 2] = static_cast<std::uint8_t>(out[i / 2] | (i % 2 == 0 ? code << 4 : code));
    }
    return out;
}

// The diffs that writing `bytes` at array[at..] over `before` gives.
std::vector<ImageByte> diffs(const char* array, std::size_t at, const std::vector<std::uint8_t>& before,
                             const std::vector<std::uint8_t>& bytes) {
    // `before` must be at least as long as `bytes`, because both are read with the same index. A
    // byte that already had its new value is skipped, as a snapshot would not report it.
    std::vector<ImageByte> out;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (before[i] != bytes[i]) out.push_back({array, at + i, bytes[i]});
    return out;
}

// Runs a handler of a slot without programme record on the line `text`
// (three-digit programme number); for a GET the appended text lands in shown.
PROG_SET_RESULT direct_set(PROG_HANDLER set, const std::string& text) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    // The digit shift is shared state and not an argument. It is set here for the three-digit
    // number because the handler is called directly, without prog_set.
    prog_digit_shift = 0;
    return set(rec);
}
PROG_SET_RESULT direct_get(PROG_HANDLER get, const std::string& text, std::string& shown) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, text);
    // The handler appends at write_pos, so this has to point just behind the text. What lies
    // between the old and the new position is the answer, and a GET that appends nothing gives an
    // empty string.
    rec->write_pos = static_cast<std::uint8_t>(text.size());
    prog_digit_shift = 0;
    const PROG_SET_RESULT r = get(rec);
    shown.assign(rec->prog_line + text.size(), rec->write_pos - text.size());
    return r;
}

// A line set straight into terminal 1 and dispatched, for forms the keys
// cannot produce.
PROG_SET_RESULT dispatch_set(const std::string& text) {
    // prog_set gets the whole line and chooses the handler by its programme number, so three-digit
    // and four-digit programmes both work here, unlike with direct_set.
    prog_line_set_text(term_rec_of(1), text);
    return prog_set(term_rec_of(1));
}

// One dial-number table with everything the shared tests need to work out addresses. Entry n
// starts at first + stride * (n - 1); for 168 entry 32 that is 4 + 6 * 31 = 190.
struct TableCase {
    const char* prog;
    const char* array;
    std::uint8_t* data;
    std::size_t size;
    std::size_t first;  // byte of entry 1
    std::size_t stride;
    int entries;
    // This can be one less than `places`. 274 takes 9 digits but stores 10 places, and 278 takes 5
    // but stores 6.
    int max_digits;   // of the value field
    std::size_t places;  // digit places stored
    // The clear may reach further than the number does. 142 stores 10 places in 5 bytes, yet its
    // clear form empties all 8 bytes of the record.
    std::size_t cleared;
    const char* clear_all;  // clear form with entry 0
    const char* clear_one;  // clear form with an entry
};

// The last three rows describe one array. Each 16-byte record of sys_h102_h holds the number of
// 272 in bytes 0 to 7, that of 274 in bytes 8 to 12 and that of 278 in bytes 13 to 15, so their
// strides are equal and their clears must not reach beyond their own part.
const TableCase tables[] = {
    {"142", "sys_h102_b", sys_h102_b, image_size::sys_h102_b, 0, 8, 64, 10, 10, 8, "0", "00000"},
    {"168", "sys_h102_f", sys_h102_f, image_size::sys_h102_f, 4, 6, 32, 12, 12, 6, "00000", "00000"},
    {"9308", "sys_h102_g", sys_h102_g, image_size::sys_h102_g, 0, 8, 16, 16, 16, 8, "000000", "000000"},
    {"0089", "sys_h102_c", sys_h102_c, image_size::sys_h102_c, 0, 8, 60, 16, 16, 8, "0", "0"},
    {"423", "sys_h102_d", sys_h102_d, image_size::sys_h102_d, 0, 8, 80, 16, 16, 8, "0", "0"},
    {"371", "sys_h102", sys_h102, image_size::sys_h102, 36, 6, 32, 12, 12, 6, "0", "0"},
    {"9309", "sys_h102_e", sys_h102_e, image_size::sys_h102_e, 0, 8, 16, 16, 16, 8, "000000", "000000"},
    {"272", "sys_h102_h", sys_h102_h, image_size::sys_h102_h, 0, 16, 64, 16, 16, 8, "0", "0"},
    {"274", "sys_h102_h", sys_h102_h, image_size::sys_h102_h, 8, 16, 64, 9, 10, 5, "0", "0"},
    {"278", "sys_h102_h", sys_h102_h, image_size::sys_h102_h, 13, 16, 64, 5, 6, 3, "0", "0"},
};

std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }
// A number of n digits that begins with 9 and uses every digit.
std::string number_of(int n) { return std::string("9876543210123456").substr(0, n); }

class DialTables : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(DialTables);

// A full-length number into the first and the last entry: the bytes named,
// nothing else, and the number read back.
TEST_P(DialTables, NumbersRoundTrip) {
    for (const TableCase& t : tables) {
        for (int n : {1, t.entries}) {
            const std::string p = t.prog;
            // The number begins with 9 because 274 and 278 refuse a leading 0, which lets one
            // number serve every row.
            const std::string num = number_of(t.max_digits);
            SCOPED_TRACE(p + " entry " + two(n));
            const std::size_t at = t.first + t.stride * (n - 1);
            // The old bytes are copied before the SET, since the expected differences depend on
            // them. The snapshot is taken inside the loop for the same reason, so that the first
            // entry's bytes are not reported again for the last.
            const std::vector<std::uint8_t> before(t.data + at, t.data + at + t.places / 2);
            const ImageSnapshot snap;
            EXPECT_EQ(key("*" + p + two(n) + num + "#"), p + "=" + two(n) + "-" + num + "P");
            EXPECT_EQ(snap.changes(), diffs(t.array, at, before, packed(num, t.places)));
            EXPECT_EQ(key("*" + p + two(n) + "#"), p + "=" + two(n) + "-" + num + "c");
        }
    }
}

TEST_P(DialTables, EntriesBeyondTheTableAreRefused) {
    for (const TableCase& t : tables) {
        const std::string p = t.prog;
        SCOPED_TRACE(p);
        const ImageSnapshot snap;
        // One past the last entry is the nearest wrong value for each table, such as 61 for 0089
        // or 81 for 423. Entry 0 is refused with a number because it belongs to the clear form
        // only.
        EXPECT_EQ(key("*" + p + two(t.entries + 1) + "12#"), "--P");
        EXPECT_EQ(key("*" + p + "0012#"), "--P");  // entry 0 with a number
        EXPECT_EQ(key("*" + p + two(t.entries + 1) + "#"), "--P");
        EXPECT_EQ(key("*" + p + "00#"), "--P");  // GET of entry 0
        EXPECT_TRUE(snap.changes().empty());
    }
}

// The clear form of one entry empties its record and nothing else; with
// entry 0 it empties the record of every entry.
TEST_P(DialTables, ClearFormsEmptyTheirRecords) {
    for (const TableCase& t : tables) {
        const std::string p = t.prog;
        SCOPED_TRACE(p);
        // With every byte at 0xFF, each byte that a clear sets to 0 appears as a change, and so
        // does one cleared by mistake. On an empty table neither would be noticed.
        std::memset(t.data, 0xFF, t.size);
        const ImageSnapshot snap;
        EXPECT_EQ(key("*" + p + "03" + t.clear_one + "#"), p + "=03-" + t.clear_one + "P");
        std::vector<ImageByte> want;
        // Entry 3 lies two strides behind the first. For 274 that is 8 + 2 * 16 = 40, so bytes 40
        // to 44 change and the neighbours in the same record stay at 0xFF.
        for (std::size_t i = 0; i < t.cleared; ++i) want.push_back({t.array, t.first + 2 * t.stride + i, 0});
        EXPECT_EQ(snap.changes(), want);
        EXPECT_EQ(key("*" + p + "03#"), p + "=03-c");

        EXPECT_EQ(key("*" + p + "00" + t.clear_all + "#"), p + "=00-" + t.clear_all + "P");
        want.clear();
        for (int n = 1; n <= t.entries; ++n)
            for (std::size_t i = 0; i < t.cleared; ++i)
                if (n != 3) want.push_back({t.array, t.first + t.stride * (n - 1) + i, 0});
        // The snapshot is older than the clear of entry 3, so those bytes are still counted
        // although the list leaves them out. For 423 this makes 79 * 8 + 8 = 640 changes. An equal
        // count, with each listed byte at 0, leaves no room for a stray write.
        EXPECT_EQ(snap.changes(4096).size(), want.size() + t.cleared);
        for (const ImageByte& d : want) EXPECT_EQ(t.data[d.at], 0) << d;
        std::memset(t.data, 0, t.size);
    }
}

struct LineCase {
    const char* keys;
    const char* reply;
};

TEST_P(DialTables, ClearFormsOfEachProgramme) {
    const LineCase cases[] = {
        // 142: entry 0 clears with the single 0, an entry with five zeros
        {"*142000#", "142=00-0P"},
        {"*1420000000#", "--P"},
        {"*1420500000#", "142=05-00000P"},
        {"*142050#", "142=05-0P"},  // stores the number 0
        // 168: five zeros in both forms
        {"*1680000000#", "168=00-00000P"},
        {"*16800123#", "--P"},
        {"*168000#", "--P"},
        // 9308 and 9309: six zeros; five zeros are a number
        {"*930803000000#", "9308=03-000000P"},
        {"*93080300000#", "9308=03-00000P"},
        {"*930900000000#", "9309=00-000000P"},
        {"*9309000#", "--P"},
        // 274 and 278 refuse a number that begins with 0; 272 takes it
        {"*274010581#", "--P"},
        {"*27801012#", "--P"},
        {"*272010581#", "272=01-0581P"},
    };
    // The cases run in order on one image, and the stored results are used again by the GETs after
    // the loop.
    for (const LineCase& c : cases) EXPECT_EQ(key(c.keys), c.reply) << c.keys;
    EXPECT_EQ(key("*93080300000#"), "9308=03-00000P");
    // For 9308 only six zeros clear, so five are stored as coded digits and come back. The same
    // holds for the single 0 of 142 below, where an entry clears with five zeros.
    EXPECT_EQ(key("*930803#"), "9308=03-00000c");
    EXPECT_EQ(key("*142050#"), "142=05-0P");
    EXPECT_EQ(key("*14205#"), "142=05-0c");
    // This reads the number that the last case of the list stored, and its leading 0 has to be
    // kept.
    EXPECT_EQ(key("*27201#"), "272=01-0581c");
}

TEST_P(DialTables, SharedRecordsKeepTheOtherNumbers) {
    EXPECT_EQ(key("*272071234567890123456#"), "272=07-1234567890123456P");
    EXPECT_EQ(key("*274071234567#"), "274=07-1234567P");
    EXPECT_EQ(key("*2780712345#"), "278=07-12345P");
    // Entry 7 starts at 16 * 6 = 96. The seven digits of 274 fill 0x12 0x34 0x56 0x70 and leave
    // the fifth byte 0, and 278 follows directly with 0x12 0x34 0x50.
    const std::uint8_t* r = sys_h102_h + 16 * 6;
    EXPECT_EQ(std::vector<std::uint8_t>(r, r + 16),
              (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0x12, 0x34, 0x56, 0x70,
                                         0x00, 0x12, 0x34, 0x50}));
    // The clear of 274 may empty bytes 8 to 12 only. The numbers on both sides are compared byte
    // by byte and then through their own GETs.
    EXPECT_EQ(key("*274070#"), "274=07-0P");
    EXPECT_EQ(std::vector<std::uint8_t>(r, r + 16),
              (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0, 0, 0, 0, 0, 0x12, 0x34,
                                         0x50}));
    EXPECT_EQ(key("*27207#"), "272=07-1234567890123456c");
    EXPECT_EQ(key("*27807#"), "278=07-12345c");
}

// GET shows fewer digits than 274 and 278 store.
TEST_P(DialTables, ShortFieldsShowTheirWidth) {
    // Every place is filled by hand, including the last one of each field, which a keyed number
    // does not reach. The tenth place of 274 holds the code of '0' and the sixth of 278 holds 6,
    // and neither may be shown.
    sys_h102_h[8] = 0x12;
    sys_h102_h[9] = 0x34;
    sys_h102_h[10] = 0x56;
    sys_h102_h[11] = 0x78;
    sys_h102_h[12] = 0x9A;
    sys_h102_h[13] = 0x12;
    sys_h102_h[14] = 0x34;
    sys_h102_h[15] = 0x56;
    EXPECT_EQ(key("*27401#"), "274=01-123456789c");
    EXPECT_EQ(key("*27801#"), "278=01-12345c");
}

TEST_P(DialTables, AShortNumberReplacesALongOne) {
    EXPECT_EQ(key("*00890112345678#"), "0089=01-12345678P");
    // The places behind the new digits have to be written as empty. If only the first byte
    // changed, the GET would return 12345678 again.
    EXPECT_EQ(key("*00890112#"), "0089=01-12P");
    EXPECT_EQ(std::vector<std::uint8_t>(sys_h102_c, sys_h102_c + 8),
              (std::vector<std::uint8_t>{0x12, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(key("*008901#"), "0089=01-12c");
}

TEST_F(ImageTest, ZeroBeforeANonDigitClearsOnlyWhereTheProgrammeSaysSo) {
    // The presets make a clear visible, because on an empty record it would change nothing. Entry
    // 1 of 371 starts at byte 36 of its array.
    sys_h102_d[0] = 0x55;
    sys_h102[36] = 0x55;
    EXPECT_EQ(dispatch_set("423=01-0#"), prog_ok);
    EXPECT_EQ(dispatch_set("371=01-0#"), prog_ok);
    EXPECT_EQ(sys_h102_d[0], 0);
    EXPECT_EQ(sys_h102[36], 0);
    EXPECT_EQ(dispatch_set("0089=01-0#"), prog_ok);  // stored as the number "0#"
    // '0' is coded as 10 and '#' as 11, which together give 0xAB. The same text on 423 and 371
    // counts as a clear because the 0 is followed by something that is not a digit.
    EXPECT_EQ(sys_h102_c[0], 0xAB);
}

TEST_F(ImageTest, CharactersOutsideTheDialCodingAreRefused) {
    // The lines begin with valid digits and fail later, so the empty change list shows that
    // nothing is written before the whole number has been checked.
    const ImageSnapshot snap;
    for (const char* line : {"0089=01-12*4", "142=02-1A", "9306=1-12*4", "272=01-9 x"}) {
        EXPECT_EQ(dispatch_set(line), prog_invalid) << line;
    }
    EXPECT_TRUE(snap.changes().empty());
    EXPECT_EQ(dispatch_set("0089=01-12#4"), prog_ok);  // '#' belongs to the coding
}

TEST_F(ImageTest, VariantsWithoutATable) {
    T_TERM_REC* rec = term_rec_of(1);
    const ImageSnapshot snap;
    for (std::uint8_t variant : {0, 2, 4, 13, 255}) {
        SCOPED_TRACE(int(variant));
        // The record is built by hand so that slot 102 can be called with variants of free choice.
        const T_PROG_REC r{0, 0x11, {0x22, 0x10, 0, 0, 0, 0}, 1, 102, variant, 0, 0};
        prog_line_set_text(rec, "999=05-1234");
        prog_digit_shift = 0;
        // Variant 4 is accepted but has no effect: its SET changes no byte and its GET appends
        // nothing. The other variants here are refused.
        EXPECT_EQ(dial_table_set(rec, r), variant == 4 ? prog_ok : prog_invalid);
        prog_line_set_text(rec, "999=05-");
        // "999=05-" has 7 characters, so an unchanged write_pos of 7 means that no text was
        // appended.
        rec->write_pos = 7;
        EXPECT_EQ(dial_table_get(rec, r), variant == 4 ? prog_ok : prog_invalid);
        EXPECT_EQ(rec->write_pos, 7);
    }
    EXPECT_TRUE(snap.changes().empty());
}

// ---- slot 108 (9306) ----

TEST_P(DialTables, Programme9306) {
    const ImageSnapshot snap;
    EXPECT_EQ(key("*930685813#"), "9306=8-5813P");
    // Each entry has two bytes for at most four digits, and entry 8 uses bytes 62 and 63.
    EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"sys_opt_f", 62, 0x58}, {"sys_opt_f", 63, 0x13}}));
    EXPECT_EQ(key("*93068#"), "9306=8-5813c");
    EXPECT_EQ(key("*9306812#"), "9306=8-12P");
    EXPECT_EQ(key("*93068#"), "9306=8-12c");
    // Five characters are too many for the field, and 00001 shows that five zeros are an exact
    // clear form and not an exception for the length. Entries 0 and 9 lie on either side of the
    // valid 1 to 8.
    EXPECT_EQ(key("*9306812345#"), "--P");
    EXPECT_EQ(key("*9306800001#"), "--P");
    EXPECT_EQ(key("*9306012#"), "--P");
    EXPECT_EQ(key("*9306912#"), "--P");
    EXPECT_EQ(key("*93060#"), "--P");
    EXPECT_EQ(key("*9306800000#"), "9306=8-00000P");
    EXPECT_EQ(sys_opt_f[62], 0);
    EXPECT_EQ(sys_opt_f[63], 0);
    EXPECT_EQ(key("*93061#"), "9306=1-c");
}

// ---- slot 101 ----

TEST_F(ImageTest, Slot101) {
    std::string shown;
    EXPECT_EQ(direct_set(prog_set_h101, "999=1234567890123456"), prog_ok);
    // Sixteen digits fill 8 bytes, and the ninth is compared to show that the write stops there.
    // The GET below returns only the first 15 of them.
    EXPECT_EQ(std::vector<std::uint8_t>(sys_h101, sys_h101 + 9),
              (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 0x34, 0x56, 0}));
    EXPECT_EQ(direct_get(prog_get_h101, "999=", shown), prog_ok);
    EXPECT_EQ(shown, "123456789012345");
    EXPECT_EQ(direct_set(prog_set_h101, "999=00000"), prog_ok);
    EXPECT_EQ(std::vector<std::uint8_t>(sys_h101, sys_h101 + 8), std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(direct_set(prog_set_h101, "999=0000"), prog_ok);  // a number of four zeros
    // Four zeros are one short of the clear form and are stored as coded digits, 0xAA 0xAA. The
    // refused line after it must leave them in place, although it begins with two valid digits.
    EXPECT_EQ(sys_h101[0], 0xAA);
    EXPECT_EQ(direct_set(prog_set_h101, "999=12*"), prog_invalid);
    EXPECT_EQ(sys_h101[0], 0xAA);
}

// ---- slot 105 ----

TEST_F(ImageTest, Slot105) {
    std::string shown;
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(direct_set(prog_set_h105, "999=0" + std::to_string(n) + "-5813"), prog_ok);
    // Entry n starts at 37 + 2 * (n - 1). Byte 37 is thus the first half of entry 1 and byte 46
    // the second half of entry 5.
    EXPECT_EQ(sys_h017[37], 0x58);
    EXPECT_EQ(sys_h017[46], 0x13);
    EXPECT_EQ(direct_get(prog_get_h105, "999=05-", shown), prog_ok);
    EXPECT_EQ(shown, "5813");
    EXPECT_EQ(direct_get(prog_get_h105, "999=00-", shown), prog_invalid);
    EXPECT_EQ(direct_get(prog_get_h105, "999=06-", shown), prog_invalid);

    // All five entries hold 5813 here, so any write by a refused line would show. 'B' clears a
    // single entry only when it stands alone, and it is not accepted with entry 0.
    const ImageSnapshot snap;
    for (const char* line : {"999=06-12", "999=00-12", "999=00-B", "999=02-1B", "999=02-A", "999=02-*"})
        EXPECT_EQ(direct_set(prog_set_h105, line), prog_invalid) << line;
    EXPECT_TRUE(snap.changes().empty());

    EXPECT_EQ(direct_set(prog_set_h105, "999=02-B"), prog_ok);
    EXPECT_EQ(direct_set(prog_set_h105, "999=03-0"), prog_ok);
    // Either clear form empties exactly two bytes: 'B' those of entry 2 at 39 and 40, and '0'
    // those of entry 3 at 41 and 42.
    EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"sys_h017", 39, 0},
                                                        {"sys_h017", 40, 0},
                                                        {"sys_h017", 41, 0},
                                                        {"sys_h017", 42, 0}}));
    EXPECT_EQ(direct_set(prog_set_h105, "999=00-0"), prog_ok);
    for (int b = 37; b <= 46; ++b) EXPECT_EQ(sys_h017[b], 0) << b;
}

// ---- slot 125 ----

class Slot125 : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // Numbers that begin with 1 have two digits, with 2 four, with 0 one.
        sys_p0080[0] = 1;
        // The first digit selects the byte, with '1' at index 0 and '0' at index 9. The value is
        // the number of digits that follow the first one, so 3 means four digits in total.
        sys_p0080[1] = 3;
        sys_p0080[9] = 0;
    }
    // The two pointers are taken as a range, so this is a copy of all 16 entries of two bytes that
    // can be compared as a whole.
    static std::vector<std::uint8_t> table() { return {sys_h125, sys_h125 + 32}; }
};

TEST_F(Slot125, NumbersOfThePlanLengthAreStoredOnce) {
    std::string shown;
    EXPECT_EQ(direct_set(prog_set_h125, "999=05-12"), prog_ok);
    EXPECT_EQ(direct_set(prog_set_h125, "999=16-2345"), prog_ok);
    // Entry 5 starts at 2 * 4 = 8 and entry 16 at 2 * 15 = 30, which is the end of the table.
    EXPECT_EQ(sys_h125[8], 0x12);
    EXPECT_EQ(sys_h125[30], 0x23);
    EXPECT_EQ(sys_h125[31], 0x45);
    EXPECT_EQ(direct_get(prog_get_h125, "999=16-", shown), prog_ok);
    EXPECT_EQ(shown, "2345");
    // The same number into another entry leaves the first entry empty.
    EXPECT_EQ(direct_set(prog_set_h125, "999=03-12"), prog_ok);
    EXPECT_EQ(sys_h125[4], 0x12);
    // A number may stand in one entry only, so storing 12 in entry 3 takes it away from entry 5.
    // The GET then succeeds with empty text instead of being refused.
    EXPECT_EQ(sys_h125[8], 0);
    EXPECT_EQ(direct_get(prog_get_h125, "999=05-", shown), prog_ok);
    EXPECT_EQ(shown, "");
}

TEST_F(Slot125, RefusedLinesChangeNothing) {
    ASSERT_EQ(direct_set(prog_set_h125, "999=05-12"), prog_ok);
    const ImageSnapshot snap;
    // The lines with entries 17 and 0 carry the number that entry 5 already holds. It must stay
    // there, so the duplicate may be removed only once the line has been accepted. The other lines
    // include numbers that are shorter or longer than their first digit asks for.
    for (const char* line : {"999=05-1", "999=05-123", "999=05-234", "999=17-12", "999=05-81", "999=05-9",
                             "999=00-12", "999=05-01", "999=05-", "999=05-12*"})
        EXPECT_EQ(direct_set(prog_set_h125, line), prog_invalid) << line;
    EXPECT_TRUE(snap.changes().empty());
    std::string shown;
    EXPECT_EQ(direct_get(prog_get_h125, "999=00-", shown), prog_invalid);
    EXPECT_EQ(direct_get(prog_get_h125, "999=17-", shown), prog_invalid);
}

TEST_F(Slot125, TheSingleZeroClears) {
    sys_p0080[9] = 2;  // '0' would need three digits: the single 0 still clears
    std::memset(sys_h125, 0x11, 32);
    EXPECT_EQ(direct_set(prog_set_h125, "999=04-0"), prog_ok);
    std::vector<std::uint8_t> want(32, 0x11);
    // Entry 4 takes bytes 6 and 7, and comparing the whole table shows that its neighbours keep
    // 0x11. With entry 00 the same single 0 empties all 16 entries.
    want[6] = want[7] = 0;
    EXPECT_EQ(table(), want);
    EXPECT_EQ(direct_set(prog_set_h125, "999=00-0"), prog_ok);
    EXPECT_EQ(table(), std::vector<std::uint8_t>(32, 0));
}

}  // namespace
