// The factory texts of the label tables.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/store_services.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// A field holds up to 20 bytes and has no NUL when full, so the search is bounded and a full field
// yields all 20 bytes.
std::string text(const std::uint8_t* p) {
    const void* end = std::memchr(p, 0, 20);
    return {reinterpret_cast<const char*>(p), end ? static_cast<const std::uint8_t*>(end) - p : std::size_t{20}};
}
// Each 40-byte row starts with the 20-byte reading; the name takes the second half.
std::string reading(const std::uint8_t* table, int i) { return text(table + 40 * i); }
std::string name(const std::uint8_t* table, int i) { return text(table + 40 * i + 20); }

class LabelDefaults : public ImageTest {};

// Both tables are first filled with 'x', so a row or tail that the defaults fail to write cannot
// pass as empty.
TEST_F(LabelDefaults, RefillsBothTablesAndEmptiesTheRest) {
    std::memset(key_labels, 'x', image_size::key_labels);
    std::memset(trunk_labels, 'x', image_size::trunk_labels);
    keylabel_set_defaults();
    // The rows sit at the edges of the filled ranges, such as 15 and 16, where the numbered texts
    // stop. The literals are split before their digits because a hex escape would otherwise
    // swallow them: "\xDD01" is one escape, not three characters.
    const struct {
        const std::uint8_t* table;
        int index;
        const char* reading;
        const char* name;
    } cases[] = {
        // ｶﾞｲｾﾝｼﾞﾄﾞｳﾊｯｼﾝ01 / 外線自動発信01
        {key_labels, 0, "\xB6\xDE\xB2\xBE\xDD\xBC\xDE\xC4\xDE\xB3\xCA\xAF\xBC\xDD" "01",
         "\x8A\x4F\x90\xFC\x8E\xA9\x93\xAE\x94\xAD\x90\x4D" "01"},
        {key_labels, 15, "\xB6\xDE\xB2\xBE\xDD\xBC\xDE\xC4\xDE\xB3\xCA\xAF\xBC\xDD" "16",
         "\x8A\x4F\x90\xFC\x8E\xA9\x93\xAE\x94\xAD\x90\x4D" "16"},
        {key_labels, 16, "", ""},
        {key_labels, 100, "", "ID\x94\xAD\x90\x4D" "01"},                         // ID発信01
        {key_labels, 812, "", "\xC4\xDE\xB1\xCE\xDD" "M\x8C\xC4\x8F\x6F/\x89\x9E\x93\x9A"},  // ﾄﾞｱﾎﾝM呼出/応答
        {key_labels, 813, "", ""},
        {key_labels, 999, "", ""},
        {trunk_labels, 0, "", "\x89\xBC\x91\x7A\x93\xE0\x90\xFC\x94\xD4\x8D\x86" "01"},  // 仮想内線番号01
        {trunk_labels, 95, "", "\x89\xBC\x91\x7A\x93\xE0\x90\xFC\x94\xD4\x8D\x86" "96"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(reading(c.table, c.index), c.reading);
        EXPECT_EQ(name(c.table, c.index), c.name);
    }
    // Every byte that no text fills is NUL.
    EXPECT_EQ(key_labels[40 * 999 + 39], 0);
    // The last byte of row 95, the final row checked in this table.
    EXPECT_EQ(trunk_labels[40 * 95 + 39], 0);
}

}  // namespace
