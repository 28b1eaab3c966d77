// The contents of the programme table: every programme record at the index of
// its number, and the fields of a sample of programmes from every handler
// family, read through the lookup of a line and through the converter's two
// table queries.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prog_table.h"
#include "engine/term.h"

namespace {

struct Row {
    std::string_view text;
    bool programme;
};

// The rows of the table source in table order, read by this test's own expansion.
const std::vector<Row> source_rows = {
#define PROG(num, ...) {num, true},
#define EMPTY(num) {num, false},
#define GROUP_END() {"", false},
#include "engine/prog_table.inc"
#undef PROG
#undef EMPTY
#undef GROUP_END
};

std::uint16_t index_of(std::string_view number) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, std::string(number) + "=");
    return prog_index_of_line(rec);
}

bool filled(std::uint16_t i) {
    const T_PROG_REC& r = prog_def_table[i];
    return r.special_id != prog_end_mark && r.slot != prog_slot_empty;
}

TEST(ProgTableContent, EveryProgrammeRecordSitsAtItsNumber) {
    ASSERT_EQ(source_rows.size(), prog_record_count);
    // Every number a line can name: the record it finds must be the row of that number.
    std::set<std::uint16_t> found;
    auto look = [&](const std::string& number) {
        const std::uint16_t i = index_of(number);
        if (i == prog_not_found || !filled(i)) return;
        found.insert(i);
        EXPECT_EQ(source_rows[i].text, number) << "record " << i;
    };
    for (int n = 100; n <= 899; ++n) look(std::to_string(n));
    for (int n = 0; n <= 999; ++n) {
        std::string t = std::to_string(n);
        t.insert(0, 4 - t.size(), '0');
        look(t);
        look("9" + t.substr(1));
    }
    // 771 has a record, but a line never finds that number.
    EXPECT_EQ(index_of("771"), prog_not_found);
    ASSERT_EQ(source_rows[920].text, "771");
    EXPECT_TRUE(filled(920));
    EXPECT_EQ(found.count(920), 0u);
    EXPECT_EQ(found.size(), 953u);

    int programmes = 0;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        if (!source_rows[i].programme) {
            EXPECT_FALSE(filled(i)) << "record " << i;
            continue;
        }
        ++programmes;
        EXPECT_TRUE(filled(i)) << source_rows[i].text;
        if (i != 920) {
            EXPECT_EQ(found.count(i), 1u) << source_rows[i].text;
        }
        const std::uint8_t slot = prog_def_table[i].slot;
        if (source_rows[i].text == "0023" || source_rows[i].text == "0024")
            EXPECT_EQ(slot, prog_slot_none) << source_rows[i].text;
        else
            EXPECT_LT(slot, prog_slot_count) << source_rows[i].text;
    }
    EXPECT_EQ(programmes, 954);
}

struct Field {
    std::uint8_t min, max;
};

struct Sample {
    const char* number;
    const char* fields;  // "min-max" per field, address fields, then '|', then value fields
    std::uint8_t cont;
    std::uint8_t slot;
    std::uint8_t variant;
    bool converter;  // some number text leads the converter's row lookup to this record
};

// One or more programmes of every handler family, with the fields their lines
// are keyed with.
const Sample samples[] = {
    {"0002", "| 1-1", 0, 0, 1, true},
    {"0701", "| 1-1", 0, 8, 6, true},
    {"300", "2-2 0-2 | 1-1 0-1", 1, 89, 1, true},
    {"0081", "3-3 | 1-4", 1, 44, 1, true},
    {"0084", "2-2 2-2 | 3-3", 2, 43, 1, true},
    {"0001", "1-1 | 3-3", 1, 3, 1, true},
    {"633", "3-3 0-3 | 1-1", 1, 68, 1, true},
    {"0014", "3-3 0-3 | 1-4", 1, 179, 3, true},
    {"404", "2-2 | 1-1 1-1 1-1", 1, 163, 10, true},
    {"104", "2-2 1-1 | 2-2", 1, 166, 12, true},
    {"0030", "3-3 0-3 2-2 | 3-3", 3, 160, 0, true},
    {"0206", "1-4 |", 1, 22, 0, true},
    {"0086", "1-1 | 1-11", 1, 23, 2, true},
    {"0220", "| 2-2 2-2 2-2", 0, 52, 2, true},
    {"0007", "| 2-2", 0, 61, 0, true},
    {"0209", "2-2 |", 1, 34, 1, true},
    {"0089", "2-2 | 1-16", 1, 102, 6, true},
    {"0219", "3-3 | 1-1", 1, 138, 25, true},
    {"9131", "1-1 | 3-3", 1, 138, 42, true},
    {"0096", "2-2 1-1 1-1 | 2-4 4-4 1-1", 3, 103, 1, true},
    // Read-only displays: the address only, or no field at all.
    {"0200", "2-2 |", 1, 100, 3, true},
    {"0203", "|", 0, 107, 1, true},
    {"0099", "2-2 | 3-3", 1, 136, 0, true},
    {"301", "2-2 0-2 | 1-1 0-1", 1, 120, 0, true},
    {"0088", "| 2-2", 0, 121, 3, true},
    {"0650", "2-2 0-2 | 1-1", 1, 155, 2, true},
    {"0035", "3-3 0-3 | 2-2", 1, 74, 7, true},
    {"113", "3-3 0-3 2-2 | 1-1", 1, 72, 1, true},
    {"0205", "3-3 0-3 | 2-2", 1, 73, 0, true},
    {"0101", "| 1-1", 0, 16, 12, true},
    {"0080", "1-1 | 1-1", 1, 19, 0, true},
    {"0071", "1-1 | 3-3", 1, 35, 3, true},
    {"0709", "| 2-2 2-2 2-2 2-2", 0, 239, 0, true},
    {"0642", "3-3 0-3 | 2-2", 1, 149, 22, true},
    {"0022", "| 2-2 1-1", 0, 110, 38, true},
    {"615", "2-2 2-2 | 1-16", 2, 110, 18, true},
    {"110", "2-2 0-2 2-2 | 1-1", 1, 90, 1, true},
    {"0082", "3-3 | 1-4", 1, 94, 1, true},
    {"0616", "2-2 | 1-1", 1, 114, 1, true},
    {"0097", "2-2 1-1 1-1 | 2-2 0-2 0-2", 3, 207, 0, true},
    // The source telephone and the copy mode follow the '-': first port, last port - source, mode.
    {"0034", "3-3 0-3 | 3-3 1-1", 1, 217, 0, true},
    {"311", "3-3 0-3 2-2 | 2-2 0-2", 3, 183, 2, true},
    {"619", "2-2 2-2 1-1 | 1-12", 2, 191, 0, true},
    {"309", "2-2 | 3-3", 1, 225, 16, true},
    {"614", "2-2 2-2 | 2-2 0-2 0-2", 2, 188, 1, true},
    {"0214", "2-2 2-2 | 1-1", 2, 193, 0, true},
    {"0012", "| 3-3 3-3 1-1 1-1", 0, 233, 2, true},
    {"0013", "3-3 0-3 3-3 | 3-3 3-3", 3, 228, 2, true},
    // No number text leads the converter's row lookup to these records; only
    // the lookup of a line is checked for them.
    {"830", "2-2 | 1-1 0-1 3-3 3-3", 1, 49, 1, false},
    {"274", "2-2 | 1-9", 1, 102, 11, false},
    {"278", "2-2 | 1-5", 1, 102, 12, false},
    {"9150", "3-3 0-3 2-2 | 1-1", 1, 118, 0, false},
    {"9448", "3-3 0-3 | 1-1", 1, 215, 4, false},
    {"823", "3-3 0-3 | 1-1", 1, 215, 5, false},
    {"422", "1-1 | 1-1 1-11", 1, 206, 0, false},
    {"9210", "1-1 1-1 | 1-16", 2, 208, 1, false},
    {"9211", "1-1 1-1 | 1-4", 2, 208, 2, false},
    {"9400", "1-1 | 1-12", 1, 195, 1, false},
    {"9433", "| 12-12 3-3", 0, 198, 2, false},
    {"9421", "3-3 | 5-5", 1, 196, 5, false},
    {"9183", "2-2 3-3 | 4-4 0-3", 2, 222, 0, false},
};

// Parses "a-b c-d | e-f" into the address fields and the value fields.
void parse_fields(std::string_view s, std::vector<Field>& addr, std::vector<Field>& value) {
    std::vector<Field>* out = &addr;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == ' ') {
            ++i;
        } else if (s[i] == '|') {
            out = &value;
            ++i;
        } else {
            Field f{0, 0};
            while (s[i] != '-') f.min = static_cast<std::uint8_t>(f.min * 10 + (s[i++] - '0'));
            ++i;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9')
                f.max = static_cast<std::uint8_t>(f.max * 10 + (s[i++] - '0'));
            out->push_back(f);
        }
    }
}

// For each row of the converter's lookup, the first number text (3 or 4
// digits) that leads to it.
std::map<std::uint16_t, std::string> converter_texts() {
    std::map<std::uint16_t, std::string> out;
    for (int width : {3, 4}) {
        const int end = width == 3 ? 1000 : 10000;
        for (int n = 0; n < end; ++n) {
            std::string t = std::to_string(n);
            t.insert(0, static_cast<std::size_t>(width) - t.size(), '0');
            const std::uint16_t row = get_prog_row(t.c_str());
            if (row != prog_row_not_found) out.emplace(row, t);
        }
    }
    return out;
}

TEST(ProgTableContent, SampleRecordsAsTheirLinesAreKeyed) {
    for (const Sample& s : samples) {
        std::vector<Field> addr, value;
        parse_fields(s.fields, addr, value);
        const std::uint16_t i = index_of(s.number);
        ASSERT_NE(i, prog_not_found) << s.number;
        const T_PROG_REC& r = prog_def_table[i];
        EXPECT_EQ(prog_addr_count(r), addr.size()) << s.number;
        EXPECT_EQ(prog_value_count(r), value.size()) << s.number;
        std::vector<Field> all = addr;
        all.insert(all.end(), value.begin(), value.end());
        for (std::uint8_t f = 0; f < 6; ++f) {
            if (f < all.size()) {
                EXPECT_EQ(prog_field_min(r, f), all[f].min) << s.number << " field " << f + 1;
                EXPECT_EQ(prog_field_max(r, f), all[f].max) << s.number << " field " << f + 1;
            } else {
                EXPECT_EQ(r.digits[f], 0) << s.number << " descriptor " << f + 1;
            }
        }
        EXPECT_EQ(r.cont, s.cont) << s.number;
        EXPECT_EQ(r.slot, s.slot) << s.number;
        EXPECT_EQ(r.variant, s.variant) << s.number;
    }
}

TEST(ProgTableContent, SampleRecordsThroughTheConverterQueries) {
    const std::map<std::uint16_t, std::string> texts = converter_texts();
    int reached = 0;
    for (const Sample& s : samples) {
        const std::uint16_t i = index_of(s.number);
        const auto it = texts.find(i);
        EXPECT_EQ(it != texts.end(), s.converter) << s.number;
        if (it == texts.end()) continue;
        ++reached;
        const char* text = it->second.c_str();
        std::vector<Field> addr, value;
        parse_fields(s.fields, addr, value);
        EXPECT_EQ(get_paramsu(text), addr.size()) << s.number << " through " << text;
        // The lengths are the maxima of the first fields of the line, counted from
        // the first address field, as many as there are value fields; 16 reads 0.
        std::vector<Field> all = addr;
        all.insert(all.end(), value.begin(), value.end());
        std::array<std::uint32_t, 6> lengths{};
        EXPECT_EQ(get_datlenmax(text, lengths), value.size()) << s.number << " through " << text;
        for (std::size_t f = 0; f < lengths.size(); ++f) {
            const std::uint32_t want = f < value.size() ? all[f].max % 16 : 0;
            EXPECT_EQ(lengths[f], want) << s.number << " through " << text << " length " << f + 1;
        }
    }
    EXPECT_EQ(reached, 48);
}

}  // namespace
