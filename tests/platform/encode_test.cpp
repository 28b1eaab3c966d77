/*
 * Checks the CEncode text codecs: Base64, URL escaping and the Shift_JIS to JIS conversion. Each
 * test compares results with exact expected bytes, either from a table or in single calls, and
 * shares no state with the others. Expected strings that hold a zero byte carry the s suffix,
 * because a plain literal would end at the first NUL when it becomes a std::string.
 */
#include "platform/encode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(Base64, EncodesGroupsOfThreeWithPadding) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"\x00\x01\x02\x03"s, "AAECAw=="},
        {"\xff\xff\xff", "////"},
        {"user:1234", "dXNlcjoxMjM0"},
    };
    // Each row runs both ways, so its encoded form has to be the exact padded one. "a" is 0x61:
    // its first six bits give 24, 'Y', the other two padded with zeros give 16, 'Q', and "=="
    // fills the group.
    for (const auto& c : cases) {
        EXPECT_EQ(CEncode::Base64EncodeStr(c.in), c.out) << c.out;
        EXPECT_EQ(CEncode::Base64DecodeStr(c.out), c.in) << c.out;
    }
}

TEST(Base64, DecodesLenientlyAndStopsAtTheEnd) {
    const struct {
        const char* in;
        std::string out;
    } cases[] = {
        {"AAECAw", "\x00\x01\x02\x03"s},  // closing '=' left out
        {"AAECA", "\x00\x01\x02"s},       // a group of two characters gives one byte
        {"AAECAw==ignored", "\x00\x01\x02\x03"s},
        {"Q", ""},                        // one character alone gives nothing
        {"YWJjQ", "abc"},
        {"=QQQ", ""},
        {"Q=QQ", ""},
        {"QQ=Q", "A"},
        {"!!!!", "\xff\xff\xff"},         // outside the alphabet counts as 63
        {"YW\x82\xa0", "ao\xff"},
    };
    // '=' ends the input wherever it stands: "QQ=Q" has two sixes of bits before it, enough for
    // one byte, while "Q=QQ" has only six bits and gives nothing. In "YW\x82\xa0" the values 24,
    // 22, 63, 63 join to 0x61 0x6F 0xFF.
    for (const auto& c : cases) EXPECT_EQ(CEncode::Base64DecodeStr(c.in), c.out) << c.in;
}

TEST(Base64, CharacterValues) {
    EXPECT_EQ(CEncode::Base64EncodeChar(0), 'A');
    EXPECT_EQ(CEncode::Base64EncodeChar(63), '/');
    EXPECT_EQ(CEncode::Base64EncodeChar(64), '=');
    EXPECT_EQ(CEncode::Base64DecodeChar('a'), 26u);
    EXPECT_EQ(CEncode::Base64DecodeChar('+'), 62u);
    EXPECT_EQ(CEncode::Base64DecodeChar('='), 64u);
    // 255 marks a character outside the alphabet; its low six bits are 63, the value such
    // characters count as in the decoder test above.
    EXPECT_EQ(CEncode::Base64DecodeChar('-'), 255u);
}

TEST(UrlDecode, PlusEscapesAndMalformedPercent) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"a+b", "a b"},
        {"%2Fetc%2fpasswd", "/etc/passwd"},
        {"%5C..%5c", "\\..\\"},
        {"%82%A0%82%a0", "\x82\xa0\x82\xa0"},
        {"100%", "100%"},
        {"x%4", "x%4"},
        {"%zz%4G", "%zz%4G"},
        {"%2", "%2"},
        {"a%00b", "a\0b"s},
        {"%%41", "%A"},
        {"\x82\x2b", "\x82 "},  // bytes are not interpreted as characters
    };
    // A '%' without two hex digits after it is copied alone and scanning goes on with the very
    // next character. So in "%%41" the first '%' stays and "%41" still becomes 'A'.
    for (const auto& c : cases) EXPECT_EQ(CEncode::UrlDecode(c.in), c.out) << c.in;
}

TEST(UrlDecode, HexPairs) {
    EXPECT_EQ(CEncode::hex2bin("4a"), 0x4A);
    // Only the first two characters are read. The result is an int so that -1 stays apart from the
    // byte values 0 to 255.
    EXPECT_EQ(CEncode::hex2bin("FFx"), 0xFF);
    EXPECT_EQ(CEncode::hex2bin("F"), -1);
    EXPECT_EQ(CEncode::hex2bin("G0"), -1);
    EXPECT_EQ(CEncode::bin2hex(0x0A), "0A");
    EXPECT_EQ(CEncode::bin2hex(0xE3), "E3");
}

TEST(UrlEncode, KeepsTheSafeCharactersAndEscapesBothBytesOfADoubleByteCharacter) {
    EXPECT_EQ(CEncode::UrlEncode("Az09*-.@_ /&"), "Az09*-.@_+%2F%26");
    // ア is 0x83 0x41: its second byte is 'A' and still escaped.
    EXPECT_EQ(CEncode::UrlEncode("\x83\x41" "A"), "%83%41A");
    // The flag chooses "%20" for a space, where UrlEncode above writes '+'.
    EXPECT_EQ(CEncode::UrlEncodeChar(' ', true), "%20");
    EXPECT_EQ(CEncode::UrlDecode(CEncode::UrlEncode("\x95\x5c x")), "\x95\x5c x");
}

TEST(SjisToJis, Characters) {
    const struct {
        unsigned char lead, trail;
        unsigned jis;
    } cases[] = {
        {0x82, 0xA0, 0x2422},  // あ
        {0x88, 0x9F, 0x3021},  // 亜
        {0xE0, 0x40, 0x5F21},  // 漾
        {0x83, 0x41, 0x2522},  // ア
        {0x95, 0x5C, 0x493D},  // 表
        {0x81, 0x5B, 0x213C},  // ー
    };
    // Two lead bytes' worth of trail values share the arithmetic: for 0x82 0xA0, (0x82 - 0x81) * 2
    // + 0x21 is 0x23, a trail from 0x9F up moves to the next row, 0x24, and 0xA0 - 0x7E is 0x22.
    // Leads from 0xE0 subtract 0xC1 instead.
    for (const auto& c : cases) EXPECT_EQ(CEncode::SJIStoJISc(c.lead, c.trail), c.jis) << std::hex << c.jis;
}

TEST(SjisToJis, RunsAreEnclosedAndCrBeforeLfDropped) {
    // One escape sequence opens the run for both characters and one closes it before 'b'. The last
    // CR stays because no LF follows. The literal is split before "b", which would otherwise be
    // read as part of the hex escape.
    EXPECT_EQ(CEncode::SJIStoJISstr("a\x82\xa0\x88\x9f" "b\r\nc\r"),
              "a\x1b$B\x24\x22\x30\x21\x1b(Bb\nc\r");
    // Text that ends inside a double-byte run still gets the closing escape.
    EXPECT_EQ(CEncode::SJIStoJISstr("\x82\xa0"), "\x1b$B\x24\x22\x1b(B");
    EXPECT_EQ(CEncode::SJIStoJISstr("x\x82"), "x") << "a cut-off lead byte is dropped";
}

}  // namespace
