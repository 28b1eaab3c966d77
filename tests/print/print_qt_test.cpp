// The prints on Qt (offscreen platform): a data-settings print written to a
// PDF file and read back with the PDF tools, and the preview window's close
// box reaching the print dialog's callback.
#if __has_include(<QApplication>)

// The fixture before Qt: Qt's keyword macros would rewrite its names.
#include "tests/print/print_fixture.h"
#include "print/print_wr_dlg.h"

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

}  // namespace

#endif
