/*
 * Converts text between CP932, UTF-8 and wide characters through iconv. The two whole-text
 * functions share one routine that opens a descriptor for each call, collects the output in chunks
 * and reports where and why a conversion stopped. The wide decoder instead keeps its descriptor
 * open between calls and bypasses it for text made only of single-byte characters. Because that
 * descriptor carries state, it is reset before each use, and one decoder must not be used by two
 * threads at once.
 */
#include "platform/cp932.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid()) iconv_close(cd_);
    }
    // The object owns its descriptor; a copy would close it a second time.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open reports failure as -1 cast to iconv_t, not as null.
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

std::string describe(std::string_view what, std::string_view input, std::size_t offset) {
    char buf[96];
    // An offset at or past the end selects the second message; convert passes input.size() to ask
    // for it.
    if (offset < input.size()) {
        std::snprintf(buf, sizeof buf, "%.*s: byte 0x%02X at offset %zu does not convert",
                      static_cast<int>(what.size()), what.data(),
                      static_cast<unsigned>(static_cast<unsigned char>(input[offset])), offset);
    } else {
        std::snprintf(buf, sizeof buf, "%.*s: input ends inside a character at offset %zu",
                      static_cast<int>(what.size()), what.data(), offset);
    }
    return buf;
}

TextConversion convert(const char* to, const char* from, std::string_view what, std::string_view input) {
    TextConversion out;
    Iconv cd(to, from);
    if (!cd.valid()) {
        out.error = std::string(what) + ": the C library offers no such conversion";
        return out;
    }
    char* in_ptr = const_cast<char*>(input.data());
    std::size_t in_left = input.size();
    std::string result;
    char chunk[1024];
    while (in_left > 0) {
        char* out_ptr = chunk;
        std::size_t out_left = sizeof chunk;
        std::size_t rc = iconv(cd.get(), &in_ptr, &in_left, &out_ptr, &out_left);
        result.append(chunk, static_cast<std::size_t>(out_ptr - chunk));
        if (rc == static_cast<std::size_t>(-1)) {
            // E2BIG only means that the chunk is full. iconv has already moved in_ptr past what it
            // converted, so the loop goes on with an empty chunk.
            if (errno == E2BIG) continue;
            out.text = std::move(result);
            // iconv leaves in_ptr at the start of the sequence it could not convert.
            out.error_offset = static_cast<std::size_t>(in_ptr - input.data());
            // EINVAL: an incomplete sequence at the end of the input.
            out.error = describe(what, input, errno == EINVAL ? input.size() : out.error_offset);
            return out;
        }
    }
    // Flush any shift state (none for these encodings, but harmless).
    char* out_ptr = chunk;
    std::size_t out_left = sizeof chunk;
    iconv(cd.get(), nullptr, nullptr, &out_ptr, &out_left);
    result.append(chunk, static_cast<std::size_t>(out_ptr - chunk));
    out.text = std::move(result);
    out.ok = true;
    return out;
}

}  // namespace

TextConversion cp932_to_utf8(std::string_view cp932) {
    return convert("UTF-8", "CP932", "CP932 to UTF-8", cp932);
}

TextConversion utf8_to_cp932(std::string_view utf8) {
    return convert("CP932", "UTF-8", "UTF-8 to CP932", utf8);
}

// U+3042 takes the three-byte branch and gives E3 81 82: the top 4 bits, then two groups of 6.
void append_utf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

Cp932WideDecoder::Cp932WideDecoder() : cd_(iconv_open("WCHAR_T", "CP932")) {}

Cp932WideDecoder::~Cp932WideDecoder() {
    if (cd_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(cd_));
}

std::wstring Cp932WideDecoder::decode(std::string_view cp932, bool* ok) {
    std::wstring out;
    if (ok) *ok = true;
    if (cd_ == reinterpret_cast<void*>(-1)) {
        // Without a conversion only empty text counts as decoded; this comes before the
        // single-byte path, so ASCII fails too.
        if (ok) *ok = cp932.empty();
        return out;
    }
    // Single-byte text needs no table: ASCII stays, half-width katakana
    // 0xA1..0xDF are U+FF61..U+FF9F.
    bool single = true;
    for (char c : cp932) {
        const auto b = static_cast<unsigned char>(c);
        // Lead bytes fall outside both single-byte ranges, so any two-byte character sends the
        // text to iconv.
        if (b >= 0x80 && (b < 0xA1 || b > 0xDF)) {
            single = false;
            break;
        }
    }
    if (single) {
        out.reserve(cp932.size());
        for (char c : cp932) {
            const auto b = static_cast<unsigned char>(c);
            // For example, 0xB1 becomes 0xFF61 + 0x10 = U+FF71.
            out.push_back(b < 0x80 ? static_cast<wchar_t>(b) : static_cast<wchar_t>(0xFF61 + (b - 0xA1)));
        }
        return out;
    }
    iconv_t cd = static_cast<iconv_t>(cd_);
    // Clears any state left by an earlier text that stopped early.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // Each character takes at least one byte, so one wide character per input byte is room enough;
    // the unused tail is cut off below.
    out.resize(cp932.size());
    char* in_ptr = const_cast<char*>(cp932.data());
    std::size_t in_left = cp932.size();
    char* out_ptr = reinterpret_cast<char*>(out.data());
    std::size_t out_left = out.size() * sizeof(wchar_t);
    const std::size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    out.resize(out.size() - out_left / sizeof(wchar_t));
    if (rc == static_cast<std::size_t>(-1) && ok) *ok = false;
    return out;
}
