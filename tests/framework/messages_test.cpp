/*
 * Runs window messages, message boxes, file dialogs and the wait cursor against the scripted `ui`
 * of the headless fixture. A TestDlg is the usual receiver: its handlers write to a log, which the
 * tests compare with what was sent or posted. A sent message is handled inside the call, while a
 * posted one waits in a queue until PumpMessages or a modal dialog takes it. Answers and file
 * choices have to be scripted on `ui` before the call that asks for them; what was shown is read
 * back from `ui` afterwards.
 */
#include "framework/messages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <thread>

#include "framework/cursor.h"
#include "framework/file_dialog.h"
#include "framework/message_box.h"
#include "platform/window_messages.h"
#include "tests/framework/headless_fixture.h"
#include "tests/framework/test_dialog.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;
// Must equal the number that TestDlg maps in its constructor, where it is written out again;
// change both together.
constexpr unsigned kMsg = fw::WM_USER + 7;

class MessagesTest : public HeadlessTest {};

TEST_F(MessagesTest, WindowsAreFoundByTheirExactTitle) {
    TestDlg a, b;
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    const std::string title = a.GetWindowText();
    // Both dialogs come from one template and so share a title. The tie goes to b until b is
    // renamed.
    EXPECT_EQ(fw::FindWindowByTitle(title), b.GetSafeHwnd()) << "the one opened last";
    b.SetWindowText("other");
    EXPECT_EQ(fw::FindWindowByTitle(title), a.GetSafeHwnd());
    EXPECT_EQ(fw::FindWindowByTitle("other"), b.GetSafeHwnd());
    // The title is made of two-byte CP932 characters, so two bytes are its whole first character.
    // Even that finds nothing, and 0 means no window.
    EXPECT_EQ(fw::FindWindowByTitle(title.substr(0, 2)), 0u) << "no partial match";
    a.DestroyWindow();
    EXPECT_EQ(fw::FindWindowByTitle(title), 0u);
}

TEST_F(MessagesTest, SentMessagesRunAtOncePostedOnesWhenPumped) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // TestDlg returns twice the WPARAM, so 21 comes back as 42, which shows that the handler ran
    // before SendMessage returned.
    EXPECT_EQ(fw::SendMessage(dlg.GetSafeHwnd(), kMsg, 21), 42);
    EXPECT_EQ(dlg.log.back(), "user 21");
    dlg.log.clear();

    for (fw::WPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(dlg.PostMessage(kMsg, i));
    EXPECT_TRUE(dlg.log.empty());
    // The argument is an upper bound and the result is the number handled: of three queued
    // messages this call takes two, the next takes the one left, and the last finds none.
    EXPECT_EQ(fw::PumpMessages(2), 2);
    EXPECT_EQ(dlg.log, (Strings{"user 1", "user 2"}));
    EXPECT_EQ(fw::PumpMessages(10), 1);
    EXPECT_EQ(fw::PumpMessages(10), 0);
}

TEST_F(MessagesTest, PostingFromAnotherThread) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.log.clear();
    const std::string title = dlg.GetWindowText();
    // Lookup and posting both run off the thread that created the dialog. The handlers run in the
    // PumpMessages call after the join, so the worker does not touch dlg.log.
    std::thread worker([&] {
        fw::WindowId w = fw::FindWindowByTitle(title);
        for (fw::WPARAM i = 0; i < 100; ++i) fw::PostMessage(w, kMsg, i);
    });
    worker.join();
    EXPECT_EQ(fw::PumpMessages(1000), 100);
    ASSERT_EQ(dlg.log.size(), 100u);
    EXPECT_EQ(dlg.log.front(), "user 0");
    EXPECT_EQ(dlg.log.back(), "user 99");
}

TEST_F(MessagesTest, QueuedMessageBoxesAreShownWhenPumpedWithoutWaitingForThem) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    const fw::WindowId owner = dlg.GetSafeHwnd();
    std::thread worker([&] {
        // Two entry points to one queue: this one passes a style, the next leaves the style to its
        // default.
        winmsg::PostMessageBox(owner, "one", "cap", fw::MB_ICONEXCLAMATION | fw::MB_TOPMOST);
        fw::PostMessageBox(owner, "two", "cap");
    });
    worker.join();  // the poster returned before anything was shown
    EXPECT_TRUE(ui.message_boxes().empty());
    dlg.DestroyWindow();  // the second box outlives its owner
    // A queued box counts as one pumped item, so two boxes give 2 although no window message was
    // posted.
    EXPECT_EQ(fw::PumpMessages(10), 2);
    const auto boxes = ui.message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "one");
    EXPECT_EQ(boxes[0].style, fw::MB_ICONEXCLAMATION | fw::MB_TOPMOST);
    EXPECT_EQ(boxes[1].text, "two");
    // `dialog` is the template id of the owner. It is 0 here because the owner was destroyed
    // before the box was shown.
    EXPECT_EQ(boxes[1].dialog, 0);
}

TEST_F(MessagesTest, MessagesToAClosedWindowAreDropped) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.log.clear();
    fw::WindowId w = dlg.GetSafeHwnd();
    // A true result means queued, not delivered: the window is destroyed before the pump, and the
    // log stays empty.
    EXPECT_TRUE(fw::PostMessage(w, kMsg, 1));
    dlg.DestroyWindow();
    EXPECT_FALSE(fw::PostMessage(w, kMsg, 2));
    // A send to a closed window gives 0, which a handler may return as well, so the result alone
    // does not tell whether anyone received the message.
    EXPECT_EQ(fw::SendMessage(w, kMsg, 3), 0);
    fw::PumpMessages(10);
    EXPECT_TRUE(dlg.log.empty());
}

TEST_F(MessagesTest, PostedMessagesReachAWindowWhileAModalDialogRuns) {
    TestDlg progress;
    ASSERT_TRUE(progress.Create());
    progress.log.clear();
    TestDlg modal;
    // Both actions run inside DoModal: the step posts to the other dialog, then OK ends the loop.
    // Nothing here calls PumpMessages, so DoModal itself has to deliver the message.
    ui.step([&](fw::Dialog&) { progress.PostMessage(kMsg, 5); }).press(fw::IDOK);
    modal.DoModal();
    EXPECT_EQ(progress.log, Strings{"user 5"});
}

TEST_F(MessagesTest, ATargetedActionIsCarriedOutWhenALongOperationPumps) {
    TestDlg progress;
    ASSERT_TRUE(progress.Create());
    progress.ShowWindow(fw::SW_SHOW);
    // The second argument ties the press to a dialog template. No modal loop runs here, so the
    // press stays pending until PumpMessages carries it out on the modeless dialog.
    ui.press(TestDlg::IDC_GO, TestDlg::IDD);
    EXPECT_EQ(ui.pending(), 1u);
    fw::PumpMessages(10);
    EXPECT_EQ(progress.log.back(), "go");
}

TEST_F(MessagesTest, CodeBelowTheWindowLayerReachesTheWindows) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.log.clear();
    const std::string title = dlg.GetWindowText();
    EXPECT_EQ(winmsg::FindWindowByTitle(title), dlg.GetSafeHwnd());
    EXPECT_EQ(winmsg::SendMessage(dlg.GetSafeHwnd(), kMsg, 4), 8);
    // Lookup and post in one call. It gives false when no window has the title, so one message is
    // left for the pump.
    EXPECT_TRUE(winmsg::PostToTitle(title, kMsg, 5));
    EXPECT_FALSE(winmsg::PostToTitle("none", kMsg, 6));
    EXPECT_EQ(winmsg::PumpMessages(10), 1);
    EXPECT_EQ(dlg.log, (Strings{"user 4", "user 5"}));
    EXPECT_EQ(winmsg::MessageBox(0, "t", "c", winmsg::MB_OK | winmsg::MB_ICONEXCLAMATION), fw::IDOK);
    ASSERT_EQ(ui.message_boxes().size(), 1u);
    EXPECT_EQ(ui.message_boxes()[0].icon(), fw::MB_ICONEXCLAMATION);
}

TEST_F(MessagesTest, MessageBoxesAreRecordedAndAnswered) {
    TestDlg owner;
    ASSERT_TRUE(owner.Create());
    // The one scripted answer goes to the first box that opens, the owner's; none is left for the
    // second.
    ui.answer(fw::IDNO);
    EXPECT_EQ(owner.MessageBox("Sure?", "Q", fw::MB_YESNO | fw::MB_ICONQUESTION), fw::IDNO);
    EXPECT_EQ(fw::MessageBox(0, "\nBad\n", "\x83\x47\x83\x89\x81\x5b", fw::MB_ICONWARNING), fw::IDOK)
        << "a box with only OK needs no answer";
    auto boxes = ui.message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].dialog, TestDlg::IDD);
    // icon() and buttons() each pick their own part out of the combined style.
    EXPECT_EQ(boxes[0].icon(), fw::MB_ICONQUESTION);
    EXPECT_EQ(boxes[0].buttons(), fw::MB_YESNO);
    EXPECT_EQ(boxes[1].dialog, 0);
    EXPECT_EQ(boxes[1].text, "\nBad\n");
    EXPECT_EQ(boxes[1].caption, "\x83\x47\x83\x89\x81\x5b");
    EXPECT_EQ(boxes[1].icon(), fw::MB_ICONWARNING);
}

TEST_F(MessagesTest, AnUnansweredQuestionTakesItsFirstButtonAndIsReported) {
    EXPECT_EQ(fw::MessageBox(0, "Go?", "Q", fw::MB_OKCANCEL), fw::IDOK);
    ui.answer(fw::IDYES);  // does not fit OK / Cancel
    EXPECT_EQ(fw::MessageBox(0, "Go?", "Q", fw::MB_OKCANCEL), fw::IDOK);
    // One error for the question without an answer and one for the answer that matched no button.
    EXPECT_EQ(ui.take_errors().size(), 2u);
}

TEST_F(MessagesTest, MessageBoxFromAnotherThread) {
    ui.answer(fw::IDCANCEL);
    int answer = 0;
    // Unlike PostMessageBox, MessageBox holds its caller until there is an answer. The main thread
    // waits in join and pumps nothing, so the box has to be answered without its help.
    std::thread worker([&] { answer = fw::MessageBox(0, "t", "c", fw::MB_OKCANCEL); });
    worker.join();
    EXPECT_EQ(answer, fw::IDCANCEL);
}

// Gives the tests a scratch folder named after the process id, which keeps parallel test processes
// apart. Tests in one process share the path, so TearDown has to remove the files of each test
// before the next one starts.
class FileDialogTest : public HeadlessTest {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vq-fw-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // This override replaces the base version, so the base clean-up has to be called
        // explicitly.
        HeadlessTest::TearDown();
    }
    fs::path dir;
};

TEST_F(FileDialogTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    fw::FileDialogRequest desc;
    desc.save = true;
    desc.title = "Save";
    desc.default_ext = "qvd1";
    { std::ofstream(dir / "old.qvd1") << "x"; }

    ui.choose_file(dir / "new");
    EXPECT_EQ(fw::ChooseFile(0, desc), dir / "new.qvd1");

    // "old" has no extension and becomes old.qvd1, which exists, so the question is asked about
    // the completed name. The next choice, other.csv, keeps the extension it has.
    ui.choose_file(dir / "old").answer(fw::IDNO).choose_file(dir / "other.csv");
    EXPECT_EQ(fw::ChooseFile(0, desc), dir / "other.csv") << "No returns to the file dialog";

    ui.choose_file(dir / "old.qvd1").answer(fw::IDYES);
    EXPECT_EQ(fw::ChooseFile(0, desc), dir / "old.qvd1");

    ui.cancel_file();
    EXPECT_EQ(fw::ChooseFile(0, desc), std::nullopt);

    auto record = ui.shown();
    // One dialog for "new"; dialog, question and dialog again for No; dialog and question for Yes;
    // one cancelled dialog. Counted from 0, the question answered No is entry 2 and the cancelled
    // dialog is entry 6.
    ASSERT_EQ(record.size(), 7u);
    EXPECT_EQ(record[2].kind, fw::Shown::Kind::OverwriteQuestion);
    EXPECT_EQ(record[2].answer, fw::IDNO);
    EXPECT_EQ(record[6].kind, fw::Shown::Kind::SaveFile);
    EXPECT_EQ(record[6].answer, fw::IDCANCEL);
    EXPECT_EQ(record[6].file.default_ext, "qvd1");
}

TEST_F(FileDialogTest, OpenAndFolder) {
    fw::FileDialogRequest desc;
    desc.title = "Open";
    desc.file_must_exist = true;
    ui.choose_file(dir / "missing.txt");
    // The refused choice was the only one scripted, so the call ends like a cancelled dialog.
    EXPECT_EQ(fw::ChooseFile(0, desc), std::nullopt);
    EXPECT_EQ(ui.take_errors().size(), 1u) << "the dialog refuses a file that is not there";

    desc.file_must_exist = false;
    ui.choose_file(dir / "missing.txt");
    EXPECT_EQ(fw::ChooseFile(0, desc), dir / "missing.txt");

    ui.choose_folder(dir).cancel_folder();
    EXPECT_EQ(fw::BrowseForFolder(0, "Pick", "/tmp"), dir);
    EXPECT_EQ(fw::BrowseForFolder(0, "Pick", "/tmp"), std::nullopt);
    EXPECT_EQ(ui.shown().back().file.folder, "/tmp");
}

TEST_F(MessagesTest, WaitCursorIsPutBack) {
    EXPECT_FALSE(fw::IsWaitCursor());
    {
        fw::WaitCursor wait;
        EXPECT_TRUE(ui.wait_cursor());
        {
            fw::WaitCursor inner;
            EXPECT_TRUE(ui.wait_cursor());
        }
        EXPECT_TRUE(ui.wait_cursor()) << "the outer one still holds";
    }
    EXPECT_FALSE(ui.wait_cursor());
    // Counts how often the wait cursor came on, not how many objects asked for it: two nested
    // holders give 1.
    EXPECT_EQ(ui.wait_cursor_count(), 1);
}

}  // namespace
