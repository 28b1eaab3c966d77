// The prints: the changes-only data print of the factory image of the large
// model with board B (every list rendered and compared with its baseline)
// to the recording output; 100 pages of the data-settings template filled
// with lines and written to a PDF file; and the system speed dial over its
// whole range (500 pages) to the recording output and to a PDF file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <QGuiApplication>

#include "framework/qt/report_qt.h"
#include "framework/report/recording_output.h"
#include "framework/report/report.h"
#include "print/print_support.h"
#include "print/print_wr_dlg.h"
#include "tools/make_command_lists/command_lists.h"

namespace {

void BM_ChangesOnlyPrint_FactoryImageOfSizeL(benchmark::State& state) {
    command_lists_image(2);
    wr::RecordingOutput out;
    wr::ScopedOutput use(out);
    CPrintWRDlg dlg;
    dlg.SetPrintKind(9);
    dlg.Create();
    for (auto _ : state) {
        if (!dlg.PrintReport(0, 3, "")) state.SkipWithError("the print failed");
        out.clear_record();
    }
    wr::WRWORK work;
    wr::WRExit(work);
}

void qt_app() {
    static int argc = 1;
    static char name[] = "bench_print";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
}

void BM_DataSettingsPdf_100Pages(benchmark::State& state) {
    qt_app();

    // 100 full pages of the real template.
    wr::WRWORK work;
    wr::WRInit(work);
    const wr::HREPORT report = wr::WRRLoadReport(CPrintWRDlg::ReportPath(0));
    if (report == 0) {
        state.SkipWithError("the template cannot be loaded");
        return;
    }
    std::vector<wr::Page> pages;
    for (int page = 1; page <= 100; ++page) {
        wr::WRRClearLayerData(report, 1);
        wr::WROSetText(report, "TitleMain", "TitleMain");
        wr::WROSetText(report, "Date", print_date_text());
        char text[48];
        std::snprintf(text, sizeof text, " %d ", page);
        wr::WROSetText(report, "PageNO", text);
        for (int i = 1; i <= print_lines_per_page; ++i) {
            char slot[8];
            std::snprintf(slot, sizeof slot, "Com%d", i);
            std::snprintf(text, sizeof text, "0301=01-01-%dc", page * 1000 + i);
            wr::WROSetText(report, slot, text);
        }
        pages.push_back(wr::WRRCurrentPage(report));
    }
    wr::WRExit(work);

    const auto file = std::filesystem::temp_directory_path() / "vornap-qv-bench-print.pdf";
    for (auto _ : state)
        if (!fw::qt::write_pdf(file, pages)) state.SkipWithError("the PDF file cannot be written");
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove(file, ec);
}

// Prints the whole speed-dial range to the output in use.
void speed_dial_print(benchmark::State& state, wr::RecordingOutput* recording) {
    command_lists_image(1);
    CPrintWRDlg dlg;
    dlg.SetPrintKind(2);
    dlg.Create();
    dlg.Item(CPrintWRDlg::IDC_CMB_START).SetCurSel(0);
    dlg.Item(CPrintWRDlg::IDC_CMB_END).SetCurSel(499);
    for (auto _ : state) {
        if (!dlg.PrintReport(0, 3, "")) state.SkipWithError("the print failed");
        if (recording) {
            if (recording->jobs().back().pages.size() != 500) state.SkipWithError("not 500 pages");
            recording->clear_record();
        }
    }
    wr::WRWORK work;
    wr::WRExit(work);
}

void BM_SpeedDialPrint_500Pages_Recording(benchmark::State& state) {
    wr::RecordingOutput out;
    wr::ScopedOutput use(out);
    speed_dial_print(state, &out);
}

void BM_SpeedDialPrint_500Pages_Pdf(benchmark::State& state) {
    qt_app();
    const auto file = std::filesystem::temp_directory_path() / "vornap-qv-bench-speed-dial.pdf";
    fw::qt::PdfFileOutput out(file);
    wr::ScopedOutput use(out);
    speed_dial_print(state, nullptr);
    std::error_code ec;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file, ec));
    std::filesystem::remove(file, ec);
}

}  // namespace

BENCHMARK(BM_SpeedDialPrint_500Pages_Recording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpeedDialPrint_500Pages_Pdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangesOnlyPrint_FactoryImageOfSizeL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataSettingsPdf_100Pages)->Unit(benchmark::kMillisecond);
