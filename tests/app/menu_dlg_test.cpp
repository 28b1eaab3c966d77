// The per-kind menu: the page table, the free-memory check, the start of the
// server and the browser, the leave under the application lock, the files
// of each kind, and the real server on a small template folder.

#include "app/menu_dlg.h"
#include "phonebook/dialbook_form.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/file_select_dlg.h"
#include "app/ra_zorivar_app.h"
#include "datastore/number_lists.h"
#include "datastore/process_globals.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "framework/headless.h"
#include "framework/text.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// Whether another thread could take the application lock now.
bool app_lock_free() {
    // The try runs on a thread of its own because the caller may hold the lock itself, and a try
    // by the owning thread would say nothing about other threads. get() waits for the answer, so
    // the probe has finished before the caller goes on.
    return std::async(std::launch::async, [] {
               if (!theApp.m_csAppLock.try_lock()) return false;
               // A successful try is undone at once, so that asking leaves the lock as it was
               // found.
               theApp.m_csAppLock.unlock();
               return true;
           }).get();
}

// What the menu asked of its server.
struct ServerLog {
    std::uint16_t port = 0;
    fs::path root;
    winmsg::WindowId parent = 0;
    std::string index;
    // Pairs of page address and DLL name, in the order the menu registered them.
    std::vector<std::pair<std::string, std::string>> dynamic;
    int starts = 0, stops = 0;
    // Set by a start that answers 1 and cleared by every stop; IsService, GetPortNo and
    // StartAddress all derive their answers from it.
    bool serving = false;
    std::vector<int> start_results;         // answers of the starts in turn; 1 when used up
    // Optional hooks called inside the start and the stop, before the log changes, so a test can
    // look at the program's state at exactly that moment.
    std::function<void()> at_start, at_stop;
};

// Server that opens no socket and writes each request of the menu into a shared ServerLog. The log
// is held by shared_ptr because the menu owns the server and destroys it, while the test still
// reads the log after that.
class FakeServer : public BrowserServer {
public:
    explicit FakeServer(std::shared_ptr<ServerLog> log) : log_(std::move(log)) {}
    void SetPort(std::uint16_t port) override { log_->port = port; }
    void SetRoot(const fs::path& root) override { log_->root = root; }
    void SetParent(winmsg::WindowId parent) override { log_->parent = parent; }
    void SetIndex(std::string_view page) override { log_->index = page; }
    void SetDynamicContentName(std::string_view address, std::string_view dll) override {
        log_->dynamic.emplace_back(address, dll);
    }
    int StartService() override {
        if (log_->at_start) log_->at_start();
        // The count of earlier starts is the index of this answer: with {0, 1} the first start
        // fails, the second succeeds, and a third would fall back to 1. The count must therefore
        // go up only after the lookup.
        const int result = log_->starts < static_cast<int>(log_->start_results.size())
                               ? log_->start_results[static_cast<std::size_t>(log_->starts)]
                               : 1;
        ++log_->starts;
        log_->serving = result == 1;
        return result;
    }
    void StopService() override {
        // The hook fires only when a running server is stopped, so a further stop on leaving
        // cannot overwrite what the test saw. The count below includes every call, also those with
        // nothing running.
        if (log_->at_stop && log_->serving) log_->at_stop();
        ++log_->stops;
        log_->serving = false;
    }
    int IsService() const override { return log_->serving ? 1 : 0; }
    // While serving, the port differs from the 80 the menu asks for, so an address built from the
    // requested port instead of taken from the server would show up in the tests.
    std::uint16_t GetPortNo() const override { return log_->serving ? 81 : log_->port; }
    std::string StartAddress() const override { return log_->serving ? "http://127.0.0.1:81/0f0f/" : ""; }

private:
    std::shared_ptr<ServerLog> log_;
};

// Fixture that runs the menu without a screen: each test queues the user's actions first, then
// calls DoModal, which plays them. The server factory, browser launcher, memory probe and editor
// are static settings of CMenuDlg, so SetUp installs them and TearDown has to take them back.
class MenuDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        factory_image(0);
        Size = 0;
        store_results_reset();
        g_nBrowser = 1;  // as the start sets it
        // The lambda keeps its own pointer to the log. A test that wants a fresh log must assign
        // through it, as in *log_ = ServerLog{}; pointing log_ at a new object would leave the
        // servers writing into the old one.
        CMenuDlg::SetServerFactory([log = log_] { return std::make_unique<FakeServer>(log); });
        CMenuDlg::SetBrowserLauncher([this](const std::string& address) {
            // The address is recorded even when launch_ok_ makes the launch fail, so opened_
            // counts attempts, not successes.
            opened_.push_back(address);
            return launch_ok_;
        });
        // Reads the member at each call, so a test can change free_memory_ between two runs of the
        // menu.
        CMenuDlg::SetFreeMemoryProbe([this] { return free_memory_; });
        CMenuDlg::SetHtmlFolder(work_.path() / "data");
        CMenuDlg::SetPhoneBookEditor(nullptr);
    }
    void TearDown() override {
        // The launcher and the probe capture this fixture; left installed, they would point at a
        // destroyed object in the next test.
        CMenuDlg::SetServerFactory(nullptr);
        CMenuDlg::SetBrowserLauncher(nullptr);
        CMenuDlg::SetFreeMemoryProbe(nullptr);
        CMenuDlg::SetHtmlFolder({});
        CMenuDlg::SetPhoneBookEditor(nullptr);
        std::string all;
        // Script errors and unused actions fail the test here, so each script must match exactly
        // what the menu asks: one answer too many is as wrong as one too few.
        for (const std::string& e : ui.take_errors()) all += "\n  " + e;
        EXPECT_TRUE(all.empty()) << "refused or unscripted:" << all;
        EXPECT_EQ(ui.pending(), 0u) << "scripted actions left over";
    }

    std::vector<std::string> box_texts() const {
        std::vector<std::string> out;
        for (const fw::Shown& s : ui.message_boxes()) out.push_back(fw::shown_text(s.text));
        return out;
    }

    ScopedWorkFolder work_;
    std::shared_ptr<ServerLog> log_ = std::make_shared<ServerLog>();
    std::vector<std::string> opened_;
    bool launch_ok_ = true;
    // 1073741824 bytes, far above the 12288000 the menu requires, so the memory check passes
    // unless a test lowers it.
    std::uint64_t free_memory_ = 1u << 30;
    // Has to be declared before the scope object that refers to it: members are destroyed in
    // reverse order, so the backend is uninstalled before it goes away.
    fw::HeadlessBackend ui;
    fw::ScopedBackend use{ui};
};

TEST(HtmlSrcTbl, HoldsTheTwoHundredFiftyPageNames) {
    ASSERT_EQ(html_srctbl.size(), 250u);
    // The indexes checked lie where one group of names ends and the next begins. The last group
    // has two pages per number, so number n starts at 198 + 2 * (n - 1): number 26 gives 248 and
    // 249, the end of the table.
    EXPECT_EQ(html_srctbl[0], "01hosyu_02m.html");
    EXPECT_EQ(html_srctbl[8], "01hosyu_10m.html");
    EXPECT_EQ(html_srctbl[9], "02system_01m.html");
    EXPECT_EQ(html_srctbl[197], "19one_26m.html");
    EXPECT_EQ(html_srctbl[198], "18nandemo_01_1m.html");
    EXPECT_EQ(html_srctbl[199], "18nandemo_01_2m.html");
    EXPECT_EQ(html_srctbl[249], "18nandemo_26_2m.html");
    for (const std::string& name : html_srctbl) EXPECT_FALSE(name.empty());
}

TEST_F(MenuDlgTest, CaptionFollowsTheKind) {
    const char* const captions[] = {"データ設定・ボタン設定メニュー", "電話帳関連メニュー", "発信規制番号メニュー",
                                    "着信拒否番号メニュー"};
    for (int type = 1; type <= 4; ++type) {
        SetType = type;
        std::string caption;
        bool dataset_enabled = false;
        int focus = 0;
        // The step runs inside DoModal, the only time the dialog's controls can be read; the
        // values are copied out and compared after the menu has closed.
        ui.step([&](fw::Dialog& d) {
              caption = fw::shown_text(d.GetWindowText());
              dataset_enabled = d.GetDlgItem(CMenuDlg::IDC_BT_DATASET)->IsWindowEnabled();
              focus = d.GetFocusId();
          })
            .press(fw::IDCANCEL);
        CMenuDlg menu;
        EXPECT_EQ(menu.DoModal(), fw::IDCANCEL);
        EXPECT_EQ(caption, captions[type - 1]);
        // The phone book's setting waits for its editor.
        EXPECT_EQ(dataset_enabled, type != 2) << type;
        // With its setting button disabled, kind 2 puts the focus on the file-read button instead.
        EXPECT_EQ(focus, type != 2 ? CMenuDlg::IDC_BT_DATASET : CMenuDlg::IDC_BT_FILEREAD);
    }
}

TEST_F(MenuDlgTest, RestrictionSettingStartsTheServerAndOpensTheBrowser) {
    SetType = 3;
    // A number of the working table, twice: the commit keeps the later one.
    T_HATSU_KISEI rec{};
    std::strcpy(rec.tel_no, "0312345678");
    ASSERT_EQ(sys_hatsukisei_set(5, &rec, 1), 1);
    ASSERT_EQ(sys_hatsukisei_set(150, &rec, 1), 1);
    // Starts as "unset" so that the empty string expected for row 5 can only come from the hook
    // having run and read the table.
    std::string committed5 = "unset", committed150;
    // The last argument 0 selects the committed table, where the calls above wrote the working one
    // with 1. Reading it from within the start shows that the commit came first.
    log_->at_start = [&] {
        T_HATSU_KISEI got{};
        sys_hatsukisei_get(5, &got, 0);
        committed5 = got.tel_no;
        sys_hatsukisei_get(150, &got, 0);
        committed150 = got.tel_no;
    };
    // The pages changed the working copy of the speed dial meanwhile.
    tan_rows_b[10] = 0x5A;
    bool locked_at_stop = false;
    // The probe asks from another thread, so a refusal here means that the lock is held during the
    // stop.
    log_->at_stop = [&] { locked_at_stop = !app_lock_free(); };

    winmsg::WindowId menu_window = 0;
    ui.step([&](fw::Dialog& d) { menu_window = d.GetSafeHwnd(); })
        .press(CMenuDlg::IDC_BT_DATASET)
        .press(CMenuDlg::IDC_BT_DATASET)
        .press(fw::IDCANCEL);
    CMenuDlg menu;
    EXPECT_EQ(menu.DoModal(), fw::IDCANCEL);

    EXPECT_EQ(committed5, "") << "the restriction list was prepared before the start";
    EXPECT_EQ(committed150, "0312345678");
    EXPECT_EQ(log_->port, 80);
    // The empty last element gives the path a trailing separator; std::filesystem treats paths
    // with and without one as different, so the root must end in it.
    EXPECT_EQ(log_->root, work_.path() / "data" / "HTMLFiles" / "Html_S" / "");
    EXPECT_EQ(log_->parent, menu_window);
    EXPECT_EQ(log_->index, "hoshu_hkisei.html");
    ASSERT_EQ(log_->dynamic.size(), html_srctbl.size());
    for (std::size_t i = 0; i < html_srctbl.size(); ++i) {
        EXPECT_EQ(log_->dynamic[i].first, html_srctbl[i]);
        EXPECT_EQ(log_->dynamic[i].second, "dlltest.dll");
    }
    // The second press only opened the browser again.
    EXPECT_EQ(log_->starts, 1);
    EXPECT_EQ(opened_, (std::vector<std::string>{"http://127.0.0.1:81/0f0f/", "http://127.0.0.1:81/0f0f/"}));
    EXPECT_EQ(g_nIE, 0);
    EXPECT_TRUE(ui.message_boxes().empty());
    // Leaving stopped the server under the lock and copied the rows back.
    EXPECT_TRUE(locked_at_stop);
    EXPECT_FALSE(log_->serving);
    // The value put into tan_rows_b before the run has reached tan_rows, which shows the copy back
    // on leaving.
    EXPECT_EQ(tan_rows[10], 0x5A);
    EXPECT_TRUE(app_lock_free());
}

TEST_F(MenuDlgTest, IndexPageAndRootFollowKindAndSize) {
    struct Case {
        int type;
        std::uint8_t size;
        const char* index;
        const char* folder;
    };
    // Together with the restriction test, which runs with Size 0 and expects Html_S, these cases
    // cover the three sizes.
    const Case cases[] = {{1, 1, "hoshu.html", "Html_M"}, {4, 2, "hoshu_kyohi.html", "Html_L"}};
    for (const Case& c : cases) {
        *log_ = ServerLog{};
        SetType = c.type;
        Size = c.size;
        ui.press(CMenuDlg::IDC_BT_DATASET).press(fw::IDCANCEL);
        CMenuDlg menu;
        menu.DoModal();
        EXPECT_EQ(log_->index, c.index);
        EXPECT_EQ(log_->root, work_.path() / "data" / "HTMLFiles" / c.folder / "");
        EXPECT_EQ(log_->starts, 1);
    }
}

TEST_F(MenuDlgTest, TooLittleFreeMemoryStartsNoServer) {
    SetType = 3;
    // One byte below the limit and the limit itself: 12287999 is refused and 12288000 is enough.
    const std::uint64_t limits[] = {12287999, 12288000};
    for (std::uint64_t bytes : limits) {
        *log_ = ServerLog{};
        opened_.clear();
        // Drops the boxes of the previous round, so that box_texts() and message_boxes()[0] below
        // speak of this round only.
        ui.clear_record();
        free_memory_ = bytes;
        ui.press(CMenuDlg::IDC_BT_DATASET);
        // The answer is queued only for the round that shows the box; in the other it would stay
        // unused and fail TearDown.
        if (bytes < CMenuDlg::kMinFreeMemory) ui.answer(fw::IDOK);
        ui.press(fw::IDCANCEL);
        CMenuDlg menu;
        menu.DoModal();
        if (bytes < CMenuDlg::kMinFreeMemory) {
            EXPECT_EQ(box_texts(), (std::vector<std::string>{"\nメモリ不足のため、\nサーバが起動できませんでした。\n"}));
            EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].caption), "エラー");
            EXPECT_EQ(log_->starts, 0);
            EXPECT_TRUE(opened_.empty());
        } else {
            EXPECT_TRUE(box_texts().empty());
            EXPECT_EQ(log_->starts, 1);
            EXPECT_EQ(opened_.size(), 1u);
        }
    }
}

TEST_F(MenuDlgTest, AFailedStartIsReportedAndTheNextPressTriesAgain) {
    SetType = 1;
    // The first press gets 0, shows the warning and opens no browser; the second gets 1 and opens
    // it. That gives two starts but a single opened address.
    log_->start_results = {0, 1};
    ui.press(CMenuDlg::IDC_BT_DATASET).answer(fw::IDOK).press(CMenuDlg::IDC_BT_DATASET).press(fw::IDCANCEL);
    CMenuDlg menu;
    menu.DoModal();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"\nサーバの起動に失敗しました。\n"}));
    EXPECT_EQ(ui.message_boxes()[0].icon(), fw::MB_ICONWARNING);
    EXPECT_EQ(log_->starts, 2);
    EXPECT_EQ(log_->stops, 2) << "stopped after the failure and on leaving";
    EXPECT_EQ(opened_.size(), 1u) << "no browser after the failure";
}

TEST_F(MenuDlgTest, ABrowserThatCannotStartNamesTheAddress) {
    SetType = 4;
    launch_ok_ = false;
    ui.press(CMenuDlg::IDC_BT_DATASET).answer(fw::IDOK).press(fw::IDCANCEL);
    CMenuDlg menu;
    menu.DoModal();
    // The second part of the text is the address the running server reports, not one the menu puts
    // together from its port setting.
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"\nブラウザを起動できませんでした。\nhttp://127.0.0.1:81/0f0f/"}));
    EXPECT_EQ(fw::shown_text(ui.message_boxes()[0].caption), "エラー");
}

TEST_F(MenuDlgTest, PhoneBookSettingRunsTheEditorThenClosesThePhraseList) {
    SetType = 2;
    bool ran = false, list_open_in_editor = false;
    // The editor opens the phrase list and leaves it open. The form must exist inside the callback
    // and be gone after DoModal, so closing it falls to the menu, once the editor has returned.
    CMenuDlg::SetPhoneBookEditor([&] {
        ran = true;
        theApp.RenewFixedForm();
        list_open_in_editor = theApp.GetFixedForm() != nullptr;
    });
    ui.press(CMenuDlg::IDC_BT_DATASET).press(fw::IDCANCEL);
    CMenuDlg menu;
    menu.DoModal();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(list_open_in_editor);
    EXPECT_EQ(theApp.GetFixedForm(), nullptr);
    EXPECT_EQ(log_->starts, 0);
}

TEST_F(MenuDlgTest, ApplicationHooksOpenThePhoneBookEditor) {
    SetType = 2;
    // Replaces the empty editor that SetUp installed with the application's own; without it the
    // setting button of kind 2 stays disabled. TearDown removes it again.
    theApp.InstallEditorHooks();
    bool editor_shown = false;
    ui.press(CMenuDlg::IDC_BT_DATASET)
        .step([&](fw::Dialog& d) { editor_shown = dynamic_cast<DialbookForm*>(&d) != nullptr; })
        .close()
        .press(fw::IDCANCEL);
    CMenuDlg menu;
    menu.DoModal();
    EXPECT_TRUE(editor_shown);
    EXPECT_EQ(theApp.GetFixedForm(), nullptr);
}

// The enabled state of the four buttons and of the close box.
std::vector<bool> enabled(fw::Dialog& d) {
    std::vector<bool> out;
    // The order fixes the positions the callers compare: read, save, setting, cancel, and the
    // close box as fifth, so index 2 is the setting button. int{...} gives the braced list one
    // element type.
    for (int id : {int{CMenuDlg::IDC_BT_FILEREAD}, int{CMenuDlg::IDC_BT_FILESET}, int{CMenuDlg::IDC_BT_DATASET}, fw::IDCANCEL})
        out.push_back(d.GetDlgItem(id)->IsWindowEnabled());
    out.push_back(d.IsCloseBoxEnabled());
    return out;
}

// The headless user, with a look at the menu while a file is chosen.
class WatchingBackend : public fw::HeadlessBackend {
public:
    // Called before the scripted choice is taken, while the menu is still waiting for the file
    // dialog.
    std::function<void()> while_choosing;
    using HeadlessBackend::choose_file;
    // An override hides the base's other overloads of the same name; the using line above keeps
    // the scripting call choose_file(path) reachable.
    std::optional<fs::path> choose_file(fw::WindowId owner, const fw::FileDialogRequest& d) override {
        if (while_choosing) while_choosing();
        return HeadlessBackend::choose_file(owner, d);
    }
};

TEST_F(MenuDlgTest, FilesOfEachKindReachTheirDialogs) {
    WatchingBackend watch;
    // Takes the place of the fixture's backend for this test. TearDown looks only at ui, so the
    // errors of this one are collected at the end of each round.
    fw::ScopedBackend use_watch(watch);
    struct Case {
        int type;
        bool save;
        int dialog;  // the dialog run, 0 for a file chosen at once
    };
    const Case cases[] = {
        {1, false, CFileSelectDlg::IDD}, {1, true, CFileSelectDlg::IDD}, {2, false, FileSelectDlg2::IDD},
        {2, true, FileSelectDlg1::IDD},  {3, false, 0},                   {3, true, 0},
        {4, false, 0},                   {4, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.type << (c.save ? " save" : " load"));
        SetType = c.type;
        SetFileType = c.type == 3 ? 7 : c.type == 4 ? 8 : 0;
        const int file_type = SetFileType;
        // DISPMODE1 and ReadWrite start at values other than those expected, so a menu that never
        // set them would fail: a save has to turn 0 into 1 and ReadWrite into 3, a load 1 into 0
        // and ReadWrite into 2.
        DISPMODE1 = c.save ? 0 : 1;
        ReadWrite = 0;
        // The two copies differ on purpose: after a save of kind 4 tan_rows[3] must read 4, after
        // a load it must still be 0.
        tan_rows_b[3] = static_cast<std::uint8_t>(c.type);
        tan_rows[3] = 0;
        watch.clear_record();
        int dispmode1 = -1, read_write = -1;
        std::vector<bool> during, after;
        fw::Dialog* menu = nullptr;
        // Runs only for kinds 3 and 4, whose file is chosen straight from the menu. The menu
        // pointer is valid by then, because the first step stores it before the button is pressed.
        watch.while_choosing = [&] {
            dispmode1 = DISPMODE1;
            read_write = ReadWrite;
            during = enabled(*menu);
        };
        watch.step([&](fw::Dialog& d) { menu = &d; });
        watch.press(c.save ? CMenuDlg::IDC_BT_FILESET : CMenuDlg::IDC_BT_FILEREAD);
        if (c.dialog != 0) {
            // The dialog number ties the step and the cancel to the sub-dialog, so they cannot be
            // played on the menu itself.
            watch.step(
                     [&](fw::Dialog&) {
                         dispmode1 = DISPMODE1;
                         read_write = ReadWrite;
                     },
                     c.dialog)
                .press(fw::IDCANCEL, c.dialog);
        } else {
            watch.cancel_file();
        }
        std::uint8_t copied = 0;
        // By now the choice has been cancelled and the menu is in front again, so this sees
        // whether its buttons were enabled once more.
        watch.step([&](fw::Dialog& d) {
                 after = enabled(d);
                 copied = tan_rows[3];
             })
            .press(fw::IDCANCEL);
        CMenuDlg dlg;
        dlg.DoModal();
        EXPECT_EQ(dispmode1, c.save ? 1 : 0);
        EXPECT_EQ(read_write, c.save ? 3 : 2);
        EXPECT_EQ(SetFileType, file_type);
        if (c.dialog != 0) {
            ASSERT_EQ(watch.dialogs_shown().size(), 2u);
            EXPECT_EQ(watch.dialogs_shown()[1].dialog, c.dialog);
        } else {
            EXPECT_EQ(during, std::vector<bool>(5, false));
            // The record holds two entries, the menu first and then the file dialog, hence index 1
            // for its kind.
            ASSERT_EQ(watch.shown().size(), 2u);
            EXPECT_EQ(watch.shown()[1].kind, c.save ? fw::Shown::Kind::SaveFile : fw::Shown::Kind::OpenFile);
        }
        std::vector<bool> all_enabled(5, true);
        all_enabled[2] = c.type != 2;  // the phone book's setting waits for its editor
        EXPECT_EQ(after, all_enabled);
        // A save first copies the pages' speed dial back into the rows.
        EXPECT_EQ(copied, c.save ? c.type : 0);
        for (const std::string& e : watch.take_errors()) ADD_FAILURE() << e;
    }
}

TEST_F(MenuDlgTest, ALoadWaitsForTheWorkerThatHoldsTheImage) {
    SetFileType = 7;
    const fs::path file = work_.path() / "list.txt";
    std::ofstream(file) << "1,0312345678\r\n";
    std::promise<void> locked;
    std::atomic<bool> released{false};
    std::thread worker([&] {
        std::lock_guard lock(theApp.m_csAppLock);
        // Signalled with the lock already held, so the load cannot start before the worker owns
        // it.
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set while the lock_guard still holds the lock. Whoever gets the lock afterwards must see
        // true, so a false after the load means that it did not wait.
        released = true;
    });
    locked.get_future().wait();
    // Not a setting file: the load fails after it has waited for the image.
    ui.choose_file(file).answer(fw::IDOK);
    CFileSelectDlg engine;
    engine.ReadFile();
    // An EXPECT and not an ASSERT, so that a failure still reaches the join; destroying a joinable
    // std::thread ends the program.
    EXPECT_TRUE(released.load()) << "the load ran while the lock was held elsewhere";
    worker.join();
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"\nファイルデータ取得エラー発生\n"}));
}

// ---- the real server ----

// Reads the answer of one GET of the address.
std::string http_get(const std::string& address) {
    // "http://127.0.0.1:<port>/<token>/"
    const std::size_t colon = address.find(':', 7);
    const std::size_t slash = address.find('/', colon);
    const int port = std::atoi(address.substr(colon + 1, slash - colon - 1).c_str());
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused connection gives an empty string, which the caller takes as the sign that no
    // server is listening.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return "";
    }
    // "Connection: close" asks the server to hang up after its answer. The read loop below depends
    // on this, since it ends only when recv returns 0 or an error.
    const std::string request = "GET " + address.substr(slash) + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                                std::to_string(port) + "\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string in;
    char buf[4096];
    for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, 0)) > 0;) in.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return in;
}

TEST_F(MenuDlgTest, SettingServesTheModelsTemplateFolderUntilTheMenuIsLeft) {
    // Takes out the FakeServer factory of the fixture, so that the menu creates its real server.
    CMenuDlg::SetServerFactory(nullptr);
    const fs::path root = work_.path() / "data" / "HTMLFiles" / "Html_S";
    fs::create_directories(root);
    std::ofstream(root / "hoshu_hkisei.html", std::ios::binary) << "<html>restriction index</html>";
    SetType = 3;
    std::string page;
    ui.press(CMenuDlg::IDC_BT_DATASET)
        .step([&](fw::Dialog&) {
            // In a lambda a failed ASSERT leaves only the lambda; page then stays empty and the
            // status check after the run fails too.
            ASSERT_EQ(opened_.size(), 1u);
            // The request has to be made within the step, while the menu is open: leaving it stops
            // the server.
            page = http_get(opened_[0]);
        })
        .press(fw::IDCANCEL);
    {
        CMenuDlg menu;
        menu.DoModal();
        EXPECT_EQ(menu.Server().IsService(), 0);
    }
    ASSERT_EQ(opened_.size(), 1u);
    // rfind with position 0 tests for a prefix. The port is left open, as the real server reports
    // the one it got.
    EXPECT_EQ(opened_[0].rfind("http://127.0.0.1:", 0), 0u) << opened_[0];
    EXPECT_EQ(opened_[0].back(), '/');
    EXPECT_EQ(page.substr(0, 12), "HTTP/1.1 200") << page;
    EXPECT_NE(page.find("<html>restriction index</html>"), std::string::npos);
    // The same address that answered during the run must now refuse the connection, which shows
    // that the listening socket is closed.
    EXPECT_EQ(http_get(opened_[0]), "") << "no answer once the menu is left";
    EXPECT_TRUE(box_texts().empty());
}

TEST(DesktopBrowser, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    ScopedWorkFolder work;
    const fs::path bin = work.path() / "bin";
    fs::create_directories(bin);
    const fs::path record = work.path() / "args.txt";
    // A file the program holds open, as the server holds its socket.
    const int held = ::open(work.path().c_str(), O_RDONLY | O_DIRECTORY);
    // Descriptors 0 to 2 are the standard streams, which a child normally has open anyway; only a
    // number from 3 up can show whether an open file was passed on.
    ASSERT_GE(held, 3);
    const auto opener = [&](int status) {
        // It records its arguments and whether it inherited the program's open file.
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nif [ -e /proc/$$/fd/" << held << " ]; then f=inherited; else f=closed; fi\n"
                                        << "printf '%s\\n' \"$#\" \"$1\" \"$f\" > '" << record.string() << "'\nexit "
                                        << status << "\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    };
    const char* old_path = std::getenv("PATH");
    const std::string saved = old_path ? old_path : "";
    // The folder goes in front, so this xdg-open is found before one installed on the system,
    // while the other commands stay reachable.
    setenv("PATH", (bin.string() + ":" + saved).c_str(), 1);

    // The blank and the semicolon would break the address up if a shell read it; a count of 1 and
    // an unchanged first argument show that it was passed whole.
    const std::string address = "http://127.0.0.1:81/a b;touch x/";
    opener(0);
    EXPECT_TRUE(CMenuDlg::OpenInDesktopBrowser(address));
    // The record can be read right away because the call reports the opener's exit status and so
    // has waited for it to end.
    std::ifstream in(record);
    std::string count, got, inherited;
    std::getline(in, count);
    std::getline(in, got);
    std::getline(in, inherited);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(got, address);
    EXPECT_EQ(inherited, "closed");
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));

    // The opener is found and runs, but its non-zero status must count as a failed launch.
    opener(3);
    EXPECT_FALSE(CMenuDlg::OpenInDesktopBrowser(address));
    setenv("PATH", saved.c_str(), 1);
    ::close(held);
}

TEST(MenuSystem, FreeMemoryAndLocalAddressAreRead) {
    EXPECT_GT(CMenuDlg::SystemFreeMemory(), 0u);
    const std::string ip = CMenuDlg::GetLocalIP();
    // A machine without a network address may give an empty string, so only an address that is
    // present is checked; inet_pton returns 1 for a valid dotted IPv4 address.
    if (!ip.empty()) {
        in_addr parsed{};
        EXPECT_EQ(inet_pton(AF_INET, ip.c_str(), &parsed), 1) << ip;
    }
}

}  // namespace
