#pragma once
// Conversion between code page 932 (Shift-JIS as Windows writes it) and UTF-8.
// The system stores, sends and compares CP932 bytes; only the edges that show
// text to a person or read it from one convert.

#include <cstddef>
#include <string>
#include <string_view>

struct TextConversion {
    std::string text;          // the converted text; on failure, what converted before the fault
    bool ok = false;
    std::size_t error_offset = 0;  // offset in the input of the first byte that does not convert
    std::string error;         // a readable reason when !ok

    explicit operator bool() const { return ok; }
};

// CP932 bytes to UTF-8. Fails on a byte sequence that CP932 does not define,
// including a lead byte cut off at the end of the input.
TextConversion cp932_to_utf8(std::string_view cp932);

// UTF-8 to CP932 bytes. Fails on malformed UTF-8 and on characters that CP932
// cannot represent.
TextConversion utf8_to_cp932(std::string_view utf8);

// Appends the UTF-8 bytes of one code point.
void append_utf8(std::string& out, unsigned long cp);

// CP932 bytes to wide characters (one wchar_t per character), for matching
// text by character. Keeps its conversion open, so one decoder serves many
// short texts. A byte sequence that does not decode ends the text there.
class Cp932WideDecoder {
public:
    Cp932WideDecoder();
    ~Cp932WideDecoder();
    Cp932WideDecoder(const Cp932WideDecoder&) = delete;
    Cp932WideDecoder& operator=(const Cp932WideDecoder&) = delete;

    // The characters of `cp932`; `ok` (when given) false when it stopped
    // early at a byte sequence that does not decode.
    std::wstring decode(std::string_view cp932, bool* ok = nullptr);

private:
    void* cd_;
};

// True when byte c starts a two-byte CP932 character.
constexpr bool cp932_is_lead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
