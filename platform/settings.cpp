/*
 * Looks up a setting by section and key, first in settings.ini and then in a constant table of
 * defaults. Each lookup scans the file anew, so no cached state has to be kept in step. A file
 * that is missing, unreadable or too large counts as setting nothing, and the default applies
 * without an error being reported.
 */
#include "platform/settings.h"

#include <cstdint>
#include <fstream>
#include <optional>

#include "platform/paths.h"

namespace {

// The views point at string constants, which last for the whole run. The lookup takes the first
// row that matches, so a second row for the same section and key would have no effect.
struct Default {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};

// The built-in values. The unit key is the public half of the key pair of
// the main-unit simulator; a site sets the key of its own units. The reset
// acceptance value is this program's own choice of six digits; the factory
// password "0000".
constexpr Default kDefaults[] = {
    {settings_key::kTransfer, settings_key::kUnitPublicKey,
     "ca58302b694fe0b0a9044a21e1565eb81cbc5363b2b7d045dc839d8f0ed0b578"},
    {settings_key::kEngine, settings_key::kResetAcceptance, "720915"},
    {settings_key::kUnit, settings_key::kDefaultPassword, "0000"},
    // MD5 of "admin:Qv system:0000" and of "rj:Qv system:0000".
    {settings_key::kUnit, settings_key::kAccountDigest, "55cb4deeecccb71ca9d730457f42f685"},
    {settings_key::kUnit, settings_key::kRjDigest, "287a90dac1b25a4926bdef6b6ab7209c"},
    {settings_key::kUnit, settings_key::kAccountValue,
     "0000000000000000000000000000000000000000000000000000000000000000"},
    {settings_key::kUnit, settings_key::kNameServer, ""},
    {settings_key::kUnit, settings_key::kTimeServer, ""},
    {settings_key::kUnit, settings_key::kServiceAddress, "0.0.0.0"},
    {settings_key::kUnit, settings_key::kServiceHostS, ""},
    {settings_key::kUnit, settings_key::kServiceHostM, ""},
    {settings_key::kUnit, settings_key::kServiceHostL, ""},
    {settings_key::kQr, settings_key::kHostSuffixS, ""},
    {settings_key::kQr, settings_key::kHostSuffixLA, ""},
    {settings_key::kQr, settings_key::kHostSuffixLB, ""},
    {settings_key::kLog, settings_key::kCaFile, ""},
    {settings_key::kUpdate, settings_key::kListingUrl, ""},
    {settings_key::kUpdate, settings_key::kNormalUser, "Qvuser"},
    {settings_key::kUpdate, settings_key::kNormalPassword, ""},
    {settings_key::kUpdate, settings_key::kTestUser, "Qvtest"},
    {settings_key::kUpdate, settings_key::kTestPassword, ""},
    {settings_key::kUpdate, settings_key::kPublicKey, ""},
};

// Settings files are small; a larger file is not read at all.
constexpr std::uintmax_t kMaxFileSize = 1 << 20;

// Folds the ASCII letters only, so the result does not depend on the locale; other bytes must
// match exactly.
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The result is a view into the caller's text and is valid only while that text stays unchanged.
// Dropping '\r' lets files with CRLF line ends work, since the file is read in binary mode.
std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// No value means that the file does not set the key. That differs from an empty string, which "key
// =" gives and which hides the default.
std::optional<std::string> from_file(std::string_view section, std::string_view key) {
    std::error_code ec;
    const std::filesystem::path path = settings_file();
    // With an error code, a missing file is an ordinary result here and not an exception.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileSize) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;

    std::optional<std::string> found;
    bool in_section = false;
    std::string raw;
    while (std::getline(in, raw)) {
        std::string_view line = trim(raw);
        // Comments take whole lines only; a ';' or '#' after a value belongs to the value.
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // "[ Unit ]" matches "unit", as the name is trimmed and compared without case. A
            // header without ']' ends the current section, so the lines after it are skipped until
            // a matching header.
            in_section = close != std::string_view::npos && same_name(trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!in_section) continue;
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // The search goes on after a match, so the last of several equal keys wins. Only the first
        // '=' splits the line: "k = a=b" gives "a=b". The value is copied because the line buffer
        // is reused.
        if (same_name(trim(line.substr(0, eq)), key)) found = std::string(trim(line.substr(eq + 1)));
    }
    return found;
}

}  // namespace

std::filesystem::path settings_file() { return config_folder() / "settings.ini"; }

std::string setting_default(std::string_view section, std::string_view key) {
    for (const Default& d : kDefaults) {
        if (same_name(d.section, section) && same_name(d.key, key)) return std::string(d.value);
    }
    return {};
}

std::string setting(std::string_view section, std::string_view key) {
    // Tests whether a value is present, not whether it is non-empty, so a site can blank out a
    // default.
    if (std::optional<std::string> v = from_file(section, key)) return *v;
    return setting_default(section, key);
}
