/*
 * Encodes and decodes bytes as Base64, hexadecimal and URL text, and turns Shift-JIS into JIS with
 * escape sequences. The string functions walk their input once and build a new string, leaning on
 * the single-character helpers. The URL encoder and the JIS conversion follow two-byte characters,
 * so that a trail byte is never handled as a character of its own. No state is kept between calls.
 */
#include "platform/encode.h"

#include "platform/cp932.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool url_safe(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '@' || c == '_';
}

}  // namespace

// Values from 64 up give the padding sign, the counterpart of the 64 that Base64DecodeChar returns
// for it.
char CEncode::Base64EncodeChar(unsigned value) { return value < 64 ? kAlphabet[value] : '='; }

unsigned CEncode::Base64DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    if (c == '=') return 64;
    return 255;
}

std::string CEncode::Base64EncodeStr(std::string_view in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    // Three bytes become four characters of 6 bits each; a short last group is padded. "Ma" (4D
    // 61) gives the values 19, 22 and 4, hence "TWE=".
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::size_t n = in.size() - i < 3 ? in.size() - i : 3;
        unsigned b0 = static_cast<unsigned char>(in[i]);
        unsigned b1 = n > 1 ? static_cast<unsigned char>(in[i + 1]) : 0;
        unsigned b2 = n > 2 ? static_cast<unsigned char>(in[i + 2]) : 0;
        out += Base64EncodeChar(b0 >> 2);
        out += Base64EncodeChar((b0 & 0x03) << 4 | b1 >> 4);
        out += n > 1 ? Base64EncodeChar((b1 & 0x0F) << 2 | b2 >> 6) : '=';
        out += n > 2 ? Base64EncodeChar(b2 & 0x3F) : '=';
    }
    return out;
}

std::string CEncode::Base64DecodeStr(std::string_view in) {
    std::string out;
    out.reserve(in.size() / 4 * 3 + 3);
    for (std::size_t i = 0; i < in.size(); i += 4) {
        const std::size_t n = in.size() - i < 4 ? in.size() - i : 4;
        // A group needs two characters to yield one byte, and the first padding sign ends the
        // decoding: "TWE=" gives two bytes and stops.
        if (n < 2 || in[i] == '=' || in[i + 1] == '=') break;
        const unsigned v0 = Base64DecodeChar(in[i]) & 0x3F;
        const unsigned v1 = Base64DecodeChar(in[i + 1]) & 0x3F;
        out += static_cast<char>(v0 << 2 | v1 >> 4);
        if (n < 3 || in[i + 2] == '=') break;
        const unsigned v2 = Base64DecodeChar(in[i + 2]) & 0x3F;
        out += static_cast<char>((v1 & 0x0F) << 4 | v2 >> 2);
        if (n < 4 || in[i + 3] == '=') break;
        const unsigned v3 = Base64DecodeChar(in[i + 3]) & 0x3F;
        out += static_cast<char>((v2 & 0x03) << 6 | v3);
    }
    return out;
}

// Reads just the first two characters. Valid results are 0 to 255, so -1 is free to mean too short
// or not hexadecimal.
int CEncode::hex2bin(std::string_view src) {
    if (src.size() < 2) return -1;
    const int hi = hex_value(src[0]), lo = hex_value(src[1]);
    return hi < 0 || lo < 0 ? -1 : hi << 4 | lo;
}

std::string CEncode::bin2hex(unsigned char byte) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

std::string CEncode::UrlDecode(std::string_view src) {
    std::string out;
    out.reserve(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // For a percent sign at the very end, substr gets the text's size and returns an empty
            // view, so hex2bin answers -1. The sign is then kept and what follows is read
            // normally: "100%" and "%4G" come out unchanged.
            const int v = hex2bin(src.substr(i + 1));
            if (v < 0) {
                out += '%';
            } else {
                out += static_cast<char>(v);
                i += 2;
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string CEncode::UrlEncodeChar(unsigned char ch, bool bSecond) {
    // A trail byte is always written in hexadecimal, even if it looks like a letter: 0x83 0x41
    // becomes %83%41, not %83A.
    if (!bSecond && url_safe(ch)) return std::string(1, static_cast<char>(ch));
    if (!bSecond && ch == ' ') return "+";
    std::string out = "%";
    out += bin2hex(ch);
    return out;
}

std::string CEncode::UrlEncode(std::string_view src) {
    std::string out;
    bool second = false;
    for (char c : src) {
        const auto b = static_cast<unsigned char>(c);
        if (second) {
            out += UrlEncodeChar(b, true);
            second = false;
        } else {
            out += UrlEncodeChar(b, false);
            // Only a byte that is not itself a trail byte is tested here, since trail values
            // overlap the lead range.
            second = cp932_is_lead(b);
        }
    }
    return out;
}

unsigned CEncode::SJIStoJISc(unsigned char inLead, unsigned char inTrial) {
    unsigned hi = inLead, lo = inTrial;
    // Lead bytes skip 0xA0 to 0xDF, so 0xE0 is moved down to follow 0x9F directly.
    if (hi >= 0xE0) hi -= 0x40;
    hi = (hi - 0x81) * 2 + 0x21;
    // Each lead byte covers two JIS rows, and a trail from 0x9F up belongs to the second. 0x88
    // 0x9F gives row 0x2F + 1 = 0x30 and cell 0x21, so 0x3021.
    if (lo >= 0x9F) {
        ++hi;
        lo -= 0x7E;
    } else {
        // 0x7F is not used as a trail byte, so the values above it move down by one to close the
        // gap.
        if (lo >= 0x80) --lo;
        lo -= 0x1F;
    }
    return (hi & 0xFF) << 8 | (lo & 0xFF);
}

std::string CEncode::SJIStoJISstr(std::string_view in) {
    static constexpr std::string_view kToJis = "\x1b$B";
    static constexpr std::string_view kToAscii = "\x1b(B";
    std::string out;
    bool kanji = false;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (cp932_is_lead(b)) {
            if (i + 1 >= in.size()) break;  // a lead byte cut off at the end
            // The escape is written only when the mode changes, so a run of two-byte characters
            // shares one.
            if (!kanji) out += kToJis, kanji = true;
            const unsigned jis = SJIStoJISc(b, static_cast<unsigned char>(in[i + 1]));
            out += static_cast<char>(jis >> 8);
            out += static_cast<char>(jis & 0xFF);
            ++i;
            continue;
        }
        // Going back to ASCII comes before the line-end test, so a line never ends in two-byte
        // mode. The CR of a CR LF pair is dropped; a lone CR stays.
        if (kanji) out += kToAscii, kanji = false;
        if (b == '\r' && i + 1 < in.size() && in[i + 1] == '\n') continue;
        out += static_cast<char>(b);
    }
    // The text has to end in ASCII mode, or whatever is appended to it would be read as two-byte
    // characters.
    if (kanji) out += kToAscii;
    return out;
}
