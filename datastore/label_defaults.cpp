// Factory texts of the label tables: key_labels (feature numbers 0..999) and
// trunk_labels (virtual extensions 1..96), 40 bytes an entry, the reading in
// the first 20 bytes and the name in the second 20 (code page 932 bytes).
//
// The numbered series below are the defaults this table holds; an entry that
// none of them names is left empty. The remaining groups of the factory set
// (from 200 to 799 and from 900) are not filled in yet.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::size_t label_text = 20;
constexpr std::size_t label_rec = 2 * label_text;
static_assert(image_rec::key_labels == label_rec && image_count::key_labels == 1000);
static_assert(image_rec::trunk_labels == label_rec && image_count::trunk_labels == 96);

// Entries first .. first + count - 1 get the reading and the name, each
// followed by a running mark: the number 01, 02, ... (two digits), or the
// letters A, B, ... with a fixed tail behind the letter.
struct LabelSeries {
    std::uint16_t first;
    std::uint8_t count;
    const char* reading;
    const char* name;
    bool letters;
    const char* tail;
};

// "ｶﾞｲｾﾝｼﾞﾄﾞｳﾊｯｼﾝ" / "外線自動発信", "ID発信", "ﾄﾞｱﾎﾝ" + letter + "呼出/応答"
constexpr LabelSeries key_series[] = {
    {0, 16, "\xB6\xDE\xB2\xBE\xDD\xBC\xDE\xC4\xDE\xB3\xCA\xAF\xBC\xDD",
     "\x8A\x4F\x90\xFC\x8E\xA9\x93\xAE\x94\xAD\x90\x4D", false, ""},
    {100, 16, "", "ID\x94\xAD\x90\x4D", false, ""},
    {800, 13, "", "\xC4\xDE\xB1\xCE\xDD", true, "\x8C\xC4\x8F\x6F\x2F\x89\x9E\x93\x9A"},
};
// "仮想内線番号" 01..96
constexpr LabelSeries trunk_series = {1, 96, "", "\x89\xBC\x91\x7A\x93\xE0\x90\xFC\x94\xD4\x8D\x86", false, ""};

std::string series_text(const LabelSeries& s, const char* head, unsigned k) {
    if (head[0] == '\0') return {};
    std::string t = head;
    if (s.letters) {
        t += static_cast<char>('A' + k);
    } else {
        t += static_cast<char>('0' + (k + 1) / 10);
        t += static_cast<char>('0' + (k + 1) % 10);
    }
    return t + s.tail;
}

void put_text(std::uint8_t* field, const std::string& text) {
    std::memcpy(field, text.data(), text.size() < label_text ? text.size() : label_text);
}

// Entry number n of a table lies in record n - base.
void fill_series(std::uint8_t* table, std::size_t records, unsigned base, const LabelSeries& s) {
    for (unsigned k = 0; k < s.count; ++k) {
        const unsigned n = s.first + k - base;
        if (n >= records) return;
        std::uint8_t* e = table + label_rec * n;
        put_text(e, series_text(s, s.reading, k));
        put_text(e + label_text, series_text(s, s.name, k));
    }
}

}  // namespace

void keylabel_set_defaults() {
    // Ten blocks of 100 feature numbers, then the virtual extensions.
    for (unsigned block = 0; block < 10; ++block)
        std::memset(key_labels + label_rec * 100 * block, 0, label_rec * 100);
    for (const LabelSeries& s : key_series) fill_series(key_labels, image_count::key_labels, 0, s);
    std::memset(trunk_labels, 0, image_size::trunk_labels);
    fill_series(trunk_labels, image_count::trunk_labels, 1, trunk_series);
}
