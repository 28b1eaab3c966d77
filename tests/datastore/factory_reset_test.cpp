// The cold restart: the factory image of each model size, the mended clears,
// and that two resets give the same image whatever ran between them.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/store_records.h"
#include "datastore/user_header.h"
#include "engine/handlers/sorted_numbers.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"

namespace {

std::string key(const std::string& text) { return term_key_line(text); }

class FactoryReset : public FactoryImageSizeTest {};
VQ_ALL_MODEL_SIZES(FactoryReset);

TEST_P(FactoryReset, KeepsTheModelAndLaysDownTheFixedAreas) {
    const std::uint8_t size = GetParam();
    set_io_syssize(size);
    const std::uint8_t model = sys_model();
    const std::uint8_t board = sys_board_b();
    Crstprc();
    EXPECT_EQ(sys_model(), model);
    EXPECT_EQ(sys_board_b(), board);
    EXPECT_EQ(is_board_b(), size == 2 ? 1 : 0);

    for (std::uint16_t t = 1; t <= 648; ++t) ASSERT_EQ(term_type_of(term_rec_of(t)), t <= 640 ? 163 : 0) << t;
    const std::uint8_t marks[4] = {0x00, 0x5A, 0xA5, 0xFF};
    EXPECT_EQ(std::memcmp(sys_p0007, marks, 4), 0);
    EXPECT_EQ(std::memcmp(sys_b2_0, marks, 4), 0);
    EXPECT_EQ(std::memcmp(tan_rows_b, tan_rows, image_size::tan_rows), 0);
    EXPECT_EQ(std::memcmp(tan_rows_c, tan_rows, image_size::tan_rows), 0);

    const struct {
        const char* field;
        std::size_t text;
    } headers[] = {{corp_data, corp_width},  {name_data, name_width}, {tel_data, 24},
                   {date_data, date_width}, {memo_data, memo_width}, {tel_shigai, shigai_width}};
    for (const auto& h : headers) {
        EXPECT_EQ(std::string(h.field, h.text), std::string(h.text, ' '));
        EXPECT_EQ(h.field[h.text], '\0');
    }
    for (std::size_t e = 0; e < image_size::keyset_buttons_b / 4; ++e) {
        ASSERT_EQ(keyset_buttons_b[4 * e], 12) << e;
        ASSERT_EQ(rd16(keyset_buttons_b + 4 * e + 2), 0) << e;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(net_cfg), 6), "REMOTE");
    EXPECT_EQ(rd16(net_cfg + 44), 50010);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(net_cfg + 846), 5), std::string("0000\0", 5));
    for (std::size_t s = 0; s < 112; ++s) {
        EXPECT_EQ(slot_card_type[s], 255);
        EXPECT_EQ(slot_unit_kind_tbl[s], 255);
    }
    EXPECT_EQ(sys_h004[0], 1);
    EXPECT_EQ(sys_b1_7[0], 1);
    EXPECT_EQ(sys_opt_m[0], 0x60);
    EXPECT_EQ(sys_opt_o[0], 0x40);
    EXPECT_EQ(sys_opt_n[0] & 0x30, 0x20);
    EXPECT_EQ(sys_opt_h[0], 127);
}

// The programmes read the factory image as a new main unit shows it.
TEST_P(FactoryReset, ProgrammesReadTheFactoryState) {
    EXPECT_EQ(rd16(sys_p0301_count), 64);
    EXPECT_EQ(key("*030164#1#"), "0301=64,-1P");
    EXPECT_EQ(key("*030165#1#"), "--P");
    for (int e = 1; e <= 10; ++e) {
        const std::string nn = (e < 10 ? "0" : "") + std::to_string(e);
        EXPECT_EQ(key("*0221" + nn + "#"), "0221=" + nn + "-0c") << e;
    }
    EXPECT_EQ(key("*0082101#"), "0082=101-101c");
    // Every record of the sorted number table is free: a number goes in.
    prog_line_set_text(term_rec_of(1), "999=123-1,2,3");
    prog_digit_shift = 0;
    EXPECT_EQ(prog_set_h037(term_rec_of(1)), prog_ok);
    EXPECT_NE(sys_h037[0], 0xFF);
    EXPECT_EQ(sys_h037[8], 0xFF);
}

TEST_P(FactoryReset, EmptiesTheMyPhoneBooks) {
    use_cnt[3].entry[0] = 17;
    use_cnt[3].count = 1;
    Crstprc();
    for (const T_MYTEL_USE& book : use_cnt) {
        ASSERT_EQ(book.count, 0);
        for (std::int32_t e : book.entry) ASSERT_EQ(e, -1);
    }
}

// The name order of the factory image lists every name the reset loaded,
// and no other member.
TEST_P(FactoryReset, TheNameOrderListsEveryLoadedName) {
    std::set<std::uint16_t> named;
    for (std::uint16_t m = 641; m <= 1736; ++m) {
        const std::uint8_t* rec = m <= 736 ? trunk_labels + 40 * (m - 641) : key_labels + 40 * (m - 737);
        if (rec[0] != 0) named.insert(m);
    }
    ASSERT_EQ(named.size(), 16u);  // the members whose sort name (the first 20 bytes) is set
    std::set<std::uint16_t> listed;
    const std::uint16_t first = rd16(sys_p0081);
    std::uint16_t m = first;
    for (unsigned i = 0; i < 1737 && m != 0; ++i) {
        listed.insert(m);
        m = rd16(ext_numtbl + 4 * m + 2);
        if (m == first) break;
    }
    EXPECT_EQ(listed, named);
}

// Two resets give the same image, whatever ran between them: keyed
// settings, direct stores and raw writes, also in the loose arrays that the
// reset clears.
TEST_P(FactoryReset, TwoResetsGiveTheSameImage) {
    std::vector<std::vector<std::uint8_t>> first;
    for (const ImageArrayRef& a : image_array_refs()) first.emplace_back(a.data, a.data + a.size);

    key("*0221011#");
    key("*0082101123#");
    key("*030101#1#");
    for (const ImageArrayRef& a : image_array_refs()) {
        if (a.data == term_chan) continue;  // the channel rows are the emulator's own
        a.data[0] = static_cast<std::uint8_t>(a.data[0] + 1);
        a.data[a.size - 1] = static_cast<std::uint8_t>(a.data[a.size - 1] + 7);
    }
    std::memset(port_ext_no_b, 0x5A, image_size::port_ext_no_b);
    std::memset(keycode_users, 0x33, image_size::keycode_users);
    std::memset(sys_opt_x, 9, image_size::sys_opt_x);
    sys_p0101[0] = 3;
    sys_p0103[0] = 4;
    sys_p0033[0] = 2;
    sys_opt_b[28] = 3;
    use_cnt[0].entry[0] = 5;
    use_cnt[0].count = 1;
    std::memset(corp_data, 'x', corp_width);
    Crstprc();

    std::size_t i = 0;
    for (const ImageArrayRef& a : image_array_refs()) {
        const std::vector<std::uint8_t>& before = first[i++];
        if (a.data == term_chan || a.data == term_line || a.data == mem_regs || a.data == mem_area4 ||
            a.data == print_opt || a.data == slot_kind_tbl || a.data == slot_sub_a_tbl ||
            a.data == slot_sub_b_tbl || a.data == slot_sub_c_tbl || a.data == slot_state_tbl || a.data == sys_opt_n)
            continue;  // emulator state that the reset does not own
        if (a.data == entry_fields || a.data == pbook_lock || a.data == term_importing)
            continue;  // state of the screens and of one field import, not of the image
        if (a.data == install_date || a.data == dial_entries)
            continue;  // loose arrays of the screens, outside the block lists the reset clears
        if (a.data == term_rec) {
            // The records of terminals 419..648 lie beyond the cleared part.
            EXPECT_EQ(std::memcmp(a.data, before.data(), 40960), 0) << a.name;
            continue;
        }
        EXPECT_EQ(std::memcmp(a.data, before.data(), a.size), 0) << a.name;
    }
    EXPECT_EQ(use_cnt[0].count, 0);
    EXPECT_EQ(corp_data[0], ' ');
}

}  // namespace
