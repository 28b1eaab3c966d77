// vornap-qv: prepares, inspects and transfers the system data of the main unit.
//
// The program takes --help, --version and --check-data (which needs no
// display); otherwise it runs the application object on the Qt backend, one
// running copy per work folder.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/ra_zorivar_app.h"
#include "platform/paths.h"
#include "webpages/wdata_text.h"

#ifdef VQ_HAVE_QT
#include "framework/qt/qt_backend.h"
#include "framework/qt/report_qt.h"

#include <QApplication>
#include <QIcon>

namespace {

// A display, or a Qt platform chosen explicitly that needs none (such as
// offscreen).
bool display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || *platform == '\0') return false;
    const std::string_view p = platform;
    return p.rfind("xcb", 0) != 0 && p.rfind("wayland", 0) != 0;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    switch (parse_command_line(argc, argv)) {
    case StartRequest::Help: std::fputs(usage_text(), stdout); return 0;
    case StartRequest::Version: std::printf("vornap-qv %s\n", kProgramVersion); return 0;
    case StartRequest::CheckData: return run_data_check(stdout, stderr);
    case StartRequest::Invalid: std::fputs(usage_text(), stderr); return 2;
    case StartRequest::Run: break;
    }

#ifdef VQ_HAVE_QT
    if (!display_available()) {
        std::fprintf(stderr, "vornap-qv: no display is available; the program needs one to show its windows\n");
        return 1;
    }
    if (work_folder().empty()) {
        std::fprintf(stderr, "vornap-qv: the work folder cannot be created\n");
        return 1;
    }
    // The store's settings-text wrappers render and apply through the page codec.
    wdata_text_install();

    fw::qt::QtBackend qt(argc, argv);
    fw::ScopedBackend use(qt);
    // The application icon of every window.
    QApplication::setWindowIcon(QIcon(QString::fromStdString((data_folder() / "vornap-qv.png").string())));
    fw::qt::QtReportOutput prints;
    wr::ScopedOutput use_prints(prints);
    return theApp.Run();
#else
    std::fprintf(stderr, "vornap-qv: this build has no window support\n");
    return 1;
#endif
}
