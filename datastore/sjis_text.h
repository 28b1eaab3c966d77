#pragma once
// Cleaning of the Shift-JIS texts that the store keeps in fixed-width fields
// (names and readings of the phone book, the lists and the directory).
//
// Each writer names its own lead-byte ranges: the phone-book cleaning skips
// the byte after any byte of 0x80..0x9F or 0xE0..0xFE, while the cut of a
// dangling lead byte counts the bytes of code page 932's lead ranges
// 0x81..0x9F and 0xE0..0xFC.

#include <cstddef>
#include <cstdint>

struct SjisLeadRange {
    std::uint8_t lo1, hi1, lo2, hi2;
    constexpr bool holds(std::uint8_t b) const { return (b >= lo1 && b <= hi1) || (b >= lo2 && b <= hi2); }
};

inline constexpr SjisLeadRange sjis_lead_clean{0x80, 0x9F, 0xE0, 0xFE};
inline constexpr SjisLeadRange sjis_lead_cp932{0x81, 0x9F, 0xE0, 0xFC};
// No byte is a lead byte: for texts that hold single-byte characters only.
inline constexpr SjisLeadRange sjis_lead_none{1, 0, 1, 0};

// True for the five characters that a stored text may not hold: ',', '"',
// '\\', '<' and '>' (they would break the CSV and the page scripts).
constexpr bool sjis_is_replaced(std::uint8_t b) {
    return b == ',' || b == '"' || b == '\\' || b == '<' || b == '>';
}

// Turns each replaced character among the first n bytes of text (up to a
// NUL) into a blank. The byte after a lead byte belongs to its character and
// is left alone (0x5C is a valid trail byte).
void sjis_blank_replaced(char* text, std::size_t n, SjisLeadRange lead);

// The length that the first n bytes of text keep without a dangling lead
// byte: when the run of lead-range bytes that ends at byte n - 1 is odd, its
// last byte is a lead byte whose second byte was cut off, and the answer is
// n - 1; otherwise n. A trail byte inside the lead ranges counts in the run,
// so pairs of such bytes cancel out.
std::size_t sjis_fit_len(const char* text, std::size_t n, SjisLeadRange lead);

// Cuts a dangling lead byte at the end of a field of `width` bytes: byte
// width - 1 becomes NUL when sjis_fit_len says so. Answers the length kept.
std::size_t sjis_cut_dangling(char* text, std::size_t width, SjisLeadRange lead);

// True when none of the first n bytes of text (up to a NUL) lies in
// 0x80..0xA0 or in a lead range of code page 932: the text is made of ASCII
// and half-width katakana only.
bool sjis_single_byte_only(const char* text, std::size_t n);
