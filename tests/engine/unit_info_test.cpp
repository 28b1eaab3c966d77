// The slot information store and the unit messages.

#include "engine/unit_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/slots.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

// Checks the store of 44-byte slot records, the reports that fill it, the unit messages and the
// poll that selects a unit, on each model size. Setters and reports name a record by a tag, which
// is halved to get the record number, while getters take the record number itself. The tests mix
// both with raw reads of the store, so they fix the offsets as well as the results. The card
// types, slot kinds, message table and poll selection are globals shared by the tests and are
// therefore reset before each one.
class UnitInfoTest : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        // The base set-up has to run first, as it prepares the image these tables are then changed
        // in. Afterwards a test sets only the slots it needs, so a slot left at card type 255
        // takes no part in, for example, the poll.
        std::memset(slot_card_type, 255, sizeof slot_card_type);
        std::memset(slot_kind_tbl, 0, sizeof slot_kind_tbl);
        for (UNIT_MSG_ENTRY& e : unit_msg_tbl) e = UNIT_MSG_ENTRY{};
        unit_poll_sel = 0;
    }
    static std::uint8_t* rec(unsigned r) { return slot_info + 44 * r; }
};

TEST_P(UnitInfoTest, AddressWordByTag) {
    // Tag 2s + 2 names record s + 1, the record of slot s.
    EXPECT_EQ(slot_info_set_word(0xC0A80165, 2 * 5 + 2), 1);
    // Byte 21 is the flag that the address at byte 24 is present. Tag 12 reached record 6, and the
    // getter below is asked for 6, not for 12.
    EXPECT_EQ(rec(6)[21], 1);
    EXPECT_EQ(rd32(rec(6) + 24), 0xC0A80165u);
    std::uint32_t v = 1;
    EXPECT_EQ(unit_info_get_c(&v, 6), 1);
    EXPECT_EQ(v, 0xC0A80165u);
    // Record 7 has no address, so the getter also overwrites the caller's value with 0 instead of
    // leaving the earlier address in it.
    EXPECT_EQ(unit_info_get_c(&v, 7), 0);
    EXPECT_EQ(v, 0u);

    // Tag 226 names record 113: refused, nothing changes.
    std::vector<std::uint8_t> before(slot_info, slot_info + sizeof slot_info);
    EXPECT_EQ(slot_info_set_word(1, 226), 0);
    EXPECT_EQ(slot_info_set_word(1, 255), 0);
    EXPECT_FALSE(unit_info_set6(reinterpret_cast<const std::uint8_t*>("abcdef"), 226));
    EXPECT_FALSE(unit_info_clear_b(226));
    EXPECT_FALSE(unit_info_set_pair(1, 2, 226));
    EXPECT_EQ(std::vector<std::uint8_t>(slot_info, slot_info + sizeof slot_info), before);
    // Halving drops the odd bit: 225 / 2 = 112 is still accepted, while 226 / 2 = 113 is refused
    // above.
    EXPECT_EQ(slot_info_set_word(1, 225), 1);  // record 112, the last slot
}

TEST_P(UnitInfoTest, FieldsAreCopiedWithinTheirSize) {
    rec(3)[3] = 6;
    std::memcpy(rec(3) + 4, "V1.23 ", 6);
    std::uint8_t buf[16] = {};
    EXPECT_EQ(unit_info_get_b(buf, 3), 6);
    EXPECT_EQ(std::memcmp(buf, "V1.23 ", 6), 0);
    EXPECT_EQ(buf[6], 0);

    // A length above the field size copies only the field.
    std::memset(buf, 0, sizeof buf);
    // Bytes 0, 12 and 38 are the length bytes of fields that hold 2, 8 and 4 characters. Record
    // byte 3 still holds 6, so a copy of one byte too many would show in buf[2].
    rec(3)[0] = 200;
    rec(3)[12] = 9;
    rec(3)[38] = 5;
    EXPECT_EQ(unit_info_get_a(buf, 3), 2);
    EXPECT_EQ(buf[2], 0);
    EXPECT_EQ(unit_info_get_fld3(buf, 3), 8);
    EXPECT_EQ(unit_info_get_fld4(buf, 3), 4);

    for (std::uint8_t r : {113, 200}) {
        EXPECT_EQ(unit_info_get_a(buf, r), 0);
        EXPECT_EQ(unit_info_get_b(buf, r), 0);
        EXPECT_EQ(unit_info_get_fld3(buf, r), 0);
        EXPECT_EQ(unit_info_get_fld4(buf, r), 0);
        // The pointer and the pair start out non-null and nonzero so that the test sees a refused
        // call reset them, which spares a caller from using stale results.
        const std::uint8_t* mac = buf;
        EXPECT_EQ(unit_info_get_d(&mac, r), 0);
        EXPECT_EQ(mac, nullptr);
        std::uint8_t a = 1, b = 1;
        EXPECT_EQ(unit_info_get_pair(&a, &b, r), 0);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
    }

    // Tag 9 names record 4 (9 / 2). The getter below hands out a pointer to byte 29 inside the
    // store, not a copy, so later changes to the record show through it.
    EXPECT_TRUE(unit_info_set6(reinterpret_cast<const std::uint8_t*>("\1\2\3\4\5\6"), 9));
    const std::uint8_t* mac = nullptr;
    EXPECT_EQ(unit_info_get_d(&mac, 4), 1);
    EXPECT_EQ(mac, rec(4) + 29);
    EXPECT_TRUE(unit_info_set_pair(1, 6, 9));
    std::uint8_t a = 0, b = 0;
    EXPECT_EQ(unit_info_get_pair(&a, &b, 4), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 6);
    rec(4)[3] = 6;
    rec(4)[5] = 'x';
    EXPECT_TRUE(unit_info_clear_b(9));
    // The length byte 3 and the eight text bytes 4 to 11 are cleared together.
    for (int i = 3; i <= 11; ++i) EXPECT_EQ(rec(4)[i], 0);
}

TEST_P(UnitInfoTest, ClearLeavesTheLastRecord) {
    std::memset(slot_info, 7, sizeof slot_info);
    unit_msg_tbl[135].requested = 1;
    unit_info_clear();
    // Records 0 to 112 are cleared, 44 * 113 = 4972 bytes; what follows keeps its 7s. The same
    // call also resets the message table, here shown on entry 135.
    for (std::size_t i = 0; i < 44 * 113; ++i) ASSERT_EQ(slot_info[i], 0) << i;
    for (std::size_t i = 44 * 113; i < sizeof slot_info; ++i) ASSERT_EQ(slot_info[i], 7) << i;
    EXPECT_EQ(unit_msg_tbl[135].requested, 0);
}

TEST_P(UnitInfoTest, MainUnitFields) {
    // Three fields lie one after another, each a length byte and its text: bytes 0 to 2, bytes 3
    // to 9, and from byte 10 on.
    const std::uint8_t main[31] = {2, 'a', 'b', 9, '1', '2', '3', '4', '5', '6', 4, 'w', 'x', 'y', 'z'};
    std::memcpy(sys_b0_664, main, sizeof main);
    std::uint8_t buf[8] = {};
    EXPECT_EQ(unit_main_get_a(buf), 2);
    EXPECT_EQ(unit_main_get_b(buf), 6);  // length 9 is cut to the field's 6
    EXPECT_EQ(std::memcmp(buf, "123456", 6), 0);
    EXPECT_EQ(unit_main_get_c(buf), 4);
    EXPECT_EQ(std::memcmp(buf, "wxyz", 4), 0);
}

TEST_P(UnitInfoTest, MessagesPostNothingOnThePc) {
    const std::uint8_t msg[4] = {1, 2, 3, 4};
    EXPECT_FALSE(unit_msg_post(msg, 4));
    EXPECT_EQ(unit_msg_send(2, 21, 21, 21), 1);
    EXPECT_EQ(unit_msg_send(2, 21, 0, 0), 1);

    // Line 5 (lines 5..8 form its group of four).
    EXPECT_EQ(unit_msg_build(0), -1);
    EXPECT_EQ(unit_msg_build(97), -1);
    EXPECT_EQ(unit_msg_build(5), -1);  // no port
    for (int l = 5; l <= 8; ++l) wr16(line_port_no + 2 * (l - 1), static_cast<std::uint16_t>(20 + l));
    wr16(line_port_no + 2 * 7, 29);    // line 8 on port 29, the next slot
    EXPECT_EQ(unit_msg_build(5), -1);  // no port of the group has sub-type 2
    term_rec_of(29)->sub_type = 2;
    EXPECT_EQ(unit_msg_build(5), 0);
    EXPECT_EQ(unit_msg_build(9), -1);  // lines 9..12: another group
    slot_kind_tbl[port_to_slot_index(25)] = 35;  // class 212
    EXPECT_EQ(unit_msg_build(5), -1);
    EXPECT_EQ(unit_msg_build(8), 0);
    EXPECT_EQ(port_to_line(29), 8);
    EXPECT_EQ(unit_msg_port(29), 0);
    EXPECT_EQ(unit_msg_port(30), -1);
}

TEST_P(UnitInfoTest, ReportIntake) {
    slot_card_type[4] = 12;
    // A report is a 17-byte head with the tag in byte 14, then items of tag, length and content.
    std::vector<std::uint8_t> report(17, 0);
    report[14] = 2 * 4 + 2;  // record 5, slot 4
    auto item = [&](std::initializer_list<std::uint8_t> bytes) { report.insert(report.end(), bytes); };
    item({3, 9});                          // tag 1..14: two bytes, skipped
    item({15, 3, 'a', 'b', 'c'});          // field 1 keeps 2
    // The text is a version of six characters and a name of eight. Field 2 simply keeps the first
    // eight, "V10000LI", whereas the name starts at item byte 8, counting the tag and length bytes
    // (2 + 6).
    item({16, 14, 'V', '1', '0', '0', '0', '0', 'L', 'I', 'N', 'E', 'N', 'A', 'M', 'E'});
    item({25, 2, 'q', 'r'});
    item({17, 1, 0});
    item({0});                             // ends the intake
    // Item 22 would write field 3, so the length of 8 found there below proves that it was not
    // read.
    item({22, 1, 'z'});
    unit_info_put_tlv(report.data(), static_cast<std::uint32_t>(report.size()));
    const std::uint8_t* r = rec(5);
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(std::memcmp(r + 1, "ab", 2), 0);
    EXPECT_EQ(r[3], 8);
    EXPECT_EQ(std::memcmp(r + 4, "V10000LI", 8), 0);
    EXPECT_EQ(r[12], 8);  // field 3 from item byte 8 for a line unit card
    EXPECT_EQ(std::memcmp(r + 13, "LINENAME", 8), 0);
    EXPECT_EQ(r[38], 2);
    EXPECT_EQ(std::memcmp(r + 39, "qr", 2), 0);

    // An item that runs past the report ends the intake; nothing is read beyond it.
    std::vector<std::uint8_t> cut(17, 0);
    cut[14] = 2 * 6 + 2;
    cut.insert(cut.end(), {22, 50, 'x'});
    unit_info_put_tlv(cut.data(), static_cast<std::uint32_t>(cut.size()));
    EXPECT_EQ(rec(7)[12], 0);
    // A report for record 113 or above is ignored.
    cut[14] = 226;
    // With the length corrected to 1 the item itself is complete, so only the record number can be
    // what stops it.
    cut[18] = 1;
    unit_info_put_tlv(cut.data(), static_cast<std::uint32_t>(cut.size()));
    EXPECT_EQ(slot_info[44 * 113 + 12], 0);
}

TEST_P(UnitInfoTest, MessageTableAndSelection) {
    unit_msg_entry_req(30);
    EXPECT_EQ(unit_msg_tbl[30].requested, 1);
    const std::uint8_t item[4] = {18, 2, 2, 10};
    unit_info_store18(30, item, 4);  // no buffer is supplied: nothing stored
    EXPECT_EQ(unit_msg_tbl[30].stored, 0);
    EXPECT_EQ(unit_msg_entry_get(30), nullptr);
    unit_msg_entry_drop(30);
    EXPECT_EQ(unit_msg_tbl[30].requested, 0);
    unit_msg_entry_req(136);  // beyond the table: ignored

    std::uint8_t slot = 99;
    EXPECT_EQ(unit_info_flag(&slot), 0);
    EXPECT_EQ(slot, 99);
    // A selection is 2 * slot + 1 or 2 * slot + 2, and 0 means none. For slot 5 these are 11,
    // reported as 2, and 12, reported as 1.
    unit_poll_sel = 11;
    EXPECT_EQ(unit_info_flag(&slot), 2);
    EXPECT_EQ(slot, 5);
    unit_poll_sel = 12;
    EXPECT_EQ(unit_info_flag(&slot), 1);
    EXPECT_EQ(slot, 5);
}

TEST_P(UnitInfoTest, PollTick) {
    unit_poll_tick = 0;
    unit_poll_log_next = 0;
    unit_poll_log_count = 0;
    std::memset(unit_poll_state, 0, sizeof unit_poll_state);
    slot_card_type[4] = 217;
    sys_opt_g[0] = 12;          // printed slot 12: slot index 2
    sys_opt_g[1] = 2 << 3;      // second half
    sys_m002[5] = 0x24;
    // Slot index 2 and the second half give 2 * 2 + 2 = 6.
    EXPECT_EQ(unit_poll_select(), 6);
    // Four ticks make one round. Phase 1 flips the state of slot 4, whose card type was set above,
    // and phase 2 updates the selection and logs a change.
    unit_info_tick();           // phase 1
    EXPECT_EQ(unit_poll_state[4], 1);
    EXPECT_EQ(unit_poll_state[5], 0);
    unit_info_tick();           // phase 2: selects
    EXPECT_EQ(unit_poll_sel, 6);
    EXPECT_EQ(unit_poll_log_ring[0].selection, 6);
    EXPECT_EQ(unit_poll_log_ring[0].stamp[0], 0x24);
    unit_info_tick();           // phase 3
    unit_info_tick();           // 4: nothing
    unit_info_tick();           // phase 1 again
    EXPECT_EQ(unit_poll_state[4], 0);
    unit_info_tick();           // phase 2: the unit does not report the half, the selection drops
    EXPECT_EQ(unit_poll_sel, 0);
    // Both changes were logged, 0 to 6 and 6 back to 0.
    EXPECT_EQ(unit_poll_log_count, 2);
    sys_opt_g[0] = 19;
    EXPECT_EQ(unit_poll_select(), 0);
}

TEST(UnitCopy, BoundedCopyAndFill) {
    std::uint8_t dst[8] = {};
    const std::uint8_t src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The smaller of the two sizes decides: 3 of 8 here, 2 of 6 below; the return value is the
    // number of bytes copied.
    EXPECT_EQ(unit_copy_bounded(dst, src, 8, 3), 3u);
    EXPECT_EQ(dst[2], 3);
    EXPECT_EQ(dst[3], 0);
    EXPECT_EQ(unit_copy_bounded(dst, src, 2, 6), 2u);
    EXPECT_EQ(unit_mem_fill(dst, 9, 4), dst);
    EXPECT_EQ(dst[3], 9);
    EXPECT_EQ(dst[4], 0);
}

VQ_ALL_MODEL_SIZES(UnitInfoTest);

}  // namespace
