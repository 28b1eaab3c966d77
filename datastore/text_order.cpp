/*
 * Orders directory texts through a 256-entry table, built at compile time, that gives each byte
 * its class. reading_less is the base order: reading_compare asks it in both directions, and
 * reading_less_keypad falls back on it when the classes tie.
 */
#include "datastore/text_order.h"

#include <array>
#include <cstring>

namespace {

constexpr std::size_t text_max = 20;

constexpr std::array<std::uint8_t, 256> make_classes() {
    std::array<std::uint8_t, 256> t{};
    // Every byte starts in the last class, so those not set below, such as digits, sort after kana
    // and letters.
    for (auto& c : t) c = 18;
    auto range = [&t](unsigned first, unsigned last, std::uint8_t cls) {
        for (unsigned b = first; b <= last; ++b) t[b] = cls;
    };
    // Half-width katakana of code page 932 (0xA6 wo .. 0xDD n).
    range(0xA7, 0xAB, 0);  // small a .. small o
    range(0xB1, 0xB5, 0);  // a .. o
    range(0xB6, 0xBA, 1);  // ka .. ko
    range(0xBB, 0xBF, 2);  // sa .. so
    range(0xAF, 0xAF, 3);  // small tsu
    range(0xC0, 0xC4, 3);  // ta .. to
    range(0xC5, 0xC9, 4);  // na .. no
    range(0xCA, 0xCE, 5);  // ha .. ho
    range(0xCF, 0xD3, 6);  // ma .. mo
    range(0xAC, 0xAE, 7);  // small ya, yu, yo
    range(0xD4, 0xD6, 7);  // ya, yu, yo
    range(0xD7, 0xDB, 8);  // ra .. ro
    range(0xDC, 0xDC, 9);  // wa
    const char* const groups[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    for (std::uint8_t g = 0; g < 8; ++g)
        for (const char* p = groups[g]; *p != '\0'; ++p) {
            t[static_cast<unsigned char>(*p)] = static_cast<std::uint8_t>(10 + g);
            t[static_cast<unsigned char>(*p) + 32u] = static_cast<std::uint8_t>(10 + g);
        }
    return t;
}

constexpr std::array<std::uint8_t, 256> classes = make_classes();

bool is_letter(std::uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }
std::uint8_t upper(std::uint8_t b) { return (b >= 'a' && b <= 'z') ? static_cast<std::uint8_t>(b - 32) : b; }

// The bound is tested before the byte, so a full 20-byte text needs no NUL.
std::size_t text_len(const std::uint8_t* t) {
    std::size_t n = 0;
    while (n < text_max && t[n] != 0) ++n;
    return n;
}

}  // namespace

std::uint8_t reading_class(std::uint8_t byte) { return classes[byte]; }

bool reading_less(const std::uint8_t* a, const std::uint8_t* b) {
    const std::size_t la = text_len(a);
    const std::size_t lb = text_len(b);
    for (std::size_t i = 0; i < la && i < lb; ++i) {
        const std::uint8_t ca = a[i];
        const std::uint8_t cb = b[i];
        // Class outranks byte value: 0xAF (class 3) sorts after 0xBB (class 2).
        if (classes[ca] != classes[cb]) return classes[ca] < classes[cb];
        // Letters differing only in case pass on to the next byte, so "Ab" sorts before "aC" by
        // its second letter.
        if (is_letter(ca) && is_letter(cb)) {
            if (upper(ca) != upper(cb)) return upper(ca) < upper(cb);
        } else if (ca != cb) {
            return ca < cb;
        }
    }
    if (la != lb) return la < lb;
    // Only case can still differ here; identical texts give false, which keeps the order strict.
    return std::memcmp(a, b, la) < 0;
}

int reading_compare(const std::uint8_t* a, const std::uint8_t* b) {
    if (reading_less(a, b)) return -1;
    if (reading_less(b, a)) return 1;
    return 0;
}

bool reading_less_keypad(const std::uint8_t* a, const std::uint8_t* b) {
    const std::size_t la = text_len(a);
    const std::size_t lb = text_len(b);
    // "BA" (10, 10) sorts before "AD" (10, 11) here, while reading_less puts "AD" first.
    for (std::size_t i = 0; i < la && i < lb; ++i)
        if (classes[a[i]] != classes[b[i]]) return classes[a[i]] < classes[b[i]];
    if (la != lb) return la < lb;
    // Reached only with equal lengths and classes, as for "A" and "B".
    return reading_less(a, b);
}
