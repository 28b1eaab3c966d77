#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path env_path(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return {};
    return fs::path(v);
}

fs::path home_folder() {
    fs::path home = env_path("HOME");
    return home.empty() ? fs::path(".") : home;
}

}  // namespace

fs::path work_folder() {
    fs::path dir = env_path("VORNAP_QV_HOME");
    if (dir.empty()) {
        fs::path base = env_path("XDG_DATA_HOME");
        if (base.empty()) base = home_folder() / ".local" / "share";
        dir = base / "vornap-qv";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) return {};
    return dir;
}

// The installed share/vornap-qv beside the program's prefix; empty when the
// program does not run from an installation.
static fs::path installed_data_folder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path installed = exe.parent_path().parent_path() / "share" / "vornap-qv";
    return fs::is_directory(installed, ec) ? installed : fs::path{};
}

fs::path data_folder() {
    std::error_code ec;
    if (fs::path installed = installed_data_folder(); !installed.empty()) return installed;
#ifdef VQ_SOURCE_DATA_DIR
    fs::path source(VQ_SOURCE_DATA_DIR);
    if (fs::is_directory(source, ec)) return source;
#endif
    return {};
}

fs::path generated_data_folder() {
    if (fs::path installed = installed_data_folder(); !installed.empty()) return installed;
#ifdef VQ_BUILD_DATA_DIR
    return fs::path(VQ_BUILD_DATA_DIR);
#else
    return {};
#endif
}

fs::path config_folder() {
    fs::path base = env_path("XDG_CONFIG_HOME");
    if (base.empty()) base = home_folder() / ".config";
    return base / "vornap-qv";
}
