// The user information dialog on the Qt backend (Qt's offscreen platform):
// its controls are laid out, what is typed into them reaches the
// user-information fields as CP932 bytes on 登録, and 戻る writes nothing.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "app/tantou_set_dlg.h"
#include "datastore/user_header.h"
#include "framework/qt/qt_backend.h"
#include "tests/app/qt_app_backend.h"

// The font library keeps caches for the life of the process; under the leak
// checker they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using D = CTantouSetDlg;

// resize fills up with blanks, but it would also cut a text longer than the width, so the expected
// texts must fit.
std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// The backend is chosen by the member use_, which is set in the constructor, so it is in place
// before SetUp runs and before a test creates its dialog.
class TantouSetDlgQtTest : public ::testing::Test {
protected:
    TantouSetDlgQtTest() : use_(qt_backend()) {}

    void SetUp() override {
        // The fields are globals of the process, so what one test stored would otherwise show in
        // the dialog of the next.
        for (char* field : {corp_data, name_data, tel_shigai, date_data, memo_data}) field[0] = '\0';
        std::memset(tel_data, 0, sizeof tel_data);
    }

    static QWidget* widget(const D& d, int id) { return fw::qt::QtBackend::widget(d, id); }
    // Sends one key press for each character straight to the widget, so the text goes through the
    // widget's own input handling as typing would. A setText would pass it by.
    static void type_keys(QWidget* w, const QString& text) {
        w->setFocus();
        for (QChar ch : text) {
            if (ch == '\n') {
                // A line break has to arrive as the Return key; the other characters carry key
                // code 0 and are taken from the event's text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QApplication::sendEvent(w, &press);
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &press);
        }
    }
    // Runs `fn` once the event loop of the modal dialog is running.
    static void later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }
    // The id must belong to a push button: for another widget the cast gives null. The click is
    // handled before this returns.
    static void click(const D& d, int id) { qobject_cast<QPushButton*>(widget(d, id))->click(); }

    fw::ScopedBackend use_;
};

TEST_F(TantouSetDlgQtTest, ItsControlsAreLaidOut) {
    D dlg;
    // Set at the very end of the callback. It shows that the checks ran through, since a callback
    // that did not run would report no failure of its own.
    bool looked = false;
    later([&] {
        QDialog* w = fw::qt::QtBackend::window(dlg);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8("ユーザー情報設定"));
        // rect() starts at 0,0 and a control's geometry() is relative to its parent, so the two
        // can be compared directly for controls that sit in the dialog itself.
        const QRect inside = w->rect();
        const int controls[] = {D::IDC_EDT_USERNAME, D::IDC_EDT_TANTOU, D::IDC_EDT_SHIGAINO, D::IDC_EDT_DIALNO,
                                D::IDC_EDT_DATE,     D::IDC_EDT_MEMO,   fw::IDOK,            fw::IDCANCEL};
        for (int id : controls) {
            // Adds the control's id to the failures below, which would otherwise not tell which
            // control was meant.
            SCOPED_TRACE(id);
            QWidget* c = widget(dlg, id);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->isVisible());
            EXPECT_FALSE(c->geometry().isEmpty());
            EXPECT_TRUE(inside.contains(c->geometry())) << "within the dialog";
        }
        for (int id : {D::IDC_EDT_USERNAME, D::IDC_EDT_TANTOU, D::IDC_EDT_SHIGAINO, D::IDC_EDT_DIALNO, D::IDC_EDT_DATE})
            EXPECT_NE(qobject_cast<QLineEdit*>(widget(dlg, id)), nullptr) << id;
        // A one-line edit could not hold the line break that the next test types into the memo.
        EXPECT_NE(qobject_cast<QPlainTextEdit*>(widget(dlg, D::IDC_EDT_MEMO)), nullptr) << "the memo takes lines";
        // No two edits overlap.
        const int edits[] = {D::IDC_EDT_USERNAME, D::IDC_EDT_TANTOU, D::IDC_EDT_SHIGAINO,
                             D::IDC_EDT_DIALNO,   D::IDC_EDT_DATE,   D::IDC_EDT_MEMO};
        // Comparing the ids with a < b takes each pair once and skips an edit paired with itself:
        // 15 pairs for the six edits.
        for (int a : edits)
            for (int b : edits)
                if (a < b) {
                    EXPECT_FALSE(widget(dlg, a)->geometry().intersects(widget(dlg, b)->geometry())) << a << " " << b;
                }
        auto* ok = qobject_cast<QPushButton*>(widget(dlg, fw::IDOK));
        EXPECT_EQ(ok->text(), QString::fromUtf8("登録"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(qobject_cast<QPushButton*>(widget(dlg, fw::IDCANCEL))->text(), QString::fromUtf8("戻る"));
        QStringList labels;
        // The labels are found by their type and compared by their text, so neither their order
        // nor further labels matter.
        for (QLabel* l : w->findChildren<QLabel*>()) labels << l->text();
        for (const char* text : {"ﾕｰｻﾞｰ名：", "担当者名：", "ﾕｰｻﾞｰ電話番号：", "市外局番", "電話番号", "設置年月日：",
                                 "設置メモ："})
            EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
        looked = true;
        // Ends the modal loop; without it DoModal would not return.
        click(dlg, fw::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_TRUE(looked);
}

TEST_F(TantouSetDlgQtTest, TypedTextReachesTheFieldsAsCp932OnStore) {
    D dlg;
    // DoModal blocks until the dialog closes, so the typing is scheduled before the call and runs
    // inside it.
    later([&] {
        type_keys(widget(dlg, D::IDC_EDT_USERNAME), QString::fromUtf8("株式会社ｱｲｳ"));
        type_keys(widget(dlg, D::IDC_EDT_TANTOU), QString::fromUtf8("佐藤"));
        type_keys(widget(dlg, D::IDC_EDT_SHIGAINO), "03");
        type_keys(widget(dlg, D::IDC_EDT_DIALNO), "1234*5678#");
        type_keys(widget(dlg, D::IDC_EDT_DATE), QString::fromUtf8("令和6年3月5日"));
        type_keys(widget(dlg, D::IDC_EDT_MEMO), QString::fromUtf8("設置\nline 2"));
        click(dlg, fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // 株式会社 and three half-width katakana: 8 + 3 bytes.
    EXPECT_EQ(std::string(corp_data), padded("\x8a\x94\x8e\xae\x89\xef\x8e\xd0\xb1\xb2\xb3", corp_width));
    // Two characters of two bytes each, followed by blanks: the width counts bytes, not
    // characters.
    EXPECT_EQ(std::string(name_data), padded("\x8d\xb2\x93\xa1", name_width));  // 佐藤
    EXPECT_EQ(std::string(tel_shigai), padded("03", shigai_width));
    EXPECT_EQ(std::string(tel_data), padded("1234*5678#", tel_width));
    // 令和6年3月5日
    EXPECT_EQ(std::string(date_data), padded("\x97\xdf\x98\x61" "6\x94\x4e" "3\x8c\x8e" "5\x93\xfa", date_width));
    // The single Return key is stored as CR and LF, so the memo has 4 + 2 + 6 = 12 bytes before
    // its blanks.
    EXPECT_EQ(std::string(memo_data), padded("\x90\xdd\x92\x75\r\nline 2", memo_width));
}

TEST_F(TantouSetDlgQtTest, CancelLeavesTheFieldsAsTheyWere) {
    // Copies the NUL as well and leaves out the blank padding that 登録 would write, so even storing
    // the same text again would show as a change.
    std::memcpy(corp_data, "ACME", 5);
    std::memcpy(tel_data, "0000", 5);
    D dlg;
    later([&] {
        EXPECT_EQ(qobject_cast<QLineEdit*>(widget(dlg, D::IDC_EDT_USERNAME))->text(), "ACME") << "shown on opening";
        // Typed into three fields, of which the company and the number held text before and the
        // memo was empty, so both sorts are checked after 戻る.
        type_keys(widget(dlg, D::IDC_EDT_USERNAME), "X");
        type_keys(widget(dlg, D::IDC_EDT_DIALNO), "99");
        type_keys(widget(dlg, D::IDC_EDT_MEMO), "memo");
        click(dlg, fw::IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDCANCEL);
    EXPECT_EQ(std::string(corp_data), "ACME");
    EXPECT_EQ(std::string(tel_data), "0000");
    // Still the NUL from SetUp; storing would have left text or a blank here.
    EXPECT_EQ(memo_data[0], '\0');
    EXPECT_EQ(name_data[0], '\0');
}

}  // namespace

#endif
