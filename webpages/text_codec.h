#pragma once
// Shift-JIS texts of the field codec: cutting at a character boundary, and
// the backslash escapes of the texts that the page scripts and the settings
// text carry.

#include <cstddef>

// The length of the longest prefix of text (length bytes) that fits into
// size bytes without cutting a double-byte character (lead bytes 0x81..0x9F
// and 0xE0..0xFC).
std::size_t sjis_fit_prefix(const char* text, std::size_t length, std::size_t size);

// Copies the text up to its first NUL (at most src_size bytes) into dst
// (room bytes), a double-byte character whole, with backslash escapes: tab
// "\t", line feed "\n", carriage return "\r", '"' and '\\' preceded by a
// backslash, and ',' as "\f" when comma_escape is set. Stops before a
// character or an escape that does not fit. Returns the length written.
int text_escape_export(const char* src, std::size_t src_size, char* dst, int room, bool comma_escape);

// Checks a posted text in place: double-byte characters (lead 0x81..0x9F or
// 0xE0..0xEF, trail 0x40..0x7E or 0x80..0xFC), tab, carriage return, line
// feed, printable ASCII and half-width katakana 0xA1..0xDF pass, a form feed
// becomes ','; false at any other byte.
bool text_escape_import(char* text, std::size_t length);
