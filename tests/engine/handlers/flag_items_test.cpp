// The flag items of handler slot 0, keyed through the emulated terminal.

#include <gtest/gtest.h>

#include "engine/ports.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/handlers/flag_items.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/direct_call.h"
#include "tests/engine/handlers/option_image.h"
#include "tests/support/image_fixture.h"

namespace {

// Keys programmes that each switch one bit of one option byte, and compares the answer line and
// the changed image bytes. The FlagCase rows are first held against prog_def_table, then walked by
// the FlagItems tests, which share one image across the rows, so a row puts its byte back to 0
// before the next starts. Later tests cover programmes with rules of their own and pass hand-made
// records straight to flag_item_set and flag_item_get.
struct FlagCase {
    const char* prog;
    std::uint8_t* array;
    std::size_t at;
    std::uint8_t mask;
};

// Every programme of the slot with the byte and bit it switches.
const FlagCase flag_cases[] = {
    {"659", sys_opt_b, 0, 4}, {"810", sys_opt_b, 0, 64}, {"812", sys_opt_b, 0, 16},
    {"813", sys_opt_b, 0, 32}, {"9313", sys_opt_b, 0, 128}, {"134", sys_opt_b, 2, 64},
    {"671", sys_opt_b, 2, 32}, {"675", sys_opt_b, 2, 128}, {"143", sys_opt_b, 4, 8},
    {"0025", sys_opt_b, 4, 16}, {"123", sys_opt_b, 9, 8}, {"124", sys_opt_b, 9, 128},
    {"137", sys_opt_b, 9, 64}, {"182", sys_opt_b, 9, 16}, {"612", sys_opt_b, 17, 64},
    {"9365", sys_opt_b, 17, 128}, {"502", sys_opt_b, 19, 2}, {"509", sys_opt_b, 19, 8},
    {"843", sys_opt_b, 20, 128}, {"844", sys_opt_b, 20, 64}, {"845", sys_opt_b, 21, 64},
    {"316", sys_opt_b, 22, 128}, {"344", sys_opt_b, 22, 32}, {"347", sys_opt_b, 22, 16},
    {"352", sys_opt_b, 22, 8}, {"342", sys_opt_b, 24, 64}, {"346", sys_opt_b, 24, 128},
    {"708", sys_opt_b, 24, 32}, {"0002", sys_opt_b, 24, 16}, {"700", sys_opt_b, 26, 64},
    {"703", sys_opt_b, 27, 64}, {"720", sys_opt_b, 27, 32}, {"9221", sys_opt_b, 27, 4},
    {"0031", sys_opt_b, 28, 2}, {"0032", sys_opt_b, 28, 1}, {"613", sys_opt_b, 30, 2},
    {"814", sys_opt_b, 30, 8}, {"9220", sys_opt_b, 30, 1}, {"324", sys_opt_b, 34, 4},
    {"330", sys_opt_b, 34, 8}, {"336", sys_opt_b, 35, 8}, {"252", sys_opt_b, 58, 4},
    {"253", sys_opt_b, 58, 2}, {"0707", sys_opt_b, 32, 2}, {"0708", sys_opt_b, 32, 1},
    {"849", sys_opt_f, 1, 64}, {"9108", sys_opt_f, 1, 128}, {"609", sys_opt_f, 5, 2},
    {"713", sys_opt_f, 45, 128}, {"626", sys_opt_f, 13, 2}, {"9242", sys_opt_f, 13, 32},
    {"650", sys_p650, 0, 1}, {"658", sys_p650, 0, 2}, {"9205", sys_opt_c, 0, 128}, {"131", sys_opt_h, 0, 8},
    {"133", sys_opt_h, 0, 64}, {"138", sys_opt_h, 0, 4}, {"255", sys_opt_h, 0, 1},
    {"618", sys_opt_h, 0, 128}, {"380", sys_opt_h, 2, 16}, {"842", sys_opt_h, 2, 64},
    {"375", sys_opt_h, 3, 16}, {"524", sys_opt_h, 4, 8}, {"617", sys_opt_h, 5, 16},
    {"0605", sys_opt_h, 24, 16}, {"0606", sys_opt_h, 24, 8}, {"9364", sys_opt_d, 2, 2},
    {"9603", sys_opt_d, 14, 1}, {"9642", sys_opt_d, 14, 2}, {"9613", sys_opt_d, 658, 32},
    {"9614", sys_opt_d, 658, 64}, {"9615", sys_opt_d, 658, 128}, {"717", sys_opt_d, 659, 16},
    {"9616", sys_opt_d, 659, 32}, {"9618", sys_opt_d, 659, 8}, {"9604", sys_opt_d, 660, 128},
    {"9623", sys_opt_d, 660, 16}, {"9625", sys_opt_d, 660, 64}, {"9629", sys_opt_d, 660, 32},
    {"9631", sys_opt_d, 660, 1}, {"9632", sys_opt_d, 660, 2}, {"9633", sys_opt_d, 660, 4},
    {"9634", sys_opt_d, 660, 8}, {"9605", sys_opt_d, 661, 4}, {"9608", sys_opt_d, 661, 32},
    {"9636", sys_opt_d, 661, 64}, {"9622", sys_opt_d, 670, 16}, {"9624", sys_opt_d, 670, 128},
    {"259", sys_opt_f, 46, 1}, {"416", sys_h003, 0, 1}, {"411", sys_h003, 2, 1}, {"258", sys_h010, 2, 1},
    {"852", sys_p852, 0, 1}, {"9544", sys_h138_b, 154, 128}, {"269", sys_opt_a, 1, 16},
    {"377", sys_opt_a, 1, 1}, {"622", sys_opt_a, 1, 32}, {"9245", sys_opt_a, 30, 16},
    {"9379", sys_opt_b, 1, 1}, {"817", sys_opt_a, 4, 128}, {"9339", sys_p9339, 0, 1},
    {"677", sys_opt_a, 48, 16}, {"510", sys_opt_e, 0, 16}, {"9189", sys_opt_e, 0, 4},
    {"628", sys_opt_b, 17, 1}, {"9503", sys_opt_e, 0, 32}, {"9403", net_cfg, 21614, 1},
    {"264", sys_opt_e, 3, 8}, {"405", sys_opt_e, 5, 16}, {"420", sys_opt_e, 5, 64}, {"747", sys_opt_e, 5, 1},
    {"869", sys_opt_e, 5, 32}, {"425", sys_opt_e, 7, 8}, {"661", sys_h003, 5, 16}, {"730", sys_h010, 3, 4},
    {"428", sys_opt_k, 17, 8}, {"429", sys_opt_k, 17, 1}, {"721", sys_opt_k, 17, 16},
    {"868", sys_opt_k, 17, 32}, {"0090", sys_opt_k, 17, 4}, {"9236", sys_opt_a, 50, 32},
    {"9237", sys_opt_a, 1212, 1}, {"9416", sys_opt_a, 1212, 2}, {"827", sys_opt_a, 1212, 16},
    {"877", sys_opt_a, 1212, 8}, {"9169", sys_opt_a, 1212, 64}, {"0107", sys_opt_a, 1213, 16},
    {"9154", sys_opt_a, 1214, 16}, {"9180", sys_opt_a, 1214, 128}, {"9450", sys_opt_a, 1214, 32},
    {"9490", sys_opt_a, 1214, 64}, {"431", sys_opt_a, 4, 8}, {"860", sys_opt_l, 0, 1},
    {"9453", sys_opt_l, 0, 4}, {"9451", sys_opt_l, 0, 2}, {"268", sys_opt_i, 0, 4}, {"870", sys_opt_i, 0, 1},
    {"872", sys_opt_i, 0, 2}, {"862", sys_opt_i, 0, 64}, {"746", sys_opt_e, 0, 8},
    {"9159", sys_p9159, 0, 128}, {"9168", sys_p9159, 0, 64}, {"0008", sys_p0008, 0, 1},
    {"9305", sys_opt_h, 8, 1}, {"9330", sys_opt_h, 8, 16}, {"766", sys_opt_j, 18, 1},
    {"864", sys_opt_j, 18, 2}, {"0029", sys_p0029, 0, 1}, {"108", sys_opt_e, 5, 128},
    {"184", sys_opt_e, 5, 2}, {"890", sys_opt_f, 73, 1}, {"0020", sys_p0020, 0, 1},
    {"875", sys_opt_e, 78, 1}, {"892", sys_opt_e, 78, 2}, {"893", sys_opt_e, 78, 4},
    {"897", sys_opt_e, 78, 8}, {"9213", sys_opt_e, 78, 16}, {"9214", sys_opt_e, 78, 64},
    {"285", sys_opt_j, 19, 8}, {"283", sys_opt_j, 19, 16}, {"768", sys_opt_h, 26, 16},
    {"866", sys_opt_j, 20, 128}, {"426", sys_opt_g, 3, 1}, {"427", sys_opt_g, 3, 2},
    {"432", sys_opt_g, 3, 4}, {"674", sys_opt_g, 3, 8}, {"738", sys_opt_g, 4, 1}, {"739", sys_opt_g, 4, 2},
    {"9480", sys_opt_g, 5, 1}, {"9643", sys_opt_g, 15, 1}, {"0079", sys_opt_g, 1, 1},
    {"859", sys_opt_b, 21, 1}, {"9456", sys_opt_e, 6, 1}
};

// Equal counts prove coverage because the loop has already checked that each row is new and lies
// in slot 0: a record without a row here leaves seen smaller than records.
TEST(FlagItemTable, CoversEveryProgrammeOfSlot0) {
    std::size_t records = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i)
        if (prog_def_table[i].special_id != prog_end_mark && prog_def_table[i].slot == 0) ++records;
    std::set<std::string> seen;
    T_TERM_REC* rec = term_rec_of(1);
    for (const FlagCase& c : flag_cases) {
        // The lookup reads the terminal's line, so the number is written there first with the '='
        // that ends it, as in "659=".
        prog_line_set_text(rec, std::string(c.prog) + "=");
        const T_PROG_REC& r = prog_def_table[prog_index_of_line(rec)];
        EXPECT_EQ(r.slot, 0) << c.prog;
        EXPECT_EQ(r.extra2, c.mask) << c.prog;
        EXPECT_TRUE(seen.insert(c.prog).second) << c.prog;
    }
    EXPECT_EQ(seen.size(), records);
}

// Programme 869 asks Y:1/N:0 before it stores; '1' confirms.
std::string key_set(const std::string& prog, char value) {
    // The first # closes the entry; for 869 that brings up the question, and 1# answers it. So 659
    // with '1' is keyed as *6591#, and 869 as *8691#1#.
    return term_key_line("*" + prog + value + (prog == "869" ? "#1#" : "#"));
}
// With no digit after the number the entry is a GET, whose line ends in c where that of a SET ends
// in P.
std::string key_get(const std::string& prog) { return term_key_line("*" + prog + "#"); }

std::string set_line(const std::string& prog, char value) { return key_set(prog, value); }
std::string get_line(const std::string& prog) { return key_get(prog); }

// The expected difference is one entry long and is compared as a vector, so a second changed byte
// fails the test just as a wrong value does.
std::vector<OptDiff> one_change(const FlagCase& c, std::uint8_t before, std::uint8_t after) {
    return {{option_byte_name(c.array).first, c.at, before, after}};
}

class FlagItems : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        std::memset(sys_opt_x, 0, image_size::sys_opt_x);
        engine_work_flags = 0;
    }
};
VQ_ALL_MODEL_SIZES(FlagItems);

// Takes each bit from 0 to 1 and back, with a GET after each SET to show that the display follows
// the store. Ending at 0 matters because programmes share bytes (659 and 810 both use byte 0 of
// sys_opt_b) and one_change expects a start from 0.
TEST_P(FlagItems, EveryProgrammeSwitchesOnlyItsBit) {
    for (const FlagCase& c : flag_cases) {
        const std::string p = c.prog;
        SCOPED_TRACE(p);
        EXPECT_EQ(get_line(p), p + "=0c");

        const OptSnapshot off;
        EXPECT_EQ(set_line(p, '1'), p + "=1P");
        EXPECT_EQ(off.changes(), one_change(c, 0, c.mask));
        EXPECT_EQ(get_line(p), p + "=1c");

        // A second copy, made with the bit on, lets the next difference run from the mask back to
        // 0; against the first copy there would be no difference left.
        const OptSnapshot on;
        EXPECT_EQ(set_line(p, '0'), p + "=0P");
        EXPECT_EQ(on.changes(), one_change(c, c.mask, 0));
        EXPECT_EQ(get_line(p), p + "=0c");
    }
}

// The other bits of the byte stay as they are (the read-back of a set bit
// must not see them as a difference).
TEST_P(FlagItems, OtherBitsOfTheByteStay) {
    for (const FlagCase& c : flag_cases) {
        const std::string p = c.prog;
        SCOPED_TRACE(p);
        std::uint8_t& byte = c.array[c.at];
        // Sets the seven neighbours and clears the bit under test: mask 4 gives 0xFB, which must
        // become 0xFF on 1 and 0xFB again on 0. A handler that stored the bare mask would leave 4.
        byte = static_cast<std::uint8_t>(~c.mask);
        EXPECT_EQ(set_line(p, '1'), p + "=1P");
        EXPECT_EQ(byte, 0xFF);
        EXPECT_EQ(set_line(p, '0'), p + "=0P");
        EXPECT_EQ(byte, static_cast<std::uint8_t>(~c.mask));
        EXPECT_EQ(get_line(p), p + "=0c");
        byte = 0;
    }
}

// 2 is the first digit past the accepted ones and 9 the last there is. For 869 the keys still end
// in #1#, and the line must show the same refusal.
TEST_P(FlagItems, ValuesOtherThanZeroAndOneAreRefused) {
    for (const FlagCase& c : flag_cases) {
        const std::string p = c.prog;
        SCOPED_TRACE(p);
        // 0x5A has the bits 64, 16, 8 and 2 set, so the table meets target bits that are on and
        // others that are off, and a stray set or clear would show.
        c.array[c.at] = 0x5A;
        const OptSnapshot before;
        for (char v : {'2', '9'}) EXPECT_EQ(set_line(p, v), "--P");
        EXPECT_TRUE(before.changes().empty());
        c.array[c.at] = 0;
    }
}

TEST_F(ImageTest, SharedByteKeepsEachProgrammesBit) {
    // The final P only marks the line as a SET answer; the sum of 184 checked next shows that the
    // four bits were stored side by side.
    for (const char* p : {"*3161#", "*3441#", "*3471#", "*3521#"}) EXPECT_EQ(term_key_line(p).back(), 'P');
    EXPECT_EQ(sys_opt_b[22], 128 + 32 + 16 + 8);
    EXPECT_EQ(term_key_line("*3440#"), "344=0P");
    EXPECT_EQ(sys_opt_b[22], 128 + 16 + 8);
    EXPECT_EQ(term_key_line("*347#"), "347=1c");
    EXPECT_EQ(term_key_line("*344#"), "344=0c");
}

TEST_F(ImageTest, ProgrammeP0008RefusesItsOwnValueAndTerminal645) {
    // The byte is 0 already, so keying 0 asks for no change and is refused, as is the second 1
    // further down.
    EXPECT_EQ(term_key_line("*00080#"), "--P");
    EXPECT_EQ(sys_p0008[0], 0);
    EXPECT_EQ(term_key_line("*00081#"), "0008=1P");
    EXPECT_EQ(term_key_line("*00081#"), "--P");
    EXPECT_EQ(sys_p0008[0], 1);

    // Another terminal keys as terminal 1 does; terminal 645 is refused.
    const auto key_on = [](std::uint16_t terminal, std::string_view text) {
        for (char ch : text) term_key_press(terminal, static_cast<std::uint16_t>(ch));
        return prog_line_text(term_rec_of(terminal));
    };
    EXPECT_EQ(key_on(644, "*00080#"), "0008=0P");
    // The byte is 0 again and 1 would change it, which leaves the terminal as the reason for the
    // refusal. The GET at the end shows that 645 may still read the setting.
    EXPECT_EQ(key_on(645, "*00081#"), "--P");
    EXPECT_EQ(sys_p0008[0], 0);
    EXPECT_EQ(key_on(645, "*0008#"), "0008=0c");
}

TEST_F(ImageTest, Programme869ShowsItsMarkAndStoresOnlyWhenConfirmed) {
    EXPECT_EQ(term_key_line("*869#"), "869=0c");
    // Closing the entry shows the question and stores nothing yet; the byte check after the next
    // entry covers this one too.
    EXPECT_EQ(term_key_line("*8691#"), "869=1 Y:1/N:0");
    EXPECT_EQ(term_key_line("*8691#0#"), "   =");  // answer 0: the entry starts again
    EXPECT_EQ(sys_opt_e[5], 0);
    EXPECT_EQ(term_key_line("*8691#1#"), "869=1P");
    EXPECT_EQ(sys_opt_e[5], 32);
    EXPECT_EQ(term_key_line("*869#"), "869=1c");

    // The line itself, as the dispatch sees it after the question.
    T_TERM_REC* rec = term_rec_of(1);
    // Calls prog_set without the key handling: the value 0 follows '=', and the answer 1 ends the
    // line. The byte holds 32 from the steps before, so a 0 afterwards proves the store.
    prog_line_set_text(rec, "869=0 Y:1/N:0 1");
    EXPECT_EQ(prog_set(rec), prog_ok);
    EXPECT_EQ(sys_opt_e[5], 0);
}

TEST_F(ImageTest, VariantsOfByte1212) {
    for (const char* p : {"*92371#", "*94161#", "*8271#", "*8771#", "*91691#"}) EXPECT_EQ(term_key_line(p).back(), 'P');
    EXPECT_EQ(sys_opt_a[1212], 1 + 2 + 16 + 8 + 64);
}

// ---- variants that no programme record uses ----

struct ByteCase {
    std::uint8_t variant;
    std::uint8_t extra1;
    const std::uint8_t* byte;
};

TEST_F(ImageTest, VariantsWithoutRecordsNameTheirBytes) {
    // extra1 is an entry number, not always an offset: variant 10 goes from byte 36 at entry 0 to
    // byte 47 at entry 5, and variant 11 moves from sys_opt_h at entry 17 to sys_opt_a at entry
    // 19.
    const ByteCase cases[] = {
        {4, 0, sys_h080 + 2},          {8, 0, sys_h002 + 12},        {9, 0, sys_opt_x + 0},
        {9, 16, sys_opt_x + 16},       {10, 0, sys_h017 + 36},       {10, 5, sys_h017 + 47},
        {11, 17, sys_opt_h + 9},       {11, 19, sys_opt_a + 1222},   {13, 0, sys_opt_j + 8},
        {15, 0, sys_h003 + 1},         {17, 0, sys_h003 + 4},        {19, 0, sys_h010 + 0},
        {20, 0, sys_h010 + 1},         {22, 0, sys_opt_x + 24},      {23, 0, sys_h180 + 27},
        {27, 0, sys_opt_h + 4},        {30, 0, sys_opt_a + 1},       {60, 0, sys_h083_words + 2584},
        {82, 0, sys_opt_f + 71},       {6, 18, sys_opt_a + 1221},    {7, 9, sys_opt_d + 670},
        {1, 32, sys_opt_b + 32},       {2, 7, sys_opt_f + 13},
    };
    for (const ByteCase& c : cases)
        EXPECT_EQ(flag_item_byte(c.variant, c.extra1), c.byte) << int(c.variant) << "/" << int(c.extra1);

    // No byte: the variants that name none, and table entries beyond a table.
    const ByteCase none[] = {{0, 0, nullptr},  {18, 0, nullptr}, {33, 0, nullptr}, {35, 0, nullptr},
                             {53, 0, nullptr}, {76, 0, nullptr}, {100, 0, nullptr}, {255, 0, nullptr},
                             {1, 33, nullptr}, {2, 8, nullptr}, {6, 20, nullptr},  {7, 10, nullptr},
                             {9, 17, nullptr}, {10, 6, nullptr}, {11, 20, nullptr}};
    // Pairs such as 1/33, 2/8 and 11/20 lie one past the entries 1/32, 2/7 and 11/19 found above,
    // which pins the end of those tables. SET and GET must both give prog_invalid for them.
    for (const ByteCase& c : none) {
        EXPECT_EQ(flag_item_byte(c.variant, c.extra1), nullptr) << int(c.variant) << "/" << int(c.extra1);
        const OptSnapshot before;
        // The digit '1' is a value that flag items accept, so the refusal has to come from the
        // missing byte.
        EXPECT_EQ(call_set(flag_item_set, one_digit_rec(0, c.variant, c.extra1, 1), '1'), prog_invalid);
        PROG_SET_RESULT got = prog_ok;
        const T_PROG_REC r = one_digit_rec(0, c.variant, c.extra1, 1);
        EXPECT_EQ(call_get([&](T_TERM_REC* rec) { return flag_item_get(rec, r); }, got), "");
        EXPECT_EQ(got, prog_invalid);
        EXPECT_TRUE(before.changes().empty());
    }
}

// A null from flag_item_byte does not imply a refused SET: this variant accepts '1' and writes 255
// to sys_b0_42, not the record's mask 1. It refuses '0', and a GET finds no byte to read.
TEST_F(ImageTest, Variant26MarksByteInsteadOfABit) {
    const T_PROG_REC r = one_digit_rec(0, 26, 0, 1);
    EXPECT_EQ(call_set(flag_item_set, r, '0'), prog_invalid);
    EXPECT_EQ(sys_b0_42[0], 0);
    EXPECT_EQ(call_set(flag_item_set, r, '1'), prog_ok);
    EXPECT_EQ(sys_b0_42[0], 255);
    EXPECT_EQ(flag_item_byte(26, 0), nullptr);
    PROG_SET_RESULT got = prog_ok;
    EXPECT_EQ(call_get([&](T_TERM_REC* rec) { return flag_item_get(rec, r); }, got), "");
    EXPECT_EQ(got, prog_invalid);  // nothing to show
}

TEST_F(ImageTest, Variant11SetsTheKeyResult) {
    // Starts from 1 so that the 7 read back after the SET must have been written by it.
    wr16(chan_row() + chan_key_result, 1);
    EXPECT_EQ(call_set(flag_item_set, one_digit_rec(0, 11, 2, 4), '1'), prog_ok);
    EXPECT_EQ(sys_opt_h[2], 4);
    EXPECT_EQ(rd16(chan_row() + chan_key_result), 7);
}

TEST_F(ImageTest, OptionXVariantsMarkTheChangeOnlyWhenStored) {
    std::memset(sys_opt_x, 0, image_size::sys_opt_x);
    // The refused digit comes first, while the mark is still 0, to show that a SET which stores
    // nothing leaves the mark alone.
    EXPECT_EQ(call_set(flag_item_set, one_digit_rec(0, 9, 3, 2), '2'), prog_invalid);
    EXPECT_EQ(sys_b0_355[0], 0);
    EXPECT_EQ(call_set(flag_item_set, one_digit_rec(0, 9, 3, 2), '1'), prog_ok);
    EXPECT_EQ(sys_opt_x[3], 2);
    EXPECT_EQ(sys_b0_355[0], 255);
    // Variant 9 has left 255 here; without this reset the check after variant 22 would pass on the
    // old mark.
    sys_b0_355[0] = 0;
    EXPECT_EQ(call_set(flag_item_set, one_digit_rec(0, 22, 0, 128), '1'), prog_ok);
    EXPECT_EQ(sys_opt_x[24], 128);
    EXPECT_EQ(sys_b0_355[0], 255);
    std::memset(sys_opt_x, 0, image_size::sys_opt_x);
}

TEST_F(ImageTest, Variant82ShowsTheWorkFlag) {
    engine_work_flags = 3;
    // Bit 8 matches the record's mask, so the GET shows 1 for the bit and then the 3 of
    // engine_work_flags.
    sys_opt_f[71] = 8;
    PROG_SET_RESULT got = prog_invalid;
    EXPECT_EQ(call_get([](T_TERM_REC* rec) { return flag_item_get(rec, one_digit_rec(0, 82, 0, 8)); }, got), "1-3");
    EXPECT_EQ(got, prog_ok);
    engine_work_flags = 0;
}

}  // namespace
