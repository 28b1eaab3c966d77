// The generated command lists, rendered and keyed back on the image they are
// made from, for every mode and model size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/directory.h"
#include "datastore/text_rows.h"
#include "engine/key_next.h"
#include "engine/prog_table.h"
#include "print/data_categories.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/support/image_fixture.h"
#include "tests/support/programme_sweep.h"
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

// Programmes whose SET refuses the value the image holds (0, or an empty
// number without a clear form): the sweep's tables name them, and the
// factory image still holds those values.
bool value_refused_by_design(std::string_view number) {
    for (const SweepRefusedValue& v : sweep_refused_values)
        if (number_listed(number, v.programmes)) return true;
    for (const SweepClearForm& c : sweep_clear_forms)
        if (number_listed(number, c.programmes)) return true;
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
        // A key assignment leaves its code in the state record of the keying
        // terminal (1).
        for (const ImageByte& b : before.changes(100000)) {
            const bool keying_terminal = b.array == "term_line" && b.at < image_rec::term_line;
            EXPECT_TRUE(marks.count(b.array) != 0 || keying_terminal) << b;
        }
    }
    EXPECT_GT(total, 0u);
}

TEST_P(CommandLists, ListsOfTheDataFolderAreTheGeneratorsOutput) {
    const std::vector<ModeList> lists = command_lists_make();
    ASSERT_EQ(lists.size(), static_cast<std::size_t>(cmd_mode_last - cmd_mode_first + 1));
    for (const ModeList& list : lists) {
        for (bool send : {false, true}) {
            SCOPED_TRACE(cmd_list_name(send, list.mode, cmd_size_letter()));
            const auto records = cmd_list_read(cmd_list_folder() / cmd_list_name(send, list.mode, cmd_size_letter()));
            ASSERT_EQ(records.size(), list.commands.size());
            for (std::size_t i = 0; i < records.size(); ++i) {
                const CommandPair& c = list.commands[i];
                ASSERT_EQ(records[i], command_record(send ? c.send : c.read)) << (send ? c.send : c.read);
            }
        }
    }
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

// Programmes with valid addresses that the lists leave out, and why.
struct Skipped {
    const char* number;
    const char* reason;
};
constexpr Skipped skipped[] = {
    {"0206", "a display whose address is a feature number as long as the numbering plan makes it: keyed at the "
             "field's full width it names none, and it holds no setting"},
};

TEST_P(CommandLists, EveryProgrammeWithAValidAddressHasRows) {
    std::set<std::string> listed;
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
        ASSERT_EQ(all_lcd(mode), 0);
        for (std::size_t r = 0, n = row_count(); r < n; ++r) listed.insert(row_number(r));
    }
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const SweepClass c = sweep_class_of(i);
        if (c != SweepClass::swept && c != SweepClass::exception) continue;
        const std::string number = sweep_number_of(i);
        // The programme step keys pass over a programme without a text; no
        // list holds it.
        if (prog_no_text[i][0] == ' ') {
            EXPECT_EQ(listed.count(number), 0u) << number;
            EXPECT_EQ(command_list_mode(number, GetParam()), 0u) << number;
        }
        if (command_list_mode(number, GetParam()) == 0) continue;  // left out, or past the data's end
        bool no_get = false;
        for (const SweepException& e : sweep_exceptions)
            no_get = no_get || (e.check == SweepCheck::no_get && number_listed(number, e.programmes));
        const bool skip = std::any_of(std::begin(skipped), std::end(skipped),
                                      [&](const Skipped& s) { return number == s.number; });
        EXPECT_EQ(listed.count(number) != 0, !no_get && !skip) << number;
    }
}

// ---- outside lines ----

// The index of each programme number in the programme table.
const std::map<std::string, std::uint16_t>& programme_index() {
    static const std::map<std::string, std::uint16_t> index_of = [] {
        std::map<std::string, std::uint16_t> m;
        for (std::uint16_t i = 0; i < prog_record_count; ++i) m.emplace(sweep_number_of(i), i);
        return m;
    }();
    return index_of;
}

// The first command of every programme in the lists of the current image.
std::map<std::string, std::string> first_commands() {
    std::map<std::string, std::string> first;
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
        EXPECT_EQ(all_lcd(mode), 0);
        for (std::size_t r = 0, n = row_count(); r < n; ++r)
            first.emplace(row_number(r), row_text(r, usr_row::command, usr_row::command_len));
    }
    return first;
}

// The programmes whose first address field is a line number that the engine
// takes up to the configuration's lines (48 ordinary, 96 large) are exactly
// the generator's outside-line programmes and those whose first field a step
// function counts; each lists its lines on every size: 8, 48 or 96.
class OutsideLines : public ImageTest {};

TEST_F(OutsideLines, LineFieldsAreTheFieldsTheConfigurationBounds) {
    std::map<std::string, unsigned> bounded;  // programme -> sizes (bits 1, 2) that bound it
    for (std::uint8_t size : {1, 2}) {
        command_lists_image(size);
        const int lines = size == 2 ? 96 : 48;
        for (const auto& entry : first_commands()) {
            // Named references, not a structured binding: the lambda below
            // captures them.
            const auto& number = entry.first;
            const auto& command = entry.second;
            const T_PROG_REC& r = prog_def_table[programme_index().at(number)];
            if (prog_addr_count(r) == 0 || prog_field_max(r, 0) != 2 || prog_field_min(r, 0) == 0) continue;
            auto with_line = [&](int line) {
                std::string keys = command;
                keys[1 + number.size()] = static_cast<char>('0' + line / 10);
                keys[2 + number.size()] = static_cast<char>('0' + line % 10);
                return keys;
            };
            if (command_answers(with_line(lines)) && !command_answers(with_line(lines + 1)))
                bounded[number] |= 1u << size;
        }
    }
    std::set<std::string> by_configuration;
    for (const auto& [number, sizes] : bounded) {
        if (sizes != 6u) continue;
        const std::uint16_t code = static_cast<std::uint16_t>(
            number.size() == 4 && number[0] == '0' ? 10000 + std::stoi(number) : std::stoi(number));
        const T_NEXT_STEP_ROW* step = next_step_row(code);
        if (step == nullptr || step->step[0] == 0) by_configuration.insert(number);
    }
    std::set<std::string> table;
    for (const auto& [number, index] : programme_index())
        if (outside_line_programme(number)) table.insert(number);
    EXPECT_EQ(by_configuration, table);

    for (std::uint8_t size : {0, 1, 2}) {
        command_lists_image(size);
        const std::size_t lines = size == 0 ? 8 : size == 1 ? 48 : 96;
        std::map<std::string, std::set<std::string>> seen;
        for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
            ASSERT_EQ(all_lcd(mode), 0);
            for (std::size_t r = 0, n = row_count(); r < n; ++r) {
                const std::string number = row_number(r);
                if (table.count(number) != 0)
                    seen[number].insert(std::string(row_text(r, usr_row::command, usr_row::command_len))
                                            .substr(1 + number.size(), 2));
            }
        }
        for (const std::string& number : table) {
            const std::set<std::string>& values = seen[number];
            EXPECT_EQ(values.size(), lines) << number << " on size " << int{size};
            EXPECT_TRUE(!values.empty() && std::stoul(*values.rbegin()) == lines) << number << " on size " << int{size};
        }
    }
}

// ---- the places where the transfer files split ----

std::vector<std::string> with_lines(const char* head, std::initializer_list<int> lines) {
    std::vector<std::string> out;
    for (int l : lines) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s%02d", head, l);
        out.emplace_back(buf);
    }
    return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The commands after which a transfer file ends inside a block, per size.
std::vector<std::string> in_block_splits(std::uint8_t size) {
    const std::vector<std::string> all = {"*918324100"};
    const std::vector<std::string> s9541 =
        size == 0 ? std::vector<std::string>{"*954108#820", "*954116#820", "*954124#820", "*954132#820", "*954140#820"}
                  : std::vector<std::string>{"*954108#895", "*954116#895", "*954124#895", "*954132#895", "*954140#895"};
    const std::vector<std::string> keys = {"*65224436", "*65324436"};
    if (size == 0) return all + s9541 + keys + std::vector<std::string>{"*36227336", "*363134#16"};
    if (size == 1)
        return all + s9541 + keys +
               std::vector<std::string>{"*0030256#36", "*0030556#36", "*113356#16", "*180156#48", "*180256#48",
                                        "*180356#48", "*180556#48", "*180656#48", "*36227436", "*363156#16",
                                        "*363651#16", "*642156#48", "*642256#48", "*642356#48", "*642556#48",
                                        "*642656#48", "*9150156#48", "*9150256#48", "*9150356#48", "*9150556#48",
                                        "*9150656#48", "*9150848#48"} +
               with_lines("*310896#", {12, 24, 36}) + with_lines("*311896#", {8, 16, 24, 32, 40}) +
               with_lines("*312896#", {12, 24, 36, 60, 72, 84}) +
               with_lines("*313896#", {8, 16, 24, 32, 40, 56, 64, 72, 80, 88}) +
               with_lines("*366896#", {12, 24, 36, 60, 72, 84});
    return all + s9541 + keys +
           std::vector<std::string>{"*0030264#36", "*0030464#36", "*0030656#36", "*113464#16", "*180150#96",
                                    "*180236#96", "*180322#96", "*180408#96", "*180458#96", "*180544#96",
                                    "*180638#96", "*180732#96", "*180826#96", "*180876#96", "*36228436",
                                    "*363164#16", "*363464#16", "*363756#16", "*642164#48", "*642264#48",
                                    "*642364#48", "*642464#48", "*642556#48", "*642656#48", "*642756#48",
                                    "*642890#48", "*9150164#48", "*9150264#48", "*9150364#48", "*9150464#48",
                                    "*9150556#48", "*9150656#48", "*9150848#48"} +
           with_lines("*310928#", {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88}) +
           with_lines("*311928#", {7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91}) +
           with_lines("*312928#", {8, 16, 24, 32, 40, 56, 64, 72, 80, 88}) +
           with_lines("*313928#", {7, 14, 21, 28, 35, 42, 55, 62, 69, 76, 83, 90}) +
           with_lines("*366928#", {8, 16, 24, 32, 40, 56, 64, 72, 80, 88});
}

// The programmes after whose block a transfer file ends: list, programme,
// the sizes (bits 0..2).
struct AfterSplit {
    int list;
    const char* number;
    unsigned sizes;
};
constexpr unsigned all_sizes = 7, large_sizes = 6;
constexpr AfterSplit after_splits[] = {
    {0, "0026", large_sizes}, {0, "0030", large_sizes}, {1, "0089", all_sizes}, {1, "0099", all_sizes},
    {1, "0208", 4},           {1, "0214", 4},           {2, "112", all_sizes},  {2, "113", all_sizes},
    {2, "139", 4},            {3, "180", all_sizes},    {12, "361", all_sizes}, {17, "618", all_sizes},
    {17, "641", all_sizes},   {17, "642", all_sizes},   {17, "651", all_sizes}, {17, "652", all_sizes},
    {17, "653", all_sizes},   {18, "733", 2},           {18, "717", 4},         {19, "835", large_sizes},
    {20, "9149", all_sizes},  {20, "9150", all_sizes},  {20, "9162", 4},        {20, "9182", all_sizes},
    {20, "9183", all_sizes},  {20, "9189", all_sizes},  {21, "9287", 4},        {21, "9288", large_sizes},
    {22, "9322", all_sizes},  {23, "9419", 4},          {24, "9540", all_sizes},
};

// The engine's port fields take the ports of the ordinary model on the small
// one too; the lists run over the ports the model has: 642 (every port,
// outermost) names exactly the ports of the model's directory.
TEST_P(CommandLists, PortFieldsRunOverTheModelsPorts) {
    std::set<int> listed;
    for (const CMD_RECORD& r : cmd_list_read(cmd_list_folder() / cmd_list_name(false, 'A', cmd_size_letter()))) {
        const std::string keys(reinterpret_cast<const char*>(r.data()), 8);
        if (keys.starts_with("*642")) listed.insert(std::stoi(keys.substr(4, 3)));
    }
    std::set<int> ports;
    for (int p = 101; p <= 999; ++p)
        if (icm_no_check_b(p) == 0) ports.insert(p);
    EXPECT_EQ(listed, ports);
    if (GetParam() == 0) {
        EXPECT_EQ(listed.size(), 62u);  // 101-112, 117-120, 125-128, 133-134, 501-520, 801-820
    }
}

TEST_P(CommandLists, TransferFileSplitsFallOnRowsOfTheirLists) {
    struct Row {
        std::uint32_t mode;
        std::string command, number;
    };
    std::vector<Row> rows;
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
        ASSERT_EQ(all_lcd(mode), 0);
        for (std::size_t r = 0, n = row_count(); r < n; ++r)
            rows.push_back({mode, std::string(row_text(r, usr_row::command, usr_row::command_len)), row_number(r)});
    }
    for (const std::string& prefix : in_block_splits(GetParam())) {
        std::size_t hits = 0, at = 0;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].command.starts_with(prefix)) ++hits, at = i;
        ASSERT_EQ(hits, 1u) << prefix;
        EXPECT_TRUE(at + 1 < rows.size() && rows[at + 1].mode == rows[at].mode &&
                    rows[at + 1].number == rows[at].number)
            << prefix << " ends its block";
    }
    for (const AfterSplit& s : after_splits) {
        if ((s.sizes & (1u << GetParam())) == 0) continue;
        const auto mode = static_cast<std::uint32_t>(cmd_mode_first + s.list);
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const Row& r) { return r.mode == mode && r.number == s.number; }))
            << s.number << " in list " << s.list;
    }
}

// ---- the categories of the data-settings print ----

// A category of the print's table: rows first..last of a list (last -1: to
// the end), or the two lists '0' and '1' one after the other; and its page
// total at 160 rows.
struct Category {
    std::uint32_t mode;
    long first, last;
    int pages;
};
constexpr std::uint32_t both_first_lists = 0;

std::vector<Category> categories(std::uint8_t size) {
    std::vector<Category> c;
    for (const DataCategory& d : data_categories_of(size))
        c.push_back({d.second != 0 ? both_first_lists : d.list, static_cast<long>(d.first),
                     d.last == row_end ? -1L : static_cast<long>(d.last), d.pages});
    return c;
}

// The outermost address field of a row's command: the line for the
// programmes stepped by line first, else the first address field.
std::string outermost_field(std::size_t row) {
    static const std::map<std::string, std::uint16_t> index_of = [] {
        std::map<std::string, std::uint16_t> m;
        for (std::uint16_t i = 0; i < prog_record_count; ++i) m.emplace(sweep_number_of(i), i);
        return m;
    }();
    const std::string number = row_number(row);
    const std::string cmd(row_text(row, usr_row::command, usr_row::command_len));
    const std::string rest = cmd.substr(1 + number.size());
    if (number == "310" || number == "311" || number == "312" || number == "313" || number == "366")
        return rest.substr(rest.find('#') + 1, 2);
    const auto it = index_of.find(number);
    if (it == index_of.end() || prog_addr_count(prog_def_table[it->second]) == 0) return {};
    return rest.substr(0, prog_field_max(prog_def_table[it->second], 0));
}

// Categories that do not yet fill their page totals, by position in the
// table of their size. Each is open:
// - list '4' from row 3420 / 4844: rows 0-839 / 0-1295 hold exactly 251 to
//   268, and 269 to 286 end 19 rows before 3395 / 4795; what follows (287,
//   288 at every port, 290 and 295 at every line) is more than the 25 / 49
//   rows and the one page that follow;
// - list 'G' on the ordinary model: 28 to 187 rows over;
// - on the large model lists '0' and '1' are 18 to 177 rows short and list
//   '2' is 39 to 198 rows over.
// On the small model the port fields run only over the model's ports and the
// line fields over its 8 lines. Open there:
// - lists '0' and '1', '<', 'B', 'C', 'E', 'G': 264-423, 4-163, 566-725,
//   43-202, 619-778 and 146-305 rows over their totals; no set of whole
//   programmes accounts for them together with the other sizes;
// - list '4' from row 879 (168 rows where the total is one page, and not on
//   a programme boundary).
const std::map<std::uint8_t, std::set<std::size_t>> open_differences = {
    {0, {0, 5, 13, 19, 20, 22, 24}},
    {1, {6, 46}},
    {2, {0, 1, 9}},
};

TEST_P(CommandLists, PrintCategoriesFillTheirPageTotals) {
    std::set<std::size_t> differing;
    std::uint32_t rendered = 0;
    auto render = [&](std::uint32_t mode) {
        if (rendered != mode) {
            ASSERT_EQ(all_lcd(mode), 0);
        }
        rendered = mode;
    };
    const std::vector<Category> cats = categories(GetParam());
    for (std::size_t i = 0; i < cats.size(); ++i) {
        const Category& c = cats[i];
        long rows = 0;
        bool boundary = true;
        if (c.mode == both_first_lists) {
            render('0');
            rows = static_cast<long>(row_count());
            render('1');
            rows += static_cast<long>(row_count());
        } else {
            render(c.mode);
            const long n = static_cast<long>(row_count());
            const long last = c.last < 0 ? n - 1 : std::min(c.last, n - 1);
            rows = std::max(0L, last - c.first + 1);
            if (c.first > 0 && c.first < n) {
                const auto at = static_cast<std::size_t>(c.first);
                boundary = row_number(at - 1) != row_number(at) || outermost_field(at - 1) != outermost_field(at);
            }
        }
        const long pages = (rows + 159) / 160;
        if (pages != c.pages || !boundary) {
            differing.insert(i);
            std::printf("category %zu (list %c from row %ld): %ld rows, %ld pages, total %d%s\n", i,
                        c.mode == both_first_lists ? '0' : static_cast<char>(c.mode), c.first, rows, pages, c.pages,
                        boundary ? "" : ", not on a boundary");
        }
    }
    EXPECT_EQ(differing, open_differences.at(GetParam()));
}

}  // namespace
