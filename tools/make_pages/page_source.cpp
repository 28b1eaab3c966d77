// Reading and checking the page-definition table, and the descriptor sets
// written from it.

#include "tools/make_pages/page_source.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "datastore/command_driver.h"
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/number_lists.h"
#include "engine/codes_ports.h"
#include "engine/prog_table.h"
#include "tests/support/sweep_tables.h"
#include "tools/make_command_lists/command_lists.h"
#include "webpages/param_fields.h"
#include "webpages/query_form.h"

// The first index is the set number: 0 for the table letter b, 1 for l, 2 for s. The second is the
// page group number less one, so group 03 of the small set has page_item_counts[2][2] = 83 items.
// page_source_parse demands that the counts lines of the table repeat these figures, and
// page_source_expand takes the highest item number it may give out from here.
const int page_item_counts[3][page_count] = {
    {99, 16, 68, 99, 17, 60, 59, 76, 80, 70, 2, 39, 45, 53, 26, 6, 3, 1, 1, 16, 42, 29, 7, 39, 5, 14, 13, 6, 1},
    {99, 16, 68, 99, 17, 60, 59, 76, 80, 70, 2, 39, 45, 53, 26, 6, 3, 1, 1, 16, 42, 29, 7, 39, 5, 14, 13, 6, 1},
    {99, 15, 83, 99, 17, 65, 57, 76, 83, 73, 2, 39, 45, 52, 31, 6, 3, 1, 1, 38, 1, 32, 8, 42, 15, 14, 13, 6, 1},
};

// The descriptor borrows the characters of format, so the SrcField must stay alive and its format
// unchanged for as long as the descriptor is in use. Both walks in this file build it from a field
// that outlives the walk.
field_desc SrcField::desc() const {
    return field_desc{format.c_str(), "", count, dims, repeat, {nest[0], nest[1], nest[2], nest[3]}, ranges};
}

namespace {

// The model size of each set, and its name in messages.
constexpr std::uint8_t size_of_set[3] = {2, 1, 0};
// Indexed by the set number like size_of_set above. The same number picks the row of
// page_item_counts and the bit in SrcItem::sets, so the order b, l, s has to agree in all of them.
constexpr const char* set_name[3] = {"board B", "other large", "small"};

// The first index that no longer fits a conversion of `width` digits (1..4).
constexpr long width_limit(int width) { return width == 1 ? 10 : width == 2 ? 100 : width == 3 ? 1000 : 10000; }

// Gives at least one piece, even for empty text, and keeps empty pieces: "a//b" split at '/' is
// "a", "", "b". Callers rely on this when they use front and back pieces without testing for an
// empty result. The pieces are views into the caller's text and own nothing.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const std::size_t at = s.find(sep);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// The words of a line; the last word runs to the end of the line when
// `rest_from` words came before it.
std::vector<std::string_view> words(std::string_view line, std::size_t rest_from) {
    // With rest_from 2, "page 07 Two words" gives "page", "07" and "Two words", so a title may
    // hold blanks. Callers that want plain words pass 99, more than the words such a line is
    // expected to have.
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        // The rest keeps its inner blanks and loses the trailing ones. A line with nothing after
        // rest_from words yields no extra word, which is how callers notice a missing title or
        // label.
        if (out.size() == rest_from) {
            std::size_t end = line.size();
            while (end > i && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
            out.push_back(line.substr(i, end - i));
            break;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

// The whole text must be one decimal number: "12x" and "" fail, while "07" reads as 7. v is
// already overwritten when a well-formed number turns out to lie outside lo..hi, so callers must
// not use it after a false result.
bool number(std::string_view s, int& v, int lo, int hi) {
    if (s.empty()) return false;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size() && v >= lo && v <= hi;
}

// The conversions of a name format: their widths (0 for "%d"); false for
// anything but "%d" and "%0Nd" (N 2..4) and for a '%' elsewhere.
bool format_widths(std::string_view f, std::vector<int>& widths) {
    // Widths are appended in the order of the conversions, which is the order of the dimensions:
    // "h123_%02dn%d" gives 2, 0. A width of 0 sets no upper limit on the index.
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') continue;
        if (i + 1 < f.size() && f[i + 1] == 'd') {
            widths.push_back(0);
            ++i;
        } else if (i + 3 < f.size() && f[i + 1] == '0' && f[i + 2] >= '2' && f[i + 2] <= '4' && f[i + 3] == 'd') {
            widths.push_back(f[i + 2] - '0');
            i += 3;
        } else {
            return false;
        }
    }
    return widths.size() <= 4;
}

// The grammar of the form-field names: a kind letter, then digits, '_'
// separators, an 's' after an address part, and a final "n" + digit.
bool name_grammar(std::string_view name) {
    // For example "h123_01s_2n1" passes: three digits, the part 01 with its 's', the part 2, then
    // the final n1. "h123_" fails for want of a digit, and "h123n12" because exactly one digit
    // must follow the 'n' and end the name.
    if (name.size() < 2) return false;
    const char kind = name[0];
    if (kind != 'h' && kind != 'i' && kind != 'm' && kind != 'w' && kind != 'v' && kind != 't') return false;
    std::size_t i = 1;
    std::size_t digits = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i, ++digits;
    // An 'h' name carries a programme number of three digits, or of four when the first is 0 or 9.
    // The other kinds have a fixed count: two digits for 'i', three for the rest.
    if (kind == 'h' && !(digits == 3 || (digits == 4 && (name[1] == '0' || name[1] == '9')))) return false;
    if (kind != 'h' && digits != (kind == 'i' ? 2u : 3u)) return false;
    while (i < name.size()) {
        if (name[i] == '_') {
            std::size_t d = 0;
            for (++i; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) ++d;
            if (d == 0) return false;
            if (i < name.size() && name[i] == 's') ++i;
        } else if (name[i] == 'n') {
            return i + 2 == name.size() && name[i + 1] >= '1' && name[i + 1] <= '9';
        } else {
            return false;
        }
    }
    return true;
}

// A programme number: three digits, or four beginning with '0' or '9'.
bool programme_number(std::string_view s) {
    // The length follows from the first digit, so numbers stay text throughout: "0007" and "007"
    // are different strings, and the second is refused.
    if (s.size() != 3 && s.size() != 4) return false;
    if (s.size() == 4 && s[0] != '0' && s[0] != '9') return false;
    if (s.size() == 3 && (s[0] == '0' || s[0] == '9')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "rows:": every index of the first dimension of every set becomes a row of
// its own (one port per row, say), the other dimensions kept.
void split_rows(SrcField& f) {
    // A set takes two numbers, lo and hi, for each dimension. With two dimensions, "rows:1-3,0-1"
    // becomes the rows 1-1,0-1 and 2-2,0-1 and 3-3,0-1, with repeat 3 and count 1.
    const std::size_t per_set = static_cast<std::size_t>(f.dims) * 2;
    std::vector<std::uint16_t> out;
    // The inner counter is wider than the 16-bit bounds, so a range that ends at 65535 still ends
    // the loop instead of wrapping to 0.
    for (std::size_t at = 0; at + per_set <= f.ranges.size(); at += per_set)
        for (std::uint32_t v = f.ranges[at]; v <= f.ranges[at + 1]; ++v) {
            out.push_back(static_cast<std::uint16_t>(v));
            out.push_back(static_cast<std::uint16_t>(v));
            out.insert(out.end(), f.ranges.begin() + static_cast<std::ptrdiff_t>(at + 2),
                       f.ranges.begin() + static_cast<std::ptrdiff_t>(at + per_set));
        }
    // With one set in each new row, the number of sets written is the number of rows.
    f.repeat = static_cast<std::int32_t>(out.size() / per_set);
    f.count = 1;
    f.ranges = std::move(out);
}

// The separators nest: '/' parts rows, '+' parts the sets of a row, ',' parts the dimensions of a
// set, '-' parts lo from hi. The bounds are stored flat in that same order. "-" stands for no
// dimensions and leaves the field as it was.
bool parse_ranges(std::string_view text, SrcField& f, std::string& why) {
    if (text == "-") return true;
    if (text.starts_with("blocks:")) {
        // ROWSxSIZE, then the ranges of further dimensions of every row.
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos and the piece runs to the end of the text; with one it
        // stops just before the comma. The 7 is the length of "blocks:".
        const auto parts = split(text.substr(7, comma == std::string_view::npos ? comma : comma - 7), 'x');
        int rows = 0, size = 0;
        SrcField more;
        // The limit of 65536 on ROWS times SIZE keeps the last index within 16 bits. Barring '/',
        // '+' and ':' from the tail leaves the recursive call one plain set to read, and three
        // further dimensions plus the block one make the limit of four.
        if (parts.size() != 2 || !number(parts[0], rows, 1, 1000) || !number(parts[1], size, 1, 10000) ||
            rows * size > 65536 ||
            (comma != std::string_view::npos &&
             (text.substr(comma + 1).find_first_of("/+:") != std::string_view::npos ||
              !parse_ranges(text.substr(comma + 1), more, why) || more.dims > 3))) {
            why = "blocks must read ROWSxSIZE, then the ranges of at most three more dimensions";
            return false;
        }
        f.count = 1;
        f.dims = 1 + more.dims;
        f.repeat = rows;
        // Every row has one set whose first range is its own block: "blocks:3x10" gives 0-9, 10-19
        // and 20-29 with repeat 3. The further dimensions are repeated unchanged in each row.
        for (int r = 0; r < rows; ++r) {
            f.ranges.push_back(static_cast<std::uint16_t>(r * size));
            f.ranges.push_back(static_cast<std::uint16_t>(r * size + size - 1));
            f.ranges.insert(f.ranges.end(), more.ranges.begin(), more.ranges.end());
        }
        return true;
    }
    const bool row_per_index = text.starts_with("rows:");
    if (row_per_index) text.remove_prefix(5);
    const auto rows = split(text, '/');
    // split_rows makes the rows itself out of the first dimension, so rows already written with
    // '/' are refused.
    if (row_per_index && rows.size() != 1) {
        why = "rows: takes one row of sets";
        return false;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto sets = split(rows[r], '+');
        // The first row fixes the number of sets. The ranges are stored without row marks, so the
        // position of a row can be worked out only if all rows are equally long.
        if (r == 0) f.count = static_cast<std::int32_t>(sets.size());
        else if (sets.size() != static_cast<std::size_t>(f.count)) {
            why = "every row needs the same number of sets";
            return false;
        }
        for (std::string_view set : sets) {
            const auto dims = split(set, ',');
            // The first set fixes the number of dimensions for the whole field, since split never
            // gives fewer than one piece; later sets must match it.
            if (f.dims == 0) f.dims = static_cast<std::int32_t>(dims.size());
            if (dims.size() != static_cast<std::size_t>(f.dims) || f.dims > 4) {
                why = "every set needs one range per dimension (at most 4)";
                return false;
            }
            for (std::string_view d : dims) {
                // A lone "5" is both the first and the last piece and so becomes the range 5-5.
                // "-3" fails because its first piece is empty.
                const auto bounds = split(d, '-');
                int lo = 0, hi = 0;
                if (bounds.size() > 2 || !number(bounds[0], lo, 0, 65535) ||
                    !number(bounds.back(), hi, 0, 65535) || lo > hi) {
                    why = "a range must read lo-hi or n";
                    return false;
                }
                f.ranges.push_back(static_cast<std::uint16_t>(lo));
                f.ranges.push_back(static_cast<std::uint16_t>(hi));
            }
        }
    }
    f.repeat = static_cast<std::int32_t>(rows.size());
    if (row_per_index) split_rows(f);
    return true;
}

bool parse_field(const std::vector<std::string_view>& w, SrcField& f, std::string& why) {
    // The seven words are the key "field" and the six named in the message. The caller splits with
    // a rest of six, so the label is whatever follows KIND and may contain blanks.
    if (w.size() != 7) {
        why = "a field needs FORMAT RANGES REPEAT NEST KIND LABEL";
        return false;
    }
    f.format = std::string(w[1]);
    std::vector<int> widths;
    if (!format_widths(f.format, widths)) {
        why = "the name format takes only %d and %02d..%04d, at most four";
        return false;
    }
    if (!parse_ranges(w[2], f, why)) return false;
    // This check also protects the loop below: a format without conversions can only go on with no
    // dimensions and therefore no ranges, so the remainder by widths.size() is never taken with
    // zero.
    if (static_cast<std::size_t>(f.dims) != widths.size()) {
        why = "the name format needs one conversion per dimension";
        return false;
    }
    for (std::size_t k = 0; k < f.ranges.size(); ++k) {
        // Two bounds make a range and widths.size() ranges make a set, so with two dimensions the
        // bound at k = 5 belongs to range 2, which is dimension 0 of the second set. A width of 2
        // accepts 99 and refuses 100, which would print as three digits.
        const int width = widths[(k / 2) % widths.size()];
        if (width > 0 && f.ranges[k] >= width_limit(width)) {
            why = "an index does not fit the width of its conversion";
            return false;
        }
    }
    if (w[3] != "-") {
        int d = 0;
        // With no dimensions the upper limit is -1 and every D is refused. A field that already
        // has several rows uses repeat for their number, so it cannot take selD as well.
        if (!w[3].starts_with("sel") || !number(w[3].substr(3), d, 0, f.dims - 1) || f.repeat != 1) {
            why = "REPEAT must be - or selD with D a dimension of a one-row field";
            return false;
        }
        // The dimension is kept negated in the same member that otherwise holds a row count of at
        // least 1: sel2 gives -2 and sel0 gives 0.
        f.repeat = -d;
    }
    // Without a NEST word the levels run from the last dimension to the first, so three dimensions
    // give 2, 1, 0. family_of uses the same order for the fields it makes.
    for (int l = 0; l < f.dims; ++l) f.nest[l] = static_cast<std::uint8_t>(f.dims - 1 - l);
    if (w[4] != "-") {
        if (w[4].size() != static_cast<std::size_t>(f.dims)) {
            why = "NEST needs one digit per dimension";
            return false;
        }
        // One bit for each dimension already named. The word has exactly dims digits, so refusing
        // repeats and digits out of range is enough to make it a full permutation: "10" passes for
        // two dimensions, "11" does not.
        unsigned seen = 0;
        for (int l = 0; l < f.dims; ++l) {
            const int d = w[4][static_cast<std::size_t>(l)] - '0';
            if (d < 0 || d >= f.dims || (seen & (1u << d)) != 0) {
                why = "NEST must name every dimension once";
                return false;
            }
            seen |= 1u << d;
            f.nest[l] = static_cast<std::uint8_t>(d);
        }
    }
    // The first piece is the kind itself and the others are suffixes, as in "num/p1/e23", which
    // sets password_slot to 1 and edit_slots to "23".
    const auto kind = split(w[5], '/');
    f.kind = std::string(kind[0]);
    if (f.kind != "num" && f.kind != "text" && f.kind != "lines" && f.kind != "pass" && f.kind != "ro") {
        why = "KIND must be num, text, lines, pass or ro";
        return false;
    }
    for (std::size_t k = 1; k < kind.size(); ++k) {
        const std::string_view suffix = kind[k];
        // Slot digits run from 1 to 9. That leaves password_slot 0 free to mean none, and it is
        // how a second /p suffix is caught.
        const bool digits = suffix.size() >= 2 &&
                            std::all_of(suffix.begin() + 1, suffix.end(), [](char c) { return c >= '1' && c <= '9'; });
        if (digits && suffix[0] == 'p' && suffix.size() == 2 && f.password_slot == 0) {
            f.password_slot = suffix[1] - '0';
        } else if (digits && suffix[0] == 'e' && f.edit_slots.empty() && f.format.ends_with("n%d")) {
            f.edit_slots = std::string(suffix.substr(1));
        } else {
            why = "a KIND suffix must read /pK or /eK.. (the latter for a name ending n%d)";
            return false;
        }
    }
    f.label = std::string(w[6]);
    return true;
}

}  // namespace

// Reads the table line by line. A group line opens a group, a page line a page within it, and
// item, field and progs lines attach to what is open at that point. src is emptied first; after a
// failure it holds what was read up to the bad line, and error names that line.
bool page_source_parse(std::string_view text, PageSource& src, std::string& error) {
    src = PageSource{};
    bool seen_counts[3] = {};
    int line_no = 0;
    const SrcGroup* group = nullptr;
    std::string page;  // current HTML page of the group
    std::vector<std::string> run;  // the pages of the current page line
    bool in_page = false;
    bool in_item = false;  // fields belong to the item just above them
    const auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(line_no) + ": " + why;
        return false;
    };
    for (std::string_view line : split(text, '\n')) {
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto first = words(line, 99);
        // Blank lines and lines starting with '#' are skipped after line_no has moved on, so the
        // numbers in messages match the table as an editor shows it. The empty piece after a final
        // newline ends here too.
        if (first.empty() || first[0].starts_with("#")) continue;
        const std::string_view key = first[0];
        if (key == "counts") {
            const auto w = words(line, 99);
            // The letter is read only if there is a second word. Any other text gives -1 and fails
            // in the next test, before set is used as an index.
            const int set = w.size() > 1 && w[1] == "b" ? 0 : w.size() > 1 && w[1] == "l" ? 1
                            : w.size() > 1 && w[1] == "s" ? 2 : -1;
            if (set < 0 || w.size() != 2 + page_count) return fail("counts needs a set (b, l, s) and 29 numbers");
            for (int p = 0; p < page_count; ++p) {
                int n = 0;
                if (!number(w[2 + static_cast<std::size_t>(p)], n, 1, 952)) return fail("an item count must be 1..952");
                // The table cannot change a count, only repeat it, so altering the number of items
                // of a page group means altering page_item_counts and the counts line together.
                if (n != page_item_counts[set][p])
                    return fail("page " + std::to_string(p + 1) + " of set " + std::string(w[1]) + " must have " +
                                std::to_string(page_item_counts[set][p]) + " items, not " + std::to_string(n));
                src.counts[static_cast<std::size_t>(set)][static_cast<std::size_t>(p)] = n;
            }
            seen_counts[set] = true;
        } else if (key == "group") {
            const auto w = words(line, 3);
            int n = 0;
            if (w.size() != 4 || w[1].size() != 2 || !number(w[1], n, 1, page_count) ||
                !w[2].starts_with(w[1]) || w[2].size() < 3)
                return fail("a group needs NN (01..29), a PREFIX beginning with NN, and a TITLE");
            // Equal numbers are refused as well as falling ones, so a group number occurs once and
            // the prefix, which starts with it, belongs to one group.
            for (const SrcGroup& g : src.groups)
                if (g.number >= n) return fail("groups must come in rising order");
            src.groups.push_back({n, std::string(w[2]), std::string(w[3])});
            // Taken anew after each push_back, because adding a group may move the ones already
            // stored.
            group = &src.groups.back();
            in_page = false;
            in_item = false;
        } else if (key == "page") {
            const auto w = words(line, 2);
            int n = 0;
            if (group == nullptr) return fail("a page needs a group before it");
            if (w.size() != 3) return fail("a page needs NN and a TITLE");
            // A page line of "-" leaves both run and page empty. Items below it are accepted but
            // shown on no page, while request lists and programme lists are refused there.
            run.clear();
            if (w[1] == "-") {
                page.clear();
            } else {
                // "NN-MM": a run of pages that the programme lists below fill in turn.
                const auto bounds = split(w[1], '-');
                int last = 0;
                // The order of these tests matters: n must have been read before it serves as the
                // lower limit of the second number. A plain "07" has one piece that is both front
                // and back, so last becomes 7 and the run is one page long.
                if (bounds.size() > 2 || bounds[0].size() != 2 || bounds.back().size() != 2 ||
                    !number(bounds[0], n, 1, 99) || !number(bounds.back(), last, n, 99))
                    return fail("a page number must be two digits (or a run NN-MM)");
                // In a group with the prefix "07x", the line "page 03-05 Title" makes the pages
                // 07x_03m, 07x_04m and 07x_05m, titled "Title 1" to "Title 3". A single page keeps
                // its title without a number.
                for (int k = n; k <= last; ++k) {
                    char num[4];
                    std::snprintf(num, sizeof num, "%02d", k);
                    const std::string name = group->prefix + "_" + num + "m";
                    for (const SrcPage& p : src.pages)
                        if (p.name == name) return fail("the page " + name + " is defined twice");
                    std::string title(w[2]);
                    if (last > n) title += " " + std::to_string(k - n + 1);
                    src.pages.push_back({group->number, name, title});
                    run.push_back(name);
                }
                // Item lines below a run go to its first page; the remaining pages are reached
                // through the programme lists, which copy the whole run.
                page = run.front();
            }
            in_page = true;
            in_item = false;
        } else if (key == "item") {
            const auto w = words(line, 99);
            if (!in_page) return fail("an item needs a page line before it");
            SrcItem item;
            item.line = line_no;
            item.group = group->number;
            item.page = page;
            if (w.size() != 3 || !number(w[1], item.item, 0, 952)) return fail("an item needs N and SETS");
            for (char c : w[2]) {
                // The bits match 1u << s for the set numbers 0, 1, 2, so "bs" gives 1 + 4 = 5. A
                // repeated letter finds its bit already taken.
                const unsigned bit = c == 'b' ? 1u : c == 'l' ? 2u : c == 's' ? 4u : 0u;
                if (bit == 0 || (item.sets & bit) != 0) return fail("SETS takes the letters b, l, s once each");
                item.sets |= bit;
            }
            // Item 0 is a page's request list: one per page and set.
            for (const SrcItem& other : src.items)
                if (other.group == item.group && other.item == item.item && (other.sets & item.sets) != 0 &&
                    (item.item != 0 || other.page == item.page))
                    return fail("item " + std::to_string(item.item) + " is defined twice for a set");
            if (item.item == 0 && item.page.empty()) return fail("a request list needs a page that shows it");
            for (int s = 0; s < 3; ++s)
                if ((item.sets & (1u << s)) != 0 && seen_counts[s] &&
                    item.item > page_item_counts[s][item.group - 1])
                    return fail("item " + std::to_string(item.item) + " lies beyond the items of its page");
            // Stored before its fields are read, since field lines append to the last item. An
            // item that gets none is caught after the last line, with the line number kept here.
            src.items.push_back(std::move(item));
            in_item = true;
        } else if (key == "field") {
            if (!in_item) return fail("a field needs an item before it");
            SrcField f;
            f.line = line_no;
            std::string why;
            if (!parse_field(words(line, 6), f, why)) return fail(why);
            // The names the walk makes must follow the grammar.
            const field_desc d = f.desc();
            std::string bad;
            struct Ctx {
                std::string* bad;
            } ctx{&bad};
            // The callback captures nothing and reports through arg. A bad name is recognised
            // afterwards by the text left in bad, not by the result of the walk, and the -1 marks
            // the name as refused.
            fielddesc_walk(d, nullptr,
                           [](const char* fmt, const page_index& ix, void* arg) {
                               auto* c = static_cast<Ctx*>(arg);
                               const std::string name = page_name_of(fmt, ix);
                               if (!name_grammar(name)) {
                                   *c->bad = name;
                                   return -1;
                               }
                               return 0;
                           },
                           &ctx);
            if (!bad.empty()) return fail("the name " + bad + " is not a form-field name");
            // Item 0 is a request list, and each of its fields is marked here. The limit to 'm'
            // and 'w' matches check_name, which sends marked 'm' names to the tables where others
            // may pass without that check.
            f.request = src.items.back().item == 0;
            if (f.request && f.format[0] != 'm' && f.format[0] != 'w')
                return fail("a request list reads 'm' and 'w' names only");
            src.items.back().fields.push_back(std::move(f));
        } else if (key == "progs") {
            const auto w = words(line, 3);
            if (!in_page || page.empty()) return fail("a programme list needs a page line before it");
            if (w.size() != 4) return fail("a programme list needs LIST KIND LABEL");
            SrcProgs p;
            p.line = line_no;
            p.group = group->number;
            p.pages = run;
            // For example "101-199,0100-0150" gives two ranges. Both ends must have the same
            // length, and four-digit ends the same first digit, so comparing them as text orders
            // them as numbers.
            for (std::string_view r : split(w[1], ',')) {
                const auto bounds = split(r, '-');
                const std::string_view lo = bounds[0], hi = bounds.back();
                if (bounds.size() > 2 || !programme_number(lo) || !programme_number(hi) || lo.size() != hi.size() ||
                    (lo.size() == 4 && lo[0] != hi[0]) || lo > hi)
                    return fail("a programme list takes numbers and ranges lo-hi of one kind, joined by ','");
                p.ranges.emplace_back(lo, hi);
            }
            p.kind = std::string(w[2]);
            if (p.kind != "num" && p.kind != "text" && p.kind != "pass" && p.kind != "ro")
                return fail("KIND must be num, text, pass or ro");
            p.label = std::string(w[3]);
            src.progs.push_back(std::move(p));
            // Closes the item above, so that a field line after a programme list is refused
            // instead of being added to an item further up.
            in_item = false;
        } else {
            return fail("unknown line kind '" + std::string(key) + "'");
        }
    }
    for (int s = 0; s < 3; ++s)
        if (!seen_counts[s]) {
            line_no = 0;
            return fail("the item counts of every set (b, l, s) are missing");
        }
    for (const SrcItem& item : src.items)
        if (item.fields.empty()) {
            // fail takes its number from line_no, which by now stands at the end of the table, so
            // it is set back to the item's own line.
            line_no = item.line;
            return fail("an item needs at least one field");
        }
    return true;
}

namespace {

// The web and app accounts of each set: the settings text carries this many.
constexpr std::uint32_t web_accounts[3] = {420, 300, 60};

// Carried through the walk's void pointer to check_name, which reads set and request and leaves
// the reason in error when it refuses a name.
struct CheckCtx {
    std::string error;
    int set = 0;
    bool request = false;  // a name of a request list: read through the table
};

}  // namespace

// Programmes keyed on the command page only: the system clear, the
// acceptance value, the confirmed entries, the copy and batch programmes,
// and those whose only value clears.
bool command_page_only(std::string_view number) {
    // Compared as text, leading zeros included. page_source_expand leaves these programmes out of
    // the lists, and check_programme_name refuses a field line that names one.
    static constexpr std::string_view fixed[] = {"0007", "0999", "169",  "869",  "9361", "0011",
                                                 "0012", "0013", "0014", "0034"};
    if (std::find(std::begin(fixed), std::end(fixed), number) != std::end(fixed)) return true;
    // The rest come from the sweep table: entries marked clear_only hold their programmes as one
    // text parted by blanks.
    for (const SweepException& e : sweep_exceptions) {
        if (e.check != SweepCheck::clear_only) continue;
        for (std::string_view listed : split(e.programmes, ' '))
            if (listed == number) return true;
    }
    return false;
}

namespace {

// A programme field: the record has as many address fields as the name has
// address parts, and each part fits its field's digit count.
bool check_programme_name(const std::string& name, std::string& why) {
    // The first digit tells how many digits to take, by the same rule as programme_number.
    // name_grammar has passed the name before, so those digits are there.
    const std::size_t digits = (name[1] == '0' || name[1] == '9') ? 4 : 3;
    const std::uint16_t index = prog_index_of_code(std::string_view(name).substr(1));
    if (index == prog_not_found || prog_def_table[index].slot == prog_slot_empty) {
        why = "no programme " + name.substr(1, digits);
        return false;
    }
    if (command_page_only(std::string_view(name).substr(1, digits))) {
        why = "programme " + name.substr(1, digits) + " is keyed on the command page only";
        return false;
    }
    const T_PROG_REC& rec = prog_def_table[index];
    std::string_view rest = std::string_view(name).substr(1 + digits);
    // Takes off a final value number before the address parts are counted. The value is counted
    // from 1, so n3 needs a programme with at least three values.
    const std::size_t n_at = rest.rfind('n');
    std::uint8_t parts = 0;
    if (n_at != std::string_view::npos) {
        const int k = rest[n_at + 1] - '0';
        if (k > prog_value_count(rec)) {
            why = name + " names value " + std::to_string(k) + " of a programme with " +
                  std::to_string(prog_value_count(rec)) + " values";
            return false;
        }
        rest = rest.substr(0, n_at);
    }
    // The text starts with '_', so the first piece is empty and skipped; a programme without
    // addresses gives just that piece. "_01s_2" leaves "01s" and "2".
    for (std::string_view part : split(rest, '_')) {
        if (part.empty()) continue;
        const bool range = part.back() == 's';
        if (range) part.remove_suffix(1);
        // parts is compared with the number of address fields first, so the digit limits are asked
        // for existing fields only. The part must have as many digits as its field allows, leading
        // zeros counted.
        if (parts >= prog_addr_count(rec) || part.size() > prog_field_max(rec, parts) ||
            part.size() < prog_field_min(rec, parts)) {
            why = name + " does not fit the address fields of its programme";
            return false;
        }
        ++parts;
        // "s" keys the range to the same address: the range end's field.
        if (range) {
            // A field that may have no digits is the end of a range. The 's' fills it, so "_01s"
            // accounts for two address fields, and an 's' before any other kind of field is
            // refused. family_of writes its names by the same rule.
            if (parts >= prog_addr_count(rec) || prog_field_min(rec, parts) != 0) {
                why = name + " keys a range its programme does not have";
                return false;
            }
            ++parts;
        }
    }
    // Too many parts were refused in the loop, so this catches the names with too few.
    if (parts != prog_addr_count(rec)) {
        why = name + " needs " + std::to_string(prog_addr_count(rec)) + " address parts";
        return false;
    }
    return true;
}

// Called by the walk for each name a field makes. It answers 0 when the name exists on the model
// now set up, or -1 with the reason in the CheckCtx. The model is global state, so the result
// belongs to the set that page_source_check_models has just prepared.
int check_name(const char* fmt, const page_index& ix, void* arg) {
    auto* ctx = static_cast<CheckCtx*>(arg);
    const std::string name = page_name_of(fmt, ix);
    std::string why;
    switch (name[0]) {
    case 'h':
        // The form of the name is settled first. Then the reading is really keyed and its reply
        // parsed, so an address that fits the digits but has no answer on this model is found too.
        if (!check_programme_name(name, why)) break;
        if (const std::string get = page_get_text(name); get.empty()) {
            why = name + " is not a reading of its programme";
        } else {
            page_values values;
            if (!page_reply_values(key_reply(key_input(645, get.c_str())), values))
                why = name + " cannot be read on this model";
        }
        break;
    case 'i': {
        // A key of a port that this model has.
        const std::uint16_t index = port_no_to_index(static_cast<std::uint16_t>(std::atoi(name.c_str() + 4)));
        if (index == 0 || index == 65535) why = name + " names a port this model does not have";
        break;
    }
    case 'w':
    case 'm': {
        const int number = std::atoi(name.c_str() + 1);
        if (name[0] == 'm' && (name[3] == '8' || name[3] == '4') && name[2] == '1') {
            T_HATSU_KISEI rec{};
            const int entry = std::atoi(name.c_str() + 5);
            if ((name[3] == '8' ? sys_hatsukisei_get(entry, &rec, 0) : sys_kyohi_get(entry, &rec, 0)) < 0)
                why = name + " lies beyond the list of this model";
            break;
        }
        // An 'm' name with one of these last digits passes without a table lookup when it is an
        // ordinary field. The same name in a request list goes on to the lookup below.
        if (name[0] == 'm' && !ctx->request && std::string_view("0123468").find(name[3]) != std::string_view::npos)
            break;
        PtIndexList idx{};
        std::size_t count = 0;
        // Collects the numbers that follow '_' or 'n', at most four. In "w010_12_3" the scan
        // starts just behind the first '_' and finds 12, then 3; atoi stops at the first character
        // that is not a digit.
        for (std::size_t i = 5; i < name.size() && count < 4; ++i) {
            if (name[i - 1] != '_' && name[i - 1] != 'n') continue;
            idx[count++] = static_cast<std::uint32_t>(std::atoi(name.c_str() + i));
        }
        PtContext pctx;
        // Accounts count from 1 and their limit depends on the set, so w010_61 passes on both
        // large sets and is refused on the small one. This test comes before the general table
        // lookup and replaces its message.
        if (name.starts_with("w010_") && (idx[0] < 1 || idx[0] > web_accounts[ctx->set]))
            why = name + " lies beyond the accounts of this model";
        else if (pt_field_resolve(*pt_table_of(name[0]), static_cast<std::uint32_t>(number), idx, count, pctx) < 0)
            why = name + " lies beyond the tables of this model";
        break;
    }
    // The remaining kinds, 'v' and 't', are held to the name grammar only and are not compared
    // with the model.
    default:
        break;
    }
    if (why.empty()) return 0;
    ctx->error = why;
    return -1;
}

}  // namespace

// Walks every field once for each set that its item names and stops at the first name the model
// does not have. The model is switched for the whole program, and after a full pass it is left at
// the small size.
bool page_source_check_models(const PageSource& src, std::string& error) {
    for (int s = 0; s < 3; ++s) {
        // check_name is given no model and works on the global one, so the size and the reset must
        // be done before the first field of the set is walked.
        set_io_syssize(size_of_set[s]);
        Crstprc();
        for (const SrcItem& item : src.items) {
            if ((item.sets & (1u << s)) == 0) continue;
            for (const SrcField& f : item.fields) {
                CheckCtx ctx;
                ctx.set = s;
                ctx.request = item.item == 0;
                const field_desc d = f.desc();
                if (fielddesc_walk(d, nullptr, check_name, &ctx) < 0) {
                    error = "line " + std::to_string(f.line) + " (" + set_name[s] + "): " + ctx.error;
                    return false;
                }
            }
        }
    }
    return true;
}

namespace {

// Quotes and backslashes get a backslash, so a"b is written as "a\"b". Other characters are copied
// as they are; line breaks cannot occur in texts taken from single table lines.
std::string c_text(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

// The descriptor sets as the page-script code includes them.
std::string page_desc_inc(const PageSource& src) {
    std::ostringstream o;
    o << "// Written by make_pages from webpages/page_defs.txt; edit that table, not this file.\n"
         "// PAGE_ITEMS(set, counts of pages 1..29)\n"
         "// DESC(id, name format, range sets, dimensions, repeat, nest levels 0..3, ranges...)\n"
         "// ITEM(id, sets, page, item, descriptors...)   sets: bit 0 board B, bit 1 other large, bit 2 small\n\n";
    static constexpr const char* set_ids[3] = {"page_set_board_b", "page_set_large", "page_set_small"};
    for (int s = 0; s < 3; ++s) {
        o << "PAGE_ITEMS(" << set_ids[s];
        for (int n : src.counts[static_cast<std::size_t>(s)]) o << ", " << n;
        o << ")\n";
    }
    // Counts descriptors over the whole output, not per item. An item is named after its last
    // descriptor: one with d4 and d5 becomes i5. The names stay unique because every item has at
    // least one field.
    int id = 0;
    for (const SrcItem& item : src.items) {
        if (item.item == 0) continue;  // read through the page's request list
        o << "\n";
        std::vector<std::string> names;
        for (const SrcField& f : item.fields) {
            const std::string name = "d" + std::to_string(++id);
            names.push_back("&" + name);
            o << "DESC(" << name << ", " << c_text(f.format) << ", " << f.count << ", " << f.dims << ", " << f.repeat;
            for (int l = 0; l < 4; ++l) o << ", " << int(f.nest[l]);
            // A field without dimensions has no ranges, so one pair of zeros is written to keep
            // the DESC line from ending without range values.
            if (f.ranges.empty()) o << ", 0, 0";
            std::size_t k = 0;
            // Breaks the line before the 21st, 41st and so on value. k has already moved on when
            // it is compared with 1, which keeps the first value on the DESC line.
            for (std::uint16_t v : f.ranges) o << (k++ % 20 == 0 && k > 1 ? ",\n     " : ", ") << v;
            o << ")\n";
        }
        o << "ITEM(i" << id << ", " << item.sets << ", " << item.group << ", " << item.item;
        for (const std::string& n : names) o << ", " << n;
        o << ")\n";
    }
    return o.str();
}

// ---- Programme lists ----

namespace {

using Box = std::vector<std::pair<int, int>>;  // lo, hi per dimension

// The address tuples as few boxes as their shape allows, the first
// dimension outermost: rising values of a dimension whose remaining boxes
// are the same join into one range.
std::vector<Box> boxes_of(std::vector<std::vector<int>> tuples, std::size_t dim) {
    // Works one dimension per call: tuples with equal values at dim are boxed over the dimensions
    // after it, then neighbours with equal remainders are joined. The pairs (1,1) (1,2) (2,1)
    // (2,2) (4,1) give the two boxes 1-2 by 1-2 and 4 by 1. No box covers an address that was not
    // in the input.
    if (tuples.empty()) return {};
    // Past the last dimension one empty box remains, not none, so that the caller's flush has
    // something to put its range in front of. Repeated tuples collapse into it.
    if (dim == tuples.front().size()) return {Box{}};
    // The loop below needs equal values side by side and rising.
    std::sort(tuples.begin(), tuples.end());
    std::vector<Box> out;
    std::vector<Box> run_rest;
    // No run is open while run_hi lies below run_lo. Since run_hi + 1 is then -1 and the tuples
    // hold no negative values, the first value cannot join this empty run.
    int run_lo = 0, run_hi = -2;
    const auto flush = [&] {
        for (const Box& rest : run_rest) {
            Box b{{run_lo, run_hi}};
            b.insert(b.end(), rest.begin(), rest.end());
            out.push_back(std::move(b));
        }
    };
    for (std::size_t i = 0; i < tuples.size();) {
        const int v = tuples[i][dim];
        std::size_t j = i;
        while (j < tuples.size() && tuples[j][dim] == v) ++j;
        std::vector<Box> rest = boxes_of(std::vector<std::vector<int>>(tuples.begin() + static_cast<long>(i),
                                                                       tuples.begin() + static_cast<long>(j)),
                                         dim + 1);
        // Both conditions are needed: joining across a gap, or over different remainders, would
        // put addresses into the box that do not answer.
        if (v == run_hi + 1 && rest == run_rest) {
            run_hi = v;
        } else {
            if (run_hi >= run_lo) flush();
            run_lo = run_hi = v;
            run_rest = std::move(rest);
        }
        i = j;
    }
    // The last run is still open when the loop ends, and there is one, since the input was not
    // empty.
    flush();
    return out;
}

// The product of the range lengths; a box without dimensions counts as one name.
std::size_t box_names(const Box& b) {
    std::size_t n = 1;
    for (const auto& [lo, hi] : b) n *= static_cast<std::size_t>(hi - lo + 1);
    return n;
}

// One programme of a list on one model: its field family and how many
// names it holds.
struct Family {
    // Stays null when the programme makes no field on this model. It points into src.progs, which
    // page_source_expand leaves untouched while families exist.
    const SrcProgs* list = nullptr;
    std::string number;
    SrcField field;
    std::size_t names = 0;  // all its names
    std::size_t shown = 0;  // the names its page shows at once (one row)
    std::string page;
};

bool listed_in(const SrcProgs& p, std::string_view number) {
    // The equal length keeps three-digit and four-digit numbers apart and makes the text
    // comparison a numeric one.
    for (const auto& [lo, hi] : p.ranges)
        if (number.size() == lo.size() && number >= lo && number <= hi) return true;
    return false;
}

// The field family of a programme over its answering addresses; false with
// the reason when its addresses cannot be named as form fields.
bool family_of(const ProgrammeAddresses& a, const SrcProgs& list, Family& fam, std::string& why) {
    // There are three outcomes: false with a reason, true with fam.list still null when there is
    // nothing to show, and true with the family filled in. The caller has to test fam.list before
    // it keeps the result.
    const T_PROG_REC& rec = prog_def_table[a.index];
    const std::uint8_t addr = prog_addr_count(rec), values = prog_value_count(rec);
    if (values == 0) return true;  // keyed without a value: an action of the command page
    std::string format = "h" + a.number;
    std::vector<std::size_t> keyed;
    for (std::uint8_t k = 0; k < addr; ++k) {
        // A field that may be left empty is a range end. It gets an 's' behind the address before
        // it and no index of its own, so it is not entered in keyed. A range end that comes first,
        // or directly after another, has no address to lean on and fails.
        if (prog_field_min(rec, k) == 0) {
            if (keyed.empty() || format.back() == 's') {
                why = "programme " + a.number + " has a range end that no address keys";
                return false;
            }
            format += 's';
            continue;
        }
        const int width = prog_field_max(rec, k);
        if (width < 1 || width > 4) {
            why = "programme " + a.number + " has an address wider than four digits";
            return false;
        }
        // An address of two digits, its range end, an address of one digit and two values make
        // "h123_%02ds_%dn%d" for programme 123: three indices for four address and value
        // positions.
        format += width == 1 ? "_%d" : "_%0" + std::to_string(width) + "d";
        keyed.push_back(k);
    }
    // Addresses a name cannot key (the dial keys of a one-digit field) stay
    // on the command page.
    std::vector<std::vector<int>> tuples;
    for (const std::vector<long>& address : a.addresses) {
        std::vector<int> t;
        bool nameable = true;
        // Only the keyed fields enter the tuple. One value that is negative or too wide drops the
        // whole address: with a width of 2, the value 100 would need a third digit.
        for (std::size_t k : keyed) {
            const int width = prog_field_max(rec, static_cast<std::uint8_t>(k));
            nameable &= address[k] >= 0 && address[k] < width_limit(width);
            t.push_back(static_cast<int>(address[k]));
        }
        if (nameable) tuples.push_back(std::move(t));
    }
    if (tuples.empty()) return true;  // nothing answers on this model
    // A single value needs no "n" index, so the value becomes a dimension only from two values on.
    const std::size_t dims = keyed.size() + (values > 1 ? 1 : 0);
    if (dims > 4) {
        why = "programme " + a.number + " needs more than four indices";
        return false;
    }
    if (values > 1) format += "n%d";
    std::vector<Box> boxes = boxes_of(std::move(tuples), 0);
    // Added after the boxes are made, since every address has the same values. This makes it the
    // last dimension, in step with the "n%d" at the end of the format.
    if (values > 1)
        for (Box& b : boxes) b.emplace_back(1, values);

    // Set only once the cases with nothing to show have returned, because a list that is not null
    // tells the caller to keep the family.
    fam.list = &list;
    fam.number = a.number;
    SrcField& f = fam.field;
    f.line = list.line;
    f.format = format;
    f.kind = list.kind;
    f.label = list.label + " " + a.number;
    f.dims = static_cast<std::int32_t>(dims);
    for (int l = 0; l < f.dims; ++l) f.nest[l] = static_cast<std::uint8_t>(f.dims - 1 - l);
    for (const Box& b : boxes) fam.names += box_names(b);
    // A programme with no address and one value is a single name without ranges, and the row code
    // below must be skipped, as it divides ranges among dimensions that do not exist here.
    if (dims == 0) {
        f.count = 0;
        f.repeat = 1;
        fam.shown = 1;
        return true;
    }
    // Large families are shown a row at a time: consecutive values of the
    // first index, as many as keep a row within the row size.
    std::vector<std::vector<Box>> rows;
    // Rows are cut along the first address, so a family indexed by its value number alone stays in
    // one row whatever its size.
    if (fam.names > page_row_names && keyed.size() > 0) {
        std::map<int, std::size_t> per_value;
        // Counts the names under each value of the first index. Several boxes can share a value,
        // so each adds its names divided by the length of its first range.
        for (const Box& b : boxes)
            for (int v = b[0].first; v <= b[0].second; ++v) per_value[v] += box_names(b) / static_cast<std::size_t>(b[0].second - b[0].first + 1);
        std::vector<std::pair<int, int>> spans;
        std::size_t in_span = 0;
        // Fills rows greedily in rising order. If a row could hold 100 names and each of the
        // values 1 to 5 had 40, the rows would be 1-2, 3-4 and 5. A value that exceeds the limit
        // alone still gets a row to itself, undivided.
        for (const auto& [v, n] : per_value) {
            if (spans.empty() || in_span + n > page_row_names) {
                spans.emplace_back(v, v);
                in_span = 0;
            }
            spans.back().second = v;
            in_span += n;
        }
        for (const auto& [lo, hi] : spans) {
            std::vector<Box> row;
            // Cuts each box to the part of its first range that lies in the span. A box that
            // reaches over two spans appears in both rows with different ends, and its other
            // dimensions are unchanged.
            for (const Box& b : boxes) {
                const int l = std::max(lo, b[0].first), h = std::min(hi, b[0].second);
                if (l > h) continue;
                Box c = b;
                c[0] = {l, h};
                row.push_back(std::move(c));
            }
            rows.push_back(std::move(row));
        }
    } else {
        rows.push_back(std::move(boxes));
    }
    std::size_t count = 0;
    // The widest row decides how many sets every row must have, and the row with most names
    // decides how much room the page has to allow for the family.
    for (const auto& row : rows) {
        count = std::max(count, row.size());
        std::size_t n = 0;
        for (const Box& b : row) n += box_names(b);
        fam.shown = std::max(fam.shown, n);
    }
    f.count = static_cast<std::int32_t>(count);
    f.repeat = static_cast<std::int32_t>(rows.size());
    // Written in the order that parse_ranges uses: rows, then sets, then dimensions, each as lo
    // and hi. The filler range 1-0 has its end below its start and so makes no names.
    for (const auto& row : rows)
        for (std::size_t s = 0; s < count; ++s)
            for (std::size_t d = 0; d < dims; ++d) {
                // A row with fewer sets is filled with empty ones.
                const std::pair<int, int> r = s < row.size() ? row[s][d] : std::pair<int, int>{1, 0};
                f.ranges.push_back(static_cast<std::uint16_t>(r.first));
                f.ranges.push_back(static_cast<std::uint16_t>(r.second));
            }
    // A row's script must fit the room the server gives it.
    std::size_t width = 0;
    // The size is reckoned from the widest value field plus three characters for each name. With
    // four-digit values, 8571 names need 59997 and pass, while 8572 need 60004 and are refused if
    // they form a single row.
    for (std::uint8_t j = 0; j < values; ++j) width = std::max<std::size_t>(width, prog_field_max(rec, static_cast<std::uint8_t>(addr + j)));
    if (fam.names / rows.size() * (width + 3) > 60000 && rows.size() == 1) {
        why = "programme " + a.number + " has too many values for one script";
        return false;
    }
    return true;
}

// Equal ranges are part of the test, so a programme that answers at different addresses on two
// models stays two items. The table line is not compared.
bool same_field(const SrcField& x, const SrcField& y) {
    return x.format == y.format && x.count == y.count && x.dims == y.dims && x.repeat == y.repeat &&
           std::equal(std::begin(x.nest), std::end(x.nest), std::begin(y.nest)) && x.ranges == y.ranges &&
           x.kind == y.kind && x.label == y.label && x.password_slot == y.password_slot;
}

}  // namespace

// Turns the programme lists into items: for each set it makes the families, places them on pages
// and gives them free item numbers, then merges what is alike and adds it to src.items. It needs a
// parsed source. Every failure comes before the items are added, so src is then unchanged.
bool page_source_expand(PageSource& src, std::string& error) {
    std::vector<SrcItem> made;
    for (int s = 0; s < 3; ++s) {
        // The address listing takes no model argument, so the image of the right size has to be
        // set up before it is asked for.
        command_lists_image(size_of_set[s]);
        const std::vector<ProgrammeAddresses> all = command_list_addresses();
        // The families of each list, in the order of the lists.
        std::vector<Family> families;
        for (const SrcProgs& list : src.progs) {
            for (const ProgrammeAddresses& a : all) {
                if (!listed_in(list, a.number) || command_page_only(a.number)) continue;
                // A programme may belong to one list only. The clash is reported on the later of
                // the two lines, and only for a programme that the current model lists.
                for (const SrcProgs& other : src.progs)
                    if (other.line < list.line && listed_in(other, a.number)) {
                        error = "line " + std::to_string(list.line) + ": programme " + a.number +
                                " is listed on line " + std::to_string(other.line) + " too";
                        return false;
                    }
                Family fam;
                std::string why;
                if (!family_of(a, list, fam, why)) {
                    error = "line " + std::to_string(list.line) + " (" + set_name[s] + "): " + why;
                    return false;
                }
                if (fam.list != nullptr) families.push_back(std::move(fam));
            }
        }
        // The pages of a run take the programmes in turn, each up to the
        // names a page shows.
        std::set<std::string> filled;
        for (const SrcProgs& list : src.progs) {
            // Lists below the same page line share one run, and page names are unique, so the
            // first page identifies it. The first such list places the families of all of them,
            // which lets on_page carry over from list to list.
            if (!filled.insert(list.pages.front()).second) continue;
            std::size_t at = 0, on_page = 0;
            for (Family& f : families) {
                if (f.list->pages != list.pages) continue;
                // If a page could show 100 names, families showing 60, 50 and 30 on two pages
                // would put the 60 on the first and the others on the second. An empty page takes
                // any family, and the last page takes all that is left, even beyond the limit.
                if (on_page > 0 && on_page + f.shown > page_shown_names && at + 1 < list.pages.size()) {
                    ++at;
                    on_page = 0;
                }
                f.page = list.pages[at];
                on_page += f.shown;
            }
        }
        // Item numbers per group: those no item line takes, from 1.
        for (const SrcGroup& g : src.groups) {
            std::vector<int> free;
            // Numbers are looked up for this set only, so a number that an item line uses on
            // another model is still free here. Counting from 1 keeps item 0 for request lists.
            for (int n = 1; n <= page_item_counts[s][g.number - 1]; ++n) {
                bool used = false;
                for (const SrcItem& item : src.items)
                    used |= item.group == g.number && item.item == n && (item.sets & (1u << s)) != 0;
                if (!used) free.push_back(n);
            }
            // Points into families, which must not grow or move from here until the items are
            // made.
            std::vector<const Family*> mine;
            for (const Family& f : families)
                if (f.list->group == g.number) mine.push_back(&f);
            if (mine.empty()) continue;
            // Programmes share items only where the group has fewer free items
            // than programmes: consecutive plain families of one page, within
            // the row size.
            std::size_t spare = free.size();
            std::size_t next = 0;
            for (std::size_t i = 0; i < mine.size();) {
                if (next >= free.size()) {
                    error = "line " + std::to_string(mine[i]->list->line) + " (" + set_name[s] +
                            "): the page group has no item left for programme " + mine[i]->number;
                    return false;
                }
                SrcItem item;
                item.line = mine[i]->list->line;
                item.group = g.number;
                item.item = free[next++];
                // Each item starts with the bit of one set; the merge at the end adds the others.
                item.sets = 1u << s;
                item.page = mine[i]->page;
                std::size_t names = mine[i]->names;
                item.fields.push_back(mine[i]->field);
                const bool plain = mine[i]->field.repeat == 1;
                ++i;
                --spare;
                // With five programmes and three free items, the first item takes three, because
                // after one there are still 4 waiting for 2 items and after two 3 for 2. The other
                // two programmes get an item each. Split families, a change of page or a full row
                // end the sharing earlier.
                while (plain && i < mine.size() && mine.size() - i > spare && mine[i]->field.repeat == 1 &&
                       mine[i]->page == item.page && names + mine[i]->names <= page_row_names) {
                    names += mine[i]->names;
                    item.fields.push_back(mine[i]->field);
                    ++i;
                }
                made.push_back(std::move(item));
            }
        }
    }
    // Items alike on several models are one item of those sets.
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].sets == 0) continue;
        for (std::size_t j = i + 1; j < made.size(); ++j) {
            SrcItem& o = made[j];
            if (o.sets == 0 || o.group != made[i].group || o.item != made[i].item || o.page != made[i].page ||
                o.fields.size() != made[i].fields.size())
                continue;
            bool same = true;
            for (std::size_t k = 0; k < o.fields.size() && same; ++k) same = same_field(o.fields[k], made[i].fields[k]);
            if (!same) continue;
            made[i].sets |= o.sets;
            o.sets = 0;
        }
        // Moving the entry out is harmless to the search, which looks only at entries after i.
        src.items.push_back(std::move(made[i]));
    }
    // Items of equal group and number keep their order, so those of the table come before those
    // made here, and the output is the same on every run. Request lists, being item 0, lead their
    // group.
    std::stable_sort(src.items.begin(), src.items.end(), [](const SrcItem& x, const SrcItem& y) {
        return x.group != y.group ? x.group < y.group : x.item < y.item;
    });
    return true;
}
