// Paging actions: starts refused and started, through a source or directly,
// answers and releases, with the engine's hooks and with answering ones.

#include "screens/paging.h"

#include <gtest/gtest.h>

#include "engine/hooks.h"
#include "tests/screens/action_fixture.h"

namespace {

using PagingTest = ActionTest;

// A start that reaches its targets directly sends these two four-byte groups as one record. The
// source form below puts a 0x16 group in front and has 0x83 where this one has 0x04. The tests
// compare whole lists of records, so an extra, missing or split record fails them as well.
const Bytes direct_start = rec({0x31, 0x04, 0x10, 0x00, 0x31, 0x04, 0x11, 0x00});
const Bytes source_start = rec({0x16, 0x03, 0x00, 0xBC, 0x31, 0x83, 0x10, 0x00, 0x31, 0x83, 0x11, 0x00});

// The channel row is fetched anew on each call, so read these after the start being checked.
std::uint8_t byte_a() { return chan_row()[55]; }
std::uint8_t byte_b() { return chan_row()[56]; }

TEST_F(PagingTest, KindTable) {
    EXPECT_EQ(paging_kind_table,
              (std::array<std::uint8_t, 23>{0, 0, 0, 62, 126, 50, 102, 50, 102, 50, 102, 46, 94, 99, 199, 39, 80, 62,
                                            126, 51, 104, 46, 93}));
}

// The fixture leaves targets and zones unset here, and the answer is 0 whether the busy flag is
// clear or set.
TEST_F(PagingTest, NothingSelectedGivesZeroBeforeTheBusyFlag) {
    paging_busy = 0;
    EXPECT_EQ(page_start(), 0);
    paging_busy = 1;
    EXPECT_EQ(page_start(), 0);
    EXPECT_TRUE(sent_records().empty());
}

TEST_F(PagingTest, NumberedPageToTargets) {
    paging_targets[5] = 1;
    paging_kind = 12;
    // 9 and 100 lie on either side of the two-digit numbers: both are refused before anything is
    // written, while 10 below is accepted.
    for (std::uint8_t number : {9, 100}) {
        paging_number = number;
        const Bytes before = image_bytes();
        EXPECT_EQ(page_start(), 0) << int(number);
        EXPECT_TRUE(same_image(before));
    }
    paging_number = 10;
    EXPECT_EQ(page_start(), 1);
    // 22 is 10 + 12. It cannot come from the kind table, because kind 12 would give index 0 + 2 x
    // 12 = 24, past the last index 22.
    EXPECT_EQ(byte_a(), 22);
    EXPECT_EQ(byte_b(), 1);
    EXPECT_EQ(paging_busy, 1);
    // A single record in the list also shows that the two refused numbers sent nothing.
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{direct_start}));
    EXPECT_EQ(page_start(), 0);  // busy, and nothing clears it
    EXPECT_EQ(paging_busy, 1);
}

TEST_F(PagingTest, PageToOneExtension) {
    paging_targets[0] = 1;
    paging_kind = 99;
    // 301 is refused although the extension check would pass, so the range test does not depend on
    // the hook; 300 gets through to the later steps.
    paging_ext = 301;
    Hooks::ext_ok = true;
    EXPECT_EQ(page_start(), 0);
    paging_ext = 300;
    // 2 is a third result, apart from 0 for refused and 1 for started. It does not block a later
    // attempt: the start with channel 33 below succeeds.
    EXPECT_EQ(page_start(), 2);  // the channel query answers 0
    Hooks::ext_ok = false;
    EXPECT_EQ(page_start(), 0);  // as the engine answers
    Hooks::ext_ok = true;
    Hooks::channel = 33;
    EXPECT_EQ(page_start(), 1);
    // The channel that the query answered is kept as a 16-bit value in the terminal's own record.
    EXPECT_EQ(rd16(term_bytes(terminal) + 10), 33);
    EXPECT_EQ(byte_a(), 0);
}

TEST_F(PagingTest, PlainPageWithAvailability) {
    paging_targets[47] = 1;
    paging_kind = 3;
    paging_sel = 1;
    EXPECT_EQ(page_start(), 0);  // the engine's availability test answers false
    EXPECT_EQ(Hooks::availability_calls, 1);
    Hooks::available = true;
    EXPECT_EQ(page_start(), 1);
    // Index 1 + 2 x 3 = 7 holds 50, and the tone setting of this fixture adds 2.
    EXPECT_EQ(byte_a(), 52);
    EXPECT_EQ(paging_kind_last, 3);
}

TEST_F(PagingTest, KindsOutsideTheTableAreNotStarted) {
    paging_targets[0] = 1;
    Hooks::available = true;
    const struct {
        // The table index is sel + 2 x kind. Kind 10 with sel 3 and kind 0 with sel 23 both give
        // 23, one past the end, so the sum has to be checked and not just the kind.
        std::uint8_t kind, sel;
    } cases[] = {{14, 0}, {50, 0}, {98, 0}, {100, 0}, {255, 0}, {10, 3}, {0, 23}};
    for (const auto& c : cases) {
        paging_kind = c.kind;
        paging_sel = c.sel;
        // A number that a numbered page would accept, so it cannot be the cause of a refusal.
        paging_number = 20;
        const Bytes before = image_bytes();
        EXPECT_EQ(page_start(), 0) << int(c.kind) << " " << int(c.sel);
        EXPECT_TRUE(same_image(before));
        EXPECT_EQ(paging_busy, 0);
    }
    paging_kind = 10;
    paging_sel = 2;  // the last byte of the table
    // This start would be refused as busy if one of the cases above had left the flag set.
    EXPECT_EQ(page_start(), 1);
    EXPECT_EQ(byte_a(), 93 + 2);
}

TEST_F(PagingTest, WithTheEnginesHooksNothingNeedingThemHappens) {
    paging_zones[1] = 1;  // a zone: the page goes through a source
    paging_kind = 3;
    EXPECT_EQ(page_start(), 0);
    EXPECT_EQ(Hooks::source_calls, 1);
    paging_src_a = 5;
    EXPECT_FALSE(page_answer());
    paging_src_a = 0;
    EXPECT_FALSE(page_answer());
    EXPECT_TRUE(sent_records().empty());
}

TEST_F(PagingTest, StartAnswerAndReleaseThroughASource) {
    const std::uint16_t src = 7;
    paging_src_a = src;
    paging_zones[0] = 1;
    paging_zones[2] = 1;
    sys_opt_b[26] = 0x0B;  // tone 3
    paging_kind = 4;
    paging_sel = 0;
    // The source query now answers the same number as paging_src_a, so start, answer and release
    // work on one source record.
    Hooks::source = src;
    EXPECT_EQ(page_start(), 1);
    std::uint8_t* s = term_bytes(src);
    // Zones 0 and 2 become bits 0 and 2, so the mask is 0x05. The same bits are expected in
    // bank_flag_byte_a below.
    EXPECT_EQ(s[26] & 15, 0x05);
    EXPECT_EQ(s[22], 4);
    EXPECT_EQ(rd16(s + 20), terminal);
    // The state byte is 2 once the page is started and goes to 1 when it is answered.
    EXPECT_EQ(s[27], 2);
    EXPECT_EQ(paging_cur_src, src);
    EXPECT_EQ(byte_a(), 102 + 6);  // table[0 + 2 x 4] + 2 x tone
    // A page through a source gives 3 here, a direct page to targets gives 1.
    EXPECT_EQ(byte_b(), 3);
    EXPECT_EQ(rd16(chan_row() + 66), src);
    EXPECT_EQ(rd16(chan_row() + 68), 161);
    EXPECT_EQ(bank_flag_byte_a & 0x05, 0x05);
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{source_start}));

    paging_answer_kind = 9;
    sent_records().clear();
    EXPECT_TRUE(page_answer());
    EXPECT_EQ(s[22], 9);
    EXPECT_EQ(s[27], 1);
    EXPECT_TRUE(page_term_bit(terminal));
    // The last group carries 0x42 in its third byte on answer and 0x02 on release, a difference of
    // bit 0x40. The test without a source sees the same pair, without the 0x16 group.
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x16, 0x03, 0x00, 0xBC, 0x42, 0x02, 0x42, 0x00})}));

    sent_records().clear();
    page_release();
    EXPECT_EQ(paging_cur_src, 0);
    // Release drops the zone bits that the start had set in the source record.
    EXPECT_EQ(s[26] & 15, 0);
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x16, 0x03, 0x00, 0x00, 0x42, 0x02, 0x02, 0x00, 0x30, 0x83,
                                                     0x03, 0x06, 0x30, 0x83, 0x0D, 0x42})}));
    // A terminal that pages through neither source: nothing at all.
    set_terminal(4);
    sent_records().clear();
    const Bytes before = image_bytes();
    page_release();
    EXPECT_TRUE(same_image(before));
    EXPECT_TRUE(sent_records().empty());
}

TEST_F(PagingTest, AnswerAndReleaseWithoutASource) {
    Hooks::available = true;
    paging_answer_kind = 6;
    EXPECT_TRUE(page_answer());
    EXPECT_EQ(paging_kind_last, 6);
    page_release();
    // No source is involved, so answer and release each send their bare four-byte group as a
    // record of their own.
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x42, 0x02, 0x42, 0x00}), rec({0x42, 0x02, 0x02, 0x00})}));
    // Terminals above 640 have no bit in the map.
    set_terminal(641);
    const Bytes before = image_bytes();
    page_release();
    EXPECT_TRUE(same_image(before));
    EXPECT_FALSE(page_term_bit(641));
}

}  // namespace

namespace {

// The engine's own table of hooks (the screen fixture swaps only the senders
// and lookups): what it answers, and the paging and tenant actions with it.
using EngineHooksTest = ScreenTest;

TEST_F(EngineHooksTest, TheEnginesAnswers) {
    const SCREEN_HOOKS& h = screen_hooks();
    EXPECT_FALSE(h.hook_ret_false());
    EXPECT_EQ(h.hook_ret_ff(1), 255);
    EXPECT_FALSE(h.hook_false_04(32768));
    // Both start as true, so a hook that cleared them would be noticed as well.
    bool a = true, b = true;
    EXPECT_EQ(h.hook_ret0_01(15, &a, &b), 0);
    EXPECT_TRUE(a && b);  // no flag is set
    EXPECT_EQ(h.hook_ret0_08(4), 0);
    EXPECT_FALSE(h.hook_false_01(240, 1, 0));
    EXPECT_FALSE(h.hook_false_06(1));
    EXPECT_EQ(h.hook_ret2_41(), 2);
    EXPECT_EQ(h.hook_ret0_07(), 0);
    // The function code is read from the display, so the display has to be opened and filled
    // first.
    lcd_open_current();
    lcd_fill(1, 20, 2, 1);  // 0xA5: nothing typed
    EXPECT_EQ(h.get_key_func_code(2, 6), 1);
}

TEST_F(EngineHooksTest, PagesThatNeedTheCallHandlingAreNeverStartedOrAnswered) {
    // The paging variables are globals that this test sets by hand. Clearing them before and after
    // keeps values from leaking in from, or out to, other tests.
    paging_clear();
    paging_targets[0] = 1;
    paging_kind = 3;
    EXPECT_EQ(page_start(), 0);  // availability test
    paging_zones[0] = 1;
    EXPECT_EQ(page_start(), 0);  // source query
    paging_kind = 99;
    paging_ext = 5;
    EXPECT_EQ(page_start(), 0);  // extension check
    EXPECT_FALSE(page_answer());
    paging_src_a = 3;
    EXPECT_FALSE(page_answer());
    EXPECT_TRUE(sent_records().empty());
    // A numbered page to targets alone needs none of them.
    paging_zones[0] = 0;
    paging_src_a = 0;
    paging_kind = 11;
    paging_number = 10;
    // Targets with a number from 10 up pass without a hook. The second start then fails on the
    // busy flag, not on a hook.
    EXPECT_EQ(page_start(), 1);
    EXPECT_EQ(page_start(), 0);
    paging_clear();
}

}  // namespace
