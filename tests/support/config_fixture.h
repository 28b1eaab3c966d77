#pragma once
// Points the settings at a fresh configuration folder for the life of the
// object, so that a test chooses what settings.ini says.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

class ScopedConfigFolder {
public:
    ScopedConfigFolder() {
        if (const char* v = std::getenv("XDG_CONFIG_HOME")) saved_ = v;
        std::string templ = (std::filesystem::temp_directory_path() / "vq-config-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = templ;
        setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    ~ScopedConfigFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        if (saved_) setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
    }
    ScopedConfigFolder(const ScopedConfigFolder&) = delete;
    ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

    // Writes settings.ini with the text.
    void write(std::string_view text) const {
        std::filesystem::create_directories(path_ / "vornap-qv");
        std::ofstream(path_ / "vornap-qv" / "settings.ini", std::ios::binary) << text;
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> saved_;
};
