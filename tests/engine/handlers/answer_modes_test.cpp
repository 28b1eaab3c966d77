// Answering-function modes (601, 614, 616) and the settings per entry of
// slots 192 and 218 to 221, keyed through the emulated terminal on every
// model size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/answer_modes.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys a whole programme entry and returns the display line with a mark behind it. An accepted
// store ends in P, a display of stored values in c, and a refusal of either kind reads --P.
std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }
// Entry numbers and items are keyed with a leading zero; the helper covers 0 to 99.
std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }

class AnswerModes : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(AnswerModes);

// ---- 601 ----

TEST_P(AnswerModes, Programme601TakesTheValuesOfItsMode) {
    // The key strings are split by field, so 02 05 03 is mode 2 with values 5 and 3. The mode goes
    // into the low nibble of byte 0. Value 1 goes into the low nibble of byte 1 and value 2 into
    // the high one, which makes 0x35 here; byte 170 receives the same values.
    const struct {
        const char* keys;  // after "60101"
        const char* line;  // "" refused
        const char* shown;
        std::uint8_t b0, b1;  // bytes 0 and 1 (and 170) of the record
    } cases[] = {
        {"01" "05", "601=01-01,05,", "01,05,", 0x01, 0x05},
        {"12" "14", "601=01-12,14,", "12,14,", 0x0C, 0x0E},
        {"02" "05" "03", "601=01-02,05,03", "02,05,03", 0x02, 0x35},
        {"06" "14" "01", "601=01-06,14,01", "06,14,01", 0x06, 0x1E},
        {"07", "601=01-07,", "07,,", 0x07, 0x00},
        {"11", "601=01-11,", "11,,", 0x0B, 0x00},
        {"01" "05" "03", "", "", 0, 0},  // a second value for a one-value mode
        {"01", "", "", 0, 0},            // value missing
        {"02" "05", "", "", 0, 0},       // second value missing
        {"07" "05", "", "", 0, 0},       // a value for a no-value mode
        {"00", "", "", 0, 0},
        {"13", "", "", 0, 0},
        {"01" "00", "", "", 0, 0},
        {"01" "15", "", "", 0, 0},
        {"02" "05" "15", "", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        reset_image(GetParam());
        // Taken after the reset and before the keys, so that the differences are those of this one
        // entry.
        const ImageSnapshot snap;
        const std::string line = c.line;
        EXPECT_EQ(key(std::string("60101") + c.keys), line.empty() ? "--P" : line + "P");
        if (line.empty()) {
            EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
            continue;
        }
        // The snapshot lists only bytes whose value differs. On a fresh image a mode without
        // values therefore shows one change, and others show three. Entry 1 starts at 175, one
        // full record into the array.
        std::vector<ImageByte> expect{{"sys_m030", 175, c.b0}};
        if (c.b1 != 0) expect = {{"sys_m030", 175, c.b0}, {"sys_m030", 176, c.b1}, {"sys_m030", 175 + 170, c.b1}};
        EXPECT_EQ(snap.changes(), expect);
        EXPECT_EQ(key("60101"), "601=01-" + std::string(c.shown) + "c");
    }
}

TEST_P(AnswerModes, Programme601KeepsTheNibblesItDoesNotSet) {
    // All high nibbles are given different values beforehand, to show which of them a store leaves
    // alone.
    std::uint8_t* r48 = sys_m030 + 175 * 48;
    r48[0] = 0xA0;
    r48[1] = 0x70;
    r48[170] = 0x80;
    EXPECT_EQ(key("60148" "04" "09"), "601=48-04,09,P");
    EXPECT_EQ(r48[0], 0xA4);
    // Mode 4 takes one value, so only the low nibble changes: 0x70 becomes 0x79. Byte 170 keeps
    // its own high nibble, going from 0x80 to 0x89, so it is not a copy of the whole byte.
    EXPECT_EQ(r48[1], 0x79);
    EXPECT_EQ(r48[170], 0x89);
    EXPECT_EQ(key("60148" "09"), "601=48-09,P");
    // Mode 9 takes no value, and the old ones stay stored. The display that follows still leaves
    // them out, since it goes by the mode.
    EXPECT_EQ(r48[1], 0x79);
    EXPECT_EQ(key("60148"), "601=48-09,,c");
    // A stored mode outside 1..12 is not shown.
    r48[0] = 0x00;
    EXPECT_EQ(key("60148"), "--P");
    r48[0] = 0x0D;
    EXPECT_EQ(key("60148"), "--P");
    // Entries are numbered 1 to 48; both neighbours of that range are refused.
    EXPECT_EQ(key("60149"), "--P");
    EXPECT_EQ(key("60100"), "--P");
}

// ---- 614 and 616 ----

TEST_P(AnswerModes, Programmes614And616ByClassAndItem) {
    // Both programmes store two-byte items in the 298-byte record of an entry. Items of 616 are 10
    // bytes apart from offset 44, so item 20 is at 44 + 190. Items of 614 are 2 bytes apart, item
    // k at 236 + 2 * k, so item 30 takes the last two bytes of the record. The first and last
    // items are tried in entries 1 and 48.
    const struct {
        const char* prog;
        int entry, sub;
        std::size_t at;
    } cases[] = {
        {"616", 1, 1, 298 + 44},           {"616", 48, 20, 298 * 48 + 44 + 190},
        {"614", 1, 1, 298 + 238},          {"614", 48, 30, 298 * 48 + 236 + 60},
    };
    for (const auto& c : cases) {
        const std::string p = c.prog;
        const std::string addr = two(c.entry) + two(c.sub);
        const std::string head = p + "=" + two(c.entry) + "," + two(c.sub) + "-";
        SCOPED_TRACE(head);
        const ImageSnapshot snap;
        EXPECT_EQ(key(p + addr + "03" "05" "14"), head + "03,05,14P");
        // Values 5 and 14 share the second byte as 0xE5, value 2 in the high nibble.
        EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"sys_h043_b", c.at, 0x03}, {"sys_h043_b", c.at + 1, 0xE5}}));
        EXPECT_EQ(key(p + addr), head + "03,05,14c");
        // A one-value mode clears value 2; a no-value mode both.
        EXPECT_EQ(key(p + addr + "10" "02"), head + "10,02,P");
        // The high nibble left by the 14 is gone. This differs from 601, which keeps the values
        // that a mode does not use.
        EXPECT_EQ(sys_h043_b[c.at + 1], 0x02);
        EXPECT_EQ(key(p + addr), head + "10,02,c");
        EXPECT_EQ(key(p + addr + "08"), head + "08,P");
        EXPECT_EQ(sys_h043_b[c.at], 0x08);
        EXPECT_EQ(sys_h043_b[c.at + 1], 0x00);
        EXPECT_EQ(key(p + addr), head + "08,,c");
    }
    // 614 takes mode 0, 616 does not.
    EXPECT_EQ(key("6140101" "00"), "614=01,01-00,P");
    EXPECT_EQ(key("6140101"), "614=01,01-00,,c");
    EXPECT_EQ(key("6160201" "00"), "--P");
    EXPECT_EQ(key("6160201"), "--P");  // mode 0 stored: nothing to show
    const ImageSnapshot snap;
    // Each entry breaks one rule: item 21 of 616, item 31 of 614, entry 0, entry 49, item 0, mode
    // 13, a missing value for mode 1, a value for mode 7, and a first value of 15.
    for (const char* keys : {"6160121" "07", "6140131" "07", "6140001" "07", "6144901" "07", "6140100" "07",
                             "6140101" "13", "6140101" "01", "6140101" "0705", "6140101" "021501"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    // Starts as prog_ok so that the prog_invalid expected below must have been set by the call.
    // These handlers are called directly, with a programme record of variant 2 that the keyed
    // programmes do not reach here.
    PROG_SET_RESULT result = prog_ok;
    EXPECT_EQ(line_set(answer_class_set, variant_rec(188, 2), "614=01,01-07,"), prog_invalid);
    line_get(answer_class_get, variant_rec(188, 2), "614=01,01-", result);
    EXPECT_EQ(result, prog_invalid);
}

TEST(AnswerModeScheme, ValuesPerMode) {
    // The index is the mode. Modes 2, 3, 5 and 6 take two values, modes 1, 4, 10 and 12 take one,
    // and the rest take none. A mode beyond 12 gives 255, which cannot be mistaken for a number of
    // values.
    const std::uint8_t takes[] = {0, 1, 2, 2, 1, 2, 2, 0, 0, 0, 1, 0, 1};
    for (std::uint8_t m = 0; m <= 12; ++m) EXPECT_EQ(answer_mode_values(m), takes[m]) << int(m);
    EXPECT_EQ(answer_mode_values(13), 255);
}

// ---- per-entry settings ----

struct EntrySetting {
    const char* prog;
    bool range;          // address 2-2, 0-2 (else one entry)
    const char* value;   // as keyed and shown
    const char* shown;   // as a GET shows it
    const char* array;
    // These two offsets also fix the distance between entries, (last_at - first_at) / 47, which
    // the range test uses to find the entries between them.
    std::size_t first_at, last_at;  // byte of entry 1 and entry 48
    // Only bytes that become non-zero on a fresh image are listed, in rising order, as the
    // comparison with the snapshot expects.
    std::vector<std::pair<std::size_t, std::uint8_t>> bytes;  // offsets from that byte, values
};

const std::vector<EntrySetting>& entry_settings() {
    // The stored form is often not the keyed one. For 9155 the number 301 is 0x12D and is stored
    // low byte first as 0x2D, 0x01 beside the flag; for 437 the value 4 is stored as 3, and for
    // 440 the 9 goes into a high nibble.
    static const std::vector<EntrySetting> settings = {
        {"623", true, "1", "1", "sys_h110_b", 4, 192, {{0, 0x08}}},
        {"9102", true, "10", "10", "sys_h110_b", 4, 192, {{3, 0x0A}}},
        {"9182", true, "1", "1", "sys_h192", 4, 192, {{0, 0x08}}},
        {"765", true, "1", "1", "sys_h043_b", 298, 298 * 48, {{35, 0x80}}},
        {"9118", true, "1", "1", "sys_h192", 4, 192, {{0, 0x04}}},
        {"435", true, "1", "1", "sys_h218", 0, 282, {{0, 0x80}}},
        {"436", true, "4", "4", "sys_h218", 0, 282, {{0, 0x40}}},
        {"9155", true, "1301", "1,301", "sys_h192", 4, 192, {{0, 0x01}, {2, 0x2D}, {3, 0x01}}},
        {"437", false, "4", "4", "sys_h218", 0, 282, {{0, 0x03}}},
        {"439", false, "2", "2", "sys_h218", 0, 282, {{0, 0x04}}},
        {"440", false, "9", "9", "sys_h218", 0, 282, {{1, 0x90}}},
        {"442", false, "2", "2", "sys_h218", 0, 282, {{1, 0x01}}},
        {"444", false, "2", "2", "sys_p443", 0, 188, {{0, 0x01}}},
    };
    return settings;
}

std::string set_keys(const EntrySetting& s, int n, const std::string& value) {
    // In a programme with a range, # right after the first entry leaves the last one out, so
    // 62301#1 sets entry 1 alone. The line then shows nothing between the comma and the dash:
    // 623=01,-1.
    return std::string(s.prog) + two(n) + (s.range ? "#" : "") + value;
}
std::string line_head(const EntrySetting& s, int n) { return std::string(s.prog) + "=" + two(n) + (s.range ? ",-" : "-"); }
std::string get_keys(const EntrySetting& s, int n) { return std::string(s.prog) + two(n) + (s.range ? "#" : ""); }

std::string with_comma(const EntrySetting& s, const std::string& v) {
    // 9155 keys its flag and number as two fields.
    return std::string(s.prog) == "9155" ? v.substr(0, 1) + "," + v.substr(1) : v;
}

TEST_P(AnswerModes, EntrySettingsRoundTripInTheFirstAndLastEntry) {
    for (const EntrySetting& s : entry_settings()) {
        // Several settings share an array and even a byte, such as 9182, 9118 and 9155, so each
        // starts from a fresh image. Otherwise bits of the previous setting would be part of the
        // expected bytes.
        reset_image(GetParam());
        for (int n : {1, 48}) {
            SCOPED_TRACE(std::string(s.prog) + " " + two(n));
            // A new snapshot for each entry keeps the bytes just stored for entry 1 out of the
            // result for entry 48.
            const ImageSnapshot snap;
            EXPECT_EQ(key(set_keys(s, n, s.value)), line_head(s, n) + with_comma(s, s.value) + "P");
            std::vector<ImageByte> expect;
            const std::size_t at = n == 1 ? s.first_at : s.last_at;
            for (const auto& [off, v] : s.bytes) expect.push_back({s.array, at + off, v});
            EXPECT_EQ(snap.changes(), expect);
            EXPECT_EQ(key(get_keys(s, n)), line_head(s, n) + s.shown + "c");
        }
    }
}

// The values each setting takes, and what the other side of a flag shows.
TEST_P(AnswerModes, EntrySettingValues) {
    // Values on both sides of the limits. For 9155 the flag is 0 or 1 and the number 301 to 899,
    // so 300 and 900 are refused with a valid flag, and 301 is refused with flag 2.
    const struct {
        const char* prog;
        const char* value;
        const char* shown;  // "" refused
    } cases[] = {
        {"623", "0", "0"},      {"623", "2", ""},      {"9102", "00", "00"},  {"9102", "11", ""},
        {"9182", "0", "0"},     {"765", "2", ""},      {"9118", "0", "0"},    {"435", "0", "0"},
        {"435", "2", ""},       {"436", "0", "0"},     {"436", "3", "3"},     {"436", "5", ""},
        {"9155", "0899", "0,899"}, {"9155", "1300", ""}, {"9155", "1900", ""}, {"9155", "2301", ""},
        {"437", "1", "1"},      {"437", "0", ""},      {"437", "5", ""},      {"439", "1", "1"},
        {"439", "0", ""},       {"439", "3", ""},      {"440", "1", "1"},     {"440", "0", ""},
        {"442", "1", "1"},      {"442", "3", ""},      {"444", "1", "1"},     {"444", "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prog) + " " + c.value);
        // The value table gives only the programme number; how it is keyed and shown comes from
        // the matching row of the settings. A number without such a row fails here and is not used
        // as a null pointer.
        const EntrySetting* s = nullptr;
        for (const EntrySetting& e : entry_settings())
            if (std::string(e.prog) == c.prog) s = &e;
        ASSERT_NE(s, nullptr);
        // Start from the setting's other state so that a store shows.
        key(set_keys(*s, 5, s->value));
        // The snapshot includes the value just stored, so a refusal has to leave that value
        // standing, not merely an empty entry.
        const ImageSnapshot snap;
        const std::string shown = c.shown;
        EXPECT_EQ(key(set_keys(*s, 5, c.value)), shown.empty() ? "--P" : line_head(*s, 5) + with_comma(*s, c.value) + "P");
        if (shown.empty()) {
            EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
            continue;
        }
        EXPECT_EQ(key(get_keys(*s, 5)), line_head(*s, 5) + shown + "c");
    }
}

// A range of entries: every entry from first to last; a one-digit last
// entry ('-' at 8) and a last below the first are refused.
TEST_P(AnswerModes, RangesOfEntries) {
    for (const EntrySetting& s : entry_settings()) {
        if (!s.range) continue;
        const std::string p = s.prog;
        SCOPED_TRACE(p);
        reset_image(GetParam());
        const std::string line = p + "=01,48-" + with_comma(s, s.value) + "P";
        EXPECT_EQ(key(p + "0148" + s.value), line);
        for (int n = 1; n <= 48; ++n) {
            // The division is exact: for offsets 4 and 192 it gives 188 / 47 = 4, which puts entry
            // n at 4 + 4 * (n - 1).
            const std::size_t at = s.first_at + (s.last_at - s.first_at) / 47 * (n - 1);
            for (const auto& [off, v] : s.bytes) {
                const std::uint8_t* data = nullptr;
                // The array is looked up by name in the live image. The check below stops the test
                // if a name in the settings table matches none.
                for (const ImageArrayRef& a : image_array_refs())
                    if (std::string(a.name) == s.array) data = a.data;
                ASSERT_NE(data, nullptr);
                // The whole byte is compared, which works because the image was reset and only
                // this setting has been stored since.
                ASSERT_EQ(data[at + off], v) << n;
            }
        }
        const ImageSnapshot snap;
        // In turn: a one-digit last entry, a last entry below the first, both ends outside, only
        // the last outside, and only the first outside. None of them may store even the valid part
        // of its range.
        for (const std::string& keys : std::vector<std::string>{p + "014#" + s.value, p + "0501" + s.value,
                                                                p + "0049" + s.value, p + "4849" + s.value,
                                                                p + "0048" + s.value}) {
            SCOPED_TRACE(keys);
            EXPECT_EQ(key(keys), "--P");
        }
        EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
        // A range can be stored in one go but not displayed, even when its entries hold the same
        // value.
        EXPECT_EQ(key(p + "0102"), "--P");  // GET of a range
        EXPECT_EQ(key(p + "00#"), "--P");
        EXPECT_EQ(key(p + "49#"), "--P");
    }
}

TEST_P(AnswerModes, OneEntryProgrammesRefuseEntriesOutside) {
    const ImageSnapshot snap;
    // These programmes address a single entry, so the value follows the two entry digits directly.
    // Both the store and the display check the limits.
    for (const char* p : {"437", "439", "440", "442", "444"}) {
        EXPECT_EQ(key(std::string(p) + "00" + "1"), "--P");
        EXPECT_EQ(key(std::string(p) + "49" + "1"), "--P");
        EXPECT_EQ(key(std::string(p) + "49"), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

TEST(AnswerModeVariants, UnknownVariantsAreRefused) {
    PROG_SET_RESULT result = prog_ok;
    // Variants 0 and 6 of slot 192, and slot 190, have no meaning for these handlers. The line
    // itself is well formed, so the refusal comes from the programme record alone.
    for (const T_PROG_REC& r : {variant_rec(192, 0), variant_rec(192, 6), variant_rec(190, 1)}) {
        EXPECT_EQ(line_set(entry_flags_set, r, "623=01,-1"), prog_invalid);
        line_get(entry_flags_get, r, "623=01,-", result);
        EXPECT_EQ(result, prog_invalid);
    }
    // The handler pair for the one-entry programmes is checked in the same way, with variant 5 of
    // slot 220.
    EXPECT_EQ(line_set(acd_digit_set, variant_rec(220, 5), "437=01-1"), prog_invalid);
    line_get(acd_digit_get, variant_rec(220, 5), "437=01-", result);
    EXPECT_EQ(result, prog_invalid);
}

}  // namespace
