// The write selection, the per-kind menu and the phrase list on the Qt
// backend (Qt's offscreen platform): their controls are laid out apart, and
// clicks reach the process-wide state, the server and the browser.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/denwa_dlg.h"
#include "app/menu_dlg.h"
#include "app/ra_zorivar_app.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "framework/qt/qt_backend.h"
#include "tests/app/qt_app_backend.h"
#include "tests/support/image_fixture.h"

namespace {

// A zero timer fires only once an event loop runs, so the work has to be queued before DoModal. It
// then runs inside the modal loop, when the dialog's widgets exist.
void later(std::function<void()> fn) { QTimer::singleShot(0, qApp, std::move(fn)); }
// The id must belong to a button of a dialog whose window exists: the cast gives null for other
// widgets and its result is used at once.
void click(const fw::Dialog& d, int id) {
    qobject_cast<QAbstractButton*>(fw::qt::QtBackend::widget(d, id))->click();
}

// Every control of the dialog is shown inside it, none over another of the ids.
void expect_laid_out(const fw::Dialog& d, const std::vector<int>& ids) {
    QDialog* w = fw::qt::QtBackend::window(d);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(w, nullptr);
    for (int id : ids) {
        QWidget* c = fw::qt::QtBackend::widget(d, id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_TRUE(c->isVisible()) << id;
        EXPECT_FALSE(c->geometry().isEmpty()) << id;
    }
    // The test a < b takes each pair once and skips a control against itself. Geometry is relative
    // to the parent widget, so only controls with the same parent can be compared.
    for (int a : ids)
        for (int b : ids)
            if (a < b && fw::qt::QtBackend::widget(d, a)->parentWidget() == fw::qt::QtBackend::widget(d, b)->parentWidget()) {
                EXPECT_FALSE(fw::qt::QtBackend::widget(d, a)->geometry().intersects(
                    fw::qt::QtBackend::widget(d, b)->geometry()))
                    << a << " " << b;
            }
}

// Stands in for the real server without opening a port: starting and stopping only flip a flag.
// The address is empty until StartService has run, so a browser launched too early would be seen
// with an empty address.
class OneServer : public BrowserServer {
public:
    void SetPort(std::uint16_t) override {}
    void SetRoot(const std::filesystem::path&) override {}
    void SetParent(winmsg::WindowId) override {}
    void SetIndex(std::string_view) override {}
    void SetDynamicContentName(std::string_view, std::string_view) override {}
    int StartService() override { return serving_ = 1; }
    void StopService() override { serving_ = 0; }
    int IsService() const override { return serving_; }
    std::uint16_t GetPortNo() const override { return 81; }
    std::string StartAddress() const override { return serving_ ? "http://127.0.0.1:81/ab/" : ""; }

private:
    int serving_ = 0;
};

class MenuQtTest : public ::testing::Test {
protected:
    // The backend is a static that is never deleted, so it outlives the scope held here and serves
    // every test of the fixture.
    MenuQtTest() : use_(qt_backend()) {}
    void SetUp() override {
        factory_image(0);
        store_results_reset();
        // The selection is process-wide, so ticks left by another test would change the count
        // checked below.
        std::fill(std::begin(den_chkbox), std::end(den_chkbox), 0);
    }
    // The hooks are static and outlive the test, while the browser launcher holds a reference to a
    // vector local to the test body. Null drops them. ExitInfoForm also closes the phrase list
    // when a test stopped early at an ASSERT.
    void TearDown() override {
        CMenuDlg::SetServerFactory(nullptr);
        CMenuDlg::SetBrowserLauncher(nullptr);
        CMenuDlg::SetFreeMemoryProbe(nullptr);
        theApp.ExitInfoForm();
    }
    ScopedWorkFolder work_;
    fw::ScopedBackend use_;
};

TEST_F(MenuQtTest, SelectionBoxesAreLaidOutAndClicksReachTheSelection) {
    CDenwaDlg dlg;
    // DoModal blocks until a button ends the dialog, so the checks and the closing click are
    // queued first. Without the click on OK the test would hang.
    later([&] {
        std::vector<int> ids;
        for (int i = 0; i < den_chkbox_count; ++i) ids.push_back(CDenwaDlg::BoxId(i));
        ids.insert(ids.end(), {CDenwaDlg::IDC_BTN_ALLSEL, CDenwaDlg::IDC_BTN_ALLREL, fw::IDOK, fw::IDCANCEL});
        expect_laid_out(dlg, ids);
        click(dlg, CDenwaDlg::IDC_BTN_ALLSEL);
        // Select all has ticked this box, so the click clears it again.
        click(dlg, CDenwaDlg::BoxId(3));
        click(dlg, fw::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), fw::IDOK);
    // Box 3 is the one left out, which makes 24 entries of 1. They are read after OK, from the
    // process-wide array and not from the dialog.
    EXPECT_EQ(std::count(std::begin(den_chkbox), std::end(den_chkbox), 1), 24);
    EXPECT_EQ(den_chkbox[3], 0);
}

TEST_F(MenuQtTest, MenuStartsTheServerAndTheBrowser) {
    std::vector<std::string> opened;
    CMenuDlg::SetServerFactory([] { return std::make_unique<OneServer>(); });
    CMenuDlg::SetBrowserLauncher([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    // A fixed answer of 1073741824 (2 to the 30th) keeps the result independent of the memory of
    // the machine.
    CMenuDlg::SetFreeMemoryProbe([] { return std::uint64_t{1} << 30; });
    SetType = 3;
    CMenuDlg menu;
    later([&] {
        expect_laid_out(menu, {CMenuDlg::IDC_BT_FILEREAD, CMenuDlg::IDC_BT_FILESET, CMenuDlg::IDC_BT_DATASET,
                               fw::IDCANCEL});
        EXPECT_EQ(fw::qt::QtBackend::window(menu)->windowTitle(), QString::fromUtf8("発信規制番号メニュー"));
        // click() emits its signal before it returns, so the server and the browser are dealt with
        // before Cancel ends the menu.
        click(menu, CMenuDlg::IDC_BT_DATASET);
        click(menu, fw::IDCANCEL);
    });
    EXPECT_EQ(menu.DoModal(), fw::IDCANCEL);
    // One launch, with the address the server gives only while it runs: this proves that the start
    // came first.
    EXPECT_EQ(opened, std::vector<std::string>{"http://127.0.0.1:81/ab/"});
    // The menu object outlives its window, so its server can still be asked; closing the menu has
    // stopped it.
    EXPECT_EQ(menu.Server().IsService(), 0);
}

TEST_F(MenuQtTest, PhraseListShowsItsRowsAndRefreshes) {
    // This form is not modal. The call returns with the window shown, so the test acts on it
    // directly, without later().
    theApp.RenewFixedForm();
    FixedForm* form = theApp.GetFixedForm();
    ASSERT_NE(form, nullptr);
    QDialog* w = fw::qt::QtBackend::window(*form);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    expect_laid_out(*form, {FixedForm::IDC_LIST_FIXED, FixedForm::IDC_BTN_RENEW});
    click(*form, FixedForm::IDC_BTN_RENEW);
    // The count is taken after the refresh, so it also shows that the rows are not added a second
    // time.
    EXPECT_EQ(form->listViewFixedForm().GetItemCount(), 999);
    // The id is kept beforehand so that the check after the exit need not touch the form.
    const fw::WindowId id = form->GetSafeHwnd();
    theApp.ExitInfoForm();
    EXPECT_FALSE(fw::IsWindow(id));
}

}  // namespace

#endif
