#pragma once
// The text encodings of the protocols: Base64 for the credentials of the
// main-unit protocol, URL decoding for request paths and posted forms, and a
// URL encoder and a Shift-JIS to JIS conversion that are kept for
// completeness. One set for the whole program; texts are byte strings
// (Shift-JIS), never converted.

#include <string>
#include <string_view>

class CEncode {
public:
    // Base64 of the bytes (alphabet A-Z a-z 0-9 + /, padded with '=' to
    // groups of four). Empty in, empty out.
    static std::string Base64EncodeStr(std::string_view in);

    // The bytes of a Base64 text. Lenient, as the peers expect: the closing
    // '=' may be left out; a character outside the alphabet counts as 63;
    // decoding ends at a group of one character or a group whose first or
    // second character is '=', and after a group that ends in '='.
    static std::string Base64DecodeStr(std::string_view in);

    // The character of a 6-bit value; '=' for a value above 63.
    static char Base64EncodeChar(unsigned value);
    // The value of a character: 0..63, 64 for '=', 255 for any other.
    static unsigned Base64DecodeChar(char c);

    // '+' becomes a blank, '%' and two hexadecimal digits (either case)
    // one byte; every other byte is copied. A '%' that is not followed by
    // two hexadecimal digits is copied as it stands. Decoded bytes are not
    // interpreted: "%2F" gives '/', "%00" a NUL byte.
    static std::string UrlDecode(std::string_view src);

    // The byte of the first two characters read as hexadecimal digits;
    // -1 when there are fewer than two or either is not a digit.
    static int hex2bin(std::string_view src);
    // The two upper-case hexadecimal digits of a byte.
    static std::string bin2hex(unsigned char byte);

    // Letters, digits and * - . @ _ stay, a blank becomes '+', every other
    // byte '%' and two upper-case digits; both bytes of a double-byte
    // character are escaped.
    static std::string UrlEncode(std::string_view src);
    // One byte; `bSecond` marks the second byte of a double-byte character,
    // which is always escaped.
    static std::string UrlEncodeChar(unsigned char ch, bool bSecond);

    // Shift-JIS to JIS (ISO-2022-JP): each run of double-byte characters is
    // enclosed in ESC $ B ... ESC ( B; a CR directly before an LF is dropped.
    // A lead byte without its second byte at the end is dropped.
    static std::string SJIStoJISstr(std::string_view in);
    // The JIS pair (high byte first, in a 16-bit value) of one double-byte
    // character.
    static unsigned SJIStoJISc(unsigned char inLead, unsigned char inTrial);
};
