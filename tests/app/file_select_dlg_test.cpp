// The setting-file dialog and the choosers: which kind a button runs, in
// which direction, and that the buttons and the close box are disabled while
// it runs and enabled again afterwards.

#include "app/file_select_dlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datastore/process_globals.h"
#include "framework/headless.h"
#include "framework/text.h"
#include "tests/support/image_fixture.h"

namespace {

// The headless user, with a look at the dialogs while a file dialog is open.
class WatchingBackend : public fw::HeadlessBackend {
public:
    // Runs at the moment the code under test asks for a file, before the scripted answer is taken,
    // so a test can look at the dialog behind it; an empty function is skipped.
    std::function<void()> while_choosing;
    using HeadlessBackend::choose_file;
    // The base call still follows the hook, so the script and the record work as with the plain
    // backend. The using-declaration keeps any other base overloads visible, which this override
    // would hide.
    std::optional<std::filesystem::path> choose_file(fw::WindowId owner, const fw::FileDialogRequest& d) override {
        if (while_choosing) while_choosing();
        return HeadlessBackend::choose_file(owner, d);
    }
};

class FileSelectDlgTest : public ::testing::Test {
protected:
    // A test of this fixture also fails when the backend collected an error or when a scripted
    // step was never reached, even if its own expectations all held.
    void TearDown() override {
        std::string all;
        for (const std::string& e : ui.take_errors()) all += "\n  " + e;
        EXPECT_TRUE(all.empty()) << "refused or unscripted:" << all;
        EXPECT_EQ(ui.pending(), 0u);
    }
    // The enabled state of the push buttons and of the close box.
    static std::vector<bool> enabled(fw::Dialog& d) {
        // Push buttons come in the order of controls() and the close box comes last, so a result
        // of n values stands for n - 1 buttons.
        std::vector<bool> out;
        for (const auto& c : d.controls())
            if (c->kind() == fw::ControlKind::PushButton) out.push_back(c->IsWindowEnabled());
        out.push_back(d.IsCloseBoxEnabled());
        return out;
    }
    // Filters the record, which holds everything shown since the last clear_record(), down to the
    // open and save dialogs in their order.
    std::vector<fw::Shown> file_dialogs() const {
        std::vector<fw::Shown> out;
        for (const fw::Shown& s : ui.shown())
            if (s.kind == fw::Shown::Kind::OpenFile || s.kind == fw::Shown::Kind::SaveFile) out.push_back(s);
        return out;
    }

    ScopedWorkFolder work_;
    WatchingBackend ui;
    // Declared after ui because members are built in this order and destroyed in reverse: the
    // backend exists before it is installed and outlives its installation.
    fw::ScopedBackend use{ui};
};

TEST_F(FileSelectDlgTest, EachButtonRunsItsKindInTheModeOfTheStartWithEverythingDisabledMeanwhile) {
    struct Case {
        int dispmode1;
        int button;
        int kind;
        bool save;
        const char* title;
        const char* filter;
    };
    // DISPMODE1 0 must give an open dialog and 1 a save dialog. In both rows the digit of the
    // extension is the kind plus one: 0 gives qvd1, 6 gives qvd7.
    const Case cases[] = {
        {0, CFileSelectDlg::IDC_BT_DATAFILE, 0, false, "ファイルの選択", " qvd1ﾌｧｲﾙ(*.qvd1)|*.qvd1|"},
        {1, CFileSelectDlg::IDC_BT_BUTTONFILE, 6, true, "ファイルの保存", " qvd7ﾌｧｲﾙ(*.qvd7)|*.qvd7|"},
    };
    for (const Case& c : cases) {
        // Without this the second pass would also count the file dialog of the first, and the size
        // check of 1 would fail.
        ui.clear_record();
        DISPMODE1 = c.dispmode1;
        std::vector<bool> during, after;
        int focus = 0;
        fw::Dialog* shown = nullptr;
        // The hook refers to variables of this pass, so each pass sets it anew. The first scripted
        // step fills shown before the press that leads to the hook.
        ui.while_choosing = [&] { during = enabled(*shown); };
        // The whole script is queued beforehand because DoModal() returns only once the dialog has
        // ended.
        ui.step([&](fw::Dialog& d) { shown = &d; })
            .press(c.button)
            .cancel_file()
            .step([&](fw::Dialog& d) {
                after = enabled(d);
                focus = d.GetFocusId();
            })
            .press(fw::IDCANCEL);
        CFileSelectDlg dlg;
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
        EXPECT_EQ(SetFileType, c.kind);
        // Three push buttons and the close box make the four values.
        EXPECT_EQ(during, (std::vector<bool>{false, false, false, false}));
        EXPECT_EQ(after, (std::vector<bool>{true, true, true, true}));
        EXPECT_EQ(focus, c.button);
        const std::vector<fw::Shown> files = file_dialogs();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].kind, c.save ? fw::Shown::Kind::SaveFile : fw::Shown::Kind::OpenFile);
        EXPECT_EQ(fw::shown_text(files[0].caption), c.title);
        EXPECT_EQ(fw::shown_text(files[0].file.filter), c.filter);
        EXPECT_EQ(files[0].file.default_ext, c.kind == 0 ? "qvd1" : "qvd7");
        EXPECT_TRUE(files[0].file.overwrite_prompt);
    }
}

TEST_F(FileSelectDlgTest, ChoosersRunTheirKindOnlyInTheirDirection) {
    // Save chooser, ReadWrite 3: the wireless names as a save.
    ReadWrite = 3;
    std::vector<bool> during;
    fw::Dialog* shown = nullptr;
    // The hook reads shown when it is called, so the load chooser below needs only a new pointer,
    // and its run overwrites during.
    ui.while_choosing = [&] { during = enabled(*shown); };
    ui.step([&](fw::Dialog& d) { shown = &d; }).press(FileSelectDlg1::IDC_BT_WIRELESS).cancel_file().press(fw::IDCANCEL);
    FileSelectDlg1 save;
    EXPECT_EQ(save.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(SetFileType, 11);
    // Seven push buttons and the close box.
    EXPECT_EQ(during, std::vector<bool>(8, false));
    ASSERT_EQ(file_dialogs().size(), 1u);
    EXPECT_EQ(file_dialogs()[0].kind, fw::Shown::Kind::SaveFile);
    EXPECT_EQ(fw::shown_text(file_dialogs()[0].file.filter), " qvdaﾌｧｲﾙ(*.qvda)|*.qvda|csvﾌｧｲﾙ(*.csv)|*.csv|");

    // Load chooser: every button is enabled again afterwards; in another
    // direction a button runs nothing.
    ui.clear_record();
    ReadWrite = 2;
    std::vector<bool> after;
    ui.step([&](fw::Dialog& d) { shown = &d; })
        .press(FileSelectDlg2::IDC_BT_TELTAN)
        .cancel_file()
        .step([&](fw::Dialog& d) { after = enabled(d); })
        .press(fw::IDCANCEL);
    FileSelectDlg2 load;
    EXPECT_EQ(load.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(SetFileType, 5);
    // Six kinds, the two older phone books, キャンセル, the close box.
    EXPECT_EQ(after, std::vector<bool>(10, true));
    EXPECT_EQ(during, std::vector<bool>(10, false));
    ASSERT_EQ(file_dialogs().size(), 1u);
    EXPECT_EQ(file_dialogs()[0].kind, fw::Shown::Kind::OpenFile);

    ui.clear_record();
    ui.while_choosing = nullptr;
    ReadWrite = 3;
    // No file answer is queued: if the button opened a file dialog after all, the record checked
    // below would not be empty.
    ui.press(FileSelectDlg2::IDC_BT_SYSTAN).press(fw::IDCANCEL);
    FileSelectDlg2 other;
    other.DoModal();
    EXPECT_TRUE(file_dialogs().empty());
}

}  // namespace
