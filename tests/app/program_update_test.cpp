// The update check of the main window against a local update server.

#include "app/program_update.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "datastore/process_globals.h"
#include "framework/progress_messages.h"
#include "framework/text.h"
#include "platform/paths.h"
#include "tests/framework/headless_fixture.h"
#include "tests/support/config_fixture.h"
#include "tests/support/http_test_server.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// A stand-in for the main window.
class MainStandIn : public fw::Dialog {
public:
    // The template is a function-local static, so it is built on first use and stays valid as long
    // as any dialog made from it.
    MainStandIn() : Dialog(tmpl()) {}
    static const fw::DialogTemplate& tmpl() {
        static const fw::DialogTemplate t{102, "main", {fw::PushButton(fw::IDCANCEL, "x")}};
        return t;
    }
};

const char kNoUpdate[] = "更新情報はありません。";
const char kFailed[] = "ダウンロードに失敗しました。";
const char kQuestion[] =
    "新しいバージョンがあります。更新しますか？\n【ご注意】本アプリケーションの取扱説明書を開いている場合は\n更新前に閉じてください。";

// Runs the real check against a local server, with downloads, settings and the user's answers all
// under the test's control. A test sets up the listing and the packages, calls run(), then looks
// at the message boxes, the opened packages and the files left behind.
class ProgramUpdateTest : public HeadlessTest {
protected:
    void SetUp() override {
        if (const char* h = std::getenv("HOME")) saved_home_ = h;
        // With HOME in the work folder the downloads land in its Downloads folder, where
        // leftovers() finds them. XDG_DOWNLOAD_DIR is removed so that it cannot lead them
        // elsewhere.
        setenv("HOME", work_.path().c_str(), 1);
        unsetenv("XDG_DOWNLOAD_DIR");
        // Only this name and password are let in. The test password in the settings is therefore
        // refused, which shows which account was used.
        server.require(HttpTestServer::Auth::Digest, "Qvuser", "normalpw");
        write_settings(TestSigningKey::public_hex());
        updateCancel = 0;
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        setenv("HOME", saved_home_.c_str(), 1);
        // The flag is process-wide; a test that failed halfway must not cancel the check of the
        // next one.
        updateCancel = 0;
    }
    // Only the key varies between tests. An empty one leaves public_key blank, which means no key
    // is pinned.
    void write_settings(const std::string& key) {
        config.write("[update]\nlisting_url = " + server.base_url() + "/Qv/VORN/\nnormal_password = normalpw\n" +
                     "test_password = testpw\npublic_key = " + key + "\n");
    }
    void listing(const std::string& html) { server.serve("/Qv/VORN/", html); }
    // The signature covers the file name as well as the content. Giving signed_name yields a
    // genuine signature made for another package, which must not pass for this one.
    void publish(int build, const std::string& content, const std::string& signed_name = "") {
        const std::string name = "vornqv" + std::to_string(build) + ".deb";
        server.serve("/Qv/VORN/" + name, content);
        server.serve("/Qv/VORN/" + name + ".sig",
                     TestSigningKey::sign(signed_name.empty() ? name : signed_name, content));
    }
    // Runs the check in the running main window; `ends`: whether it should
    // end the window.
    // `script`: what the user does during the check, queued after it.
    int run(bool ends = false, const std::function<void()>& script = {}) {
        // The result starts at -1, which no test expects, so a check that never ran cannot pass
        // for one that did.
        MainStandIn main;
        int result = -1;
        // The check runs inside this step and opens its own dialogs from there. The script's
        // answers are queued behind it and are used up by those dialogs while the step is still
        // running.
        ui.step([&](fw::Dialog& d) {
            result = GetLogfile(d, [this](const fs::path& p) {
                opened.push_back(p);
                return opener_works;
            });
            // Read straight after the check returns, while the window still exists: the check must
            // leave its owner enabled on every path.
            enabled_after = d.IsWindowEnabled();
        });
        if (script) script();
        // If the check does not end the window, a queued close has to, or DoModal would not
        // return. When it should end by itself no close is queued, so nothing hides a failure to
        // do so.
        if (!ends) ui.close();
        // The window ends with 1 only when the check closes it to make way for the installer.
        const int end = main.DoModal();
        EXPECT_EQ(end == 1, ends);
        EXPECT_TRUE(enabled_after);
        // Holds after a cancelled check too: the flag is back at 0 once the check is over.
        EXPECT_EQ(updateCancel, 0);
        return result;
    }
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const auto& s : ui.message_boxes()) out.push_back(s.text);
        return out;
    }
    // Every file left in the download and work folders.
    std::vector<fs::path> leftovers() {
        // Folders are not counted, so an empty Downloads folder is no leftover.
        std::vector<fs::path> out;
        for (const auto& e : fs::recursive_directory_iterator(work_.path()))
            if (e.is_regular_file()) out.push_back(e.path());
        return out;
    }

    ScopedWorkFolder work_;
    ScopedConfigFolder config;
    HttpTestServer server;
    std::string saved_home_;
    std::vector<fs::path> opened;
    bool opener_works = true;
    bool enabled_after = false;
};

TEST_F(ProgramUpdateTest, NoNewerBuildMeansNoUpdate) {
    // Build 3101 is not newer than the running program, while 3102 is in the tests below. The
    // limit lies exactly between the two.
    listing("<a href=\"vornqv3101.deb\">vornqv3101.deb</a>\n<a href=\"vornqv3099.deb\">x</a>\n");
    EXPECT_EQ(run(), 1);
    ASSERT_EQ(boxes(), std::vector<std::string>{fw::sjis(kNoUpdate)});
    EXPECT_TRUE(leftovers().empty()) << "the listing is deleted";
}

TEST_F(ProgramUpdateTest, TheHighestNewerBuildIsFetchedVerifiedAndHandedToTheInstaller) {
    // Both builds are newer, but only 3110 is published, so choosing 3102 would end in a failed
    // download.
    listing("vornqv3102.deb\n<a href=\"vornqv3110.deb\">vornqv3110.deb</a> 12-Mar-2024\n");
    publish(3110, "package bytes");
    // The result 1 also stands for "no update" and for a declined one. The question, the opened
    // package and the ended window tell the cases apart.
    EXPECT_EQ(run(true, [&] { ui.answer(fw::IDYES); }), 1);
    ASSERT_EQ(boxes(), std::vector<std::string>{fw::sjis(kQuestion)});
    const fs::path package = work_.path() / "Downloads" / "vornqv3110.deb";
    ASSERT_EQ(opened, std::vector<fs::path>{package});
    EXPECT_EQ(leftovers(), std::vector<fs::path>{package}) << "no signature or temporary file stays";
    bool notice = false;
    for (const auto& s : ui.dialogs_shown()) notice |= s.dialog == CDwnCompDlg::IDD;
    EXPECT_TRUE(notice);
}

TEST_F(ProgramUpdateTest, AnOpenerThatCannotStartKeepsTheProgramOpen) {
    listing("vornqv3102.deb\n");
    publish(3102, "pkg");
    opener_works = false;
    // The package passes every check and only the opener fails. The result is then 0 and the
    // window stays open until run() closes it.
    EXPECT_EQ(run(false, [&] { ui.answer(fw::IDYES); }), 0);
    EXPECT_EQ(boxes().back(), fw::sjis("インストールを開始できませんでした。"));
}

TEST_F(ProgramUpdateTest, TheAccountFileChoosesTheAccount) {
    // Build 3100 is not newer, so a successful login ends with the no-update message and no
    // package is needed.
    listing("vornqv3100.deb\n");
    struct Case {
        const char* file;  // nullptr: no file
        bool normal;
    };
    for (const Case& c : {Case{"[acc]\nacc=5\n", true}, Case{"[acc]\nacc=2\n", false}, Case{nullptr, true}}) {
        // Removes the file of the case before, so that the last case really has none.
        fs::remove(config.path() / "vornap-qv" / "acc.ini");
        if (c.file) std::ofstream(config.path() / "vornap-qv" / "acc.ini") << c.file;
        ui.clear_record();
        // With acc=2 the test account is used, the server refuses its password, and the check ends
        // with 0 and the access message.
        EXPECT_EQ(run(), c.normal ? 1 : 0) << (c.file ? c.file : "none");
        // The server knows only the normal account.
        EXPECT_EQ(boxes().at(0), fw::sjis(c.normal ? kNoUpdate : "サーバーにアクセスできません。接続を確認してください。"));
    }
}

TEST_F(ProgramUpdateTest, AnythingButAVerifiedPackageIsRefusedAndRemoved) {
    listing("vornqv3105.deb\n");
    struct Case {
        const char* what;
        std::function<void()> prepare;
    };
    // The cases run in this order on one server and one settings file, so each builds on what the
    // last one left. A case that needs a valid package or the right key has to put it back first.
    const Case cases[] = {
        {"tampered", [&] {
             publish(3105, "original");
             // The signature still belongs to "original"; only the content under it is replaced.
             server.serve("/Qv/VORN/vornqv3105.deb", "tampered");
         }},
        {"no signature", [&] { server.serve("/Qv/VORN/vornqv3105.deb.sig", ""); }},
        {"foreign key", [&] {
             publish(3105, "original");
             write_settings(TestSigningKey::foreign_public_hex());
         }},
        {"signed for another name", [&] {
             // The case before left the foreign key in the settings. Without this line that key
             // would cause the refusal, not the name.
             write_settings(TestSigningKey::public_hex());
             publish(3105, "original", "vornqv3099.deb");
         }},
        {"no pinned key", [&] {
             publish(3105, "original");
             write_settings("");
         }},
    };
    for (const Case& c : cases) {
        c.prepare();
        ui.clear_record();
        EXPECT_EQ(run(false, [&] { ui.answer(fw::IDYES); }), 0) << c.what;
        // The question comes first, so the failure message is the last box.
        EXPECT_EQ(boxes().back(), fw::sjis(kFailed)) << c.what;
        EXPECT_TRUE(opened.empty()) << c.what;
        EXPECT_TRUE(leftovers().empty()) << c.what;
    }
}

TEST_F(ProgramUpdateTest, CancelOrDecliningLeavesNothingAndSaysNothing) {
    listing("vornqv3102.deb\n");
    publish(3102, "pkg");
    // Declining, Cancel in the check's window, Cancel in the download's.
    EXPECT_EQ(run(false, [&] { ui.answer(fw::IDNO); }), 1);
    EXPECT_EQ(boxes().size(), 1u) << "only the question";

    ui.clear_record();
    // No answer is queued, so the press meets the first status window, the one shown during the
    // check. The question never appears.
    EXPECT_EQ(run(false, [&] { ui.press(fw::IDCANCEL, CUpdateStsDlg::IDD); }), 0);
    EXPECT_TRUE(boxes().empty());

    ui.clear_record();
    // The answer is used up first, so the same press now meets the status window of the download.
    EXPECT_EQ(run(false, [&] { ui.answer(fw::IDYES).press(fw::IDCANCEL, CUpdateStsDlg::IDD); }), 0);
    EXPECT_EQ(boxes().size(), 1u) << "only the question";
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(leftovers().empty());
}

TEST_F(ProgramUpdateTest, NoServerOrAFailedListingGivesTheAccessMessage) {
    // With an empty address there is nothing to ask, and the user gets the same message as for a
    // server that fails.
    config.write("[update]\nlisting_url =\n");
    EXPECT_EQ(run(), 0);
    server.serve("/nothing", "");
    write_settings(TestSigningKey::public_hex());
    EXPECT_EQ(run(), 0) << "the listing is missing (404)";
    const std::string access = fw::sjis("サーバーにアクセスできません。接続を確認してください。");
    // The record is not cleared between the two runs, so it holds one message from each.
    EXPECT_EQ(boxes(), (std::vector<std::string>{access, access}));
    EXPECT_TRUE(leftovers().empty());
}

class UpdateStsDlgTest : public HeadlessTest {};

TEST_F(UpdateStsDlgTest, CancelOnlyRaisesTheFlagAndTheModesSetTextAndCaption) {
    struct Case {
        int mode;
        const char* text;
        const char* caption;
    };
    for (const Case& c : {Case{3, "電話帳関連データの読込実行中です。", "確認中"},
                          Case{9, "ログの取得中です。", "主装置ログ取得中"},
                          Case{11, "更新するための実行ファイルをダウンロードしています。", "ダウンロード中"}}) {
        CUpdateStsDlg d;
        // The mode is set before Create, which takes the text and the caption from it.
        d.SetUDMode(c.mode, 1);
        ASSERT_TRUE(d.Create());
        EXPECT_EQ(d.GetDlgItemText(CUpdateStsDlg::IDC_EDT_MSG), fw::sjis(c.text));
        EXPECT_EQ(d.GetWindowText(), fw::sjis(c.caption));
        d.DestroyWindow();
    }
    updateCancel = 0;
    CUpdateStsDlg dlg;
    dlg.SetUDMode(10, 0);
    dlg.SetMaxVal(50);
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(fw::SW_SHOW);
    auto hand = ui.user(dlg);
    // Both keys are accepted but do nothing; only the Cancel button raises the flag.
    EXPECT_TRUE(hand.key(fw::Key::Escape));
    EXPECT_TRUE(hand.key(fw::Key::Enter));
    EXPECT_EQ(updateCancel, 0);
    EXPECT_TRUE(hand.press(fw::IDCANCEL));
    EXPECT_EQ(updateCancel, 1);
    // Cancel is only a request: the window stays until the code that opened it takes it down.
    EXPECT_TRUE(dlg.IsWindowVisible()) << "the window stays";
    dlg.SendMessage(fw::WM_PRG_POS, 80);
    EXPECT_EQ(dlg.m_ctrlProgress().GetPos(), 50) << "clamped to the maximum";
    // If this window handled steps, these two messages would move the bar away from 50.
    dlg.SendMessage(fw::WM_PRG_END, 10);
    dlg.SendMessage(fw::WM_PRG_STEP, 5);
    EXPECT_EQ(dlg.m_ctrlProgress().GetPos(), 50) << "no steps in this window";
    updateCancel = 0;
}

TEST(GetExeNameTest, TakesTheHighestBuildNearTheFirstPackageNameOfEachLine) {
    ScopedWorkFolder work;
    const fs::path f = work.path() / "l.html";
    // Build 3999 is ignored as the second name on its line. The last line gives 12, not 3140,
    // because the digits in front come first. That leaves 3130 as the highest, above 3120.
    std::ofstream(f) << "<a href=\"vornqv3120.deb\">vornqv3120.deb</a>\nx.deb\nvornqv3130.deb vornqv3999.deb\n"
                        "12vornqv3140.deb\n";
    // Line 1: 3120; line 2: none; line 3: only the first; line 4: the first
    // digits of the 15 bytes before the name.
    EXPECT_EQ(GetExeName(f), "vornqv3130.deb");
    // The listing is deleted once read, so a second call with the same path would find nothing.
    EXPECT_FALSE(fs::exists(f));
    EXPECT_EQ(GetExeName(work.path() / "missing"), "");
}

TEST(UpdateAccountTest, OnlyAcc2InItsSectionChoosesTheTestAccount) {
    ScopedConfigFolder config;
    // The path is asked for after the scoped folder is set up, so that the user's own account file
    // is not touched.
    const fs::path file = config_folder() / "acc.ini";
    fs::create_directories(file.parent_path());
    // The accepted forms differ in line ends, letter case and blanks. 4294967298 is 2 to the 32nd
    // plus 2, so cutting it to 32 bits would wrongly choose the test account.
    const struct {
        const char* text;
        int account;
    } cases[] = {
        {"[acc]\r\nacc=2\r\n", 2},
        {"[ACC]\n ACC = 2 \n", 2},
        {"[other]\nacc=2\n", 1},
        {"[acc]\nacc=3\n", 1},
        // Out of the range of an int: read as a number, not 2.
        {"[acc]\nacc=99999999999999999999\n", 1},
        {"[acc]\nacc=4294967298\n", 1},
    };
    EXPECT_EQ(update_account_choice(), 1) << "no file";
    for (const auto& c : cases) {
        // Truncating leaves only the text of this case in the file.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(update_account_choice(), c.account) << c.text;
    }
}

TEST(GetExeNameTest, ANumberBeyondAnyBuildIsNoPackage) {
    ScopedWorkFolder work;
    const fs::path f = work.path() / "l.html";
    // 4294970398 cut to 32 bits would be build 3102.
    std::ofstream(f) << "vornqv4294970398.deb\nvornqv99999999999.deb\n";
    // Cut to 32 bits, the second number would be 1215752191 and would beat any real build. Both
    // lines must give nothing, not merely lose to each other.
    EXPECT_EQ(GetExeName(f), "");
}

}  // namespace
