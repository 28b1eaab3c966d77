/*
 * Reads a whole file into a string and writes a string out as a whole file, in binary mode so that
 * line ends are not translated.
 */
#pragma once
// Whole files as bytes, for the tests of the store's files.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

// A file that cannot be opened gives an empty string, just as an empty file does.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Missing parent directories are created first, and earlier content is replaced.
inline void spit(const std::filesystem::path& p, std::string_view bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
