// The application object: its start on the factory image, the silent end
// when the sockets cannot start, the one running copy per work folder, the
// command line of the program with its data check, and the phrase list.

#include "app/ra_zorivar_app.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_dlg.h"
#include "datastore/name_lists.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "framework/text.h"
#include "phonebook/dialbook_manage.h"
#include "platform/paths.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

class AppObjectTest : public HeadlessTest {
protected:
    void SetUp() override { factory_image(0); }
    void TearDown() override {
        theApp.ExitInfoForm();
        CRaZorivarApp::SetSocketStart(nullptr);
        store_results_reset();
        HeadlessTest::TearDown();
    }
    ScopedWorkFolder work_;
};

// Leaves traces in everything the start sets.
void dirty_start_state() {
    g_nTelNumChk = 0;
    use_cnt[3].entry[7] = 42;
    use_cnt[3].count = 1;
    g_nerrTelCnt = 5;
    std::strcpy(HostName, "0123456789ab");
    HostNameSaved = 1;
    g_nBrowser = 0;
}

TEST_F(AppObjectTest, StartSetsTheProcessStateAndRunsTheFirstWindow) {
    dirty_start_state();
    ui.press(CMainDlg::IDC_BT_END, CMainDlg::IDD).answer(fw::IDYES);
    EXPECT_FALSE(theApp.InitInstance());

    EXPECT_EQ(g_nTelNumChk, 1);
    for (const T_MYTEL_USE& book : use_cnt) {
        EXPECT_EQ(book.count, 0);
        for (std::int32_t e : book.entry) ASSERT_EQ(e, -1);
    }
    EXPECT_EQ(g_nerrTelCnt, 0);
    EXPECT_EQ(std::string(HostName, sizeof HostName), std::string(sizeof HostName, '\0'));
    EXPECT_EQ(HostNameSaved, 0);
    EXPECT_EQ(g_nBrowser, 1);
    EXPECT_EQ(gApplicationPath, work_.path());
    // The main window made the one transfer object; the exit deletes it.
    EXPECT_NE(theApp.m_pFileTransfer, nullptr);
    ASSERT_EQ(ui.dialogs_shown().size(), 1u);
    EXPECT_EQ(ui.dialogs_shown()[0].dialog, CMainDlg::IDD);
    // The editor's phrase-list button reaches the application's list.
    ASSERT_TRUE(static_cast<bool>(g_RenewFixedForm));
    g_RenewFixedForm();
    EXPECT_NE(theApp.GetFixedForm(), nullptr);
    EXPECT_EQ(theApp.ExitInstance(), 0);
    EXPECT_EQ(theApp.GetFixedForm(), nullptr);
    EXPECT_EQ(theApp.m_pFileTransfer, nullptr);
}

TEST_F(AppObjectTest, SocketsThatCannotStartEndTheProgramSilently) {
    dirty_start_state();
    CRaZorivarApp::SetSocketStart([] { return -1; });
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(g_nTelNumChk, 0) << "nothing after the socket start ran";
}

TEST_F(AppObjectTest, ASecondCopyInTheSameWorkFolderIsRefused) {
    {
        const InstanceLock first(work_.path());
        ASSERT_TRUE(first.held());
        ui.answer(fw::IDOK);
        EXPECT_EQ(theApp.Run(), 1);
        ASSERT_EQ(ui.shown().size(), 1u) << "only the message, no window";
        const fw::Shown box = ui.shown()[0];
        EXPECT_EQ(box.kind, fw::Shown::Kind::MessageBox);
        EXPECT_EQ(fw::shown_text(box.text), "データ設定アプリケーションQvは既に起動しています。");
        EXPECT_EQ(fw::shown_text(box.caption), "エラー");
        EXPECT_EQ(box.icon(), fw::MB_ICONWARNING);
    }
    // Once the first copy has gone, the program starts.
    ui.clear_record();
    ui.press(CMainDlg::IDC_BT_END, CMainDlg::IDD).answer(fw::IDYES);
    EXPECT_EQ(theApp.Run(), 0);
    ASSERT_EQ(ui.message_boxes().size(), 1u) << "only the end question";
    EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].caption), "終了確認");
    EXPECT_TRUE(InstanceLock(work_.path()).held()) << "the lock is given back at the end";
}

// ---- the phrase list ----

std::string row_text(FixedForm& form, int row, int column) {
    return form.listViewFixedForm().GetItemText(row, column);
}

void set_phrase(int index, const char* text) {
    T_ADDINFO_MESSAGE rec{};
    std::strncpy(rec.text, text, sizeof rec.text - 1);
    ASSERT_EQ(sys_addinfo_set(index, &rec, 1), 1);
}

TEST_F(AppObjectTest, PhraseListOpensOnceAndRefreshesItsRows) {
    set_phrase(0, "first");
    set_phrase(998, "last phrase");
    theApp.RenewFixedForm();
    FixedForm* form = theApp.GetFixedForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->IsWindowVisible());
    EXPECT_EQ(fw::shown_text(form->GetWindowText()), "付加情報定型文一覧");

    // A second call refreshes the one open form.
    set_phrase(0, "changed");
    theApp.RenewFixedForm();
    EXPECT_EQ(theApp.GetFixedForm(), form);
    EXPECT_EQ(fw::FindWindowByTitle(form->GetWindowText()), form->GetSafeHwnd());
    fw::Control& list = form->listViewFixedForm();
    ASSERT_EQ(list.GetItemCount(), 999);
    EXPECT_EQ(list.GetColumnCount(), 2);
    EXPECT_EQ(row_text(*form, 0, 0), "001");
    EXPECT_EQ(row_text(*form, 0, 1), "changed");
    EXPECT_EQ(row_text(*form, 998, 0), "999");
    EXPECT_EQ(row_text(*form, 998, 1), "last phrase");
    EXPECT_EQ(row_text(*form, 500, 1), "");

    // The refresh button re-reads a phrase changed meanwhile.
    set_phrase(41, "new text");
    EXPECT_TRUE(ui.user(*form).press(FixedForm::IDC_BTN_RENEW));
    EXPECT_EQ(row_text(*form, 41, 1), "new text");
    EXPECT_EQ(list.GetItemCount(), 999);

    // The user's close only hides it; the next call shows it again.
    EXPECT_TRUE(ui.user(*form).close());
    EXPECT_TRUE(form->IsCreated());
    EXPECT_FALSE(form->IsWindowVisible());
    theApp.RenewFixedForm();
    EXPECT_TRUE(form->IsWindowVisible());

    // The program's close ends it; the next call opens a new one.
    const fw::WindowId old = form->GetSafeHwnd();
    theApp.ExitInfoForm();
    EXPECT_EQ(theApp.GetFixedForm(), nullptr);
    EXPECT_FALSE(fw::IsWindow(old));
    CRaZorivarApp::PhraseListOpener()();
    ASSERT_NE(theApp.GetFixedForm(), nullptr);
    EXPECT_NE(theApp.GetFixedForm()->GetSafeHwnd(), old);
    EXPECT_EQ(row_text(*theApp.GetFixedForm(), 41, 1), "new text");

    // The exit closes it too.
    const fw::WindowId open = theApp.GetFixedForm()->GetSafeHwnd();
    theApp.ExitInstance();
    EXPECT_FALSE(fw::IsWindow(open));
    EXPECT_EQ(theApp.GetFixedForm(), nullptr);
}

TEST_F(AppObjectTest, MouseCursorFollowsTheFlag) {
    theApp.SetMouseCursor(1);
    EXPECT_TRUE(ui.wait_cursor());
    theApp.SetMouseCursor(0);
    EXPECT_FALSE(ui.wait_cursor());
}

// ---- the program ----

TEST(CommandLine, TakesHelpVersionAndCheckDataOnly) {
    struct Case {
        std::vector<const char*> args;
        StartRequest want;
    };
    const Case cases[] = {
        {{"vornap-qv"}, StartRequest::Run},
        {{"vornap-qv", "--help"}, StartRequest::Help},
        {{"vornap-qv", "--version"}, StartRequest::Version},
        {{"vornap-qv", "--check-data"}, StartRequest::CheckData},
        {{"vornap-qv", "--check-data", "--version"}, StartRequest::Invalid},
        {{"vornap-qv", "--check"}, StartRequest::Invalid},
        {{"vornap-qv", "-h"}, StartRequest::Invalid},
        {{"vornap-qv", "file.qvd1"}, StartRequest::Invalid},
        {{"vornap-qv", "--version", "--help"}, StartRequest::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_command_line(static_cast<int>(c.args.size()), c.args.data()), c.want) << c.args.back();
}

// The check names the folders that are missing or empty, the command lists
// in the folder of generated data and the rest in the data folder.
TEST(CheckData, NamesMissingAndEmptyFoldersWhereTheyAreRead) {
    ScopedWorkFolder scratch;
    const fs::path data = scratch.path() / "data", generated = scratch.path() / "generated";
    auto fill = [](const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "a") << "x";
    };
    for (const char* name : {"HTMLFiles", "QvReport", "MANUAL"}) fill(data / name);
    fill(generated / "Command");
    EXPECT_TRUE(missing_data_folders(data, generated).empty());
    // Command/ beside the other folders but not in the generated folder.
    EXPECT_EQ(missing_data_folders(data, data), (std::vector<std::string>{"Command/"}));

    fs::remove_all(data / "QvReport");
    fs::remove(data / "MANUAL" / "a");
    EXPECT_EQ(missing_data_folders(data, generated), (std::vector<std::string>{"QvReport/", "MANUAL/"}));
    // A file in place of a folder is no folder.
    std::ofstream(data / "QvReport") << "x";
    EXPECT_EQ(missing_data_folders(data, generated), (std::vector<std::string>{"QvReport/", "MANUAL/"}));
    EXPECT_EQ(missing_data_folders({}, {}),
              (std::vector<std::string>{"Command/", "HTMLFiles/", "QvReport/", "MANUAL/"}));
}

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program with only the given environment.
Ran run_program(const fs::path& folder, std::vector<std::string> args, std::vector<std::string> env) {
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    args.insert(args.begin(), VQ_PROGRAM);
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    Ran r;
    pid_t pid = 0;
    if (posix_spawn(&pid, VQ_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = read_all(out);
    r.err = read_all(err);
    return r;
}

TEST(Program, VersionHelpUnknownOptionAndNoDisplay) {
    ScopedWorkFolder work;
    const std::vector<std::string> env = {"VORNAP_QV_HOME=" + work.path().string(), "HOME=" + work.path().string()};

    Ran r = run_program(work.path(), {"--version"}, env);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vornap-qv 3.1.0.1\n");
    EXPECT_EQ(r.err, "");

    r = run_program(work.path(), {"--help"}, env);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage_text());

    r = run_program(work.path(), {"--frobnicate"}, env);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, usage_text());

    r = run_program(work.path(), {}, env);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(Program, ChecksItsDataWithoutADisplayOrAWorkFolder) {
    ScopedWorkFolder work;
    // A work folder that cannot be made does not matter to the check.
    const std::vector<std::string> env = {"VORNAP_QV_HOME=/proc/vornap-qv-none", "HOME=" + work.path().string()};
    const Ran r = run_program(work.path(), {"--check-data"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    // Run from the build: the source tree's data/, with the command lists of
    // the build tree.
    EXPECT_EQ(r.out, data_folder().string() + "\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace
