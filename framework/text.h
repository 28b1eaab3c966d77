#pragma once
// Text at the edges of the window layer. Dialogs hold and compare code page
// 932 bytes like the rest of the system; only what a person sees or types is
// UTF-8. Byte limits of edits count CP932 bytes and never cut a two-byte
// character in half.

#include <cstddef>
#include <string>
#include <string_view>

namespace fw {

// The CP932 bytes of a UTF-8 literal, for the fixed texts of dialogs written
// readably in the source. Characters without a CP932 form are left out.
std::string sjis(std::string_view utf8);

// CP932 bytes as UTF-8 for showing. A byte that does not decode shows as '?'.
std::string shown_text(std::string_view cp932);

// Typed UTF-8 as CP932 bytes. Characters without a CP932 form are left out,
// since the system could not store them.
std::string typed_text(std::string_view utf8);

// The length of the longest start of `cp932` that is at most `limit` bytes
// and does not end inside a two-byte character.
std::size_t cp932_fit(std::string_view cp932, std::size_t limit);

// Line breaks: the system keeps CR LF, a text widget gives LF.
std::string lf_to_crlf(std::string_view text);
std::string crlf_to_lf(std::string_view text);

}  // namespace fw
