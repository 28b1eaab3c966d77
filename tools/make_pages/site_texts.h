#pragma once
// The shared scripts and the style sheet of the page folders.

#include <span>

struct SiteText {
    const char* name;
    const char* text;  // UTF-8; written as Shift_JIS
};

std::span<const SiteText> site_texts();
