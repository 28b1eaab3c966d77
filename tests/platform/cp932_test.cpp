#include "platform/cp932.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
    const char* utf8;
    const char* cp932;
};

// The system's own texts in both encodings; bytes compared exactly.
const Pair pairs[] = {
    {"エラー", "\x83\x47\x83\x89\x81\x5b"},
    {"データ通信実行中", "\x83\x66\x81\x5b\x83\x5e\x92\xca\x90\x4d\x8e\xc0\x8d\x73\x92\x86"},
    {"ABC 123", "ABC 123"},
    {"ｶﾅ", "\xb6\xc5"},               // half-width katakana are single bytes
    {"①", "\x87\x40"},                  // a vendor extension of the code page
    {"～", "\x81\x60"},                  // the wave dash as the code page maps it
    {"", ""},
};

TEST(Cp932, ConvertsBothWays) {
    for (const Pair& p : pairs) {
        auto to_utf8 = cp932_to_utf8(p.cp932);
        ASSERT_TRUE(to_utf8.ok) << p.utf8 << ": " << to_utf8.error;
        EXPECT_EQ(to_utf8.text, p.utf8);
        auto to_cp932 = utf8_to_cp932(p.utf8);
        ASSERT_TRUE(to_cp932.ok) << p.utf8 << ": " << to_cp932.error;
        EXPECT_EQ(to_cp932.text, p.cp932);
    }
}

TEST(Cp932, ReportsBytesThatDoNotConvert) {
    struct Bad {
        std::string input;
        bool from_cp932;
        std::size_t offset;
    };
    const Bad cases[] = {
        {std::string("AB\x83", 3), true, 2},          // lead byte cut off at the end
        {std::string("A\x81\x20", 3), true, 1},       // lead byte with an invalid trail byte
        {std::string("x\xa0y", 3), true, 1},          // an undefined single byte
        {"ok\xf0\x9f\x98\x80", false, 2},             // an emoji has no CP932 form
        {std::string("a\xc3", 2), false, 1},          // truncated UTF-8
    };
    for (const Bad& b : cases) {
        auto r = b.from_cp932 ? cp932_to_utf8(b.input) : utf8_to_cp932(b.input);
        EXPECT_FALSE(r.ok) << b.input;
        EXPECT_EQ(r.error_offset, b.offset) << b.input;
        EXPECT_FALSE(r.error.empty());
    }
    // What converted before the fault is kept.
    EXPECT_EQ(cp932_to_utf8(std::string("AB\x83", 3)).text, "AB");
}

TEST(Cp932, LeadBytes) {
    EXPECT_TRUE(cp932_is_lead(0x81));
    EXPECT_TRUE(cp932_is_lead(0x9F));
    EXPECT_TRUE(cp932_is_lead(0xE0));
    EXPECT_TRUE(cp932_is_lead(0xFC));
    EXPECT_FALSE(cp932_is_lead(0x80));
    EXPECT_FALSE(cp932_is_lead(0xA0));
    EXPECT_FALSE(cp932_is_lead(0xB6));
    EXPECT_FALSE(cp932_is_lead('A'));
}

}  // namespace
