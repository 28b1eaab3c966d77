// The Qt backend, run on Qt's offscreen platform: no display needed.
#if __has_include(<QApplication>)

#include "framework/qt/qt_backend.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <thread>

#include "framework/message_box.h"
#include "tests/framework/test_dialog.h"

// The font library keeps caches for the life of the process; under the leak
// checker they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using Strings = std::vector<std::string>;

// One backend serves all tests in the process; it is built on first use and not deleted. argc and
// argv are static because Qt's application object goes on referring to them for as long as it
// lives.
fw::qt::QtBackend& qt_backend() {
    static int argc = 1;
    static char name[] = "test_framework";
    static char* argv[] = {name, nullptr};
    static fw::qt::QtBackend* b = [] {
        // Has to come before the backend is built, since Qt chooses its platform when the
        // application object starts. The last argument, 0, keeps a value that is already in the
        // environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new fw::qt::QtBackend(argc, argv);
    }();
    return *b;
}

// Puts the Qt backend in force for the length of each test through `use_`. The helpers go from a
// fw::Dialog and a control id to the Qt widget behind it and drive that widget as a user would.
class QtBackendTest : public ::testing::Test {
protected:
    QtBackendTest() : use_(qt_backend()) {}

    template <class W>
    W* widget(const fw::Dialog& d, int id) {
        // The cast gives null for a missing control and for one of another class, so a non-null
        // result also shows which Qt class the control became.
        return qobject_cast<W*>(fw::qt::QtBackend::widget(d, id));
    }

    // Each press carries its character as text, with key code 0. The loop goes by UTF-16 unit, so
    // a character outside the basic plane would arrive as two halves. sendEvent delivers before it
    // returns, so the effect can be checked right after.
    static void type_keys(QWidget* w, const QString& text) {
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
    // For keys known by their code and not by a text, such as Escape and Return.
    static void key(QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
    // Runs `fn` once the event loop of a modal window is running.
    static void later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }

    fw::ScopedBackend use_;
};

TEST_F(QtBackendTest, LaysTheDialogOutFromItsTemplate) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    QDialog* w = fw::qt::QtBackend::window(dlg);
    ASSERT_NE(w, nullptr);
    // The template holds the title in CP932; the window has to show it as Unicode.
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("テスト"));
    ASSERT_NE(widget<QLineEdit>(dlg, TestDlg::IDC_NAME), nullptr);
    ASSERT_NE(widget<QPlainTextEdit>(dlg, TestDlg::IDC_MEMO), nullptr);
    auto* frame = widget<QGroupBox>(dlg, TestDlg::IDC_FRAME);
    ASSERT_NE(frame, nullptr);
    // The template puts A into the frame with in(), so its widget is a child of the group box. C
    // has no such placement and hangs directly on the window.
    EXPECT_EQ(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_A)->parentWidget(), frame);
    EXPECT_EQ(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_C)->parentWidget(), w);
    // A is checked in OnInitDialog, so this also shows that Create has run it and that its changes
    // reached the widgets. The combo box items and list columns below come from there too.
    EXPECT_TRUE(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_A)->property("checked").toBool());
    EXPECT_FALSE(widget<QPushButton>(dlg, TestDlg::IDC_OFF)->isEnabled());
    EXPECT_TRUE(widget<QPushButton>(dlg, fw::IDOK)->isDefault());
    EXPECT_EQ(widget<QComboBox>(dlg, TestDlg::IDC_COMBO)->count(), 3);
    EXPECT_EQ(widget<QTreeWidget>(dlg, TestDlg::IDC_LIST)->columnCount(), 2);
    dlg.DestroyWindow();
}

TEST_F(QtBackendTest, StateFlowsBothWays) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.ShowWindow(fw::SW_SHOW);

    // Typing: the limit counts CP932 bytes (エ is two).
    auto* name = widget<QLineEdit>(dlg, TestDlg::IDC_NAME);
    type_keys(name, QString::fromUtf8("abエエエ"));
    // The limit is 6 bytes: "ab" takes 2 and two エ take 4, so the third エ is refused whole. The
    // dialog gives CP932 bytes while the widget holds Unicode.
    EXPECT_EQ(dlg.GetDlgItemText(TestDlg::IDC_NAME), "ab\x83\x47\x83\x47");
    EXPECT_EQ(name->text(), QString::fromUtf8("abエエ"));
    EXPECT_EQ(dlg.log.back(), "change ab\x83\x47\x83\x47");

    auto* memo = widget<QPlainTextEdit>(dlg, TestDlg::IDC_MEMO);
    memo->setFocus();
    type_keys(memo, "ab");
    key(memo, Qt::Key_Return);
    type_keys(memo, "cdefgh");
    // "ab" is 2 bytes, CR LF 2 and "cdef" 4, which makes 8; "gh" no longer fits.
    EXPECT_EQ(dlg.GetDlgItemText(TestDlg::IDC_MEMO), "ab\r\ncdef") << "the line break counts two of the 8 bytes";

    // The program's changes show.
    dlg.SetDlgItemText(TestDlg::IDC_NAME, "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(name->text(), QString::fromUtf8("テスト"));
    dlg.Item(TestDlg::IDC_BAR).SetRange32(0, 205);
    dlg.Item(TestDlg::IDC_BAR).SetPos(100);
    EXPECT_EQ(widget<QProgressBar>(dlg, TestDlg::IDC_BAR)->value(), 100);
    EXPECT_EQ(widget<QProgressBar>(dlg, TestDlg::IDC_BAR)->maximum(), 205);
    dlg.Item(TestDlg::IDC_GO).EnableWindow(false);
    EXPECT_FALSE(widget<QPushButton>(dlg, TestDlg::IDC_GO)->isEnabled());
    dlg.Item(TestDlg::IDC_LIST).InsertItem(0, "\x83\x65");
    EXPECT_EQ(widget<QTreeWidget>(dlg, TestDlg::IDC_LIST)->topLevelItem(0)->text(0), QString::fromUtf8("テ"));

    // Clicks reach the handlers; the dialog keeps radio groups right.
    widget<QPushButton>(dlg, TestDlg::IDC_OFF)->setEnabled(true);
    // The button was disabled above, and Qt ignores click() on a disabled button.
    dlg.Item(TestDlg::IDC_GO).EnableWindow(true);
    widget<QPushButton>(dlg, TestDlg::IDC_GO)->click();
    EXPECT_EQ(dlg.log.back(), "go");
    qobject_cast<QAbstractButton*>(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_B))->click();
    EXPECT_EQ(dlg.GetCheckedRadioButton(TestDlg::IDC_RADIO_A, TestDlg::IDC_RADIO_B), TestDlg::IDC_RADIO_B);
    EXPECT_FALSE(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_A)->property("checked").toBool());
    qobject_cast<QAbstractButton*>(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_B))->click();
    EXPECT_TRUE(fw::qt::QtBackend::widget(dlg, TestDlg::IDC_RADIO_B)->property("checked").toBool())
        << "a second click leaves a radio button checked";
    auto* combo = widget<QComboBox>(dlg, TestDlg::IDC_COMBO);
    // The box is sorted, so the order is apple, fig, pear, and index 2 is pear although it was
    // added first. Qt emits `activated` for a user's choice and not for a change made by code, so
    // the test emits it itself.
    emit combo->activated(2);
    EXPECT_EQ(dlg.log.back(), "sel pear");
    dlg.DestroyWindow();
}

TEST_F(QtBackendTest, ModalDialogEndsByButtonEscapeOrCloseBox) {
    {
        TestDlg dlg;
        // DoModal blocks, so the click has to be queued before it. The button is looked up inside
        // the lambda because the window does not exist until DoModal creates it.
        later([&] { widget<QPushButton>(dlg, fw::IDOK)->click(); });
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    }
    {
        TestDlg dlg;
        later([&] { key(widget<QLineEdit>(dlg, TestDlg::IDC_NAME), Qt::Key_Escape); });
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
        // Escape takes the same way as a Cancel button, through OnCancel.
        EXPECT_EQ(dlg.log.back(), "cancel");
    }
    {
        TestDlg dlg;
        // PreTranslateKey now claims Escape, so the dialog is still open when Return arrives. The
        // result IDOK proves it; an Escape that got through would have given IDCANCEL.
        dlg.swallow_keys = true;
        later([&] {
            key(widget<QLineEdit>(dlg, TestDlg::IDC_NAME), Qt::Key_Escape);  // swallowed
            key(widget<QLineEdit>(dlg, TestDlg::IDC_NAME), Qt::Key_Return);  // the default button
        });
        EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    }
    {
        TestDlg dlg;
        later([&] { fw::qt::QtBackend::window(dlg)->close(); });
        EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    }
}

TEST_F(QtBackendTest, MessagesPostedFromAThreadArriveByThemselves) {
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    dlg.log.clear();
    fw::WindowId w = dlg.GetSafeHwnd();
    std::thread worker([w] {
        for (fw::WPARAM i = 0; i < 3; ++i) fw::PostMessage(w, fw::WM_USER + 7, i);
    });
    worker.join();
    // Nothing calls PumpMessages: one round of Qt's own event loop has to deliver all three
    // messages in the order they were posted. The join before it makes sure that they are all
    // queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.log, (Strings{"user 0", "user 1", "user 2"}));
    dlg.DestroyWindow();
}

TEST_F(QtBackendTest, MessageBoxShowsTheTextAndGivesTheAnswer) {
    QString text, title;
    later([&] {
        // fw::MessageBox gives no access to its window, so the box is sought among the visible
        // top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                text = box->text();
                title = box->windowTitle();
                // Comes after text and title are copied, because the click ends the box. Without
                // it the MessageBox call below would go on waiting.
                box->button(QMessageBox::No)->click();
            }
        }
    });
    // Text and caption are the CP932 bytes of the strings compared below, so this checks the
    // decoding along with the answer. The line breaks at both ends have to survive.
    int answer = fw::MessageBox(0, "\n\x93\xfc\x97\xcd\n", "\x83\x47\x83\x89\x81\x5b", fw::MB_YESNO | fw::MB_ICONQUESTION);
    EXPECT_EQ(answer, fw::IDNO);
    EXPECT_EQ(text, QString::fromUtf8("\n入力\n"));
    EXPECT_EQ(title, QString::fromUtf8("エラー"));
}

}  // namespace

#endif
