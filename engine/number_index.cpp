/*
 * Searches and maintains sorted lists of dial numbers in which a slot holds a row number plus one,
 * not the dial number itself. Comparisons fetch the row's text through the index's text_of
 * callback, so one search serves both number tables. The search relies on the empty slots lying in
 * front and the rest being in ascending order, which removal and insertion preserve by shifting
 * slots.
 */
#include "engine/number_index.h"

#include <cstring>

#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t row_count = 10000;
constexpr std::size_t number_step = 25;
constexpr std::size_t m019_rec = 12;

static_assert(image_size::pbook_sort_pos == 2 * num_index_slots);
static_assert(image_size::pbook_m019_idx == 2 * num_index_slots);
static_assert(image_size::pbook_m019 == m019_rec * row_count);

// The search passes rows 0..9999 only, so pbook_number_ptr never answers null here.
void pbook_text(std::uint16_t row, char* out) { telno_to_ascii(pbook_number_ptr(row, 1), out); }
void m019_text(std::uint16_t row, char* out) { telno_unpack_b(pbook_m019 + m019_rec * row, out, telno_text_len); }

const SortedNumberSlots pbook_index{pbook_sort_pos, row_count, pbook_text};
const SortedNumberSlots m019_index{pbook_m019_idx, row_count, m019_text};

std::uint16_t search(const SortedNumberSlots& index, const char* text) {
    const SortedNumberHit hit = sorted_slots_search(index, num_index_last, text);
    if (hit.found) return hit.pos;
    // Positions end at 10000, below 0x4000, so the flag bits cannot overlap them: a miss before
    // slot 9000 (0x2328) answers 0xA328.
    return static_cast<std::uint16_t>(hit.pos | (hit.before ? num_index_before : num_index_after));
}

}  // namespace

std::uint8_t* pbook_number_ptr(std::uint16_t n, std::uint8_t i) {
    if (n >= row_count) return nullptr;
    std::uint8_t* row = pbook_rows + image_rec::pbook_rows * n;
    return (i >= 1 && i <= 3) ? row + number_step * (i - 1u) : row;
}

std::uint16_t tel_index_search(const char* text, std::uint8_t t) {
    // 0xFFFF has both flag bits set, so a caller must test for it before masking out a position.
    if (t != 1) return num_index_none;
    return search(pbook_index, text);
}

std::uint16_t tel_index_search_b(const char* text) { return search(m019_index, text); }

void tel_index_update_b(std::uint16_t r) {
    if (r >= row_count) return;
    // The slot is found by row value, not by number, so this works although the record already
    // holds its new number. Removing the row also frees slot 0, which the insertion needs.
    sorted_slots_remove(m019_index, num_index_last, static_cast<std::uint16_t>(r + 1));
    if ((pbook_m019[m019_rec * r] & 0x0F) == 0) return;  // no number
    char text[telno_text_len];
    telno_unpack_b(pbook_m019 + m019_rec * r, text, telno_text_len);
    sorted_slots_insert(m019_index, num_index_last, r, text);
}

std::uint16_t SortedNumberSlots::slot(std::uint16_t i) const { return rd16(slots + 2 * i); }
void SortedNumberSlots::set_slot(std::uint16_t i, std::uint16_t v) const { wr16(slots + 2 * i, v); }

SortedNumberHit sorted_slots_search(const SortedNumberSlots& index, std::uint16_t last, const char* text) {
    int lo = 0;
    // Signed, because hi becomes -1 when the number in slot 0 is greater than the text.
    int hi = last;
    int mid = 0;
    bool before = false;
    char row_text[telno_text_len];
    while (lo <= hi) {
        mid = (lo + hi) / 2;
        const std::uint16_t value = index.slot(static_cast<std::uint16_t>(mid));
        if (value < 1 || value > index.rows) {  // empty: go on above it
            lo = mid + 1;
            before = false;
            continue;
        }
        index.text_of(static_cast<std::uint16_t>(value - 1), row_text);
        switch (telno_cmp(row_text, text)) {
        case 0: return {static_cast<std::uint16_t>(mid), true, false};
        case 1:  // the row's number is greater
            hi = mid - 1;
            before = true;
            break;
        default:
            lo = mid + 1;
            before = false;
            break;
        }
    }
    return {static_cast<std::uint16_t>(mid), false, before};
}

bool sorted_slots_remove(const SortedNumberSlots& index, std::uint16_t last, std::uint16_t value) {
    for (std::uint16_t k = 0; k <= last; ++k) {
        if (index.slot(k) != value) continue;
        // Runs downwards so that each slot is read before it is overwritten: taking 7 out of 0, 4,
        // 7, 9 leaves 0, 0, 4, 9.
        for (std::uint16_t i = k; i > 0; --i) index.set_slot(i, index.slot(static_cast<std::uint16_t>(i - 1)));
        index.set_slot(0, 0);
        return true;
    }
    return false;
}

void sorted_slots_insert(const SortedNumberSlots& index, std::uint16_t last, std::uint16_t row, const char* text) {
    if (index.slot(0) != 0) return;  // full: no room to enter it
    const SortedNumberHit hit = sorted_slots_search(index, last, text);
    const auto value = static_cast<std::uint16_t>(row + 1);
    // Slot pos keeps its old value during the shift. With slots 0, 4, 9 and a row sorting between
    // the two, the search ends before slot 2, the shift gives 4, 9, 9, and the new value then
    // replaces the middle one.
    for (std::uint16_t i = 0; i < hit.pos; ++i) index.set_slot(i, index.slot(static_cast<std::uint16_t>(i + 1)));
    if (!hit.found && !hit.before) {
        index.set_slot(hit.pos, value);
    } else if (hit.pos != 0) {
        // Slot 0 was empty on entry, so a greater or equal number was found at slot 1 or above.
        index.set_slot(static_cast<std::uint16_t>(hit.pos - 1), value);  // before the slot (or its equal)
    }
}

std::uint8_t telno_unpack_b(const std::uint8_t* packed, char* text, std::uint8_t count) {
    static constexpr char chars[13] = {0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*', '#'};
    std::uint8_t written = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        // The bytes 0x21, 0x0A give the codes 1, 2, 10, 0, hence the text 120 and the answer 3.
        const std::uint8_t b = packed[i / 2];
        const std::uint8_t code = static_cast<std::uint8_t>(i % 2 == 0 ? b & 0x0F : b >> 4);
        // A skipped code still uses up one of the count codes.
        if (code == 14) continue;
        if (code == 0 || code == 13 || code == 15) break;
        text[written++] = chars[code];
    }
    // When all count characters are written nothing is left to fill, and the text has no
    // terminating NUL.
    std::memset(text + written, 0, count - written);
    return written;
}
