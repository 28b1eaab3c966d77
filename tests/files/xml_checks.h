#pragma once
// Shape checks of the line-based XML files the converters write.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "files/data_convert.h"

// Every line of the file ends with CR LF (the last too when final_line_end),
// there are at least two lines, and its elements nest.
inline void expect_well_formed(const std::filesystem::path& file, bool final_line_end = true) {
    SCOPED_TRACE(file.filename().string());
    std::ifstream in(file, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    if (final_line_end) {
        ASSERT_TRUE(text.ends_with("\r\n"));
    }
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << at;
    std::vector<std::string> lines;
    CDataConvert::StringToken(lines, text, "\r\n");
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    ASSERT_GE(lines.size(), 2u);
    std::vector<std::string> open;
    for (const std::string& l : lines) {
        if (l.size() > 2 && l.front() == '<' && l.back() == '>' && l[1] != '?') {
            if (l[1] == '/') {
                ASSERT_FALSE(open.empty()) << l;
                ASSERT_EQ("</" + open.back() + ">", l);
                open.pop_back();
            } else {
                open.push_back(l.substr(1, l.size() - 2));
            }
        }
    }
    EXPECT_TRUE(open.empty());
}
