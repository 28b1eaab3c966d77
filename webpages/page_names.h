#pragma once
// The page names registered with the browser server as dynamic pages: 198
// pages of the page groups 1 to 19 and the 52 halves of the nandemo-key
// pages.

#include <array>
#include <cstddef>
#include <string>

inline constexpr std::size_t html_srctbl_count = 250;

// "01hosyu_02m.html" .. "19one_26m.html", then "18nandemo_01_1m.html" ..
// "18nandemo_26_2m.html".
extern const std::array<std::string, html_srctbl_count> html_srctbl;
