// The data-file set and the row files: the name table, the row writers, the
// key-setting file on every model size, the command-list files and the
// binary dumps that are refused when their length is wrong.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/key_rows.h"
#include "datastore/row_files.h"
#include "datastore/text_rows.h"
#include "image/dump.h"
#include "platform/window_messages.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/datastore/file_bytes.h"
#include "tests/support/image_fixture.h"

namespace {

// Takes settings and rows from the image to files and back. all_file(n) writes and all_read(n)
// reads the file that n selects: the key-setting file goes to path01 / pFilename0, the data-file
// set to UV_DAT/dat under the names of data_file_name. Command lists and printed text pass through
// the rows of lcd_all, which the tests fill or compare directly. Good files must bring back the
// saved state; bad ones must leave the image as an ImageSnapshot found it. key_text gives all key
// settings as one string, so two states can be compared at once.
std::string key_text() {
    std::string out;
    write_key_rows(out);
    return out;
}

class RowFilesTest : public FactoryImageSizeTest {
protected:
    void SetUp() override {
        FactoryImageSizeTest::SetUp();
        // Call 146 writes and reads the file these two globals name; the key test opens it by the
        // same path to damage it.
        path01 = work_.path();
        pFilename0 = "rows.dat";
        corp_length = 40;
    }
};
VQ_ALL_MODEL_SIZES(RowFilesTest);

TEST(DataFileNames, TableInOrder) {
    // The names run from 0 to 64, and the numbers on either side, 65 and -1, give an empty name.
    // The end is not in name order: UV_90_00.DAT comes after UV_99_00.DAT.
    const struct {
        int n;
        const char* name;
    } cases[] = {{0, "UV_CMD00.DAT"}, {9, "UV_CMD09.DAT"}, {10, "UV_DATA0.DAT"}, {15, "UV_FX_01.DAT"},
                 {17, "UV_PD_01.DAT"}, {22, "UV_PD_02.DAT"}, {24, "UV_GOOD2.DAT"}, {25, "UV_30_30.DAT"},
                 {30, "UV_30_35.DAT"}, {31, "UV_30_40.DAT"}, {52, "UV_30_61.DAT"}, {54, "UV_30_63.DAT"},
                 {55, "UV_91_00.DAT"}, {63, "UV_99_00.DAT"}, {64, "UV_90_00.DAT"}, {65, ""}, {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(data_file_name(c.n), c.name) << c.n;
    std::string name = "sys-tan.txt";
    // The check changes the caller's own string: this name answers 0 and comes back empty.
    EXPECT_EQ(data_file_name_check(name), 0);
    EXPECT_EQ(name, "");
}

TEST_P(RowFilesTest, RowWritersStopAtTheFirstEmptyRowAndMark) {
    for (std::size_t r = 0; r < 4; ++r) lcd_all[r].fill(static_cast<char>('A' + r));
    // The blank row 3 is the end mark, so rows 0 to 2 are written.
    lcd_all[3].fill(' ');
    std::string out;
    EXPECT_EQ(write_lcd_rows(out, true), 1);
    ASSERT_EQ(out.size(), 3 * usr_row_len);
    EXPECT_EQ(out[row_mark_at], 'e');
    EXPECT_EQ(out[usr_row_len + row_mark_at], 'B');
    // The letters filled these two bytes as well, so the CR LF comes from the writer.
    for (std::size_t r = 0; r < 3; ++r) EXPECT_EQ(out.substr(r * usr_row_len + 190, 2), "\r\n");
    lcd_all[0].fill(' ');
    std::string none;
    EXPECT_EQ(write_lcd_rows(none, false), 0);
    EXPECT_TRUE(none.empty());
    std::string raw;
    // Row 0 is blank here, yet all 300 rows go out: the raw writer does not stop at an empty row.
    EXPECT_EQ(write_raw_rows(raw), 1);
    EXPECT_EQ(raw.size(), 300 * usr_row_len);

    // The data-file set goes to the work folder's UV_DAT/dat.
    lcd_all[0].fill('Z');
    // The call number is not the index of the name table: 64 writes UV_91_00.DAT, name 55, and 12
    // writes UV_PD_02.DAT, name 22.
    ASSERT_EQ(all_file(64), all_file_ok);
    const std::string file = slurp(work_.path() / "UV_DAT" / "dat" / "UV_91_00.DAT");
    ASSERT_EQ(file.size(), user_header_len + 3 * usr_row_len);  // rows 0..2, row 3 empty
    EXPECT_EQ(file[user_header_len + row_mark_at], 'e');
    ASSERT_EQ(all_file(12), all_file_ok);
    EXPECT_EQ(slurp(work_.path() / "UV_DAT" / "dat" / "UV_PD_02.DAT").size(), user_header_len + 300 * usr_row_len);
}

TEST_P(RowFilesTest, KeySettingFileRestoresEveryKey) {
    const std::string factory = key_text();
    key_assign_port(1, 3, 5);
    key_assign_port(2, 36, 12);
    key_assign_port(5, 10, 7);
    const std::string changed = key_text();
    // Without a real change the round trip would pass even if nothing were read back.
    ASSERT_NE(changed, factory);
    ASSERT_EQ(all_file(146), all_file_ok);
    factory_image(GetParam());
    // The keys are at factory state again, so what is compared next can come only from the file.
    ASSERT_EQ(key_text(), factory);
    ASSERT_EQ(all_read(146), all_file_ok);
    EXPECT_EQ(key_text(), changed);

    // A file with a row of another kind is refused whole.
    std::string bad = slurp(path01 / pFilename0);
    // The first byte of the second row. The first row is still good, so the empty change list
    // shows that it was not stored either.
    bad[user_header_len + usr_row_len] = '*';
    spit(path01 / pFilename0, bad);
    factory_image(GetParam());
    const ImageSnapshot before;
    EXPECT_EQ(all_read(146), all_file_bad_data);
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{});
    EXPECT_EQ(read_key_rows(bad, 20), 0);
}

TEST_P(RowFilesTest, DumpsOfTheWrongLengthAreRefused) {
    for (std::uint8_t group = 0; group <= 2; ++group) {
        const auto path = work_.path() / "UV_DAT" / "dat" / std::string(data_file_name(15 + group));
        // One byte too long through the file, then one byte too short straight into dump_load. One
        // group goes by three numbers: group, name 15 + group and call 10 + group.
        spit(path, std::string(data_dump_size(group) + 1, '\0'));
        const ImageSnapshot before;
        EXPECT_EQ(all_read(10 + group), all_file_bad_data) << int(group);
        EXPECT_EQ(before.changes(), std::vector<ImageByte>{}) << int(group);
        EXPECT_FALSE(dump_load(group, std::string(data_dump_size(group) - 1, '\0')));
    }
    EXPECT_EQ(all_read(48), all_file_cannot_open);  // no UV_CMD00.DAT
}

TEST_P(RowFilesTest, CommandListFileSendsItsRows) {
    ASSERT_EQ(all_lcd('1'), 0);
    std::string rows;
    ASSERT_EQ(write_lcd_rows(rows, false), 1);
    const std::filesystem::path path = work_.path() / "UV_DAT" / "dat" / "UV_CMD01.DAT";
    spit(path, rows);
    EXPECT_EQ(all_read(49), all_file_ok);
    // The rows must match the file up to the sent_reply column; the rest of the row is not
    // compared.
    EXPECT_EQ(std::string(lcd_all[1].data(), usr_row::sent_reply), rows.substr(usr_row_len, usr_row::sent_reply));
    spit(path, "not rows");
    EXPECT_EQ(all_read(49), all_file_bad_data);
}

}  // namespace

namespace {

// A window layer that records whether the wait cursor was shown while rows
// were pumped, and what it was left at.
struct CursorRecord {
    // The hooks capture nothing, so their record is static and outlives a test; each use has to
    // set it first.
    static inline bool wait = false;
    static inline int pumps_waiting = 0;
    static inline int pumps_idle = 0;
    static const winmsg::WindowHooks& hooks() {
        static const winmsg::WindowHooks h{
            [](std::string_view) -> winmsg::WindowId { return 0; },
            [](winmsg::WindowId, unsigned, winmsg::WPARAM, winmsg::LPARAM) -> winmsg::LRESULT { return 0; },
            [](winmsg::WindowId, unsigned, winmsg::WPARAM, winmsg::LPARAM) { return false; },
            [](int) {
                // The conditional picks the counter itself, so the increment goes to the one that
                // fits the cursor at this pump.
                ++(wait ? pumps_waiting : pumps_idle);
                return 0;
            },
            [](winmsg::WindowId, std::string_view, std::string_view, unsigned) { return winmsg::IDOK; },
            [](bool on) {
                // The former state is the answer, which lets a caller put it back afterwards.
                const bool was = wait;
                wait = on;
                return was;
            },
        };
        return h;
    }
};

TEST_P(RowFilesTest, LongLoopsShowTheWaitCursorAndPutTheArrowBack) {
    const winmsg::ScopedWindowHooks use(CursorRecord::hooks());
    CursorRecord::wait = false;
    CursorRecord::pumps_waiting = CursorRecord::pumps_idle = 0;
    ASSERT_EQ(all_file(146), all_file_ok);
    ASSERT_EQ(all_read(146), all_file_ok);
    EXPECT_GT(CursorRecord::pumps_waiting, 0);
    EXPECT_EQ(CursorRecord::pumps_idle, 0);
    EXPECT_FALSE(CursorRecord::wait);

    // A caller that already shows it keeps it.
    CursorRecord::wait = true;
    // Switching the cursor off at the end, instead of restoring the former state, would fail here.
    ASSERT_EQ(all_file(146), all_file_ok);
    EXPECT_TRUE(CursorRecord::wait);
}

}  // namespace
