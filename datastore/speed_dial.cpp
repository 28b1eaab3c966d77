// The speed-dial rows, their working copies and the sorted index by number.

#include "datastore/speed_dial.h"

#include <algorithm>
#include <cstring>

#include "datastore/dial_text.h"
#include "datastore/sjis_text.h"
#include "datastore/store_records.h"
#include "engine/number_index.h"
#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t sort_slots = 1001;
constexpr std::uint16_t entry_rec = 36;
constexpr std::uint16_t pbook_entries = 10000;
constexpr std::uint16_t pbook_row = 128;

// ttelcpy copies the three tables with one size, and the index code counts on 1001 two-byte slots
// and 10000 entries of 36 bytes, so a changed image layout must fail here.
static_assert(image_size::tan_rows == tan_row_len * tan_row_count);
static_assert(image_size::tan_rows_b == image_size::tan_rows && image_size::tan_rows_c == image_size::tan_rows);
static_assert(image_size::tan_sort_idx == 2 * sort_slots);
static_assert(image_size::numstore_rows == entry_rec * pbook_entries);

std::uint8_t* row_of(std::uint8_t* table, std::uint16_t row) { return table + tan_row_len * row; }
// A number ends at its first zero code, so a zero first byte means that the row has no number,
// even if other fields are filled.
bool row_free(const std::uint8_t* row) { return row[tan_at::number] == 0; }

// The text of a field of `width` bytes up to its first NUL.
std::size_t field_len(const std::uint8_t* field, std::size_t width) {
    // A field that fills its whole width has no NUL; the search is therefore bounded by the width.
    const void* nul = std::memchr(field, 0, width);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - field) : width;
}

void fill_text(const std::uint8_t* row, char* rec) {
    std::memset(rec, 0, tan_text_len);
    rec[tan_at::kind] = '0';
    char number[24];
    telno_to_ascii(row + tan_at::number, number);
    std::memcpy(rec + tan_at::number, number, tan_at::name);  // the name follows after 12
    std::memcpy(rec + tan_at::name, row + tan_at::name, field_len(row + tan_at::name, tan_at::text_len));
    std::memcpy(rec + tan_at::reading, row + tan_at::reading, field_len(row + tan_at::reading, tan_at::text_len));
    const std::size_t use = field_len(row + tan_at::use, 3);
    if (use == 0) rec[tan_at::use] = '0';
    else std::memcpy(rec + tan_at::use, row + tan_at::use, use);
    const std::size_t group = field_len(row + tan_at::group, 2);
    // An empty group reads as "01" although the row stays empty. Writing the record back unchanged
    // then stores "01" for real; an empty use field turns into "0" the same way.
    if (group == 0) std::memcpy(rec + tan_at::group, "01", 2);
    else std::memcpy(rec + tan_at::group, row + tan_at::group, group);
    rec[tan_at::kind] = static_cast<char>('0' + row[tan_at::kind]);
}

bool read_row(std::uint8_t* table, std::uint16_t row, char* rec) {
    // A row out of range leaves rec untouched; otherwise rec must have room for tan_text_len
    // bytes.
    if (row >= tan_row_count) return false;
    fill_text(row_of(table, row), rec);
    return true;
}

// Up to `n` leading digits of a text field.
std::size_t leading_digits(const char* text, std::size_t n) {
    std::size_t i = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i;
}

// Stores a text record into a row, keeping what the record may not change.
// False when the group was refused.
bool store_row(std::uint8_t* row, char* rec) {
    // Name: cleaned, a lead byte cut off at its end dropped.
    char name[tan_at::text_len + 1] = {};
    std::memcpy(name, rec + tan_at::name, tan_at::text_len);
    sjis_blank_replaced(name, tan_at::text_len, sjis_lead_clean);
    // The cut comes after the cleaning and uses the narrower cp932 ranges, so a two-byte character
    // split by the field's end does not leave half of itself in the row.
    sjis_cut_dangling(name, tan_at::text_len, sjis_lead_cp932);

    // Reading: single-byte only, else the stored one stays.
    char reading[tan_at::text_len + 1] = {};
    std::memcpy(reading, rec + tan_at::reading, tan_at::text_len);
    if (sjis_single_byte_only(reading, tan_at::text_len)) {
        sjis_blank_replaced(reading, tan_at::text_len, sjis_lead_none);
    } else {
        std::memcpy(reading, row + tan_at::reading, tan_at::text_len);
    }

    // Number: the 12 characters the record holds; an invalid one stays.
    char number[24] = {};
    std::memcpy(number, rec + tan_at::number, tan_at::name);
    std::uint8_t packed[12];
    if (!telno_pack(number, packed)) std::memcpy(packed, row + tan_at::number, sizeof packed);

    // Only the digits at the start are kept: "12x" is stored as "12", and a field that starts with
    // another character is stored empty.
    const std::size_t use = leading_digits(rec + tan_at::use, 3);
    // Group: none, or two digits of an outside-line group 0..16.
    char group[2] = {static_cast<char>(row[tan_at::group]), static_cast<char>(row[tan_at::group + 1])};
    const char* g = rec + tan_at::group;
    // "16" and "00" pass; "17", "5" and "1x" are refused. A refusal keeps the old group, while the
    // other fields are still stored.
    const bool group_ok = g[0] == 0 || (leading_digits(g, 2) == 2 && (g[0] - '0') * 10 + (g[1] - '0') <= 16);
    if (group_ok) {
        group[0] = g[0];
        group[1] = g[0] == 0 ? 0 : g[1];
    }
    const char k = rec[tan_at::kind];
    const std::uint8_t kind = (k >= '0' && k <= '9') ? static_cast<std::uint8_t>(k - '0') : 0;

    // The row may be cleared only now: the old number, reading and group that serve as fallbacks
    // were copied out above.
    std::memset(row, 0, tan_row_len);
    std::memcpy(row + tan_at::number, packed, sizeof packed);
    std::memcpy(row + tan_at::name, name, tan_at::text_len);
    std::memcpy(row + tan_at::reading, reading, tan_at::text_len);
    std::memcpy(row + tan_at::use, rec + tan_at::use, use);
    std::memcpy(row + tan_at::group, group, sizeof group);
    row[tan_at::kind] = kind;
    // The caller reads back what was stored.
    fill_text(row, rec);
    return group_ok;
}

void group_error(int& flag, bool ok) {
    // The flag is only ever set here, so one refusal stays visible through a run of later good
    // stores.
    if (!ok) flag = 1;
}

// ---- the sorted index ----

void row_text(std::uint16_t row, char* out) { telno_to_ascii(row_of(tan_rows, row) + tan_at::number, out); }
// Slots refer to rows and hold no number text; row_text fetches the number from tan_rows for
// comparing. A number changed there without sdial_index_update leaves its slot at the old place.
const SortedNumberSlots sort_index{tan_sort_idx, tan_row_count, row_text};

std::uint16_t system_last() { return sdial_mode() == 2 ? 1000 : 600; }

std::uint32_t search_to(std::uint16_t last, const char* number) {
    const SortedNumberHit hit = sorted_slots_search(sort_index, last, number);
    if (hit.found) return hit.pos;
    // A miss returns the position plus one of two offsets, so callers must take the offset off
    // before they use the result as a position.
    return hit.pos + (hit.before ? sdial_found_greater : sdial_found_smaller);
}

int capacity_of(std::uint8_t kind) {
    switch (kind) {
    case 0: return 80;
    case 2: return 600;
    case 4: return 1000;
    // A kind without a capacity gives -1, which makes sdial_index_update return before it touches
    // anything.
    default: return -1;
    }
}

}  // namespace

std::uint8_t sdial_mode() { return sys_h004[0] & 0x03; }
// Rows below this base are common to the system; from here on each port has its own block of
// sdial_block_rows rows. Both values depend on the mode, so the same row number can belong to a
// different port after a mode change.
std::uint16_t sdial_block_base() { return sdial_mode() == 2 ? 1000 : 600; }
std::uint16_t sdial_block_rows() { return sdial_mode() == 2 ? 10 : 20; }

bool tan_get_rec(std::uint16_t row, char* rec) { return read_row(tan_rows, row, rec); }
bool tan_get_rec_tel(std::uint16_t row, char* rec) { return read_row(tan_rows_b, row, rec); }
bool tan_get_rec_tel_b(std::uint16_t row, char* rec) { return read_row(tan_rows_c, row, rec); }

int tan_block_of_port(std::uint16_t port) {
    struct Range {
        std::uint16_t first, last, block;
    };
    // The block numbers run on without gaps from range to range: 256 is block 115 and 301 is block
    // 116. Port 205 is block 60 + 4 = 64.
    static constexpr Range ranges[] = {{101, 160, 0},   {201, 256, 60},  {301, 356, 116}, {401, 456, 172},
                                       {601, 616, 228}, {700, 754, 244}, {761, 846, 299}};
    for (const Range& r : ranges)
        if (port >= r.first && port <= r.last) return r.block + (port - r.first);
    return -1;
}

int tan_block_row(std::uint16_t row, std::uint16_t port) {
    const int block = tan_block_of_port(port);
    if (block < 0 || row >= sdial_block_rows()) return -1;
    // For port 205 (block 64) and row 3, mode 2 gives 1000 + 64 * 10 + 3 = 1643; the other modes
    // give 600 + 64 * 20 + 3 = 1883.
    const int at = sdial_block_base() + block * sdial_block_rows() + row;
    return at < tan_row_count ? at : -1;
}

bool tan_get_rec_ext(std::uint16_t row, std::uint16_t port, char* rec) {
    const int at = tan_block_row(row, port);
    if (at < 0) return false;
    return read_row(tan_rows, static_cast<std::uint16_t>(at), rec);
}

bool tan_set_rec(std::uint16_t row, char* rec) {
    if (row >= sdial_block_base()) return false;
    // A refused group still counts as stored: the result is true and only g_TanGErr1 tells. The
    // index update must follow the store, because it reads the new number from the row.
    group_error(g_TanGErr1, store_row(row_of(tan_rows, row), rec));
    sdial_index_update(row, sdial_mode() == 2 ? 4 : 2);
    return true;
}

bool tan_set_rec_use(std::uint16_t row, std::uint16_t port, char* rec) {
    const int at = tan_block_row(row, port);
    if (at < 0) return false;
    // No index update is needed, since sdial_index_rebuild covers only the system rows below the
    // block base.
    group_error(g_TanGErr2, store_row(row_of(tan_rows, static_cast<std::uint16_t>(at)), rec));
    return true;
}

bool tan_set_rec_c(std::uint16_t row, char* rec) {
    if (row >= tan_row_count) return false;
    group_error(g_TanGErr1, store_row(row_of(tan_rows_c, row), rec));
    return true;
}

void ttelcpy(int mode, int /*x*/, int /*y*/) {
    // Mode 0 refreshes both working copies from the live rows. Any other mode copies tan_rows_b
    // back over the live rows; tan_rows_c is not copied back here.
    if (mode == 0) {
        std::memcpy(tan_rows_b, tan_rows, image_size::tan_rows);
        std::memcpy(tan_rows_c, tan_rows, image_size::tan_rows);
    } else {
        std::memcpy(tan_rows, tan_rows_b, image_size::tan_rows);
    }
}

int dial_free_count = 0;
int dial_first_free = 0;

bool dial_measure(std::uint16_t n, DialMeasure& m) {
    const bool mode2 = sdial_mode() == 2;
    if (n == 0) {
        DialMeasure r{mode2 ? 990 : pbook_entries, 0, -1};
        const int rows = mode2 ? 1000 : pbook_entries;
        for (int i = 0; i < rows; ++i) {
            bool free = false;
            if (mode2) {
                free = row_free(row_of(tan_rows, static_cast<std::uint16_t>(i)));
            } else {
                const std::uint8_t* p = pbook_rows + pbook_row * i;
                // A phone-book row counts as free only when all three of these bytes are zero.
                free = p[0] == 0 && p[96] == 0 && p[75] == 0;
            }
            if (!free) continue;
            // The count before the increment is 0 only at the first hit, so first_free keeps the
            // lowest free row; it stays -1 when there is none.
            if (r.free_count++ == 0) r.first_free = i;
        }
        m = r;
        return true;
    }
    if (mode2) {
        m = {10, 0, 0};
        return true;
    }
    int port = n;
    struct Shift {
        std::uint16_t first, last;
        int by;
    };
    // Moves some port numbers to other blocks before the row is worked out; numbers outside these
    // ranges keep their own. For n = 205, 205 - 72 = 133 gives block 32 and first row 600 + 20 *
    // 32 = 1240.
    static constexpr Shift shifts[] = {{109, 124, 8},   {125, 132, 76},  {133, 136, 64}, {201, 204, -88},
                                       {205, 236, -72}, {301, 304, -192}, {305, 336, -140}};
    for (const Shift& s : shifts) {
        if (n >= s.first && n <= s.last) {
            port = n + s.by;
            break;
        }
    }
    const int block = port - 101;
    const int first_row = 600 + 20 * block;
    // Numbers that lead below port 101 or past the table fail here, with m unchanged.
    if (block < 0 || first_row + 20 > tan_row_count) return false;
    DialMeasure r{20, 0, 80};
    for (int i = 0; i < 10; ++i) {
        if (!row_free(row_of(tan_rows, static_cast<std::uint16_t>(first_row + i)))) continue;
        // Positions inside the block are reported from 80 up. With nothing free first_free also
        // stays 80, so free_count has to be looked at first.
        if (r.free_count++ == 0) r.first_free = 80 + i;
    }
    m = r;
    return true;
}

void sdial_index_entry(std::uint16_t row) {
    if (row >= tan_row_count) return;
    std::uint8_t* rec = numstore_rows + entry_rec * row;
    std::memset(rec, 0, entry_rec);
    const std::uint8_t* number = row_of(tan_rows, row) + tan_at::number;
    std::size_t out = 0;
    for (std::size_t i = 0; i < 24; ++i) {
        const std::uint8_t b = number[i / 2];
        // Two codes share a byte, the low half first. Codes 3, 14, 4, 5 are stored as E3 54;
        // without the 14 they become 43 05, so numbers that differ only in hyphens give equal
        // entries.
        const std::uint8_t code = static_cast<std::uint8_t>(i % 2 == 0 ? b & 0x0F : b >> 4);
        if (code == 0) break;
        if (code == 14) continue;  // '-'
        rec[out / 2] = static_cast<std::uint8_t>(rec[out / 2] | (out % 2 == 0 ? code : code << 4));
        ++out;
    }
}

void sdial_index_update(std::uint16_t row, std::uint8_t kind) {
    const int capacity = capacity_of(kind);
    if (capacity < 0 || row >= tan_row_count) return;
    const auto last = static_cast<std::uint16_t>(capacity);
    sdial_index_entry(row);
    // The old slot goes first, or a row whose number changed would be listed twice. A row that has
    // become free stops after this step, with its digit entry already cleared. The removal takes
    // the row number counted from 1, the insertion from 0.
    sorted_slots_remove(sort_index, last, static_cast<std::uint16_t>(row + 1));
    if (row_free(row_of(tan_rows, row))) return;
    char number[24];
    row_text(row, number);
    sorted_slots_insert(sort_index, last, row, number);
}

void sdial_index_rebuild() {
    // All slots are emptied first, because the updates below only touch the system rows of the
    // current mode.
    std::memset(tan_sort_idx, 0, image_size::tan_sort_idx);
    const bool mode2 = sdial_mode() == 2;
    const std::uint16_t rows = mode2 ? 1000 : 600;
    for (std::uint16_t row = 0; row < rows; ++row) sdial_index_update(row, mode2 ? 4 : 2);
}

std::uint32_t sdial_index_search(const char* number) { return search_to(system_last(), number); }

// Searches all 1000 slots whatever the mode, where sdial_index_search stops at 600 outside mode 2.
std::uint32_t sdial_index_search_all(const char* number) { return search_to(sort_slots - 1, number); }

void sdial_index_fill() {
    const std::uint16_t rows = sdial_mode() == 2 ? 1000 : 600;
    // Refreshes the digit entries only; the order in tan_sort_idx stays as it is.
    for (std::uint16_t row = 0; row < rows; ++row) sdial_index_entry(row);
}

void sdial_index_shift(std::uint16_t top, std::uint16_t count) {
    // At least one slot must be left free below the moved ones, so top has to be greater than
    // count.
    if (top >= sort_slots || top < count + 1) return;
    const std::uint16_t by = static_cast<std::uint16_t>(top - count);
    // Copies from the highest slot down, so overlapping ranges do not overwrite slots still to be
    // moved. With top 1000 and count 3, slots 3, 2, 1 go to 1000, 999, 998, and slots 0 to 997 are
    // then cleared.
    for (std::uint16_t i = count; i >= 1; --i) sort_index.set_slot(static_cast<std::uint16_t>(i + by), sort_index.slot(i));
    for (std::uint16_t i = 0; i <= by; ++i) sort_index.set_slot(i, 0);
}
