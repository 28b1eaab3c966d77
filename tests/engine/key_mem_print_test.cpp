// The memory-address commands 0023 and 0024 and data print, keyed through
// term_key_event. Data print needs a printing terminal, which no caller of
// this system makes: the tests make terminal 1 one.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/key_entry.h"
#include "engine/keyin.h"
#include "engine/mem_areas.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"
#include "tests/support/slot_swap.h"

namespace {

// Keys whole commands and single key codes into terminal 1 and checks the shown line, the entry
// state, the write position and the words of the channel row after them. The fixture swaps in
// any_set and seven_get, so a read puts a '7' on the line and counts itself in reads. Print tests
// go through start_print, which makes the terminal a printing one and starts a print of programme
// 109; key_print_next then steps it, while the paper, error, resume and '*' keys move it between
// the PRINT_ states. Keys that the entry queues are only compared, so a test presses the queued
// one itself to go on.
const std::string text_paper = "\x8e\x86\x82\xf0\x93\xfc\x82\xea\x82\xc4\x81\x94\x82\xf0\x89\x9f\x82\xb7\x81\x42";
const std::string text_error = "\xcc\xdf\xd8\xdd\xc0\xb4\xd7\xb0\x81\x42\x81\x96\x82\xf0\x89\x9f\x82\xb7\x81\x42";
const std::string text_done = "\x83\x66\x81\x5b\x83\x5e\x88\xf3\x8e\x9a\x8f\x49\x97\xb9";  // データ印字終了

// Counts the calls of seven_get, so that a test can tell a step that read its address from one
// that only changed the state. SetUp puts it back to 0.
int reads = 0;
PROG_SET_RESULT any_set(T_TERM_REC*) { return prog_ok; }
// Supplies only the '7' of the expected lines; the 'c' behind it, as in "109=895,-7c", is added
// after this handler returns prog_ok.
PROG_SET_RESULT seven_get(T_TERM_REC* rec) {
    ++reads;
    prog_line_put(rec, '7');
    return prog_ok;
}

T_TERM_REC* t1() { return term_rec_of(1); }
// The text goes on with the entry as it stands, so a line can be keyed in pieces: "*0024FFF02010"
// first, "4A" and "#" later.
std::string key(std::string_view text) { return term_key_line(text); }
void press(std::uint16_t code) { term_key_press(1, code); }
std::string line() { return prog_line_text(t1()); }
// A 0 does not mean that nothing happened: key_print_next past the last port and '*' during a
// print both leave 0 here and still change entry_state.
std::uint16_t key_taken() { return rd16(chan_row() + chan_key_taken); }
std::uint16_t key_result() { return rd16(chan_row() + chan_key_result); }
std::vector<std::uint16_t> queue() {
    std::vector<std::uint16_t> q;
    // The queue ends at the first zero word. The length is tested first, so a full queue without a
    // zero word is not read past its end.
    for (std::size_t i = 0; i < key_queue_len && rd16(chan_row() + chan_key_queue + 2 * i) != 0; ++i)
        q.push_back(rd16(chan_row() + chan_key_queue + 2 * i));
    return q;
}
// Tests compare the queue as a whole, so words left by earlier keys must go first. Each entry
// takes two bytes.
void clear_queue() { std::memset(chan_row() + chan_key_queue, 0, 2 * key_queue_len); }

// Bytes 49..96 of the record and write_pos: what a paper request keeps aside.
std::vector<std::uint8_t> entry_bytes() {
    const auto* b = reinterpret_cast<const std::uint8_t*>(t1());
    // The end pointer is one past byte 96, which gives 48 bytes; write_pos follows as the 49th.
    std::vector<std::uint8_t> v(b + 49, b + 97);
    v.push_back(t1()->write_pos);
    return v;
}

class MemPrint : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        // With these areas at zero, an address that a test has not filled shows 00, and no print
        // state is left over from an earlier test.
        std::memset(print_ctx, 0, sizeof print_ctx);
        std::memset(print_opt, 0, image_size::print_opt);
        std::memset(mem_area4, 0, image_size::mem_area4);
        std::memset(mem_regs, 0, image_size::mem_regs);
        reads = 0;
    }
    // Takes back what make_printer sets, so that a later test does not find the line still marked
    // as a printer's.
    void TearDown() override { term_line[42] = 0; }

    static void make_printer() {
        set_term_type(t1(), 0);
        t1()->sub_type = 16;
        term_line[42] = 11;
    }
    // A print running on the line of programme 109 at port 'port' (its second
    // address field left out).
    static void start_print(const char* port) {
        make_printer();
        // The '#' passes the second address field by without a read; the print key below does the
        // first one. That is why reads is 1 when this helper returns.
        key(std::string("*109") + port + "#");
        press(key_code_print);
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the wrong state.
        ASSERT_EQ(t1()->entry_state, PRINT_RUN);
    }

    ScopedSlots slots_{any_set, seven_get};
};

// ---- memory-address commands ----

TEST(MemAreas, OnlyArea4AndTheRegistersHoldAddresses) {
    // The rows sit on both sides of each edge: area 4 is the 64 bytes from 0xFFF01000 to
    // 0xFFF0103F, the registers are the 4096 bytes from 0xFFF02000 to 0xFFF02FFF.
    const struct {
        std::uint32_t addr;
        bool readable, writable;
    } cases[] = {
        {0x00000000, false, false}, {0xFFF00FFF, false, false}, {0xFFF01000, true, false},
        {0xFFF0103F, true, false},  {0xFFF01040, false, false}, {0xFFF01FFF, false, false},
        {0xFFF02000, true, true},   {0xFFF02FFF, true, true},   {0xFFF03000, false, false},
        {0xFFFFFFFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mem_addr_readable(c.addr), c.readable) << std::hex << c.addr;
        EXPECT_EQ(mem_addr_writable(c.addr), c.writable) << std::hex << c.addr;
    }
    // The areas without backing memory. Area 4 is at index 3, as the next check shows.
    for (std::uint8_t i : {0, 1, 2, 4}) EXPECT_EQ(mem_area_table[i].backing, nullptr);
    EXPECT_EQ(mem_area_table[3].backing, mem_area4);
    EXPECT_EQ(mem_area_table[mem_area_regs].backing, mem_regs);

    // This test runs without the fixture and so clears the byte itself. The offset is the address
    // less the start of the area: 0xFFF02007 is mem_regs[7].
    mem_regs[7] = 0;
    mem_byte_put(0xFFF02007, 0x5A);
    EXPECT_EQ(mem_regs[7], 0x5A);
    EXPECT_EQ(mem_byte_get(0xFFF02007), 0x5A);
    mem_area4[1] = 0x11;
    mem_byte_put(0xFFF01001, 0x22);  // area 4 is read-only
    EXPECT_EQ(mem_area4[1], 0x11);
    EXPECT_EQ(mem_byte_get(0xFFF01001), 0x11);
    // An address in no area yields 0 and no error, so the value alone cannot tell it from a byte
    // that holds 0.
    EXPECT_EQ(mem_byte_get(0x12345678), 0);
}

TEST_F(MemPrint, Hex8OfEntry) {
    prog_line_set_text(t1(), "0024=A1B2C3D4");
    // Column 5 is the first behind "0024="; the eight hex digits are taken from there.
    t1()->field_start = 5;
    EXPECT_EQ(hex8_of_entry(t1()), 0xA1B2C3D4u);
}

TEST_F(MemPrint, ReadCommandShowsTheByteOnMemoryTerminalsOnly) {
    wr16(sys_opt_b + 54, 1);  // terminal 1 may
    mem_area4[5] = 0x3C;
    EXPECT_EQ(key("*0023FFF01005"), "0023=FFF01005 3C");
    EXPECT_EQ(t1()->entry_state, ENTRY_MEM_SHOWN);
    press('1');  // 0023 takes no data
    EXPECT_EQ(line(), "0023=FFF01005 3C");
    press(key_code_mem_forward);
    EXPECT_EQ(line(), "0023=FFF01006 00");
    // Two steps back from FFF01006 pass FFF01005 and end on FFF01004, which SetUp cleared.
    press(key_code_mem_back);
    press(key_code_mem_back);
    EXPECT_EQ(line(), "0023=FFF01004 00");

    // The register area reads too; stepping out of an area refuses the line.
    mem_regs[4095] = 0xE1;
    EXPECT_EQ(key("*0023FFF02FFF"), "0023=FFF02FFF E1");
    press(key_code_mem_forward);
    EXPECT_EQ(line(), "--P");
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
    key("*0023FFF01000");
    press(key_code_mem_back);
    EXPECT_EQ(line(), "--P");

    // Addresses in no area, and other terminals.
    for (const char* keys : {"*002300000000", "*0023FFF01040", "*0023FFF03000"}) EXPECT_EQ(key(keys), "--P") << keys;
    // Terminal 1 may read when either word, at 52 or at 54, is 1. Here 54 no longer is, and
    // setting 52 below is enough although 54 stays 2.
    wr16(sys_opt_b + 54, 2);
    EXPECT_EQ(key("*0023FFF01005"), "--P");
    wr16(sys_opt_b + 52, 1);
    EXPECT_EQ(key("*0023FFF01005"), "0023=FFF01005 3C");
}

TEST_F(MemPrint, WriteCommandWritesTheRegistersOnly) {
    wr16(sys_opt_b + 52, 1);
    EXPECT_EQ(key("*0024FFF02010"), "0024=FFF02010 00-");
    press(key_code_mem_forward);
    EXPECT_EQ(line(), "0024=FFF02011 00-");
    // 5 columns for "0024=", then 12 for the address, a blank, the two digits shown and the '-'.
    // The new data goes to columns 17 and 18.
    EXPECT_EQ(t1()->write_pos, 5 + 12);
    EXPECT_EQ(key("4A"), "0024=FFF02011 00-4A");
    EXPECT_EQ(t1()->entry_state, ENTRY_MEM_DATA_FULL);
    // The '#' stores the two digits and shows the byte again, so the 4A now stands before the '-'.
    EXPECT_EQ(key("#"), "0024=FFF02011 4A-");
    EXPECT_EQ(mem_regs[0x11], 0x4A);
    EXPECT_EQ(t1()->entry_state, ENTRY_MEM_SHOWN);

    // Stepping drops the digits keyed for the shown address.
    key("01");
    press(key_code_mem_back);
    EXPECT_EQ(line(), "0024=FFF02010 00-");
    // line() leaves off trailing blanks, so the two data columns are checked in the record itself.
    EXPECT_EQ(std::string(t1()->prog_line + 17, 2), "  ");
    EXPECT_EQ(t1()->write_pos, 17);
    // Stepping forward again shows 4A, which proves that the dropped 01 was not stored.
    press(key_code_mem_forward);
    EXPECT_EQ(line(), "0024=FFF02011 4A-");

    // Area 4 can be read but not written.
    EXPECT_EQ(key("*0024FFF01000"), "0024=FFF01000 00-");
    EXPECT_EQ(key("12#"), "--P");
    EXPECT_EQ(mem_area4[0], 0);

    // The restart key clears the address for a new one.
    key("*0024FFF020");
    // Pressed with six of the eight address digits keyed. The programme number stays, and the
    // eighth digit of the new address brings up the byte without a '#'.
    press(key_code_mem_restart);
    EXPECT_EQ(line(), "0024=");
    EXPECT_EQ(t1()->entry_state, ENTRY_MEM_START);
    EXPECT_EQ(key("FFF02011"), "0024=FFF02011 4A-");
}

// ---- data print ----

TEST_F(MemPrint, PrintStepsThroughTheAddressesAndEnds) {
    // With this option and flag the print ends on text_done in ENTRY_IDLE; the pair 4 and 0x01
    // further down ends in a fresh entry instead.
    print_opt[0] = 1;
    t1()->term_flags = 0x02;
    start_print("895");
    EXPECT_EQ(line(), "109=895,-7c");
    press(key_print_next);
    EXPECT_EQ(line(), "109=896,-7c");
    EXPECT_EQ(t1()->entry_state, PRINT_RUN);
    EXPECT_EQ(print_ctx[0].state, print_pending);
    EXPECT_EQ(key_taken(), 1);
    // One read when the print started at 895 and one for the step to 896.
    EXPECT_EQ(reads, 2);

    press(key_print_next);  // past the last port
    // 896 is the last port, so the step reads nothing and only marks the end. It takes another
    // key_print_next to close the print.
    EXPECT_EQ(t1()->entry_state, PRINT_LAST);
    EXPECT_EQ(key_taken(), 0);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(queue().empty());

    press(key_print_next);
    EXPECT_EQ(line(), text_done);
    EXPECT_EQ(std::string(t1()->prog_line, 20), text_done + "      ");
    EXPECT_EQ(t1()->write_pos, 0);
    EXPECT_EQ(t1()->entry_state, ENTRY_IDLE);
    EXPECT_EQ(print_ctx[0].state, 0);
    EXPECT_EQ(queue(), (std::vector<std::uint16_t>{key_print_ended, 6}));
}

TEST_F(MemPrint, PaperRequestDuringPrintBringsTheLineBack) {
    start_print("101");
    press(key_print_next);
    ASSERT_EQ(line(), "109=102,-7c");
    const std::vector<std::uint8_t> before = entry_bytes();

    press(key_print_paper);
    // The message is 20 bytes long; the ten blanks show that the rest of the address line is wiped
    // too.
    EXPECT_EQ(std::string(t1()->prog_line, 30), text_paper + std::string(10, ' '));
    EXPECT_EQ(t1()->write_pos, 20);
    EXPECT_EQ(key_result(), 10);
    EXPECT_EQ(t1()->entry_state, PRINT_PAPER);
    press('5');
    EXPECT_EQ(key_taken(), 0);

    // Paper is confirmed, but the state stays PRINT_PAPER: the line comes back only when the
    // queued key_print_resume is pressed.
    press('#');
    EXPECT_EQ(key_result(), 11);
    EXPECT_EQ(queue(), (std::vector<std::uint16_t>{key_print_resume}));
    EXPECT_EQ(t1()->entry_state, PRINT_PAPER);
    press(key_print_resume);
    EXPECT_EQ(entry_bytes(), before);
    EXPECT_EQ(t1()->entry_state, PRINT_RUN);
    press(key_print_next);
    EXPECT_EQ(line(), "109=103,-7c");

    // While the channel word is 5 the printer's paper request is ignored.
    wr16(term_chan + chan_print_word, 5);
    press(key_print_paper);
    EXPECT_EQ(key_taken(), 0);
    EXPECT_EQ(t1()->entry_state, PRINT_RUN);
    EXPECT_EQ(line(), "109=103,-7c");
}

TEST_F(MemPrint, PaperRequestsAfterTheLastAddressAndAfterAStop) {
    start_print("896");
    press(key_print_next);
    ASSERT_EQ(t1()->entry_state, PRINT_LAST);
    std::vector<std::uint8_t> before = entry_bytes();
    press(key_print_paper);
    EXPECT_EQ(t1()->entry_state, PRINT_LAST_PAPER);
    press(key_print_resume);
    EXPECT_EQ(t1()->entry_state, PRINT_LAST);
    EXPECT_EQ(entry_bytes(), before);

    start_print("101");
    press('*');
    EXPECT_EQ(t1()->entry_state, PRINT_STOP);
    EXPECT_EQ(key_taken(), 0);
    before = entry_bytes();
    press(key_print_paper);
    EXPECT_EQ(t1()->entry_state, PRINT_STOP_PAPER);
    press(key_print_resume);  // resumes as after the last address
    EXPECT_EQ(t1()->entry_state, PRINT_LAST);
    EXPECT_EQ(entry_bytes(), before);

    // A stopped print ends at the next line request with a fresh entry.
    std::memset(print_ctx, 0, sizeof print_ctx);
    print_opt[0] = 4;
    t1()->term_flags = 0x01;
    start_print("101");
    // Leaves only the words that the stop and the next line request put in.
    clear_queue();
    press('*');
    press(key_print_next);
    EXPECT_EQ(t1()->entry_state, ENTRY_PROG_NO);
    EXPECT_EQ(line(), "   =");
    EXPECT_EQ(print_ctx[0].state, 0);
    EXPECT_EQ(queue(), (std::vector<std::uint16_t>{key_print_ended, 6}));
}

TEST_F(MemPrint, PrinterErrorAndAbandon) {
    start_print("101");
    press(key_print_error);
    EXPECT_EQ(line(), text_error);
    EXPECT_EQ(t1()->write_pos, 0);
    EXPECT_EQ(t1()->entry_state, PRINT_ERROR);
    // Of the keys tried here only '*' leaves the error state. The casts give the list a single
    // element type.
    for (std::uint16_t k : {std::uint16_t{'1'}, std::uint16_t{'#'}, key_print_next, key_print_resume}) {
        press(k);
        EXPECT_EQ(key_taken(), 0) << k;
        EXPECT_EQ(t1()->entry_state, PRINT_ERROR) << k;
    }
    press('*');
    EXPECT_EQ(t1()->entry_state, ENTRY_PROG_NO);
    EXPECT_EQ(print_ctx[0].state, 0);
    EXPECT_EQ(key_result(), 1);
    // Unlike a print that runs to its end, an abandoned one queues no key_print_ended.
    EXPECT_TRUE(queue().empty());

    // An error while paper is asked for: resume first, then the error again.
    std::memset(print_ctx, 0, sizeof print_ctx);
    start_print("101");
    press(key_print_paper);
    press(key_print_error);
    EXPECT_EQ(key_result(), 11);
    EXPECT_EQ(queue(), (std::vector<std::uint16_t>{key_print_resume, key_print_error}));

    // Abandoning the paper request passes a '*' on.
    clear_queue();
    press('*');
    EXPECT_EQ(key_result(), 11);
    EXPECT_EQ(queue(), (std::vector<std::uint16_t>{'*'}));
    EXPECT_EQ(t1()->entry_state, ENTRY_PROG_NO);
    EXPECT_EQ(print_ctx[0].state, 0);
}

TEST_F(MemPrint, PrintKeysAreIgnoredOffAPrintingTerminal) {
    const std::uint8_t states[] = {PRINT_RUN,  PRINT_PAPER, PRINT_ERROR,     PRINT_LAST,
                                   PRINT_STOP, PRINT_STOP_PAPER, PRINT_LAST_PAPER};
    const std::uint16_t keys[] = {'*', '#', key_print_next, key_print_paper, key_print_error, key_print_resume};
    key("*109101#");
    for (std::uint8_t state : states) {
        for (std::uint16_t k : keys) {
            // The state is set by hand for each of the 42 pairs, so that no pair depends on the
            // one before.
            t1()->entry_state = state;
            const std::vector<std::uint8_t> before = entry_bytes();
            press(k);
            EXPECT_EQ(key_taken(), 0) << int(state) << " " << k;
            EXPECT_EQ(t1()->entry_state, state) << int(state) << " " << k;
            EXPECT_EQ(entry_bytes(), before) << int(state) << " " << k;
        }
    }
    EXPECT_TRUE(queue().empty());
    EXPECT_EQ(reads, 0);
}

// The programme's own handlers read each stepped address.
TEST(MemPrintReal, PrintOfProgramme109StepsThroughItsPorts) {
    ScopedWorkFolder work;
    reset_image(0);
    set_term_type(t1(), 0);
    t1()->sub_type = 16;
    term_line[42] = 11;
    std::memset(print_ctx, 0, sizeof print_ctx);
    key("*109155#");
    press(key_code_print);
    std::vector<std::string> lines{line()};
    for (int i = 0; i < 3; ++i) {
        press(key_print_next);
        lines.push_back(line());
    }
    // There is no fixture here to put this back after the test.
    term_line[42] = 0;
    EXPECT_EQ(lines, (std::vector<std::string>{"109=155,-0c", "109=156,-0c", "109=201,-0c", "109=202,-0c"}));
}

}  // namespace
