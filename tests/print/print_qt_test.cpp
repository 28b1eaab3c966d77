// The prints on Qt (offscreen platform): a data-settings print written to a
// PDF file and read back with the PDF tools, the first page of every other
// print written the same way, and the preview window's close box reaching
// the print dialog's callback.
#if __has_include(<QApplication>)

// The fixture before Qt: Qt's keyword macros would rewrite its names.
#include "tests/print/print_fixture.h"
#include "print/print_bt_dlg.h"
#include "print/print_wr_dlg.h"
#include "tests/support/config_fixture.h"
#include "webpages/wdata_text.h"
#include "datastore/print_queries.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>

#include <cstdio>
#include <cstdlib>

#include "framework/qt/report_qt.h"

// The font library keeps caches for the life of the process; under the leak
// checker they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace print_test;
using D = CPrintWRDlg;

QApplication& qt_app() {
    static int argc = 1;
    static char name[] = "test_print";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    return out;
}

class PrintQt : public PrintTest {
protected:
    void SetUp() override {
#ifdef VQ_SANITIZED_BUILD
        GTEST_SKIP() << "the Qt output is tried in the plain build";
#endif
        qt_app();
        PrintTest::SetUp();
    }
    // Prints the category of list '4' rows 3395 to 3419 in a mode.
    void print_category(D& dlg, int mode) {
        dlg.SetPrintKind(0);
        ASSERT_TRUE(dlg.Create());
        dlg.Item(D::IDC_CMB_BUNRUI).SetCurSel(5);
        ASSERT_EQ(dlg.PrintReport(dlg.GetSafeHwnd(), mode, ""), 1);
    }
};

TEST_F(PrintQt, DataSettingsPrintWrittenToAPdfFile) {
    write_list('4', 3420);
    const auto pdf = work_folder_.path() / "print.pdf";
    fw::qt::PdfFileOutput file(pdf);
    wr::ScopedOutput use(file);
    D dlg;
    print_category(dlg, 3);
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::string text = run("pdftotext -layout '" + pdf.string() + "' -");
    for (const char* expected : {"専用線に関するコマンド", "1／1", "2026年04月01日", "コマンド", "0081=001-R3396c",
                                 "0081=001-R3420c"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("0081=001-R3395c"), std::string::npos);
    const std::string info = run("pdfinfo '" + pdf.string() + "'");
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + pages + 6), 1) << info;
    EXPECT_NE(info.find("842 x 595"), std::string::npos) << info;  // A4 landscape in points

    // The report font, whose text maps back to the same characters.
    EXPECT_NE(run("pdffonts '" + pdf.string() + "'").find("IPAGothic"), std::string::npos);

    // A picture of the page, for a person to look at.
    const auto png = work_folder_.path() / "page";
    run("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf.string() + "' '" + png.string() + "'");
    EXPECT_TRUE(std::filesystem::exists(png.string() + ".png"));
    if (const char* keep = std::getenv("VQ_KEEP_PRINT_PNG"))
        std::filesystem::copy_file(png.string() + ".png", keep, std::filesystem::copy_options::overwrite_existing);
}

TEST_F(PrintQt, PreviewWindowIsTitledAndItsCloseBoxReachesTheDialog) {
    write_list('4', 10);
    fw::qt::QtReportOutput screen;
    wr::ScopedOutput use(screen);
    D dlg;
    print_category(dlg, 1);
    ASSERT_EQ(wr::WRVGetStatus(dlg.GetPreview()), wr::WR_STATUS_OPEN);

    QDialog* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QString::fromUtf8("プレビュー")) window = qobject_cast<QDialog*>(w);
    ASSERT_NE(window, nullptr);
    window->reject();  // the close box
    QApplication::processEvents();
    EXPECT_EQ(wr::WRVGetStatus(dlg.GetPreview()), 0u);
    wr::WRExit(work_);
}

class PrintQtPages : public ::testing::Test, protected PrintOutput {
protected:
    void SetUp() override {
#ifdef VQ_SANITIZED_BUILD
        GTEST_SKIP() << "the Qt output is tried in the plain build";
#endif
        qt_app();
        factory_image(1);
        old_ = wdata_install(nullptr);
        wdata_text_install();
    }
    void TearDown() override { wdata_install(old_); }

    // The first page of the last preview as a PDF file: its text, and a
    // picture of it beside the file (and in VQ_KEEP_PRINT_PNG_DIR when set).
    std::string first_page_text(const std::string& name) {
        EXPECT_FALSE(out_.previews().empty());
        if (out_.previews().empty() || out_.previews().back().pages.empty()) return {};
        const auto pdf = work_folder_.path() / (name + ".pdf");
        EXPECT_TRUE(fw::qt::write_pdf(pdf, std::span(out_.previews().back().pages.data(), 1)));
        const auto png = work_folder_.path() / name;
        run("pdftoppm -png -r 60 -singlefile '" + pdf.string() + "' '" + png.string() + "'");
        EXPECT_TRUE(std::filesystem::exists(png.string() + ".png"));
        if (const char* keep = std::getenv("VQ_KEEP_PRINT_PNG_DIR"))
            std::filesystem::copy_file(png.string() + ".png", std::filesystem::path(keep) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        return run("pdftotext -layout '" + pdf.string() + "' -");
    }
    ScopedConfigFolder config_;
    const WdataProvider* old_ = nullptr;
};

TEST_F(PrintQtPages, FirstPageOfEachPrintShowsItsTitle) {
    struct Case {
        int kind;
        const char* name;
        const char* title;
    };
    const Case cases[] = {
        {2, "speed_dial", "電話帳"},           {3, "directory", "内線電話帳（内線番号）"},
        {4, "restriction", "発信規制番号"},    {5, "rejection", "着信拒否番号"},
        {6, "web", "Web設定/アプリ専用コマンド"}, {7, "link", "携帯ブラウザ連携"},
        {8, "wireless", "ワイヤレス呼出ボタン名称"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPrintWRDlg dlg;
        dlg.SetPrintKind(c.kind);
        ASSERT_TRUE(dlg.Create());
        preview(dlg);
        const std::string text = first_page_text(c.name);
        EXPECT_NE(text.find(c.title), std::string::npos) << text;
        EXPECT_NE(text.find("2026年04月01日"), std::string::npos) << text;
        out_.close_preview();
    }
    struct Buttons {
        int list, index;
        const char* name;
        const char* title;
    };
    const Buttons buttons[] = {{PrintBTDlg::IDC_CMB_AP_DATA, 1, "keys", "ﾜﾝﾀｯﾁ"},
                               {PrintBTDlg::IDC_CMB_AB_DATA, 1, "any_function", "なんでも設定"}};
    for (const Buttons& b : buttons) {
        SCOPED_TRACE(b.name);
        PrintBTDlg dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.ShowWindow(fw::SW_SHOW);
        ASSERT_TRUE(ui_.user(dlg).select(b.list, b.index));
        ASSERT_TRUE(ui_.user(dlg).press(PrintBTDlg::IDC_BT_PREVIEW));
        const std::string text = first_page_text(b.name);
        EXPECT_NE(text.find(b.title), std::string::npos) << text;
        EXPECT_NE(text.find("収容：101"), std::string::npos) << text;
    }
}

}  // namespace

#endif
