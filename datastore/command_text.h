#pragma once
// A command text in a caller's buffer, as the driver and the feature-code
// interpreter read and adjust it: characters by position ('*' at 0), digits
// read only when they are digits, and completions made only when they fit
// into the buffer.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/term.h"

struct CommandText {
    char* s = nullptr;
    std::size_t len = 0;   // characters before the NUL
    std::size_t size = 0;  // bytes of the buffer
    bool four = false;     // a four-digit programme number ('0' or '9' first)

    // Takes a buffer; false when it holds no NUL or its text is longer than
    // max characters.
    bool take(char* text, std::size_t buffer_size, std::size_t max);

    // Character at pos; NUL past the end of the text.
    char at(std::size_t pos) const { return pos < len ? s[pos] : '\0'; }
    // The digit at pos, -1 when it is none.
    int digit(std::size_t pos) const;
    // The n digits from pos as a number; false when any is no digit.
    bool number(std::size_t pos, std::size_t n, unsigned& out) const;
    // True when the characters from position 1 are n: the programme number
    // ("0085", "361"), or a programme number and the first digits of its
    // address ("7401": programme 740, address 1).
    bool starts(std::string_view n) const;

    // When the character at pos is '#', the text from pos on becomes x.
    void fill(std::size_t pos, std::string_view x);
    // The text from pos on becomes x. Either does nothing when pos lies
    // beyond the end of the text or the result would not fit the buffer.
    void replace_from(std::size_t pos, std::string_view x);

    // A terminal record whose line holds the text without its '*' (line
    // position n - 1 is text position n), for the engine's field readers.
    T_TERM_REC scratch() const;
};
