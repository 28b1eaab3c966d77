#include "platform/paths.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

// The build defines where the data lies: installed, relative to the program's
// folder, and in the source and build trees for runs from a build.
#if !defined(VQ_INSTALLED_DATA_REL) || !defined(VQ_SOURCE_DATA_DIR) || !defined(VQ_BUILD_DATA_DIR) || \
    !defined(VQ_BUILD_ROOT)
#error "the data folders are defined by the build"
#endif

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

namespace {

// Whether path lies inside folder (both absolute).
bool lies_within(const fs::path& path, const fs::path& folder) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec || base.empty()) return false;
    const fs::path rel = path.lexically_relative(base);
    return !rel.empty() && *rel.begin() != "..";
}

// Where the read-only data lies for this run: installed data beside the
// program (its bin folder's sibling share/vornap-qv, whatever the prefix),
// else, for a program run from its build tree, the source tree's data/ and
// the build tree's data/. An installed program whose data is missing keeps
// its own place, so that a check names what is missing instead of reading
// some other tree.
struct DataPlace {
    fs::path data, generated;
};

DataPlace data_place() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    fs::path installed;
    if (!ec && exe.is_absolute()) {
        installed = (exe.parent_path() / VQ_INSTALLED_DATA_REL).lexically_normal();
        if (fs::is_directory(installed, ec)) return {installed, installed};
    }
    if (installed.empty() || lies_within(exe, VQ_BUILD_ROOT)) {
        fs::path source(VQ_SOURCE_DATA_DIR);
        if (!fs::is_directory(source, ec)) source.clear();
        return {source, fs::path(VQ_BUILD_DATA_DIR)};
    }
    return {installed, installed};
}

}  // namespace

fs::path data_folder() { return data_place().data; }

fs::path generated_data_folder() { return data_place().generated; }

fs::path config_folder() { return config_home() / "vornap-qv"; }

fs::path download_folder() { return user_folder("XDG_DOWNLOAD_DIR", "Downloads"); }

fs::path documents_folder() { return user_folder("XDG_DOCUMENTS_DIR", "Documents"); }
