// vornap-qv: prepares, inspects and transfers the system data of the main unit.
//
// The program sets up its folders and the factory image for each model size
// and reports what it holds. With a display it then starts the windows on the Qt
// backend; until the main window exists it opens the user information dialog.

#include <cstdio>
#include <cstdlib>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "engine/model.h"
#include "image/block_list.h"
#include "image/dump.h"
#include "image/image.h"
#include "platform/paths.h"
#include "webpages/wdata_text.h"

#ifdef VQ_HAVE_QT
#include "app/tantou_set_dlg.h"
#include "framework/qt/qt_backend.h"
#include "framework/qt/report_qt.h"

namespace {

bool display_available() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

void run_windows(int& argc, char** argv) {
    fw::qt::QtBackend qt(argc, argv);
    fw::ScopedBackend use(qt);
    fw::qt::QtReportOutput prints;
    wr::ScopedOutput use_prints(prints);
    CTantouSetDlg dlg;
    dlg.DoModal();
}

}  // namespace
#endif

int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    const auto work = work_folder();
    if (work.empty()) {
        std::fprintf(stderr, "vornap-qv: the work folder cannot be created\n");
        return 1;
    }
    std::printf("vornap-qv: work folder %s\n", work.c_str());
    const auto data = data_folder();
    std::printf("vornap-qv: data folder %s\n", data.empty() ? "(none)" : data.c_str());

    // The store's settings-text wrappers render and apply through the page codec.
    wdata_text_install();

    for (std::uint8_t group = 0; group < data_group_count; ++group) {
        std::uint64_t bytes = 0;
        for (const DataBlock& b : data_block_list(group)) bytes += b.size;
        std::printf("block group %u: %zu blocks, %llu bytes, dump %u bytes\n", group,
                    data_block_list(group).size(), static_cast<unsigned long long>(bytes),
                    data_dump_size(group));
    }

    static const char* const names[] = {"Qv/S", "Qv/L(PRKA)", "Qv/L(PRKB)"};
    for (std::uint8_t size = 0; size < 3; ++size) {
        set_io_syssize(size);
        Crstprc();
        std::printf("model %-11s class %u, board B %u, group numbers %u above %u ports\n", names[size],
                    get_model_class(), is_board_b(), grp_count, grp_no_base);
    }

#ifdef VQ_HAVE_QT
    if (display_available()) run_windows(argc, argv);
#endif
    return 0;
}
