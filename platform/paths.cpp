#include "platform/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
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

fs::path config_home() {
    fs::path base = env_path("XDG_CONFIG_HOME");
    return base.empty() ? home_folder() / ".config" : base;
}

// A user directory named in user-dirs.dirs: a line KEY="$HOME/rel" or
// KEY="/absolute"; empty when the file or the key is missing.
fs::path xdg_user_dir(std::string_view key, const fs::path& home) {
    std::ifstream in(config_home() / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view l = line;
        while (!l.empty() && (l.front() == ' ' || l.front() == '\t')) l.remove_prefix(1);
        if (!l.starts_with(key) || l.substr(key.size(), 2) != "=\"") continue;
        l.remove_prefix(key.size() + 2);
        const std::size_t end = l.find('"');
        if (end == std::string_view::npos) continue;
        std::string_view value = l.substr(0, end);
        if (value.starts_with("$HOME")) {
            value.remove_prefix(5);
            while (value.starts_with("/")) value.remove_prefix(1);
            return value.empty() ? home : home / fs::path(std::string(value));
        }
        if (value.starts_with("/")) return fs::path(std::string(value));
    }
    return {};
}

fs::path user_folder(std::string_view key, const char* fallback) {
    const fs::path home = env_path("HOME");
    if (home.empty()) return {};
    fs::path dir = xdg_user_dir(key, home);
    return dir.empty() ? home / fallback : dir;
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

fs::path config_folder() { return config_home() / "vornap-qv"; }

fs::path download_folder() { return user_folder("XDG_DOWNLOAD_DIR", "Downloads"); }

fs::path documents_folder() { return user_folder("XDG_DOCUMENTS_DIR", "Documents"); }
