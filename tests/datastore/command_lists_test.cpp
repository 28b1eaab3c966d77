// The generated command lists, rendered and keyed back on the image they are
// made from, for every mode and model size.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/text_rows.h"
#include "engine/ports_keys.h"
#include "engine/prog_table.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"
#include "tests/support/sweep_tables.h"
#include "tools/make_command_lists/command_lists.h"

namespace {

std::string_view row_text(std::size_t row, std::size_t at, std::size_t len) {
    std::string_view s(lcd_all[row].data() + at, len);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

std::size_t row_count() {
    std::size_t n = 0;
    while (n < lcd_all_rows && lcd_all[n][0] != ' ') ++n;
    return n;
}

// The programme number of a row's command.
std::string row_number(std::size_t row) {
    const std::string_view cmd = row_text(row, usr_row::command, usr_row::command_len);
    const std::size_t digits = cmd.size() > 1 && (cmd[1] == '0' || cmd[1] == '9') ? 4 : 3;
    return std::string(cmd.substr(1, digits));
}

// Arrays that a SET may change besides its value (the sweep's marks).
std::set<std::string> marked_arrays() {
    std::set<std::string> names;
    for (const SweepException& e : sweep_exceptions) {
        if (e.marks == nullptr) continue;
        std::string_view m = e.marks;
        while (!m.empty()) {
            const std::size_t sp = m.find(' ');
            std::string_view item = m.substr(0, sp);
            names.emplace(item.substr(0, item.find(':')));
            if (sp == std::string_view::npos) break;
            m.remove_prefix(sp + 1);
        }
    }
    return names;
}

bool listed_in(std::string_view number, std::string_view list) {
    while (!list.empty()) {
        const std::size_t sp = list.find(' ');
        if (list.substr(0, sp) == number) return true;
        if (sp == std::string_view::npos) break;
        list.remove_prefix(sp + 1);
    }
    return false;
}

// Programmes whose value on the cleared image their SET refuses, or whose
// empty value has no clear form (the sweep's tables).
bool value_refused_by_design(std::string_view number) {
    for (const SweepRefusedValue& v : sweep_refused_values)
        if (listed_in(number, v.programmes)) return true;
    for (const SweepClearForm& c : sweep_clear_forms)
        if (listed_in(number, c.programmes)) return true;
    return false;
}

class CommandLists : public ImageSizeTest {
protected:
    void SetUp() override {
        ImageSizeTest::SetUp();
        command_lists_image(GetParam());
    }
};
VQ_ALL_MODEL_SIZES(CommandLists);

TEST_P(CommandLists, EveryReplyEndsInTheEndMarkAndKeyingBackChangesNothing) {
    const std::set<std::string> marks = marked_arrays();
    std::size_t total = 0;
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
        SCOPED_TRACE(std::string("mode ") + static_cast<char>(mode));
        const auto reads = cmd_list_read(cmd_list_folder() / cmd_list_name(false, mode, cmd_size_letter()));
        ASSERT_LE(reads.size(), cmd_list_max);
        ASSERT_EQ(all_lcd(mode), 0);
        const std::size_t rows = row_count();
        ASSERT_EQ(rows, reads.size());
        ASSERT_LT(rows, lcd_all_rows);
        total += rows;
        for (std::size_t r = 0; r < rows; ++r) {
            const std::string_view reply = row_text(r, usr_row::reply, usr_row::reply_len);
            ASSERT_TRUE(!reply.empty() && reply.back() == 'c' && reply.find("--P") == std::string_view::npos)
                << row_text(r, usr_row::command, usr_row::command_len) << " -> " << reply;
        }

        const ImageSnapshot before;
        const int sent = send_lcd(mode);
        std::set<std::string> refused;
        for (std::size_t r = 0; r < rows; ++r)
            if (row_text(r, usr_row::sent_reply, usr_row::sent_reply_len).find("--P") != std::string_view::npos)
                refused.insert(row_number(r));
        EXPECT_EQ(sent, refused.empty() ? 0 : 1);
        for (const std::string& n : refused)
            EXPECT_TRUE(value_refused_by_design(n)) << n;
        // The cleared image holds keys of kind 0; a key assignment of code 0
        // stores them as empty keys.
        for (const ImageByte& b : before.changes(100000)) {
            const bool emptied_key =
                (b.array == "keyset_buttons" || b.array == "keyset_buttons_b") && b.value == key_kind_default;
            EXPECT_TRUE(marks.count(b.array) != 0 || emptied_key) << b;
        }
    }
    EXPECT_GT(total, 0u);
}

TEST_P(CommandLists, DataEndsAtTheLastProgrammeOfTheSize) {
    const bool small = GetParam() == 0;
    ASSERT_EQ(all_lcd('I'), 0);
    if (small) {
        EXPECT_EQ(row_count(), 0u);
        ASSERT_EQ(all_lcd('H'), 0);
    }
    const std::size_t rows = row_count();
    ASSERT_GT(rows, 0u);
    EXPECT_EQ(row_number(rows - 1), small ? "9544" : "9643");
}

TEST_P(CommandLists, ClearedTablesStartAtTheirClearAddress) {
    struct Case {
        std::uint32_t mode;
        const char* number;
        const char* first;
    };
    const Case cases[] = {
        {'1', "0081", "*0081000#"}, {'D', "9150", "*9150101#01#"}, {'D', "9183", "*918301001#"},
        {'H', "9500", "*9500101##"}};
    for (const Case& c : cases) {
        ASSERT_EQ(all_lcd(c.mode), 0);
        std::size_t r = 0;
        const std::size_t rows = row_count();
        while (r < rows && row_number(r) != c.number) ++r;
        ASSERT_LT(r, rows) << c.number;
        EXPECT_EQ(row_text(r, usr_row::command, usr_row::command_len), c.first);
    }
}

}  // namespace
