/*
 * Independent helpers for number lookup, field splitting, right-aligned digits and daily time
 * periods. The two extension lookups first turn their text into four dial codes. The splitter
 * keeps its position per thread, while the period table is one for the whole process.
 */
#include "datastore/small_services.h"

#include <array>
#include <cstring>

#include "engine/ports_conv.h"
#include "engine/sysquery.h"
#include "engine/sysquery_dial.h"
#include "image/image.h"

namespace {

struct AccRange {
    std::uint16_t first_index, last_index, first_no;
};
// Index 85 gives 201 and index 140 gives 201 + 140 - 85 = 256; 61 to 84 lie between two ranges and
// give 0.
constexpr AccRange acc_ranges[] = {{1, 60, 101}, {85, 140, 201}, {141, 196, 301}, {197, 252, 401}};

void dial_codes(const char* text, std::uint8_t len, std::uint8_t (&codes)[4]) {
    // The loop goes on after a NUL, so text must have min(len, 4) readable bytes.
    for (std::uint8_t i = 0; i < 4; ++i)
        codes[i] = (text != nullptr && i < len && text[i] != '\0') ? keychar_to_code(text[i]) : 0;
}

thread_local char* csv_next = nullptr;

std::array<T_TIME_PERIOD, time_period_days> time_periods{};

bool period_ok(const T_TIME_PERIOD& p) {
    return p.start_hour < 24 && p.start_minute < 60 && p.end_hour < 24 && p.end_minute < 60 && p.mode >= 1 &&
           p.mode <= 3;
}

}  // namespace

void clrNandemo() { std::memset(keyset_p0034, 0, image_size::keyset_p0034); }

std::uint16_t port_to_acc_no(std::uint16_t index) {
    for (const AccRange& r : acc_ranges)
        if (index >= r.first_index && index <= r.last_index)
            return static_cast<std::uint16_t>(r.first_no + index - r.first_index);
    return 0;
}

std::uint16_t ext_digits_to_port(const char* text, std::uint8_t len) {
    std::uint8_t d[4];
    dial_codes(text, len, d);
    return ext_no_to_port(d[0], d[1], d[2], d[3]);
}

std::uint16_t ext_digits_to_code(const char* text, std::uint8_t len) {
    std::uint8_t d[4];
    dial_codes(text, len, d);
    return classify_dial_code(d);
}

char* csv_field(char* text, const char* delims) {
    if (text != nullptr) csv_next = text;
    char* field = csv_next;
    if (field == nullptr) return nullptr;
    // With "," as delimiter, "a,,b" gives "a", "", "b" and then null. The scan writes into the
    // caller's text, which must stay alive until the scan ends. Null delims return the rest as one
    // field.
    char* end = delims != nullptr ? std::strpbrk(field, delims) : nullptr;
    if (end == nullptr) {
        csv_next = nullptr;
    } else {
        *end = '\0';
        csv_next = end + 1;
    }
    return field;
}

std::uint8_t code_0_1_map(std::uint8_t v) {
    if (v == 0) return 10;
    if (v == 1) return 7;
    return 0;
}

void put_num_right(char* out, std::uint8_t width, int v) {
    if (out == nullptr || width < 1 || width > 3) return;
    const int limit = width == 1 ? 10 : width == 2 ? 100 : 1000;
    if (v < 0 || v >= limit) {
        std::memset(out, '0', width);
        return;
    }
    std::memset(out, ' ', width);
    int i = width - 1;
    // The body runs at least once, so 0 still gets a digit: width 3 gives two blanks and '0'.
    do {
        out[i--] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v > 0 && i >= 0);
}

int time_period_set(std::uint8_t day, const T_TIME_PERIOD& period) {
    // Day 7 passes here because it stands for the whole week; time_period_get refuses it.
    if (day > time_period_all_days || !period_ok(period)) return 1;
    if (day == time_period_all_days) time_periods.fill(period);
    else time_periods[day] = period;
    return 0;
}

int time_period_get(std::uint8_t day, T_TIME_PERIOD* out) {
    if (day >= time_period_days || out == nullptr) return 1;
    *out = time_periods[day];
    return 0;
}
