#pragma once
// The command-text driver: every setting that reaches the image as text.
//
// A command text is a programme line as an installer keys it: '*', the
// programme number (four digits when the first is '0' or '9'), the fields
// at full width and a closing '#', NUL-terminated ("*008300#"). Position n
// of a text counts the '*' as position 0; dn is the digit at position n.
//
// key_input keys a text into an emulated terminal and answers the line it
// leaves. SetComm applies a text to the image: a few programmes are stored
// here directly, some are completed with default value digits, and the rest
// is keyed into terminal 1 for the programme's own SET handler. Callers hold
// the application lock while the browser server runs; two keyings must never
// interleave, since they share terminal 1 and channel 0.

#include <cstddef>
#include <cstdint>
#include <string_view>

// The longest text the driver takes: '*' and the 30 line characters.
inline constexpr std::size_t command_text_max = 31;

// Keys `text` into terminal `terminal` (callers pass 1) and answers that
// terminal's programme line: 41 characters (the 30 line characters and the
// overflow), not NUL-terminated, valid until the next keying into the same
// terminal. Null when the line shows "--P", for a text longer than
// command_text_max (nothing is keyed then), for a null text and for a
// terminal outside 1..648. Both terminal words of the channel are restored
// whole. After the last key a key assignment or one-touch key request that a
// handler left in channel 0 is carried out (key_request_run). Allocates
// nothing.
const char* key_input(std::uint16_t terminal, const char* text);

// The reply of key_input as text: the line without trailing blanks; empty for
// null.
std::string_view key_reply(const char* line);

// Carries out the request that a SET handler left in channel 0 and marks it
// done (key_result 2): 6 assigns the function code to the key of every port
// whose bit is set, as exec_comm does for one port (a key of kind 10, 11, 13,
// 26, 45, 61 or 0xC0 and above keeps its content against code 0); 9 empties
// the key and gives it kind 10 with the extension's storage index as code
// (index 0 leaves it empty). Any other mark: nothing.
void key_request_run();

// Applies one command text to the image; `size` is the size of the buffer,
// which may be changed in place (values completed, the line shortened).
// Always 0. A buffer without a NUL, or a text longer than
// command_text_max, changes nothing.
int SetComm(char* text, std::size_t size);

// The worker of SetComm: 0 when it has stored the line itself or drops it,
// 1 when the (possibly completed) text must still be keyed. A completion
// that would not fit into `size` leaves the buffer as it was.
int exec_comm(char* text, std::size_t size);

// 0 when the function code may be put on a key of the current model, -1
// when not.
int number_range_check(std::uint16_t code);

// The one-port key assignment of programme 0030: function `code` (0..999)
// on key 1..36 of port 1..448, with the terminal records the engine's key
// store reads. Nothing outside those ranges.
void key_assign_port(std::uint16_t port, std::uint8_t key, std::uint16_t code);
// The extended key assignment of programme 9601: button 1..130 of console
// port 257..260 gets the code; every other button of that console with the
// same kind and code is emptied. Returns the new kind byte, 0 when nothing
// was stored (outside the ranges).
std::uint8_t console_key_assign(std::uint16_t port, std::uint16_t button, std::uint16_t code);

// The channel's key-assignment words: port, key number, function code.
void key_assign_words(std::uint16_t port, unsigned key, unsigned code);

// True when a key of this kind keeps its content against function code 0
// (kinds 10, 11, 13, 26, 45, 61 and 0xC0 and above).
bool key_kept_against_empty(std::uint8_t kind, std::uint16_t code);

// ---- speed-dial group use (programme 121) ----
// Groups 0..99 of 100 phone-book entries each.

// Sets the use of a group: the use read back, -1 when refused.
int SetUse(int group, int use);
// The use of the group of entry (entry / 100); 0 when refused.
int GetUse(int entry);
// The use of a group; 0 when refused.
int Get121Setting(int group);
// The first free phone-book entry in the first group whose use is `use` (a
// group of use 99 also matches any use of 101 and above), going on to the
// next such group when one is full; -1 when there is none.
int GetTelNo(int use);
// The first group whose use is `use` (99 for a use above 100); -1 when none.
int find_use_group(int use);
