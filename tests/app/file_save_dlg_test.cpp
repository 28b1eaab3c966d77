// The save location of the main unit's log files: the download folder, or a
// folder from the picker that starts at the documents folder the first time
// and at the folder chosen last afterwards.

#include "app/file_save_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "datastore/process_globals.h"
#include "framework/text.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

class FileSaveDlgTest : public HeadlessTest {
protected:
    void SetUp() override {
        // Copied into a string at once, since the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* h = std::getenv("HOME")) saved_home_ = h;
        setenv("HOME", work_.path().c_str(), 1);
        // The desktop's own folder settings are looked up under XDG_CONFIG_HOME. Moving it along
        // with HOME keeps the user's settings from redirecting the download and documents folders
        // out of the scratch folder.
        setenv("XDG_CONFIG_HOME", (work_.path() / ".config").c_str(), 1);
        // This global carries the last choice from one dialog to the next; empty means that
        // nothing was chosen yet.
        strLogSavePath.clear();
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        setenv("HOME", saved_home_.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        strLogSavePath.clear();
    }
    // The start folder of the last picker recorded, or an empty path when none was shown.
    fs::path picker_start() const {
        fs::path start;
        for (const fw::Shown& s : ui.shown())
            if (s.kind == fw::Shown::Kind::Folder) start = s.file.folder;
        return start;
    }

    ScopedWorkFolder work_;
    std::string saved_home_;
};

TEST_F(FileSaveDlgTest, SaveGivesTheDownloadFolderAndMakesItWhenMissing) {
    ui.press(FileSaveDlg::IDC_BT_SAVE);
    FileSaveDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    EXPECT_EQ(strLogSavePath, work_.path() / "Downloads");
    EXPECT_TRUE(fs::is_directory(work_.path() / "Downloads"));
}

TEST_F(FileSaveDlgTest, ADownloadFolderThatCannotBeMadeKeepsTheDialogOpen) {
    // A plain file holds the name, so the folder cannot be created. The queue then answers the
    // error box and still needs a Cancel, because the dialog stays open.
    std::ofstream(work_.path() / "Downloads") << "a file in the way";
    ui.press(FileSaveDlg::IDC_BT_SAVE).answer(fw::IDOK).press(fw::IDCANCEL);
    FileSaveDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].text), "\n保存先フォルダを作成できません。\n");
    EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].caption), "エラー");
    EXPECT_TRUE(strLogSavePath.empty());
}

TEST_F(FileSaveDlgTest, ThePickerStartsAtTheDocumentsFolderThenAtTheFolderChosenLast) {
    const fs::path chosen = work_.path() / "logs";
    ui.press(FileSaveDlg::IDC_BT_SAVE_FOLDER).choose_folder(chosen);
    FileSaveDlg first;
    EXPECT_EQ(first.DoModal(), fw::IDOK);
    EXPECT_EQ(picker_start(), work_.path() / "Documents");
    EXPECT_EQ(fw::shown_text(ui.shown().back().caption), "フォルダの選択");
    EXPECT_EQ(strLogSavePath, chosen);

    // Drops the first picker from the record, so that picker_start can only report the second one.
    ui.clear_record();
    ui.press(FileSaveDlg::IDC_BT_SAVE_FOLDER).choose_folder(work_.path() / "other");
    // A new object, so the start folder can only have come from strLogSavePath.
    FileSaveDlg second;
    EXPECT_EQ(second.DoModal(), fw::IDOK);
    EXPECT_EQ(picker_start(), chosen);
    EXPECT_EQ(strLogSavePath, work_.path() / "other");
}

TEST_F(FileSaveDlgTest, ACancelledPickerKeepsTheDialogOpen) {
    // After the download folder the picker starts at the documents folder,
    // which stays the value when the picker is cancelled.
    strLogSavePath = work_.path() / "Downloads";
    ui.press(FileSaveDlg::IDC_BT_SAVE_FOLDER).cancel_folder().press(fw::IDCANCEL);
    FileSaveDlg dlg;
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    // The stored path changed although nothing was chosen: the start folder is written to
    // strLogSavePath even when the picker is cancelled. Callers must go by the dialog's result,
    // not by the path.
    EXPECT_EQ(strLogSavePath, work_.path() / "Documents");

    // Another folder is kept as it was.
    ui.clear_record();
    strLogSavePath = work_.path() / "logs";
    ui.press(FileSaveDlg::IDC_BT_SAVE_FOLDER).cancel_folder().press(fw::IDCANCEL);
    FileSaveDlg again;
    EXPECT_EQ(again.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(picker_start(), work_.path() / "logs");
    EXPECT_EQ(strLogSavePath, work_.path() / "logs");
}

TEST(SelectFolderDlg, NothingWithoutAnOutputOrAChoice) {
    fw::HeadlessBackend ui;
    fw::ScopedBackend use{ui};
    // With a null output the call returns 0; no picker answer is queued for it.
    EXPECT_EQ(SelectFolderDlg(nullptr, "/tmp", 0), 0);
    // A value set beforehand shows that a cancelled picker empties the output instead of leaving
    // it.
    fs::path out = "stale";
    ui.cancel_folder();
    EXPECT_EQ(SelectFolderDlg(&out, "/tmp/", 1), 0);
    EXPECT_TRUE(out.empty());
    // The start folder was given as "/tmp/" and reaches the picker without its trailing slash; as
    // paths the two forms compare unequal.
    EXPECT_EQ(ui.shown().back().file.folder, fs::path("/tmp"));
}

}  // namespace
