#pragma once
// Keying programme lines into an emulated terminal, as the data store and
// the page codec do: both terminal words of the channel row name the
// terminal, each key goes through term_key_event, and the reply is read from
// the terminal's line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/term.h"

// Feeds one key code to a terminal (1..648): key_terminal and cur_terminal
// are set to it and left so.
void term_key_press(std::uint16_t terminal, std::uint16_t code);

// True for the programmes whose numbers hold '*' and '#' as dial characters
// (0080 and 0206 in the address, 0081, 9211 and 9274 in the value).
bool keyin_dial_programme(std::string_view text);

// The key code that character i of a command text is keyed as: the byte
// widened with its sign; in a dial programme a '*' after the first character
// is 'A' and a '#' before the last character 'B', so that only the final '#'
// ends the line.
std::uint16_t keyin_code(std::string_view text, std::size_t i, bool dial);

// Keys a command text ('*', the programme number, the fields at full width,
// '#') into the terminal (1..648) character by character, both terminal
// words set to it and restored whole afterwards. Allocates nothing. Returns
// the terminal's record, whose line holds the reply; null for a terminal
// outside 1..648 (nothing is keyed then).
T_TERM_REC* term_key_feed(std::uint16_t terminal, std::string_view text);

// term_key_feed into terminal 1, with the line it leaves as text.
std::string term_key_line(std::string_view text);

// The reply line of a record: the 30 line characters, running on into the
// overflow when the line does (a long read leaves write_pos beyond 30, or on
// its 'c'), without trailing blanks. "--P" or "--c" for a refused line.
std::string prog_line_text(const T_TERM_REC* rec);

// The same as a view into the record (valid until the line changes).
std::string_view prog_line_reply(const T_TERM_REC* rec);
