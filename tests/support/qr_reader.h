#pragma once
// Reads the QR code in an image file back with the bar-code reader
// (zbarimg): the payload, or empty when none was found.

#include <cstdio>
#include <filesystem>
#include <string>

inline std::string qr_read_file(const std::filesystem::path& file) {
    const std::string command = "zbarimg -q --raw -Sdisable -Sqrcode.enable '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
    }
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
