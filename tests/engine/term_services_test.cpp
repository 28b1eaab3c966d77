// The engine's small services on terminal records and phone-book rows.

#include "engine/term_services.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/ports.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "tests/support/image_fixture.h"

namespace {

// The record is filled with 0x5A first, so a byte cleared by mistake shows as clearly as one left
// over. Exactly bytes 48..96 may become 0.
TEST_F(ImageTest, ClearsTheProgrammeLineAndItsCounters) {
    T_TERM_REC* rec = term_rec_of(3);
    auto* bytes = reinterpret_cast<std::uint8_t*>(rec);
    std::memset(bytes, 0x5A, sizeof(T_TERM_REC));
    term_prog_line_clear(3);
    for (std::size_t i = 0; i < sizeof(T_TERM_REC); ++i) EXPECT_EQ(bytes[i], i >= 48 && i <= 96 ? 0 : 0x5A) << i;
    term_prog_line_clear(0);    // no terminal: nothing
    term_prog_line_clear(649);
}

TEST_F(ImageTest, ReadingBeforeName) {
    // The length 5 takes the terminating zero along. Only the name is set at first, so the reading
    // lookup has to fall back to it; once both are set, the two functions differ in which one they
    // return.
    std::memcpy(tel_row(7) + pbook_name_at, "NAME", 5);
    EXPECT_EQ(tel_row_yomi_or_name(7), tel_row(7) + pbook_name_at);
    std::memcpy(tel_row(7) + pbook_reading_at, "yomi", 5);
    EXPECT_EQ(tel_row_yomi_or_name(7), tel_row(7) + pbook_reading_at);
    EXPECT_EQ(tel_row_name_or_reading(7), tel_row(7) + pbook_name_at);  // the other one prefers the name
    EXPECT_EQ(tel_row_yomi_or_name(10000), nullptr);
}

}  // namespace
