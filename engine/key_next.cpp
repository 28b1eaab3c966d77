// Address stepping of data print.

#include "engine/key_next.h"

#include <array>

#include "engine/key_entry.h"
#include "engine/prog_table.h"

namespace {

constexpr std::uint16_t code_0080 = 10080;
constexpr std::uint16_t code_0206 = 10206;
constexpr std::uint8_t max_fields = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_dial(char c) { return is_digit(c) || c == '*' || c == '#'; }

// A position behind the line reads as a blank, which is neither a digit nor a dial character, so
// the readers below stop there without a bounds test of their own.
char at(const T_TERM_REC* rec, unsigned pos) { return pos < prog_line_len ? rec->prog_line[pos] : ' '; }

void put_at(T_TERM_REC* rec, unsigned pos, char c) {
    if (pos < prog_line_len) rec->prog_line[pos] = c;
}

// Positions the value of a programme shows empty over when its address has
// no value: the reading ends there with the blanks instead.
std::uint8_t empty_value_width(std::uint16_t code) {
    switch (code) {
    case 10200: return 6;
    case 10201: return 4;
    case 10210: return 3;
    // With 0 a failed read stays a failure; term_key_next turns it into an empty value only for a
    // width above 0.
    default: return (code >= 10650 && code <= 10656) ? 1 : 0;
    }
}

struct Field {
    std::uint16_t value;
    std::uint8_t pos;
};

}  // namespace

// ---- line fields ----

void line_put_dec(T_TERM_REC* rec, std::uint16_t value, std::uint8_t width, std::uint8_t position) {
    // Fills from the last digit to the first: 7 in width 3 gives 007, and 123 in width 2 gives 23,
    // the higher digit being lost.
    unsigned v = value;
    for (int i = width - 1; i >= 0; --i) {
        put_at(rec, position + static_cast<unsigned>(i), static_cast<char>('0' + v % 10));
        v /= 10;
    }
}

void line_put_dial(T_TERM_REC* rec, std::uint16_t value, std::uint8_t width, std::uint8_t position) {
    // Width 0 has to leave here: width - 1 would become 255 as an unsigned byte and fill the rest
    // of the line with zeros.
    if (width == 0) return;
    if (value != 10 && value != 11) {
        line_put_dec(rec, value, width, position);
        return;
    }
    // Zeros stand before the symbol: 10 in width 2 becomes 0*, which line_get_dial reads back as
    // 10.
    line_put_dec(rec, 0, static_cast<std::uint8_t>(width - 1), position);
    put_at(rec, position + width - 1u, value == 10 ? '*' : '#');
}

std::uint16_t line_get_dec(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position) {
    // No digit at position gives 0, just as a 0 on the line does; line_dec_len tells the two
    // apart.
    std::uint16_t value = 0;
    for (unsigned i = 0; i < width && is_digit(at(rec, position + i)); ++i)
        value = static_cast<std::uint16_t>(value * 10 + (at(rec, position + i) - '0'));
    return value;
}

std::uint16_t line_get_dial(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position) {
    std::uint16_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const char c = at(rec, position + i);
        if (is_digit(c))
            value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
        else if (c == '*')
            value = 10;
        else if (c == '#')
            value = 11;
        else
            break;
    }
    return value;
}

std::uint8_t line_dec_len(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position) {
    std::uint8_t n = 0;
    while (n < width && is_digit(at(rec, position + n))) ++n;
    return n;
}

std::uint8_t line_dial_len(const T_TERM_REC* rec, std::uint8_t width, std::uint8_t position) {
    std::uint8_t n = 0;
    while (n < width && is_dial(at(rec, position + n))) ++n;
    return n;
}

bool step_range(T_TERM_REC* rec, std::uint16_t value, std::uint8_t position, std::uint16_t low, std::uint16_t high,
                std::uint8_t width) {
    // With low 1 and high 8, 7 becomes 8 and answers false, while 8 becomes 1 and answers true.
    // The test is for equality, so a value already above high would count on instead of wrapping.
    const bool wrapped = value == high;
    line_put_dec(rec, wrapped ? low : static_cast<std::uint16_t>(value + 1), width, position);
    return wrapped;
}

// ---- the stepping ----

std::uint8_t term_key_next(T_TERM_REC* rec, std::uint8_t* read_start) {
    const T_PROG_REC& r = term_line_rec(rec);
    // Leaves before the line or read_start is touched, so the caller's preset start stays in
    // force.
    if (r.cont == 0) return 1;

    // Widths of the fields that are always keyed, in field order.
    std::array<std::uint8_t, max_fields> widths{};
    std::uint8_t width_count = 0;
    // The widths are packed: minimums 2, 0, 1 with maximums 2, 3, 1 give the widths 2 and 1, and
    // the second field read from the line takes the width of the third programme field.
    for (std::uint8_t k = 0; k < max_fields; ++k)
        if (prog_field_min(r, k) != 0) widths[width_count++] = prog_field_max(r, k);

    const std::uint8_t shift = prog_digit_shift;
    const std::uint16_t code = prog_code(rec, static_cast<std::uint8_t>(3 + shift), 0);
    const bool dial = code == code_0080;

    // The address fields up to the '-' that closes them.
    std::array<Field, max_fields> fields{};
    std::uint8_t field_count = 0;
    unsigned pos = 4u + shift;
    while (pos < prog_line_len && rec->prog_line[pos] != '-') {
        const char c = rec->prog_line[pos];
        const bool starts = dial ? is_dial(c) : is_digit(c);
        // Separators are passed over, and so is whatever follows the last expected field up to the
        // '-'.
        if (!starts || field_count == width_count) {
            ++pos;
            continue;
        }
        const std::uint8_t w = widths[field_count];
        const auto p = static_cast<std::uint8_t>(pos);
        // Value and length use the same width, so fields that touch are still split: 0102 with
        // widths 2 and 2 gives 1 and 2. The position is kept so that a step can overwrite the
        // field in place.
        fields[field_count++] = {dial ? line_get_dial(rec, w, p) : line_get_dec(rec, w, p), p};
        pos += dial ? line_dial_len(rec, w, p) : line_dec_len(rec, w, p);
    }
    if (pos >= prog_line_len) return 1;  // no '-': not an address that can step

    const auto start = static_cast<std::uint8_t>(pos + 1);
    // Set before the exits below, so the caller finds write_pos and read_start behind the '-' even
    // when nothing steps.
    rec->write_pos = start;
    if (read_start != nullptr) *read_start = start;
    if (code == code_0206) return 1;

    const T_NEXT_STEP_ROW* row = next_step_row(code);
    // The old value goes before the read, or a shorter new one would leave its tail on the line.
    for (unsigned i = start; i < prog_line_len; ++i) rec->prog_line[i] = ' ';
    rec->field_digits = 0;

    if (row == nullptr) {
        // The first field counts up until it would need another digit.
        if (field_count == 0) return 1;
        // Width 2 gives the limit 100: 98 steps to 99, and 99 ends the stepping.
        std::uint64_t limit = 1;
        for (std::uint8_t i = 0; i < widths[0]; ++i) limit *= 10;
        const std::uint32_t next = fields[0].value + 1u;
        if (next >= limit) return 1;
        line_put_dec(rec, static_cast<std::uint16_t>(next), widths[0], fields[0].pos);
        return prog_get(rec);
    }

    // Stays 1 when no field can step or when each stepped field wraps, which is how the last
    // address is reported.
    std::uint8_t result = 1;
    // Runs from the last field to the first. If the last field ends at 8 and starts at 1, 01 and
    // 08 become 02 and 01: the last wraps, then the one before it steps and the loop ends with the
    // read.
    for (int k = field_count - 1; k >= 0; --k) {
        const std::uint8_t index = row->step[k];
        // A field without a step function keeps its value and passes the step on to the field
        // before it.
        if (index == 0 || index >= next_step_count || next_step_table[index] == nullptr) continue;
        if (next_step_table[index](rec, fields[k].value, fields[k].pos)) {
            result = 1;  // wrapped: the field before steps
            continue;
        }
        result = prog_get(rec);
        const std::uint8_t empty = empty_value_width(code);
        if (result != 0 && empty != 0) {
            // This address has no value: it is shown empty.
            for (unsigned i = start; i < prog_line_len; ++i) rec->prog_line[i] = ' ';
            // The caller goes on as after a value of that width: for 10200 with start 12,
            // write_pos becomes 18. The result 0 keeps one empty address from ending the print.
            rec->write_pos = static_cast<std::uint8_t>(start + empty);
            result = 0;
        }
        break;
    }
    return result;
}
