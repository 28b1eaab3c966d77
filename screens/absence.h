#pragma once
// Absence and forwarding screens: the thirteen absence modes of an owner
// (0..48, 255 all) with their destinations (numbers 1..14 of the owner),
// rings and message numbers; storing a chosen mode for the terminal's
// tenant, and the key sequence that selects a mode.
//
// Parameters: destination 1 = p & 15, destination 2 = p >> 4, message =
// q & 15.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::uint8_t absence_mode_count = 13;

// Row 1 headlines; modes 0, 9 and 11 have none and show their name in row 3
// instead (the entries hold those names). Unpadded; shown padded to 20.
extern const std::array<std::string_view, absence_mode_count> absence_headlines;
// Mode names of row 3, unpadded.
extern const std::array<std::string_view, absence_mode_count> absence_names;

// The mode headline with its value in row 2 and the destination with its
// name in rows 3 and 4.
void scr_absence_mode(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t mode, std::uint8_t p,
                      std::uint8_t q);
// The same values without the texts.
void scr_absence_values(std::uint8_t owner, std::uint8_t day, std::uint8_t entry, std::uint8_t mode,
                        std::uint8_t p, std::uint8_t q);
// Rows 3..5: the mode name and its destinations or message.
void scr_forward_modes(std::uint8_t owner, std::uint8_t mode, std::uint8_t p, std::uint8_t q);
// One destination line: "転送先①" / "転送先②", the number, or its name.
void scr_forward_dest(std::uint8_t row, std::uint8_t which, std::uint8_t n, std::uint8_t owner);
// Stores entry i (0..30) of the tenant's absence settings.
void store_absence_mode(std::uint8_t i, std::uint8_t mode, std::uint8_t a, std::uint8_t b);
// Feeds the keys that select the mode to the engine's key queue.
void absence_key_feed(std::uint8_t mode, std::uint8_t a, std::uint8_t b);
