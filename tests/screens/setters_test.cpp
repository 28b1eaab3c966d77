// Flag and field setters: the stored bits and values, the records they send,
// and nothing stored outside their cases, ports or tenants.

#include "screens/setters.h"

#include <gtest/gtest.h>

#include <functional>

#include "screens/lists.h"
#include "tests/screens/action_fixture.h"

namespace {

using SetterTest = ActionTest;

// Checks setters by running them on a cleared image and comparing the stored bytes, bit fields and
// sent records with worked-out values. The helpers turn a port or tenant number into a pointer to
// its record, and neighbouring bits are often preloaded to show that a setter keeps them. Input
// reaches the setters as arguments, through display and list state, or through the static answers
// in Hooks and ScopedScreenHooks, which must be set before the call. The closing tests use numbers
// outside the valid ranges and compare the image before and after.
std::uint8_t* cfg(std::uint16_t t) { return port_cfg + 44u * (t - 1u); }
// Ports count from 1: port 3 is at 18 * 2 = 36. Never pass 0, because t - 1u would wrap to a huge
// offset.
std::uint8_t* m051(std::uint16_t t) { return port_m051 + 18u * (t - 1u); }
std::uint8_t* m062(std::uint16_t t) { return port_m062 + 20u * (t - 1u); }
std::uint8_t* m060(std::uint16_t t) { return port_m060 + 24u * (t - 1u); }
// Tenant records are indexed from 0, without the minus one of the port helpers, so tenant 7 is at
// 298 * 7 = 2086.
std::uint8_t* h043(std::uint8_t n) { return sys_h043_b + 298u * n; }

// Values 1..5 are stored as v - 1 in bits 1..3. For 4 that is 3 << 1 = 6, turning 0xF1 into 0xF7;
// bit 0 and bits 4..7 stay as preloaded.
TEST_F(SetterTest, PortBits42) {
    cfg(terminal)[42] = 0xF1;
    set_port_bits42(4);
    EXPECT_EQ(cfg(terminal)[42], 0xF7);  // bits 1 and 2 set, bit 3 clear
    const std::uint8_t want[6] = {0, 0xF1, 0xF3, 0xF5, 0xF7, 0xF9};
    for (std::uint8_t v = 1; v <= 5; ++v) {
        set_port_bits42(v);
        EXPECT_EQ(cfg(terminal)[42], want[v]) << int(v);
    }
    // Both values lie outside 1..5, so the 0xF9 left by the last loop step must survive.
    set_port_bits42(6);
    set_port_bits42(0);
    EXPECT_EQ(cfg(terminal)[42], 0xF9);
}

TEST_F(SetterTest, PortFlagFromTheListCursor) {
    T_LIST_DESC desc{};
    desc.slot = 2;
    // The setter finds the list through this global, which now points at a local; TearDown sets it
    // back to null. Slot 2 makes list_row[1] the cursor that counts.
    list_cur = &desc;
    const struct {
        std::uint8_t cursor, want;
    } cases[] = {{3, 0x10}, {1, 0x10}, {2, 0x00}, {4, 0x00}, {3, 0x10}};
    for (const auto& c : cases) {
        lcd_cur->list_row[1] = c.cursor;
        set_port_flag_list();
        EXPECT_EQ(cfg(terminal)[38], c.want) << int(c.cursor);
    }
    // Three bits are stored: 0x0F gives 7, and the 0x10 left by the last cursor case stays, which
    // makes 0x17.
    set_port_kind3(0x0F);
    EXPECT_EQ(cfg(terminal)[38], 0x17);
}

TEST_F(SetterTest, TenantClassWithATenant) {
    Hooks::tenant = 7;
    h043(7)[34] = 0xF8;
    // Classes 3 and 4 are stored swapped, as 4 and 3, and 8 leaves the low three bits at 0. The
    // preloaded 0xF8 shows that the upper five bits are kept.
    const std::uint8_t want[9] = {0, 1, 2, 4, 3, 5, 6, 7, 0};
    for (std::uint8_t v = 0; v <= 8; ++v) {
        set_tenant_class(v);
        EXPECT_EQ(h043(7)[34], 0xF8 | want[v]) << int(v);
    }
    set_tenant_class(3);
    EXPECT_EQ(h043(7)[34] & 7, 4);
    set_tenant_class(4);
    EXPECT_EQ(h043(7)[34] & 7, 3);
    set_tenant_low3(0);
    set_tenant_high(0xA);
    EXPECT_EQ(h043(7)[20] & 7, 1);
    EXPECT_EQ(h043(7)[21] >> 4, 0xA);
}

TEST_F(SetterTest, OptionsAndLineBytes) {
    set_opt_e7(1);
    EXPECT_EQ(sys_opt_e[7] & 3, 2);
    set_opt_e_bit4(1);
    EXPECT_EQ(sys_opt_e[5] & 0x10, 0);
    set_opt_e_bit4(2);
    EXPECT_EQ(sys_opt_e[5] & 0x10, 0x10);
    set_opt_e_bit6(5);
    EXPECT_EQ(sys_opt_e[5] & 0x40, 0x40);
    sys_opt_e[10] = 0xF3;
    set_opt_e_low2(1);
    EXPECT_EQ(sys_opt_e[10], 0xF1);
    // Bit 5 of 0x2C is not stored, which leaves 0x0C.
    set_opt_a_low(0x2C);
    EXPECT_EQ(sys_opt_a[46], 0x0C);
    set_opt_b_bit0(1);
    EXPECT_EQ(sys_opt_b[30], 1);

    // The split setter joins the high half of byte 31 (5) with the low half of byte 28 (3) into
    // 0x53; the plain one then copies byte 31 whole.
    line_rec(terminal)[31] = 0x5A;
    line_rec(terminal)[28] = 0x03;
    set_port_byte36_split();
    EXPECT_EQ(cfg(terminal)[36], 0x53);
    set_port_byte36();
    EXPECT_EQ(cfg(terminal)[36], 0x5A);
    set_term_line11(9);
    EXPECT_EQ(line_rec(terminal)[11], 9);
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x0A, 0x04, 0xB0, 0x00}), rec({0x0A, 0x04, 0xB0, 0x00}),
                                                rec({0x14, 0x04, 0x01, 0x80})}));
}

TEST_F(SetterTest, PortRecords) {
    // Both results fit (first - 1) * 2 + (second - 1): 2, 2 gives 3, and 3, 1 gives 4. The second
    // call replaces the old bits rather than adding to them.
    set_port_m051_bits(2, 2);
    EXPECT_EQ(m051(terminal)[0], 0x03);
    set_port_m051_bits(3, 1);
    EXPECT_EQ(m051(terminal)[0], 0x04);
    m051(terminal)[3] = 0x47;
    // The save has to come before the change, since the restore brings back what was saved: 0x47
    // becomes 0x42 and then 0x47 again.
    save_port_m051_3();
    set_port_m051_low(2);
    EXPECT_EQ(m051(terminal)[3], 0x42);
    restore_port_m051_3();
    EXPECT_EQ(m051(terminal)[3], 0x47);
    // This setter takes the port as an argument instead of using the current terminal. 640 is the
    // highest port it accepts; 641 is refused further down.
    set_port_m051_2_bit2(640, 1);
    EXPECT_EQ(m051(640)[2], 4);

    set_port_m062_bits(3);
    EXPECT_EQ(m062(terminal)[9], 3);
    clear_port_m062_bits();
    EXPECT_EQ(m062(terminal)[9], 0);
    set_port_m062_bit6(2);
    set_port_m062_bit6(1);
    EXPECT_EQ(m062(terminal)[13], 0);
    // Records pile up from the start of the test, so this compares all that was sent so far, in
    // order but without the sender numbers.
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x0B, 0x04, 0x04, 0x00}), rec({0x0B, 0x04, 0x03, 0x00})}));

    ScopedScreenHooks::ext_index = 321;
    set_port_m060_code("1234");
    EXPECT_EQ(ScopedScreenHooks::ext_chars, "1234");
    EXPECT_EQ(rd16(m060(terminal) + 20), 321);
    ScopedScreenHooks::ext_index = 65535;  // found nothing: stored as the lookup answers
    set_port_m060_code("9999");
    EXPECT_EQ(rd16(m060(terminal) + 20), 65535);
    set_port_m060_vm();
    EXPECT_EQ(rd16(m060(terminal) + 20), 433);
    set_port_m060_b16(1);
    EXPECT_EQ(m060(terminal)[16], 11);
    EXPECT_EQ(rd16(chan_row() + chan_key_queue), 14);  // key 14 queued

    // The four characters for the lookup come from columns 4..7 of row 2, and its answer goes to
    // bytes 10 and 11 of the m062 record.
    set_row(2, "...5678");
    ScopedScreenHooks::ext_index = 77;
    set_port_word_ext();
    EXPECT_EQ(ScopedScreenHooks::ext_chars, "5678");
    EXPECT_EQ(rd16(port_m062 + 20u * (terminal - 1u) + 10), 77);
}

// Hooks::flag supplies the bit value. Tenant 0 means all records 0..48, while 5 changes its own
// record and leaves 6 alone.
TEST_F(SetterTest, ScreenFlagSetters) {
    set_tenant_bit4(0);  // false: the bit is cleared in all records
    Hooks::flag = true;
    set_tenant_bit4(0);
    for (std::uint8_t n = 0; n <= 48; ++n) ASSERT_EQ(h043(n)[35], 0x10) << int(n);
    Hooks::flag = false;
    set_tenant_bit4(5);
    EXPECT_EQ(h043(5)[35], 0);
    EXPECT_EQ(h043(6)[35], 0x10);
    Hooks::flag = true;
    set_flag_bit0(99);
    set_flag_bit0(48);
    EXPECT_EQ(sys_p608[0], 1);
    EXPECT_EQ(h043(48)[21], 1);
}

// Hooks::flag picks the list item, and the item's code is the value stored at sys_m038[100 +
// tenant], here byte 104.
TEST_F(SetterTest, NightFlag) {
    T_LIST_DESC desc{};
    desc.codes[0] = 1;
    desc.codes[1] = 0;
    list_cur = &desc;
    Hooks::tenant = 4;
    set_night_flag();
    EXPECT_EQ(sys_m038[104], 1);
    EXPECT_EQ(chan_row()[52], 4);
    Hooks::flag = true;  // item 1: code 0
    sys_opt_e[5] = 0x10;
    set_night_flag();
    for (std::uint8_t k = 0; k <= 48; ++k) ASSERT_EQ(sys_m038[100 + k], 0);
    EXPECT_EQ(sent_records(), (std::vector<SentRecord>{{2, rec({0x02, 0x04, 0x35, 0x07})},
                                                        {2, rec({0x02, 0x03, 0x35, 0x00})}}));
}

TEST_F(SetterTest, M017AndTermRecord) {
    set_m017_flag(48, 1);
    // Tenant records are 2980 bytes and count from 1, so tenant 48 starts at 2980 * 47. The
    // per-port bytes follow all 48 records, at 2980 * 48 = 143040.
    EXPECT_EQ(sys_m017[2980 * 47], 1);
    set_m017_term_bit0(1);
    set_m017_port_bit1(640, 1);
    EXPECT_EQ(sys_m017[143040 + terminal - 1], 1);
    EXPECT_EQ(sys_m017[143040 + 639], 2);
    set_m017_w14(1, 0x1234);
    set_m017_w16(1, 0x5678);
    // Word 1489 is the last one in a record: 1489 * 2 = 2978, and the record ends at 2980.
    set_m017_word(2, 1489, 0x9ABC);
    EXPECT_EQ(rd16(sys_m017 + 14), 0x1234);
    EXPECT_EQ(rd16(sys_m017 + 16), 0x5678);
    EXPECT_EQ(rd16(sys_m017 + 2980 + 2978), 0x9ABC);

    set_term_rec_bit1();
    EXPECT_EQ(term_bytes(terminal)[3], 2);
    // Starting from all ones shows that just bits 1 and 3 are cleared: 0xFF - 0x02 - 0x08 = 0xF5.
    term_bytes(terminal)[3] = 0xFF;
    clear_term_rec_bit1();
    clear_term_rec_bit3();
    EXPECT_EQ(term_bytes(terminal)[3], 0xF5);
    // Sender, content, length and order must all match, because record_bytes copies as many bytes
    // as screen_record_len reports.
    EXPECT_EQ(sent_records(),
              (std::vector<SentRecord>{
                  {2, rec({0x02, 0x48, 0xF1, 0x07})},
                  {2, rec({0x02, 0x48, 0xF1, 0x00})},
                  {0, rec({0x02, 0x48, 0xF2, 0x00, 0x08, 0x04, 0x01, 0x01, 0x08, 0x04, 0x02, 0x01, 0x08, 0x04, 0x03, 0x01,
                           0x08, 0x04, 0x04, 0x01, 0x08, 0x04, 0x05, 0x01, 0x08, 0x04, 0x06, 0x01, 0x3F, 0x04, 0x00, 0x61,
                           0x3E, 0x04, 0x11, 0x00, 0x03, 0x00, 0x04, 0x00})},
              }));
}

TEST_F(SetterTest, RuntimeState) {
    set_runtime_byte(255, 9);
    set_runtime_byte(2, 1);
    EXPECT_EQ(runtime_bytes[255], 9);
    EXPECT_EQ(runtime_bytes[2], 1);
    EXPECT_EQ(sent_bytes(), (std::vector<Bytes>{rec({0x14, 0x04, 0x07, 0x80})}));
    std::memcpy(sys_m002, "ABCDEFGHIJKLMNOPQR", 18);
    copy_sys_m002();
    EXPECT_EQ(std::memcmp(sys_m002_copy, "ABCDEFGHIJKLMNOPQR", 18), 0);
}

// The dial character is read from column 7 of row 1, and code n is stored at index n - 1, so '5'
// goes to byte 4 and '0' to byte 9.
TEST_F(SetterTest, M038ByCode) {
    set_row(1, "......5");
    set_m038_by_code(0x42);
    EXPECT_EQ(sys_m038[4], 0x42);
    set_row(1, "......0");  // dial '0' is code 10
    set_m038_by_code(0x43);
    EXPECT_EQ(sys_m038[9], 0x43);
}

// Every setter outside its cases, its port or its tenant leaves the image
// as it was.
TEST_F(SetterTest, OutOfRangeStoresNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"bits42 0", [] { set_port_bits42(0); }},
        {"bits42 6", [] { set_port_bits42(6); }},
        {"bit42 3", [] { set_port_bit42(3); }},
        {"opt_b 2", [] { set_opt_b_bit0(2); }},
        {"m051 bit1 0", [] { set_port_m051_bit1(0); }},
        {"m051 port 0", [] { set_port_m051_2_bit2(0, 1); }},
        {"m051 port 641", [] { set_port_m051_2_bit2(641, 1); }},
        {"m062 bits 4", [] { set_port_m062_bits(4); }},
        {"m038 code 0", [] { set_m038_by_code(1); }},
        {"tenant none high", [] { set_tenant_high(3); }},
        {"tenant none class", [] { set_tenant_class(3); }},
        {"tenant none low3", [] { set_tenant_low3(0); }},
        {"tenant bit4 49", [] { set_tenant_bit4(49); }},
        {"flag bit0 49", [] { set_flag_bit0(49); }},
        {"m017 0", [] { set_m017_flag(0, 1); }},
        {"m017 49", [] { set_m017_flag(49, 1); }},
        {"m017 word past", [] { set_m017_word(1, 1490, 1); }},
        {"m017 port 641", [] { set_m017_port_bit1(641, 1); }},
        {"night no list", [] { set_night_flag(); }},
    };
    set_row(1, "......X");  // not a dial character: code 0
    Hooks::tenant = 200;    // answers above 48 count as none
    for (const auto& [name, run] : cases) {
        // A fresh snapshot for each case keeps one stray write from being blamed on the cases
        // after it.
        const Bytes before = image_bytes();
        run();
        EXPECT_TRUE(same_image(before)) << name;
    }
}

// Terminals 641..648 have no per-port records.
TEST_F(SetterTest, TerminalsAbove640HaveNoPortRecords) {
    // Port records end at 640, so indexing them with 645 would land beyond the arrays; these
    // setters have to check the terminal first.
    set_terminal(645);
    lcd_open_current();
    const std::vector<std::function<void()>> cases = {
        [] { set_port_kind3(5); },        [] { set_port_bits42(2); },  [] { set_port_m051_8(1); },
        [] { set_port_m051_bits(2, 2); }, [] { set_port_m062_bits(1); }, [] { set_port_m060_vm(); },
        [] { clear_port_m060(); },        [] { set_m017_term_bit0(1); }, [] { save_port_m051_3(); },
        [] { set_port_byte36(); },
    };
    const Bytes before = image_bytes();
    for (const auto& run : cases) run();
    EXPECT_TRUE(same_image(before));
}

}  // namespace
