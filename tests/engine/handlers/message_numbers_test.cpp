// The message-number programmes of slots 225, 226 and 227, keyed through the
// emulated terminal on every model size.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/handlers/message_numbers.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& keys) { return term_key_line("*" + keys + "#"); }
// Valid for 0 to 99. The leading zero matters, because entry addresses are keyed with a fixed
// width of two digits.
std::string two(int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); }
// Valid for 0 to 999, padded to the three digits of a message number: 1 gives 001.
std::string three(int n) { return std::to_string(n / 100) + std::to_string(n / 10 % 10) + std::to_string(n % 10); }

class MessageNumbers : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(MessageNumbers);

// value_class is an index into accepted_singles below. The two offsets are byte offsets, written
// out for both ends so that a wrong base and a wrong record size each show.
struct MessageProg {
    const char* prog;
    int value_class;
    int first, last;  // entries; 0 and 0 for the programmes without entry
    const char* array;
    std::size_t first_at, last_at;  // word of the first and the last entry
};

// The offsets show the record size: 438 has six-byte records with its word at byte 2, so entry 48
// is at 6 * 47 + 2 = 284. Some programmes share a record, such as 340 and 504 at bytes 6 and 4,
// and must not touch each other's word.
const MessageProg progs[] = {
    {"340", 1, 1, 48, "sys_h163", 16 + 6, 16 * 48 + 6},
    {"381", 2, 1, 48, "sys_h043_b", 298, 298 * 48},
    {"383", 3, 1, 48, "sys_h043_b", 298 + 2, 298 * 48 + 2},
    {"402", 4, 1, 48, "sys_h043_b", 298 + 16, 298 * 48 + 16},
    {"504", 1, 1, 48, "sys_h163", 16 + 4, 16 * 48 + 4},
    {"603", 2, 1, 48, "sys_h083_words", 2, 96},
    {"605", 3, 1, 48, "sys_h043_b", 298 + 18, 298 * 48 + 18},
    {"438", 2, 1, 48, "sys_h218", 2, 6 * 47 + 2},
    {"441", 4, 1, 48, "sys_h218", 4, 6 * 47 + 4},
    {"443", 5, 1, 48, "sys_p443", 2, 4 * 47 + 2},
    {"9181", 4, 1, 48, "sys_m017", 14, 2980 * 47 + 14},
    {"9184", 4, 1, 48, "sys_m017", 16, 2980 * 47 + 16},
    {"9266", 6, 1, 20, "sys_opt_a", 90, 90 + 58 * 19},
    {"9268", 2, 1, 20, "sys_opt_a", 100, 100 + 58 * 19},
    {"9617", 7, 1, 28, "sys_p9617", 0, 54},
    {"309", 7, 55, 56, "sys_opt_g", 152, 154},
    {"9176", 4, 1, 48, "sys_p9176", 0, 94},
    {"407", 4, 0, 0, "sys_opt_e", 8, 8},
    {"724", 3, 0, 0, "sys_opt_h", 14, 14},
};

// The address keys of entry n ("" for the programmes without entry).
std::string address(const MessageProg& p, int n) { return p.last == 0 ? "" : two(n); }
// The dash belongs to the entry: a reply reads 340=01-300P with an entry but 407=300P without.
std::string shown(const MessageProg& p, int n) { return p.last == 0 ? "" : two(n) + "-"; }

TEST_P(MessageNumbers, WordsRoundTripInTheFirstAndLastEntry) {
    for (const MessageProg& p : progs) {
        // A programme without entry is run once with n = 0. That equals its first, so first_at is
        // the offset used.
        const std::vector<int> entries = p.last == 0 ? std::vector<int>{0} : std::vector<int>{p.first, p.last};
        for (int n : entries) {
            const std::string prog = p.prog;
            SCOPED_TRACE(prog + " " + std::to_string(n));
            // Taken for each entry, since the words stored by earlier programmes stay in the
            // image.
            const ImageSnapshot snap;
            const std::size_t at = n == p.first ? p.first_at : p.last_at;
            EXPECT_EQ(key(prog + address(p, n) + "300"), prog + "=" + shown(p, n) + "300P");
            // 300 is 0x012C, low byte first. It is the highest number that every class accepts,
            // and both of its bytes differ from an empty word.
            EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{p.array, at, 0x2C}, {p.array, at + 1, 0x01}}));
            EXPECT_EQ(key(prog + address(p, n)), prog + "=" + shown(p, n) + "300c");
        }
    }
}

TEST_P(MessageNumbers, Programme9253ByEntryAndKind) {
    const struct {
        const char* keys;
        std::size_t at;
    } cases[] = {{"01" "0", 2}, {"01" "1", 4}, {"20" "0", 6 * 19 + 2}, {"20" "1", 6 * 19 + 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::string a = c.keys;
        const std::string line = "9253=" + a.substr(0, 2) + "," + a.substr(2) + "-";
        const ImageSnapshot snap;
        EXPECT_EQ(key("9253" + a + "901"), line + "901P");
        EXPECT_EQ(snap.changes(), (std::vector<ImageByte>{{"sys_h024", c.at, 0x85}, {"sys_h024", c.at + 1, 0x03}}));
        EXPECT_EQ(key("9253" + a), line + "901c");
    }
    const ImageSnapshot snap;
    // In order: entry 00, entry 21, kind 2, then a valid address with the numbers 500 and 903.
    for (const char* keys : {"9253000" "001", "9253210" "001", "9253012" "001", "9253010" "500", "9253010" "903"}) {
        SCOPED_TRACE(keys);
        EXPECT_EQ(key(keys), "--P");
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
    for (const char* keys : {"9253000", "9253210", "9253012"}) EXPECT_EQ(key(keys), "--P");
}

// The accepted numbers of each class (the same on every model); 301..899
// nowhere.
class MessageClasses : public ImageTest {};

TEST_F(MessageClasses, EachProgrammeAcceptsItsClass) {
    // Indexed by value_class, with an empty row 0 because classes count from 1. The sets hold only
    // what a class accepts besides 1 to 300.
    const std::set<int> accepted_singles[] = {
        {},
        {0, 999},            // 1
        {0, 900},            // 2
        {0, 900, 997, 998},  // 3
        {900},               // 4
        {0, 900, 999},       // 5
        {900, 999},          // 6
        {0},                 // 7
        {0, 900, 901, 902},  // 8
    };
    // The values lie on both sides of each limit, such as 300 and 301 or 899 and 900, so a range
    // that is off by one fails.
    const int values[] = {0, 1, 150, 300, 301, 500, 899, 900, 901, 902, 996, 997, 998, 999};
    for (const MessageProg& p : progs) {
        for (int v : values) {
            const std::string prog = p.prog;
            SCOPED_TRACE(prog + " " + three(v));
            // 0 is left out of the common range because classes 4 and 6 refuse it.
            const bool ok = (v >= 1 && v <= 300) || accepted_singles[p.value_class].count(v) != 0;
            const std::string keys = prog + address(p, p.first) + three(v);
            if (ok) {
                EXPECT_EQ(key(keys), prog + "=" + shown(p, p.first) + three(v) + "P");
                continue;
            }
            // By now the word holds the last accepted number, so a refused line must also leave an
            // earlier value in place.
            const ImageSnapshot snap;
            EXPECT_EQ(key(keys), "--P");
            EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
        }
    }
    // 9253 is checked apart from the table because its address has a kind digit behind the entry.
    // It takes 0 to 300 and 900 to 902.
    for (int v : values) {
        const bool ok = (v >= 0 && v <= 300) || (v >= 900 && v <= 902);
        EXPECT_EQ(key("9253011" + three(v)) != "--P", ok) << v;
    }
}

TEST_P(MessageNumbers, EntriesOutsideTheRangeAreRefused) {
    const ImageSnapshot snap;
    for (const MessageProg& p : progs) {
        if (p.last == 0) continue;
        // For 309 these are entries 54 and 57, for most others 00 and 49. The number 001 is valid
        // in every class, so only the entry can cause the refusal.
        for (int n : {p.first - 1, p.last + 1}) {
            const std::string prog = p.prog;
            SCOPED_TRACE(prog + " " + std::to_string(n));
            EXPECT_EQ(key(prog + two(n) + "001"), "--P");
            EXPECT_EQ(key(prog + two(n)), "--P");
        }
    }
    EXPECT_EQ(snap.changes(), std::vector<ImageByte>{});
}

TEST(MessageNumberVariants, UnknownVariantsAreRefused) {
    PROG_SET_RESULT result = prog_ok;
    // The table above has 17 programmes with an entry and two without; 18 here and 3 below are one
    // past those counts.
    for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{18}}) {
        EXPECT_EQ(line_set(message_no_set, variant_rec(225, v), "999=01-001"), prog_invalid);
        line_get(message_no_get, variant_rec(225, v), "999=01-", result);
        EXPECT_EQ(result, prog_invalid);
    }
    for (std::uint8_t v : {std::uint8_t{0}, std::uint8_t{3}}) {
        EXPECT_EQ(line_set(message_word_set, variant_rec(226, v), "999=001"), prog_invalid);
        line_get(message_word_get, variant_rec(226, v), "999=", result);
        EXPECT_EQ(result, prog_invalid);
    }
}

}  // namespace
