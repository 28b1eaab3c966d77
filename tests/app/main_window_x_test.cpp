// The main window and the installer menu on the Qt backend on an X server
// (run by CTest under xvfb-run, which sets VQ_SCREENSHOT_DIR): offline work
// opens the menu with the unit's buttons disabled, both windows end through
// their questions, and a screenshot of each is saved.
#if __has_include(<QApplication>)

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/main_dlg.h"
#include "app/ra_zorivar_app.h"
#include "app/ra_zorivar_dlg.h"
#include "datastore/process_globals.h"
#include "framework/messages.h"
#include "framework/qt/qt_backend.h"
#include "framework/text.h"
#include "tests/app/qt_app_backend.h"
#include "tests/support/image_fixture.h"
#include "transfer/tcp_file_transfer.h"

namespace {

void later(int ms, std::function<void()> fn) { QTimer::singleShot(ms, qApp, std::move(fn)); }

void click(const fw::Dialog& d, int id) {
    qobject_cast<QAbstractButton*>(fw::qt::QtBackend::widget(d, id))->click();
}

// Answers the message box that is showing with Yes; its title, empty when
// none showed.
QString answer_yes() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
            const QString title = box->windowTitle();
            box->button(QMessageBox::Yes)->click();
            return title;
        }
    }
    return {};
}

TEST(MainWindowOnX, OfflineWorkOpensTheMenuAndBothWindowsEndThroughTheirQuestions) {
    const char* out = std::getenv("VQ_SCREENSHOT_DIR");
    if (out == nullptr || *out == '\0') GTEST_SKIP() << "runs under xvfb-run with VQ_SCREENSHOT_DIR set";
    const std::filesystem::path shots = out;
    std::filesystem::create_directories(shots);
    ScopedWorkFolder work;
    factory_image(0);
    gApplicationPath = work.path();
    fw::ScopedBackend use(qt_backend());

    CMainDlg main;
    fw::Dialog* menu = nullptr;
    QString menu_title, menu_question, main_question;
    bool unit_buttons_disabled = true;
    bool saved_main = false, saved_menu = false;

    std::function<void()> on_menu = [&] {
        menu = dynamic_cast<fw::Dialog*>(fw::detail::window_target(fw::FindWindowByTitle(fw::sjis("工事者用メニュー"))));
        if (menu == nullptr || !fw::qt::QtBackend::window(*menu)->isVisible()) {
            later(50, on_menu);
            return;
        }
        QDialog* w = fw::qt::QtBackend::window(*menu);
        menu_title = w->windowTitle();
        for (int id : {1080, 2132, 2133, 1083, 1084, 2134, 2135, 1085, 1077})
            unit_buttons_disabled = unit_buttons_disabled && !fw::qt::QtBackend::widget(*menu, id)->isEnabled();
        saved_menu = w->grab().save(QString::fromStdString((shots / "installer_menu.png").string()));
        later(200, [&] {
            menu_question = answer_yes();
            // Back in the main window: its end.
            later(200, [&] {
                later(200, [&] { main_question = answer_yes(); });
                click(main, CMainDlg::IDC_BT_END);
            });
        });
        click(*menu, CRaZorivarDlg::IDC_BT_END);
    };
    later(200, [&] {
        QDialog* w = fw::qt::QtBackend::window(main);
        saved_main = w->grab().save(QString::fromStdString((shots / "main_window.png").string()));
        later(100, on_menu);
        click(main, CMainDlg::IDC_BT_OFFLINE);
    });
    EXPECT_EQ(main.DoModal(), 1);

    EXPECT_EQ(menu_title, QString::fromUtf8("工事者用メニュー"));
    EXPECT_TRUE(unit_buttons_disabled);
    EXPECT_EQ(menu_question, QString::fromUtf8("工事者用メニュー終了確認"));
    EXPECT_EQ(main_question, QString::fromUtf8("終了確認"));
    EXPECT_TRUE(saved_main);
    EXPECT_TRUE(saved_menu);
    EXPECT_EQ(MODE, 0);
    theApp.m_pFileTransfer.reset();
}

}  // namespace

#endif
