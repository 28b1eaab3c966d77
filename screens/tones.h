#pragma once
// Ring-tone and chime screens: the ringing tones of the outside and DIL
// lines of the terminal, the tone and lamp colour of each key of its
// extension kind, the list of ringing tones and the chime times.
//
// The display record's work area holds the selected line: byte 175 the tone
// field kind (1 first tone, 4 second, 5 third, 3 all three), bytes 176..177
// the two digit characters of an outside line, bytes 178..179 those of a DIL
// line (the pair of the other kind 0).

#include <array>
#include <cstdint>
#include <string_view>

// A menu item: two terminal glyphs for the item number, a 16-character text,
// a NUL and a code.
struct T_MENU_ITEM {
    std::uint8_t glyphs[4];
    char text[16];
    std::uint8_t nul;
    std::uint8_t code;
};
static_assert(sizeof(T_MENU_ITEM) == 22);

// Items 11..17, 21..27, 31..37, 41..47 and 51..54: each item's code is the
// number of the item after it (54 wraps to the external tone, code 1).
inline constexpr std::size_t ring_tone_count = 32;
extern const std::array<T_MENU_ITEM, ring_tone_count> ring_tone_items;
extern const std::array<T_MENU_ITEM, 60> chime_items;
// Lamp colour names 1..9 (one full-width or two half-width characters).
extern const std::array<std::string_view, 10> lamp_colour_names;
// The name of colour v; "－" for any value outside 1..9.
std::string_view lamp_colour_name(std::uint8_t v);

// Row 2: "外線" and the outside-line digits in columns 5..6, or "DILIN" and
// the DIL digits in columns 6..7.
void scr_line_label();
// Takes the line typed at the cursor column (5: outside line, 6: DIL line).
void scr_line_select();
// The tone(s) of the outside line in row 2 columns 5..6 / of the DIL line in
// row 2 columns 6..7, by the tone field kind.
void scr_trunk_tone();
void scr_dil_tone();
// Stores value into the tone field(s) of the selected line of the terminal.
void store_line_tone(std::uint8_t value);
// Tone and lamp colour of key 0..32 of the terminal's extension kind.
void scr_key_tone(std::uint8_t row, std::uint8_t key);
// Key numbers 1..33: keys 0..32.
void store_key_tone(std::uint8_t key, std::uint8_t value);
void store_key_colour(std::uint8_t key, std::uint8_t value);
// Chime items 01..04 and the state of chime entries 0..3.
void scr_chimes();
// Rows 2..4 of the ringing-tone list from the port's tone index.
void list_draw_ring_tones();
