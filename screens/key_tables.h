#pragma once
// Tables of the key screens that the screen tables of the terminals would
// supply. Not given with the system, so chosen here, each built from one rule
// below; a change of rule is a change of these lines only.

#include <array>
#include <cstdint>

#include "engine/codes.h"

// CHOSEN: the code of key object i (0..999) is i, and the code of trunk t
// (1..96, at index t - 1) is t: a key function's code is the number that
// dials it, so the screen shows the number stored for that code.
inline constexpr std::size_t key_object_count = 1000;
inline constexpr std::size_t key_trunk_count = 96;

inline constexpr std::array<std::uint16_t, key_object_count> key_object_codes = [] {
    std::array<std::uint16_t, key_object_count> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint16_t>(i);
    return t;
}();

inline constexpr std::array<std::uint16_t, key_trunk_count> key_trunk_codes = [] {
    std::array<std::uint16_t, key_trunk_count> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<std::uint16_t>(i + 1);
    return t;
}();

// CHOSEN: the sequence function list is the dial keys of the engine's key
// code table (dial codes 1..15: '1'..'9', '0', '*', '#', P, '-', M), ended
// by 0xFFFF; a key's index in it is the code of a sequence entry of kind 15.
inline constexpr std::array<std::uint16_t, 16> keyseq_function_list = [] {
    std::array<std::uint16_t, 16> t{};
    for (std::size_t i = 1; i < key_code_table.size(); ++i) t[i - 1] = key_code_table[i];
    t[15] = 0xFFFF;
    return t;
}();

// CHOSEN: the extension bit map of the key store holds one bit per
// extension index 1..640 and lives with the screens' runtime state.
inline constexpr std::size_t key_ext_bits = 640;
