#pragma once
// Keying programme lines into an emulated terminal, as the data store and
// the page codec do: both terminal words of the channel row name the
// terminal, each key goes through term_key_event, and the reply is read from
// the terminal's line.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/term.h"

// Feeds one key code to a terminal (1..648): key_terminal and cur_terminal
// are set to it and left so.
void term_key_press(std::uint16_t terminal, std::uint16_t code);

// Keys a command text ('*', the programme number, the fields at full width,
// '#') into terminal 1 character by character and returns the line it
// leaves. Each character is a key code (a byte widened with its sign). In
// the programmes whose numbers hold '*' and '#' (0080 and 0206 in the
// address, 0081, 9211 and 9274 in the value) a '*' after the first
// character is keyed as 'A' and a '#' before the last character as 'B', so
// that only the final '#' ends the line. Both terminal words are restored
// afterwards.
std::string term_key_line(std::string_view text);

// The reply line of a record: the 30 line characters, running on into the
// overflow when the line does (a long read leaves write_pos beyond 30, or on
// its 'c'), without trailing blanks. "--P" or "--c" for a refused line.
std::string prog_line_text(const T_TERM_REC* rec);
