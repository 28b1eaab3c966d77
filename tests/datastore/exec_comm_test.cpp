// The rows of exec_comm: the direct stores with their exact bytes and their
// refusals, the table clears, and the completions of value digits.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "engine/codes_ports.h"
#include "engine/keyin.h"
#include "engine/port_fields.h"
#include "engine/slots.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

// Looks an image array up by name with a linear scan and returns a pointer to its live bytes, not
// to a copy. An unknown name gives nullptr, so the result must be checked before an offset is
// added to it.
std::uint8_t* array_named(const std::string& name) {
    for (const ImageArrayRef& a : image_array_refs())
        if (name == a.name) return a.data;
    return nullptr;
}

// Bytes from `at` of an array.
struct Stored {
    std::string array;
    // A byte offset, also for arrays of records; the tables below do the multiplication
    // themselves, as in 34 * 3 + 32 for sys_m028.
    std::size_t at;
    std::vector<std::uint8_t> bytes;
};

class ExecComm : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // Done after the base class has prepared the image, so that no console button holds code
        // 76 before a test stores it there.
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
    }

    // Runs exec_comm on a 64-byte copy of text; checks its answer, that the
    // listed bytes hold their values and that nothing else of the image
    // changed (terminal 1's record and the channel rows aside).
    void expect_row(const std::string& text, int result, const std::vector<Stored>& stored) {
        SCOPED_TRACE(text);
        // exec_comm can rewrite its text in place, so it gets a writable copy. strcpy checks no
        // length: a row's text has to stay below 64 characters.
        char buf[64] = {};
        std::strcpy(buf, text.c_str());
        // Has to be taken directly before the call. Whatever was written earlier counts as the
        // starting state, and whatever differs afterwards is put down to exec_comm.
        const ImageSnapshot snap;
        EXPECT_EQ(exec_comm(buf, sizeof buf), result);
        for (const Stored& s : stored) {
            const std::uint8_t* a = array_named(s.array);
            // Ends this row before an offset is added to a null pointer. ASSERT_NE returns from
            // expect_row alone, so the caller's loop goes on with its next row.
            ASSERT_NE(a, nullptr) << s.array;
            // Compares the final values, so a store of the value that was already there passes
            // too.
            EXPECT_EQ(std::vector<std::uint8_t>(a + s.at, a + s.at + s.bytes.size()), s.bytes) << s.array;
        }
        // The reverse check: a changed byte passes if some entry names its array and covers its
        // offset, from at up to but not including at + bytes.size(). With an empty list any
        // reported change fails, which is how the out-of-range rows use this method.
        for (const ImageByte& b : snap.changes(4096)) {
            bool listed = false;
            for (const Stored& s : stored)
                listed = listed || (b.array == s.array && b.at >= s.at && b.at < s.at + s.bytes.size());
            EXPECT_TRUE(listed) << "unexpected change " << b;
        }
    }
};
VQ_ALL_MODEL_SIZES(ExecComm);

// Gives the byte offset of a 44-byte slot_info record. The record lies plus places after the
// slot's index, while slot_card_type and slot_unit_kind_tbl use the index itself. For slot 11,
// plus 1 and plus 2 are neighbouring records 44 bytes apart.
std::size_t slot_rec(std::uint8_t printed, std::size_t plus) { return 44 * (slot_no_to_index(printed) + plus); }

TEST_P(ExecComm, DirectRowsStoreTheirBytes) {
    // Both lookups are made once, before the loop, and the lambdas capture them by reference. They
    // stay valid across the resets because each reset uses the same model size.
    const std::size_t k11 = slot_no_to_index(11);
    const std::uint16_t p201 = port_index_map(port_no_to_index(201));
    struct Case {
        const char* text;
        int result;
        std::function<std::vector<Stored>()> stored;  // built after the reset
    };
    // The expected bytes show how the rows encode their digits. "*9504123456789#" stores 123456789
    // as the binary number 0x075BCD15, highest byte first, while "*021401021234567890#" packs two
    // decimal digits into a byte. "*022211001002003004#" stores its four address parts in reverse,
    // 4, 3, 2, 1, but "*9401201001002003004#" stores them as keyed.
    const Case cases[] = {
        {"*0205101#001002003255#", 0, [] { return std::vector<Stored>{{"sys_p0205", 0, {1, 2, 3, 255}}}; }},
        {"*020708003#", 0, [] { return std::vector<Stored>{{"sys_model_cfg", 5, {1}}}; }},
        {"*020710001#", 0, [] { return std::vector<Stored>{{"sys_model_cfg", 7, {0}}}; }},
        {"*020711003#", 0, [&] { return std::vector<Stored>{{"slot_card_type", k11, {3}}, {"slot_unit_kind_tbl", k11, {3}}}; }},
        {"*02081021#", 0, [] { return std::vector<Stored>{{"term_rec", 98, {0, 0}}}; }},
        {"*9504123456789#", 0, [] { return std::vector<Stored>{{"sys_h036", 9, {0x07, 0x5B, 0xCD, 0x15}}}; }},
        {"*020011ABCDEF#", 0,
         [] {
             // Six characters fill one record, behind a length byte of 6, and the unit kind
             // becomes '$'.
             return std::vector<Stored>{{"slot_unit_kind_tbl", slot_no_to_index(11), {'$'}},
                                        {"slot_info", slot_rec(11, 1) + 3, {6, 'A', 'B', 'C', 'D', 'E', 'F'}}};
         }},
        {"*020011ABC#EF#GH#JKL#", 0,
         [] {
             // Twelve characters spread over two records of six, and the unit kind becomes 19
             // instead of '$'. A '#' inside the text is stored as 0, so "ABC#EF" becomes A, B, C,
             // 0, E, F.
             return std::vector<Stored>{{"slot_unit_kind_tbl", slot_no_to_index(11), {19}},
                                        {"slot_info", slot_rec(11, 1) + 3, {6, 'A', 'B', 'C', 0, 'E', 'F'}},
                                        {"slot_info", slot_rec(11, 2) + 3, {6, 'G', 'H', 0, 'J', 'K', 'L'}}};
         }},
        {"*94998013#", 0, [] { return std::vector<Stored>{{"ext_flag_801", 0, {1}}, {"ext_p9499", 0, {3}}}; }},
        {"*021401021234567890#", 0, [] { return std::vector<Stored>{{"trunk_p0214", 5, {0x12, 0x34, 0x56, 0x78, 0x90}}}; }},
        {"*021402501234567890#", 0,
         [] { return std::vector<Stored>{{"trunk_p0214", 251 + 49 * 5, {0x12, 0x34, 0x56, 0x78, 0x90}}}; }},
        {"*02150312#", 0, [] { return std::vector<Stored>{{"sys_m028", 34 * 3 + 32, {66}}}; }},
        {"*02161012346#", 1,
         [] {
             // The port is stored as its normalised index, low byte first, so the expected value
             // has to be worked out for the model under test.
             const std::uint16_t p = port_index_norm(12);
             return std::vector<Stored>{{"sys_p0216", 0, {62, 0, static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8)}}};
         }},
        {"*02164000000#", 1, [] { return std::vector<Stored>{{"sys_p0216", 12, {0x10, 0, 0, 0}}}; }},
        {"*02185#", 1, [] { return std::vector<Stored>{{"sys_p0218", 0, {5}}}; }},
        {"*02191010102030405#", 0, [] { return std::vector<Stored>{{"sys_h138_f", 0, {1, 2, 3, 4, 5}}}; }},
        {"*0221101#", 0, [] { return std::vector<Stored>{{"sys_flag_bytes", 9, {1}}}; }},
        {"*022211001002003004#", 0,
         [] { return std::vector<Stored>{{"slot_info", slot_rec(11, 1) + 21, {1, 0, 0, 4, 3, 2, 1}}}; }},
        {"*9401201001002003004#", 0, [&] { return std::vector<Stored>{{"net_h195", 8u * (p201 - 1u), {1, 2, 3, 4}}}; }},
        {"*952010123ABCD#", 0, [] { return std::vector<Stored>{{"sys_opt_j", 0, {0x01, 0x23, 0xAB, 0xCD}}}; }},
        {"*952020123ABCD#", 0, [] { return std::vector<Stored>{{"sys_opt_j", 4, {0x01, 0x23, 0xAB, 0xCD}}}; }},
        {"*120010001234#", 1, [] { return std::vector<Stored>{{"sys_h083_words", 2376, {12}}}; }},
        {"*12048000-34#", 1, [] { return std::vector<Stored>{{"sys_h083_words", 2375 + 48, {34}}}; }},
        {"*122101005#", 1,
         [] { return std::vector<Stored>{{"port_h068", 5, {static_cast<std::uint8_t>((port_h068[5] & ~7u) | 5u)}}}; }},
        {"*021705200#", 1, [] { return std::vector<Stored>{{"sys_p0217", 4, {200}}}; }},
        {"*940701192168001001#", 1, [] { return std::vector<Stored>{{"ip_entry_tbl", 8, {192, 168, 1, 1}}}; }},
    };
    for (const Case& c : cases) {
        // Without a reset the stores of one case would be part of the next one's starting image,
        // and a value left over from before could pass as a new store.
        reset_image(GetParam());
        // c.stored() is evaluated as an argument, before expect_row runs the line. The
        // "*122101005#" case needs that order: it reads the old port_h068[5], keeps its upper five
        // bits and expects 5 in the lower three.
        expect_row(c.text, c.result, c.stored());
    }
}

TEST_P(ExecComm, TheSlotVersionRowResetsTheSlotTables) {
    // Marks that differ from what the row should leave: slot_info is expected to go to 0, but the
    // three slot tables to 255.
    slot_info[44 * 5] = 7;
    slot_card_type[3] = 1;
    slot_kind_tbl[3] = 1;
    slot_unit_kind_tbl[3] = 1;
    // Sixteen characters without a NUL, so old text stands behind the place where the shorter new
    // version ends.
    std::memcpy(data_version, "OLD VERSION TEXT", 16);
    char text[64] = "*020000V1.23#";
    EXPECT_EQ(exec_comm(text, sizeof text), 0);
    EXPECT_EQ(slot_info[44 * 5], 0);
    EXPECT_EQ(slot_card_type[3], 255);
    EXPECT_EQ(slot_kind_tbl[3], 255);
    EXPECT_EQ(slot_unit_kind_tbl[3], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data_version), 6), std::string("V1.23\0", 6));
    // This byte held the 'N' of "VERSION". Finding 0 here shows that the row clears beyond the NUL
    // of "V1.23" and does not just overwrite the first six bytes.
    EXPECT_EQ(data_version[10], 0);
}

TEST_P(ExecComm, KeyRowsStoreForOnePortAndKeepTheLine) {
    char text[64] = "*0030101#05423#";
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    // Keying the line without a code reads the button back: port 101, button 05, code 423.
    EXPECT_EQ(term_key_line("*0030101#05#"), "0030=101,,05-423c");
    std::strcpy(text, "*9601501#130423#");
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    // A console button takes four bytes: a code byte at 0 and a 16-bit value at 2. For code 423
    // these are 76 and 0x23, so the last two digits are kept as hex digits.
    EXPECT_EQ(keyset_buttons_b[4 * 130], 76);
    EXPECT_EQ(rd16(keyset_buttons_b + 4 * 130 + 2), 0x23);
    // The same code on another button of that console moves there.
    std::strcpy(text, "*9601501#007423#");
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    EXPECT_EQ(keyset_buttons_b[4 * 7], 76);
    // The button that lost the code gets 12 and a zero value, not the zero bytes that SetUp left.
    // The factory reset tests expect the same pair in each entry of this table.
    EXPECT_EQ(keyset_buttons_b[4 * 130], 12);
    EXPECT_EQ(rd16(keyset_buttons_b + 4 * 130 + 2), 0);
}

TEST_P(ExecComm, TheKeyRowWritesTheCodeForTheChannelsTerminal) {
    // Picks the terminal whose line record also receives the code. Records are 110 bytes long and
    // terminals count from 1, so terminal 2 starts at term_line + 110, and its word at 8 holds the
    // digits as 0x0423.
    wr16(chan_row() + chan_key_terminal, 2);
    char text[64] = "*0030101#05423#";
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    EXPECT_EQ(rd16(term_line + 110 + 8), 0x0423);
    // A terminal word outside 1..648 names no record.
    reset_image(GetParam());
    // 649 is the first value past the last terminal. The row must still answer 1 and store the key
    // for port 101, as the read-back at the end shows, but term_line has to stay untouched.
    wr16(chan_row() + chan_key_terminal, 649);
    const std::vector<std::uint8_t> before(term_line, term_line + image_size::term_line);
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(term_line, term_line + image_size::term_line), before);
    EXPECT_EQ(term_key_line("*0030101#05#"), "0030=101,,05-423c");
}

TEST_P(ExecComm, BoundedRowsOutOfRangeLeaveTheImage) {
    // These rows answer 0 although they store nothing, whereas the second list answers 1. The
    // answer therefore does not tell a caller whether a value was accepted.
    std::vector<std::string> consumed = {
        "*0205000#001002003004#", "*0205999#001002003004#", "*0205101#00A002003004#", "*02080001#",
        "*0208101A#",             "*020799003#",            "*02071100A#",            "*020099ABC#",
        "*022299001002003004#",   "*02195010102030405#",    "*02190000102030405#",    "*021400021234567890#",
        "*021497021234567890#",   "*021401001234567890#",   "*021401511234567890#",   "*02155012#",
        "*0221001#",              "*0221111#",              "*94998003#",             "*9499801A#",
        "*9401101001002003004#",  "*952010123GBCD#",        "*9504123A56789#",
    };
    // A port index above 448, where the model has one.
    for (std::uint16_t n = 101; n <= 999; ++n) {
        // Takes the first printed number whose index is above 448. The value 65535 is left out
        // because it stands for a number without a port. If the model has no such port, no row is
        // added.
        const std::uint16_t i = port_no_to_index(n);
        if (i > 448 && i != 65535) {
            consumed.push_back("*0205" + std::to_string(n) + "#001002003004#");
            break;
        }
    }
    // No reset is needed between these rows, since each has to leave the image as it found it.
    for (const std::string& t : consumed) expect_row(t, 0, {});
    // Several rows sit right beside an accepted one. Console button 130 takes code 423 in the key
    // row test, while 131 and 000 are refused here; code 449 is refused on a button that would
    // take 423. Others carry a letter among the digits.
    for (const char* t : {"*0030101#37423#", "*0030101#00423#", "*0030101#05449#", "*0030999#05423#",
                          "*9601101#001423#", "*9601501#131423#", "*9601501#000423#", "*9601501#001449#",
                          "*02165012346#", "*02160012346#", "*0216101A346#", "*021700200#", "*12049000-34#",
                          "*122999005#", "*940731192168001001#", "*9407011921680010A1#"})
        expect_row(t, 1, {});
}

TEST_P(ExecComm, ClearingRows) {
    struct Mark {
        // Points into the live image, so the same pointer plants the mark before the run and reads
        // the result after it.
        std::uint8_t* at;
        bool cleared;
    };
    struct Case {
        const char* text;
        std::vector<Mark> marks;
    };
    // The marks sit on both sides of the cleared ranges. For "*0000#" bytes 2 to 169 of a 175-byte
    // sys_m030 record are bounded by kept bytes 1 and 170, and record 15 is cleared while record
    // 16 is not. "*0081001#", "*741101#" and "*9150101#02#" differ from a clearing row in their
    // last digits and must leave their marks.
    const Case cases[] = {
        {"*0081000#", {{ext_h044 + 5, true}, {sys_h044 + 391, true}, {sys_b2_7 + 19, true}, {sys_p0081 + 1, true},
                       {sys_p0081 + 2, false}, {port_ext_no + 2559, true}}},
        {"*0081001#", {{ext_h044 + 5, false}}},
        {"*0000#", {{sys_m030 + 2, true}, {sys_m030 + 169, true}, {sys_m030 + 175 * 15 + 2, true}, {sys_m030 + 1, false},
                    {sys_m030 + 170, false}, {sys_m030 + 175 * 16 + 2, false}, {line_port_no + 191, true},
                    {trunk_p280 + 383, true}}},
        {"*7401#", {{sys_h031 + 0, true}, {sys_h031 + 2, true}, {sys_h031 + 3, false}, {sys_h031 + 134 * 7 + 1, true}}},
        {"*741100#", {{sys_h031 + 4, true}, {sys_h031 + 131, true}, {sys_h031 + 132, false}, {sys_h031 + 134 * 7 + 4, true}}},
        {"*741101#", {{sys_h031 + 4, false}}},
        {"*918301001#", {{sys_m017 + 18, true}, {sys_m017 + 2979, true}, {sys_m017 + 17, false},
                          {sys_m017 + 2980 * 14 + 318, true}, {sys_m017 + 2980 * 15 + 18, false}}},
        {"*9150101#01#", {{sys_p9150_words + 0, true}, {sys_p9150_words + 493, true}}},
        {"*9150101#02#", {{sys_p9150_words + 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A nonzero mark makes clearing visible. Every mark of the case is planted before the run,
        // which also makes a reset between cases unnecessary.
        for (const Mark& m : c.marks) *m.at = 0x5A;
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(exec_comm(text, sizeof text), 1);
        for (const Mark& m : c.marks) EXPECT_EQ(*m.at, m.cleared ? 0 : 0x5A) << (m.at - c.marks[0].at);
    }
}

TEST_P(ExecComm, TheFirstPortLineOfProgramme9500MarksTheKeyTelephones) {
    char text[64] = "*9500101#0#";
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    EXPECT_EQ(keyset_p0014[0], 0);
    EXPECT_EQ(keyset_p0014[8 * 103 + 1], ' ');
    // Entry 103 is marked and 104 is not, which pins the upper end of the range that this one line
    // for port 101 sets.
    EXPECT_EQ(port_pair_mark[103], 'c');
    EXPECT_NE(port_pair_mark[104], 'c');
}

TEST_P(ExecComm, CompletionsOfValueDigits) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Completed digits go in before the closing '#': "*164#" gains five zeros. Length decides too,
    // as "*165121#" gains a zero but "*16512#" stays. Not every change is an addition:
    // "*93110012#" shrinks to "*931100#" and "*8310100#" becomes "*831101#".
    const Case cases[] = {
        {"*164#", "*16400000#"},          {"*1630#", "*1630#"},             {"*163#", "*1630#"},
        {"*165121#", "*1651210#"},        {"*16512#", "*16512#"},           {"*166121#", "*1661210#"},
        {"*361123#", "*36112300000#"},    {"*6151234#", "*61512340#"},    {"*0085#", "*008500#"},
        {"*00831#", "*0083100#"},         {"*14212#", "*1421200000#"},      {"*9263123#", "*9263123000#"},
        {"*8310100#", "*831101#"},        {"*8311105#", "*8311105#"},       {"*9401201#", "*94012010#"},
        {"*94012010#", "*94012010#"},     {"*9600101#", "*96001010#"},      {"*93110012#", "*931100#"},
        {"*93110112#", "*93110112#"},     {"*9541101#01#", "*9541101#010#"}, {"*27212#", "*272120#"},
        {"*9437#", "*94370#"},            {"*731#", "*731000#"},            {"*7691#", "*769100000#"},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.in);
        EXPECT_EQ(exec_comm(text, sizeof text), 1) << c.in;
        EXPECT_STREQ(text, c.out) << c.in;
    }
}

TEST_P(ExecComm, BuffersThatCannotTakeTheTextAreLeftAsTheyWere) {
    // A completion that would not fit.
    char small[6] = "*164#";
    // "*164#" and its NUL fill the six bytes, and the completed "*16400000#" would need eleven.
    // The answer is 1 all the same, so it does not show that the completion was skipped.
    EXPECT_EQ(exec_comm(small, sizeof small), 1);
    EXPECT_STREQ(small, "*164#");
    // No NUL inside the buffer: nothing is read or stored.
    char unterminated[10];
    // Copies exactly the ten characters and leaves out the NUL. The same line stores two bytes
    // when it is terminated, so an empty change list here shows that the length check came first.
    std::memcpy(unterminated, "*94998013#", 10);
    const ImageSnapshot snap;
    EXPECT_EQ(SetComm(unterminated, sizeof unterminated), 0);
    EXPECT_TRUE(snap.changes().empty());
    // A text longer than '*' and 30 line characters stores nothing.
    char long_text[64] = "*94998013#";
    // Overwrites the old '#' at 9 and fills up to 32; with the new '#' at 33 there are 33
    // characters behind the '*', three more than the limit. The text is terminated and fits its
    // buffer, so its length is the reason for the refusal.
    std::memset(long_text + 9, '0', 24);
    long_text[33] = '#';
    long_text[34] = '\0';
    const ImageSnapshot snap2;
    EXPECT_EQ(SetComm(long_text, sizeof long_text), 0);
    EXPECT_TRUE(snap2.changes().empty());
}

TEST_P(ExecComm, LinesKeyedBeforeTheirOwn) {
    char text[64] = "*9419101#1#";
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    EXPECT_STREQ(text, "*9419101#1#");
    std::strcpy(text, "*35112345#");
    // Answered with 1 and handed back unaltered, unlike "*361123#" in the completions, which gains
    // five zeros.
    EXPECT_EQ(exec_comm(text, sizeof text), 1);
    EXPECT_STREQ(text, "*35112345#");
}

}  // namespace
