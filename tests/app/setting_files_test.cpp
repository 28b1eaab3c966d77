// Saving and loading setting files: the messages, the free-space limits,
// the atomic save, loads that leave the chosen file and its neighbours
// alone, the user block, and the dialogs that run the kinds.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/file_select_dlg.h"
#include "datastore/data_files.h"
#include "datastore/process_globals.h"
#include "datastore/key_texts.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/speed_dial.h"
#include "tests/app/setting_files_fixture.h"
#include "tests/datastore/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// The expected texts are UTF-8 and are compared whole, so the line breaks at both ends count.
const std::string kNoSpace = "\n空き容量が不足しています。\n";
const std::string kSaveError = "\nファイルデータ保存エラー発生\n";
const std::string kNoFile = "\nファイルがありません。\n";
const std::string kLoadError = "\nファイルデータ取得エラー発生\n";

// The kinds are not consecutive: 9 and 10 are left out.
constexpr int every_kind[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11};

// A setting file's head as the writers make it, with the given user line.
std::string head_with_user(const std::string& user_line) {
    // Ends right after the user block, so the caller adds the kind's data and the closing root
    // element.
    return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<CHECK>\r\n20240305\r\n</CHECK>\r\n<USER>\r\n" +
           user_line + "\r\n</USER>\r\n";
}

std::string user_line(std::size_t corp) {
    // With a company of 40 the line has 12 + 40 + 24 + 24 + 24 + 72 + 4 characters and six commas,
    // 206 in all. With the older width of 24 it has 190. The number column is 22 digits and two
    // blanks.
    return "202403050907," + std::string(corp, 'C') + "," + std::string(24, 'N') + "," + std::string(22, '1') + "  ," +
           std::string(24, 'D') + "," + std::string(72, 'M') + ",    ";
}

using SettingFiles = SettingFilesTest;
VQ_ALL_MODEL_SIZES(SettingFiles);

TEST_P(SettingFiles, EachKindsFreeSpaceLimitHoldsAtTheLimitAndNotOneByteBelow) {
    for (int kind : every_kind) {
        const std::uintmax_t needed = setting_file_space_needed(kind);
        // Tries the exact limit and one byte less. A kind that needs nothing has no lower value,
        // since 0 - 1 would wrap round in the unsigned type, so it is tried twice with 0.
        for (std::uintmax_t room : {needed, needed == 0 ? needed : needed - 1}) {
            fs::path asked;
            // Stands in for the real query of the disk: it reports the chosen room and notes which
            // folder was asked about.
            setting_file_free_space_probe([&](const fs::path& folder) {
                asked = folder;
                return std::optional<std::uintmax_t>(room);
            });
            // The chosen folder does not exist, so a save that passes the
            // check fails at once with the save error.
            save(kind, user_ / "missing" / ("f." + std::string(setting_file_ext(kind))));
            EXPECT_EQ(asked, user_ / "missing");
            const std::vector<std::string> shown = messages();
            ASSERT_EQ(shown.size(), 1u) << kind;
            // The save error here means that the space check let the save through, as the missing
            // folder stops it just afterwards.
            EXPECT_EQ(shown[0], room >= needed ? kSaveError : kNoSpace) << "kind " << kind << " room " << room;
        }
    }
    // The limits that depend on the size of the tables.
    dial_sct(0);
    // dial_max belongs to the table that dial_sct chose last, so it is read after dial_sct(0) here
    // and again after dial_sct(1) for kind 5. A table of 250 entries, for example, asks for 7000
    // bytes.
    const std::uintmax_t phone_book = dial_max == 80 ? 2000 : dial_max == 250 ? 7000 : 12000;
    EXPECT_EQ(setting_file_space_needed(1), phone_book);
    dial_sct(1);
    EXPECT_EQ(setting_file_space_needed(5), dial_max == 10 ? 2000u : 4000u);
    // Indexed by kind. The places of 1 and 5 hold 0 because those limits were checked above, and 9
    // and 10 are not looked at. Kind 11 really needs 0.
    const std::uintmax_t fixed[] = {20'000'000, 0, 26'000, 26'000, 26'000, 0, 50'000, 311'000, 311'000, 0, 0, 0};
    for (int kind : {0, 2, 3, 4, 6, 7, 8, 11}) EXPECT_EQ(setting_file_space_needed(kind), fixed[kind]) << kind;
}

// The cases that do not depend on the model size run on the small model.
using SettingFilesOne = SettingFilesTest;
INSTANTIATE_TEST_SUITE_P(SmallModel, SettingFilesOne, ::testing::Values(0), model_size_name);

// Holds bare pointers, so the texts must outlive the case; here they are literals or the constants
// at the top.
struct MessageCase {
    const char* text;
    const char* caption;
};

// The box's text and caption pass through shown_text before they are compared with the UTF-8
// texts. The exclamation icon is the same for the six messages.
void expect_box(const fw::Shown& box, const MessageCase& want) {
    EXPECT_EQ(fw::shown_text(box.text), want.text);
    EXPECT_EQ(fw::shown_text(box.caption), want.caption);
    EXPECT_EQ(box.icon(), fw::MB_ICONEXCLAMATION);
}

// Brings about the six messages one after another. The record is cleared between the cases, so
// that a count of one box means the box of the current case.
TEST_P(SettingFilesOne, EachMessageInItsCaseWithItsCaptionAndIcon) {
    const MessageCase not_found{" ファイルが見つかりません。再度ファイルを選択して下さい。", "ファイルの確認"};
    const MessageCase cannot_open{"ファイルが読み込めません。\n\n他のアプリケーションで使用していないか、確認して下さい。",
                                  "オープンエラー"};
    const MessageCase no_space{kNoSpace.c_str(), "エラー"};
    const MessageCase save_error{kSaveError.c_str(), "エラー"};
    const MessageCase no_file{kNoFile.c_str(), "エラー"};
    const MessageCase load_error{kLoadError.c_str(), "エラー"};

    load(1, user_ / "absent.qvd2");
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    expect_box(ui.message_boxes()[0], not_found);
    ui.clear_record();

    // The folder stays in place and serves again below as the obstacle to the rename.
    fs::create_directories(user_ / "folder.qvd2");  // exists, but is no file to read
    load(1, user_ / "folder.qvd2");
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    expect_box(ui.message_boxes()[0], cannot_open);
    ui.clear_record();

    setting_file_free_space_probe([](const fs::path&) { return std::optional<std::uintmax_t>(0); });
    save(2, user_ / "names.qvd3");
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    expect_box(ui.message_boxes()[0], no_space);
    ui.clear_record();
    // Takes the probe away again; with 0 bytes reported, the next save would stop at the space
    // check and not reach the rename.
    setting_file_free_space_probe(nullptr);

    // A folder in the way of the chosen name: the rename fails.
    save(2, user_ / "folder.qvd2");
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    expect_box(ui.message_boxes()[0], save_error);
    ui.clear_record();

    // A file without a user block before its data.
    spit(user_ / "nohead.qvd3", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<m006>\r\n</m006>\r\n</root>");
    load(2, user_ / "nohead.qvd3");
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    expect_box(ui.message_boxes()[0], load_error);
    ui.clear_record();

    // A work folder that cannot hold the load's intermediate.
    spit(user_ / "names.csv", "x");
    spit(work_.path() / "blocker", "");
    // The path runs through a regular file, so no folder can be created there and the intermediate
    // has nowhere to go. The variable is set back right after the load.
    setenv("VORNAP_QV_HOME", (work_.path() / "blocker" / "below").c_str(), 1);
    load(2, user_ / "names.csv");
    setenv("VORNAP_QV_HOME", work_.path().c_str(), 1);
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    expect_box(ui.message_boxes()[0], no_file);
}

TEST_P(SettingFilesOne, TheUserLineHasItsColumnsAndTheSaveIsRepeatable) {
    save(0, user_ / "data.qvd1");
    ASSERT_TRUE(messages().empty());
    // The wait cursor must have been shown during the save and be off again at its end.
    EXPECT_GE(ui.wait_cursor_count(), 1);
    EXPECT_FALSE(ui.wait_cursor());
    const std::string first = slurp(user_ / "data.qvd1");
    const std::size_t at = first.find("<USER>\r\n");
    ASSERT_NE(at, std::string::npos);
    // "<USER>" and its line break take 8 bytes, so the user line starts at at + 8 and runs to the
    // next line break.
    const std::string line = first.substr(at + 8, first.find("\r\n", at + 8) - (at + 8));
    ASSERT_EQ(line.size(), 206u);
    EXPECT_EQ(line.substr(0, 12), "202403050907");
    std::vector<std::size_t> commas;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (line[i] == ',') commas.push_back(i);
    // Each comma follows from the widths: 12, then 12 + 1 + 40 = 53, then three columns of 24 give
    // 78, 103 and 128, and the memo of 72 gives 201.
    EXPECT_EQ(commas, (std::vector<std::size_t>{12, 53, 78, 103, 128, 201}));
    // '&' and '<' of the user information are written as blanks.
    EXPECT_EQ(line.substr(13, 13), "ACME    Sons>");

    // The second save goes over an existing file, which must be replaced by the same bytes with no
    // temporary file left beside it.
    save(0, user_ / "data.qvd1");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(slurp(user_ / "data.qvd1"), first);
    EXPECT_EQ(everything(), (std::vector<fs::path>{"user", "user/data.qvd1"}));
}

TEST_P(SettingFilesOne, TheUserBlockSetsTheCompanyWidthAndACsvLoadAssumesForty) {
    CFileSelectDlg engine;
    spit(user_ / "new.qvd7", head_with_user(user_line(40)) + "</root>");
    spit(user_ / "old.qvd7", head_with_user(user_line(24)) + "</root>");
    // The older width is read first, so that the 40 afterwards comes from the second file's own
    // user line.
    EXPECT_EQ(engine.ReadDataFile(user_ / "old.qvd7"), 1);
    EXPECT_EQ(corp_length, 24);
    // The 24 characters are filled up with blanks to 40, so nothing of an earlier, longer company
    // remains behind them.
    EXPECT_EQ(std::string(corp_data, 40), std::string(24, 'C') + std::string(16, ' '));
    EXPECT_EQ(engine.ReadDataFile(user_ / "new.qvd7"), 1);
    EXPECT_EQ(corp_length, 40);
    EXPECT_EQ(std::string(memo_data, 72), std::string(72, 'M'));

    path01 = user_;
    pFilename0 = "book.csv";
    ASSERT_EQ(all_file(2), all_file_ok);
    // Set to the other width beforehand, so that the 40 below must come from the load.
    corp_length = 24;
    load(2, user_ / "book.csv");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(corp_length, 40);
}

TEST_P(SettingFilesOne, ALoadLeavesTheChosenFileAndItsNeighboursAlone) {
    const std::string bytes = head_with_user(user_line(40)) + "<m006>\r\n01,Tokyo,\r\n</m006>\r\n</root>";
    spit(user_ / "names.qvd3", bytes);
    spit(user_ / "names.tmp", "mine");
    // The file holds names for kind 2 but nothing for kind 7. Whether the load succeeds is not
    // checked here: messages() is called and its result dropped, and the files must be untouched
    // in both cases.
    for (int kind : {2, 7}) {
        load(kind, user_ / "names.qvd3");
        messages();
        EXPECT_EQ(slurp(user_ / "names.qvd3"), bytes);
        EXPECT_EQ(slurp(user_ / "names.tmp"), "mine");
        // names.tmp has the chosen file's name with another extension, so an intermediate made
        // under that name in the same folder would have destroyed it.
        EXPECT_EQ(everything(), (std::vector<fs::path>{"user", "user/names.qvd3", "user/names.tmp"})) << kind;
    }
}

TEST_P(SettingFilesOne, AFailedSaveLeavesTheOldFileWholeAndNoTemporaryFile) {
    spit(user_ / "names.qvd3", "old content");
    // The intermediates cannot be made: the work folder is blocked.
    spit(work_.path() / "blocker", "");
    setenv("VORNAP_QV_HOME", (work_.path() / "blocker" / "below").c_str(), 1);
    save(2, user_ / "names.qvd3");
    // The work folder is put back before the checks, and also for whatever runs later in this
    // process.
    setenv("VORNAP_QV_HOME", work_.path().c_str(), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{kSaveError});
    EXPECT_EQ(slurp(user_ / "names.qvd3"), "old content");
    // The blocker was made by this test; a further name would be a left-over of the failed save.
    EXPECT_EQ(everything(), (std::vector<fs::path>{"blocker", "user", "user/names.qvd3"}));
}

TEST_P(SettingFilesOne, LoadingADataSetClearsTheHostName) {
    std::strcpy(HostName, "0123456789ab");
    HostNameSaved = 1;
    save(0, user_ / "data.qvd1");
    load(0, user_ / "data.qvd1");
    EXPECT_EQ(HostName[0], '\0');
    EXPECT_EQ(HostNameSaved, 0);
}

TEST_P(SettingFilesOne, ADataSetWithoutAUserBlockIsRefused) {
    spit(user_ / "bare.qvd1", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<h100>\r\n</h100>\r\n</root>");
    std::strcpy(HostName, "0123456789ab");
    load(0, user_ / "bare.qvd1");
    EXPECT_EQ(messages(), std::vector<std::string>{kLoadError});
    // A data set that loads clears the host name, as the test above shows; one that is refused
    // must keep it.
    EXPECT_STREQ(HostName, "0123456789ab");
}

TEST_P(SettingFilesOne, APhoneBookFileWithAnotherKindsDataIsRefusedAndStoresNothing) {
    T_PHONEBOOK_APL r{};
    std::strcpy(r.tel_no1, "0312345678");
    sys_tel_set_use_chk_ko(7, &r, 0);
    path01 = user_;
    pFilename0 = "book-before.csv";
    ASSERT_EQ(all_file(1), all_file_ok);
    // A start line of the names, but no "<systan>".
    spit(user_ / "other.qvd2", head_with_user(user_line(40)) + "<m006>\r\n01,Tokyo,\r\n</m006>\r\n</root>");
    load(1, user_ / "other.qvd2");
    EXPECT_EQ(messages(), std::vector<std::string>{kLoadError});
    pFilename0 = "book-after.csv";
    ASSERT_EQ(all_file(1), all_file_ok);
    const std::string before = slurp(user_ / "book-before.csv"), after = slurp(user_ / "book-after.csv");
    // The first 208 bytes are left out, which is the length of a user line of 206 with its line
    // break. substr throws if a file is shorter than that.
    EXPECT_TRUE(before.substr(208) == after.substr(208)) << "the phone book changed";
}

TEST_P(SettingFilesOne, AListFileThatTheXmlReaderRefusesChangesNothing) {
    for (int kind : {7, 8}) {
        T_HATSU_KISEI rec{};
        std::strcpy(rec.tel_no, "0312345678");
        if (kind == 7)
            sys_hatsukisei_set(5, &rec, 1);
        else
            sys_kyohi_set(5, &rec, 1);
        const std::string tag = kind == 7 ? "m018" : "m014";
        const fs::path file = user_ / ("broken." + std::string(setting_file_ext(kind)));
        // The file names entry 5 too, with another number, and breaks off in an unclosed element
        // behind it. A loader that stored entries while still reading would already have
        // overwritten entry 5 when it met the error.
        spit(file, head_with_user(user_line(40)) + "<" + tag + ">\r\n0005@0451234,\r\n</" + tag + ">\r\n<unclosed>");
        // The file's company is 40 times C, so a user block taken over before the refusal would
        // show as well.
        const std::string name(corp_data, corp_width);
        load(kind, file);
        EXPECT_EQ(messages(), std::vector<std::string>{kLoadError}) << kind;
        T_HATSU_KISEI got{};
        if (kind == 7)
            sys_hatsukisei_get(5, &got, 1);
        else
            sys_kyohi_get(5, &got, 1);
        EXPECT_STREQ(got.tel_no, "0312345678") << kind;
        EXPECT_EQ(std::string(corp_data, corp_width), name) << kind;
    }
}

TEST_P(SettingFilesOne, AButtonFileWithoutAUserElementLoadsItsKeysWithBlankUserFields) {
    SetiComm("i92_101_05-002");
    SetiComm("i14_101_01_1nE_5");
    const std::string keys = rendered_keys();
    save(6, user_ / "keys.qvd7");
    std::string bytes = slurp(user_ / "keys.qvd7");
    const std::size_t from = bytes.find("<USER>");
    const std::size_t to = bytes.find("</USER>\r\n");
    ASSERT_NE(to, std::string::npos);
    // Cuts the whole element out: "</USER>" and its line break are the 9 bytes added to its start.
    bytes.erase(from, to + 9 - from);
    spit(user_ / "nouser.qvd7", bytes);

    factory_image(0);
    // Makes sure that the reset really removed the keys, or the comparison after the load would
    // prove nothing.
    ASSERT_NE(rendered_keys(), keys);
    load(6, user_ / "nouser.qvd7");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(rendered_keys(), keys);
    // Unlike the data set and name files above, this kind loads without a user block. Its fields
    // then start with a NUL, not with blanks.
    EXPECT_EQ(corp_data[0], '\0');
    EXPECT_EQ(memo_data[0], '\0');
}

}  // namespace
