// Page scripts: the descriptor walk, the value readers and the script texts.

#include "webpages/page_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/key_texts.h"
#include "datastore/name_lists.h"
#include "datastore/number_lists.h"
#include "datastore/print_queries.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "engine/prog_table.h"
#include "webpages/param_fields.h"
#include "webpages/query_form.h"

namespace {

// Answers a script request by name: ExecCmdFromFile picks a page item, or a list of single reads,
// and returns JavaScript text. For an item, fielddesc_walk runs through the index combinations and
// hands each one to page_value_cb, which exports the value from a field table or reads it by name
// through page_value_item. One page_walk carries the output, the row selection and the records
// already read, so the selection or row offset must be set before the walk starts. Values are
// written with a separator behind them, and the closing step trims the last one.
constexpr std::string_view value_sep = "\",\"";
constexpr std::string_view list_open = "arVals=[ \"";
constexpr std::string_view script_open = "<!--\r\n";
constexpr std::string_view script_close = "];\r\n//-->";

// A pair takes two entries, low then high, so pair 3 lies at ranges[6] and ranges[7]. Past the end
// of the table the answer is 0.
std::uint16_t range_at(const field_desc& fd, std::size_t pair, int hi) {
    const std::size_t i = pair * 2 + static_cast<std::size_t>(hi);
    return i < fd.ranges.size() ? fd.ranges[i] : 0;
}

// The number of a name's text from pos, 0 when there is none.
int number_at(std::string_view s, std::size_t pos) {
    int v = 0;
    // Stopping once v reaches 100000 keeps the result at 999999 or less, so a long run of digits
    // can't overflow the int.
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && v < 100000; ++pos) v = v * 10 + (s[pos] - '0');
    return v;
}

// The digit after a final 'n' minus 1, 0 otherwise.
std::size_t value_slot(std::string_view name) {
    const std::size_t n = name.size();
    // A name ending in "n3" gives slot 2. "n0" and a name without the suffix both give slot 0.
    if (n >= 2 && name[n - 2] == 'n' && name[n - 1] >= '1' && name[n - 1] <= '9')
        return static_cast<std::size_t>(name[n - 1] - '1');
    return 0;
}

bool ends_in_n_digit(std::string_view name) {
    const std::size_t n = name.size();
    return n >= 2 && name[n - 2] == 'n' && name[n - 1] >= '0' && name[n - 1] <= '9';
}

// The length is bounded by max, so a fixed-width field that fills its width without a NUL isn't
// read past its end.
std::string cut_text(const char* p, std::size_t max) {
    return std::string(p, strnlen(p, max));
}

}  // namespace

// All or nothing: a text that doesn't fit leaves out unchanged. Keeping out within limit also
// matters to room(), whose unsigned subtraction would wrap otherwise.
bool page_walk::append(std::string_view s) {
    if (s.size() > room()) return false;
    out.append(s);
    return true;
}

std::string page_name_of(const char* format, const page_index& ix) {
    char buf[128];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    // All four indices are passed whatever the format uses, since printf ignores surplus
    // arguments. A format must not have more than four conversions, and a name over 127 characters
    // is cut.
    const int n = std::snprintf(buf, sizeof buf, format, ix.idx[0], ix.idx[1], ix.idx[2], ix.idx[3]);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    if (n < 0) return {};
    return std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// ---- the walk ----

namespace {

// Recurses from the outermost loop level to level 0 and calls cb below it, so nest decides the
// order of the names: with two dimensions and nest {1, 0}, dimension 1 runs fastest. The row
// dimension is skipped and keeps the index fielddesc_walk gave it. A high bound under the low one
// gives no names, and a negative result from cb unwinds all the loops.
int walk_levels(const field_desc& fd, int level, int row_dim, std::size_t set, page_index& ix,
                page_walk_cb cb, void* arg) {
    if (level < 0) return cb(fd.format, ix, arg) < 0 ? -1 : 0;
    const int d = fd.nest[level] & 3;
    if (d == row_dim || d >= fd.dims) return walk_levels(fd, level - 1, row_dim, set, ix, cb, arg);
    const std::size_t pair = set * static_cast<std::size_t>(fd.dims) + static_cast<std::size_t>(d);
    const unsigned lo = range_at(fd, pair, 0), hi = range_at(fd, pair, 1);
    // The counter is wider than the 16-bit bounds, so a high bound of 65535 still ends the loop.
    for (unsigned v = lo; v <= hi; ++v) {
        ix.idx[d] = static_cast<std::uint16_t>(v);
        if (walk_levels(fd, level - 1, row_dim, set, ix, cb, arg) < 0) return -1;
    }
    return 0;
}

}  // namespace

int fielddesc_walk(const field_desc& fd, const page_walk* walk, page_walk_cb cb, void* arg) {
    page_index ix;
    // A scalar field has no ranges to run through: its format goes to cb once, with all indices 0.
    if (fd.count <= 0 || fd.dims <= 0) return cb(fd.format, ix, arg) < 0 ? -1 : 0;
    const int dims = std::min(fd.dims, 4);
    ix.dims = dims;
    const std::size_t per_set = static_cast<std::size_t>(dims);
    const std::size_t total_sets = fd.ranges.size() / 2 / per_set;
    std::size_t first_set = 0, sets = static_cast<std::size_t>(fd.count);
    int row_dim = -1;
    long row_lo = 0, row_hi = 0;
    if (fd.repeat > 0) {
        // Without a walk the sets of all rows are visited; with one, just the row that
        // page_format_arrays stored. row_offset counts pairs: with count 2, dims 2 and row 1 it is
        // 4, so first_set is 4 / 2 = 2.
        if (walk == nullptr) sets = static_cast<std::size_t>(fd.count) * static_cast<std::size_t>(fd.repeat);
        else if (fd.repeat > 1) first_set = walk->row_offset / per_set;
    } else {
        row_dim = -fd.repeat;
        if (walk != nullptr) {
            row_lo = walk->sel[0];
            row_hi = walk->nsel == 0 ? walk->sel[1] : walk->sel[0];
        }
    }
    // Cuts the sets to those the range table really holds; beyond them range_at would answer 0 and
    // yield names with index 0.
    if (first_set + sets > total_sets) sets = first_set < total_sets ? total_sets - first_set : 0;
    for (long row = row_lo; row <= row_hi; ++row) {
        for (std::size_t s = first_set; s < first_set + sets; ++s) {
            // Each index starts at its low bound, so a dimension that nest doesn't mention still
            // has a defined value.
            for (int d = 0; d < dims; ++d) ix.idx[d] = range_at(fd, s * per_set + static_cast<std::size_t>(d), 0);
            if (walk != nullptr && row_dim >= 0 && row_dim < dims) {
                const int f = range_at(fd, s * per_set + static_cast<std::size_t>(row_dim), 0);
                // The row dimension's low bound serves as a selector number counted from the last
                // one: with "5&7" selected, 1 takes 7 and 2 takes 5. Other numbers take the outer
                // loop's row, which is the first selector, or each row of the range in turn when
                // nsel is 0.
                ix.idx[row_dim] = (f >= 1 && f <= walk->nsel) ? walk->sel[walk->nsel - f]
                                                              : static_cast<std::uint16_t>(row);
            }
            if (walk_levels(fd, dims - 1, row_dim, s, ix, cb, arg) < 0) return -1;
        }
    }
    return 0;
}

// ---- the readers ----

std::string page_get_text(std::string_view name) {
    if (name.size() < 2 || name[0] != 'h') return {};
    std::string text = "*";
    std::size_t i = 1;
    for (; i < name.size() && name[i] != 'n'; ++i) {
        const char c = name[i];
        if (c == '_') continue;
        if (c == 's') text += '#';
        else if (c >= '0' && c <= '9') text += c;
        else return {};
    }
    // Only a final "n" and one digit may follow.
    if (i < name.size() && (name.size() - i != 2 || name[i + 1] < '0' || name[i + 1] > '9')) return {};
    text += '#';
    // The closing '#' is already counted here, so the limit holds for the complete key text.
    if (text.size() > command_text_max) return {};
    // Only the programme number and its address fields: a GET line.
    const std::uint16_t index = prog_index_of_code(std::string_view(text).substr(1));
    if (index == prog_not_found) return {};
    const T_PROG_REC& rec = prog_def_table[index];
    const std::size_t digits = (text[1] == '0' || text[1] == '9') ? 4 : 3;
    const std::uint8_t addr = prog_addr_count(rec);
    std::uint8_t field = 0;
    unsigned count = 0;
    // Checks the rest of the text against the address fields, so a digit that would begin a value
    // refuses the name. A fixed-width field closes once it is full, a variable one at its '#'. A
    // '#' with no digits pending closes an empty field whose minimum is 0, unless it is the last
    // character; otherwise it is accepted only at the very end.
    for (std::size_t k = 1 + digits; k < text.size(); ++k) {
        if (text[k] != '#') {
            // A digit of an address field; a fixed-width field closes itself.
            if (field >= addr || ++count > prog_field_max(rec, field)) return {};
            if (prog_field_min(rec, field) == prog_field_max(rec, field) && count == prog_field_max(rec, field))
                ++field, count = 0;
        } else if (count > 0 || (field < addr && prog_field_min(rec, field) == 0 && k + 1 < text.size())) {
            if (count < prog_field_min(rec, field)) return {};
            ++field, count = 0;
        } else if (k + 1 != text.size()) {
            return {};
        }
    }
    if (field < addr) return {};
    return text;
}

// The values of a displayed reply, or false when it has none.
bool page_reply_values(std::string_view reply, page_values& values) {
    // The value follows the '=' after the programme number, or the '-'
    // after the address fields when the line shows them.
    std::size_t start = reply.find('=');
    const std::size_t dash = reply.find('-');
    const std::size_t stop = reply.find_first_of("cP");
    if (dash != std::string_view::npos && (stop == std::string_view::npos || dash < stop)) start = dash;
    if (start == std::string_view::npos) return false;
    const std::size_t end = reply.find('c', start + 1);
    if (end == std::string_view::npos) return false;
    // For "=1,2c", start is 0 and end is 4, which gives "1" and "2". An empty stretch gives one
    // empty value and still counts as a reply. Values beyond page_value_slots are dropped.
    std::string_view v = reply.substr(start + 1, end - start - 1);
    for (;;) {
        const std::size_t comma = v.find(',');
        values.emplace_back(v.substr(0, comma));
        if (comma == std::string_view::npos || values.size() >= page_value_slots) break;
        v.remove_prefix(comma + 1);
    }
    return true;
}

namespace {

int read_h(std::string_view name, page_walk& walk, bool& failed) {
    const std::string text = page_get_text(name);
    page_values values;
    if (!text.empty()) {
        // A reply counts as read only if it has values and, for a name ending in 'n' and a digit,
        // more than one of them.
        const char* line = key_input(645, text.c_str());
        if (line != nullptr && page_reply_values(key_reply(line), values) &&
            !(values.size() == 1 && ends_in_n_digit(name))) {
            walk.records.push_back(std::move(values));
            return static_cast<int>(walk.records.back().size());
        }
    }
    failed = true;
    // A failed read still reports how many values the programme has, at least 1, so that
    // page_value_item can fill that many slots.
    const std::uint16_t index = prog_index_of_code(name.substr(1));
    return index == prog_not_found ? 1 : std::max(1, static_cast<int>(prog_value_count(prog_def_table[index])));
}

int read_i(std::string_view name, page_walk& walk) {
    char disp[key_disp_size] = {};
    char value[key_value_size] = {};
    const std::string text(name.substr(0, 31));
    key_text_conv(text.c_str(), disp, value);
    const std::string shown = cut_text(disp, 16);
    page_values values;
    if (name.substr(0, 3) == "i92") {
        std::string v = cut_text(value, sizeof value);
        std::string tail;
        // "2,45" splits into "2" and "45", and "A,45" into an empty text and "45". Without a comma
        // in second place the whole text stays, and whatever follows its third character is given
        // again as the tail.
        if (v.size() >= 2 && v[1] == ',') {
            tail = v.substr(2);
            v = v[0] == 'A' ? std::string() : v.substr(0, 1);
        } else {
            tail = v.size() > 3 ? v.substr(3) : std::string();
        }
        values = {shown, v, tail};
    } else if (name.substr(0, 3) == "i14") {
        // Replaces the second character, so "1,5" becomes "1_5". An empty value is left alone, as
        // the string must still end at its first byte.
        if (value[0] != '\0') value[1] = '_';
        values = {shown, cut_text(value, sizeof value)};
    } else {
        values = {shown};
    }
    walk.records.push_back(std::move(values));
    return static_cast<int>(walk.records.back().size());
}

std::string ext_number(int port) {
    char no[8] = {};
    getNaisenNo(port, no);
    return cut_text(no, 4);
}

// The name's fourth character, in some cases with the third, chooses the source, and the number
// from the sixth character on is the entry: "m100_12" reads entry 12 as a six-value record. The
// result is the expected number of values even when v holds fewer, and page_value_cb uses it to
// tell lists from single values. An unknown kind returns 1 without a record and isn't a failure.
int read_m(std::string_view name, page_walk& walk, bool& failed) {
    const char third = name.size() > 2 ? name[2] : 0, fourth = name.size() > 3 ? name[3] : 0;
    const int entry = number_at(name, 5);
    page_values v;
    int n = 1;
    char rec[tan_text_len] = {};
    if (fourth == '0') {
        n = 6;
        bool ok;
        const auto row = static_cast<std::uint16_t>(entry);
        if (g_nTelNumChk != 1) ok = tan_get_rec(row, rec);
        else if (g_UseErr == 0 && g_TanGErr1 == 0 && g_TanGErr2 == 0) ok = tan_get_rec_tel(row, rec);
        else ok = tan_get_rec_tel_b(row, rec);
        if (ok)
            v = {cut_text(rec + tan_at::number, 12), cut_text(rec + tan_at::reading, tan_at::text_len),
                 cut_text(rec + tan_at::name, tan_at::text_len), cut_text(rec + tan_at::use, 3),
                 cut_text(rec + tan_at::group, 3), std::string(1, rec[tan_at::kind])};
        // An unset kind byte would otherwise put a NUL into the script, where a C string ends.
        if (!v.empty() && v[5][0] == '\0') v[5].clear();
    } else if (fourth == '1') {
        v = {ext_number(entry)};
    } else if (fourth == '2') {
        n = 3;
        v = {ext_number(entry)};
        // Without a record the extension number stands alone, and the read still succeeds.
        if (tan_get_rec_use(0, static_cast<std::uint16_t>(entry), rec)) {
            v.push_back(cut_text(rec + tan_at::reading, tan_at::text_len));
            v.push_back(cut_text(rec + tan_at::name, tan_at::text_len));
        }
    } else if ((third == '1' && fourth == '8') || fourth == '4') {
        n = 3;
        T_HATSU_KISEI k{};
        const int ok = fourth == '8' ? sys_hatsukisei_get(entry, &k, 0) : sys_kyohi_get(entry, &k, 0);
        if (ok == 1) v = {cut_text(k.tel_no, sizeof k.tel_no)};
    } else if (third == '4' && fourth == '8') {
        n = 2;
        char tn[32] = {};
        if (GetTenantName(entry, tn) == 1) v = {cut_text(tn, 17)};
    } else {
        return 1;
    }
    if (v.empty()) failed = true;
    else walk.records.push_back(std::move(v));
    return n;
}

int read_t(std::string_view name, page_walk& walk, bool& failed) {
    const int row = number_at(name, 1);
    const std::size_t us = name.find('_');
    const int port = us == std::string_view::npos ? 0 : number_at(name, us + 1);
    char rec[tan_text_len] = {};
    if (!tan_get_rec_use(static_cast<std::uint16_t>(row), static_cast<std::uint16_t>(port), rec)) {
        failed = true;
        return 3;
    }
    walk.records.push_back({cut_text(rec + tan_at::number, 12), cut_text(rec + tan_at::reading, tan_at::text_len),
                            cut_text(rec + tan_at::name, tan_at::text_len)});
    return 3;
}

}  // namespace

int page_value_item(std::string_view name, page_walk& walk) {
    if (name.empty()) return 1;
    bool failed = false;
    int n = 1;
    switch (name[0]) {
    case 'h': n = read_h(name, walk, failed); break;
    case 'i': n = read_i(name, walk); break;
    case 'm': n = read_m(name, walk, failed); break;
    case 't': n = read_t(name, walk, failed); break;
    case 'w': return 0;
    default: return 1;
    }
    if (failed) {
        // A failed read with no record yet yields as many empty texts as expected, six for a
        // six-value name. If a record exists, none is added: the last one is widened if needed and
        // its first value copied over the slots behind it.
        if (walk.records.empty()) walk.records.emplace_back(1);
        page_values& last = walk.records.back();
        if (last.empty()) last.emplace_back();
        const std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 1)), page_value_slots);
        if (last.size() < want) last.resize(want);
        for (std::size_t k = 1; k < want; ++k) last[k] = last[0];
    }
    return n;
}

// ---- the page callback ----

namespace {

bool is_table_name(const char* f) {
    if (f[0] == 'w') return true;
    // The tests run in order so that f[3] is read only when f[2] isn't the end. strchr also finds
    // the closing NUL, so a three-character name is no table name.
    return f[0] == 'm' && f[1] != '\0' && f[2] != '\0' && std::strchr("0123468", f[3]) == nullptr;
}

int table_value(const char* format, const page_index& ix, page_walk& walk) {
    const PtTable& table = format[0] == 'w' ? w_item_defs : m_item_defs;
    PtIndexList idx{};
    for (int d = 0; d < ix.dims; ++d) idx[static_cast<std::size_t>(d)] = ix.idx[d];
    char buf[2048];
    const int room = static_cast<int>(std::min<std::size_t>(sizeof buf, walk.room()));
    const int n = pt_field_export(table, static_cast<std::uint32_t>(std::atoi(format + 1)), idx,
                                  static_cast<std::size_t>(ix.dims), buf, room);
    // A text field that is not closed by a NUL is copied whole; the script
    // is text and ends at its first NUL.
    const std::size_t len = n > 0 ? strnlen(buf, static_cast<std::size_t>(n)) : 0;
    // Value and separator are checked together before either is added, so out never gets a value
    // without its separator.
    if (len + value_sep.size() > walk.room()) return -1;
    walk.out.append(buf, len);
    walk.out.append(value_sep);
    return 0;
}

}  // namespace

// Keeps records between calls, because names that differ only in their 'n' suffix share one read:
// n1, n2 and n3 of one key take slots 0, 1 and 2 of the current record. When rows vary fastest
// (_01n1, _02n1, then _01n2, _02n2), the first round reads one record per row and later rounds
// replay them in that order. The replay goes by position, not by name, so each round must list the
// rows in the same order.
int page_value_cb(const char* format, const page_index& ix, void* arg) {
    page_walk& walk = *static_cast<page_walk*>(arg);
    if (is_table_name(format)) return table_value(format, ix, walk);
    if (format[0] == 'v' || format[0] == 't') return 0;
    const std::string name = page_name_of(format, ix);
    if (walk.row_pos <= 0 && std::strncmp(name.c_str(), walk.key.c_str(), walk.key_len) != 0) {
        // Below 0 the previous group is finished, so its records can go. At 0 a first round is
        // still gathering records, and the key stays that of its first row so that its return can
        // be noticed.
        if (walk.row_pos < 0) walk.row_pos = walk.multi_reads = 0;
        if (walk.multi_reads == 0) {
            walk.records.clear();
            const std::size_t n = name.find('n');
            walk.key = name;
            walk.key_len = n == std::string::npos ? name.size() : n;
        }
        if (page_value_item(name, walk) > 1) ++walk.multi_reads;
        walk.current = walk.records.empty() ? -1 : static_cast<int>(walk.records.size()) - 1;
    } else if (walk.multi_reads > 1) {
        if (walk.row_pos < 0) walk.row_pos = 0;
        // The first row has come round again, so replay starts at record 0. After the last record
        // row_pos goes back to -1: the next name then begins another round if it matches the key,
        // or a new group if it doesn't.
        walk.current = walk.row_pos == 0 ? 0 : walk.current + 1;
        if (++walk.row_pos >= walk.multi_reads) walk.row_pos = -1;
    } else {
        walk.row_pos = -1;
    }
    if (walk.current < 0 || static_cast<std::size_t>(walk.current) >= walk.records.size()) return 0;
    const page_values& rec = walk.records[static_cast<std::size_t>(walk.current)];
    const std::size_t k = value_slot(name);
    if (k >= rec.size()) return 0;
    if (rec[k].size() + value_sep.size() > walk.room()) return -1;
    walk.out.append(rec[k]);
    walk.out.append(value_sep);
    return 0;
}

// ---- the scripts ----

int page_format_arrays(const field_desc& fd, int row, page_walk& walk) {
    std::string s = "var arFormat=[\"";
    const char* f = fd.format;
    bool any = false;
    while (*f != '\0') {
        std::string run;
        while (*f != '\0' && *f != '%') run += *f++;
        if (*f == '%') {
            const char* c = f + 1;
            int width = 0;
            if (*c == '0') {
                ++c;
                while (*c >= '0' && *c <= '9') width = width * 10 + (*c++ - '0');
            } else {
                while (*c >= '0' && *c <= '9') ++c;
            }
            while (*c != '\0' && std::strchr("diuxX", *c) == nullptr) ++c;
            if (*c != '\0') ++c;
            run.append(static_cast<std::size_t>(std::min(width, 16)), '0');
            f = c;
        }
        s += run;
        s += value_sep;
        any = true;
        if (*f == '%') break;  // a conversion right after a conversion ends the runs
    }
    // Cutting the last two characters leaves the final string closed. An empty format has written
    // no separator, so its opening quote is closed here.
    if (any) s.resize(s.size() - 2);
    else s.push_back('"');
    s += "];\r\nvar arSeq=[";
    for (int d = 0; d < fd.dims && d < 4; ++d) {
        s += static_cast<char>('0' + (fd.nest[d] & 7));
        s += ',';
    }
    s += "0];\r\nvar arParam=[";
    const std::size_t pairs = static_cast<std::size_t>(fd.count) * static_cast<std::size_t>(fd.dims);
    const std::size_t first = static_cast<std::size_t>(row) * pairs;
    char buf[32];
    for (std::size_t p = first; p < first + pairs; ++p) {
        std::snprintf(buf, sizeof buf, "%d,%d,", range_at(fd, p, 0), range_at(fd, p, 1));
        s += buf;
    }
    if (!s.empty() && s.back() == ',') s.pop_back();
    s += "];\r\n\r\n";
    if (!walk.append(s)) return -1;
    // fielddesc_walk starts at this offset, so the arrays must be built before the row's values
    // are walked.
    walk.row_offset = first;
    return 0;
}

namespace {

const page_item* find_item(int page, int item) {
    if (page < 0 || page >= page_count || item < 0) return nullptr;
    const auto& items = page_desc_current().pages[page];
    return static_cast<std::size_t>(item) < items.size() ? &items[static_cast<std::size_t>(item)] : nullptr;
}

// "3-8" gives sel {3, 8} with nsel 0, the mark of a range, while "3&8" gives two selectors. A '-'
// makes a range only behind the first number; later it merely separates. Reading ends at any other
// character or after four numbers.
void parse_selection(const char* params, page_walk& walk) {
    const char* p = params;
    int count = 0;
    while (*p != '\0' && count < 4) {
        if (*p < '0' || *p > '9') break;
        walk.sel[count++] = static_cast<std::uint16_t>(std::strtoul(p, const_cast<char**>(&p), 10));
        if (*p == '-' && count == 1) {
            ++p;
            walk.sel[1] = static_cast<std::uint16_t>(std::strtoul(p, nullptr, 10));
            walk.nsel = 0;
            return;
        }
        if (*p == '&' || *p == '-') ++p;
        else break;
    }
    walk.nsel = count;
}

// Writes the closing over the last two characters; false when short.
bool close_script(page_walk& walk) {
    // Trimming two characters of the last separator keeps the value's closing quote; with no
    // values it removes the space and quote of the opening, which leaves an empty array. The
    // closing has 9 characters and replaces 2, so it adds 7.
    if (walk.room() < 8 || walk.out.size() < 2) return false;
    walk.out.resize(walk.out.size() - 2);
    walk.out += script_close;
    return true;
}

int finish(page_walk& walk, char* dst, int size, int result) {
    // An output of exactly size bytes fails too, because the NUL needs one more. A failure empties
    // dst, so no partial script is handed out.
    if (result < 0 || walk.out.size() >= static_cast<std::size_t>(size)) {
        dst[0] = '\0';
        return -1;
    }
    std::memcpy(dst, walk.out.data(), walk.out.size());
    dst[walk.out.size()] = '\0';
    return result;
}

// A request of a request list; false when it is not one.
bool table_request(std::string_view req, page_walk& walk) {
    const PtTable& table = req[0] == 'w' ? w_item_defs : m_item_defs;
    std::size_t pos = 1;
    const int number = number_at(req, pos);
    while (pos < req.size() && req[pos] >= '0' && req[pos] <= '9') ++pos;
    if (pos == 1) return false;
    PtIndexList idx{};
    std::size_t count = 0;
    // "m105_3n2" is number 105 with indices 3 and 2, as '_' and 'n' separate alike. A fifth index
    // or any leftover character refuses the request.
    while (pos < req.size() && (req[pos] == '_' || req[pos] == 'n') && count < 4) {
        ++pos;
        idx[count++] = static_cast<std::uint32_t>(number_at(req, pos));
        while (pos < req.size() && req[pos] >= '0' && req[pos] <= '9') ++pos;
    }
    if (pos != req.size()) return false;
    char buf[2048];
    const int room = static_cast<int>(std::min<std::size_t>(sizeof buf, walk.room()));
    const int n = pt_field_export(table, static_cast<std::uint32_t>(number), idx, count, buf, room);
    if (!walk.append(std::string_view(buf, n > 0 ? strnlen(buf, static_cast<std::size_t>(n)) : 0))) return false;
    return walk.append(value_sep);
}

bool desc_request(std::string_view req, page_walk& walk) {
    if (req.size() != 7) return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (req[i] < '0' || req[i] > '9') return false;
    // "d160201" means page 16, item 2 and descriptor 1, all counted from 0, whereas the script
    // names in ExecCmdFromFile count from 1.
    const int page = number_at(req.substr(1, 2), 0), item = number_at(req.substr(3, 2), 0),
              pos = number_at(req.substr(5, 2), 0);
    const page_item* it = find_item(page, item);
    if (it == nullptr || static_cast<std::size_t>(pos) >= it->size() || (*it)[static_cast<std::size_t>(pos)] == nullptr)
        return false;
    // A walk of its own keeps this request's records and selection apart from the caller's, and
    // its output is joined only when the whole walk succeeded.
    page_walk fresh;
    fresh.limit = walk.room();
    if (fielddesc_walk(*(*it)[static_cast<std::size_t>(pos)], &fresh, page_value_cb, &fresh) < 0) return false;
    walk.out += fresh.out;
    return true;
}

int page_table_block(std::string_view name, const char* params, page_walk& walk) {
    if (name.size() < 6) return -1;
    walk.append(script_open);
    walk.append("var ");
    if (!walk.append(name.substr(0, name.size() - 6)) || !walk.append("=[ \"")) return -1;
    int handled = 0;
    std::string_view rest(params);
    while (!rest.empty()) {
        const std::size_t amp = rest.find('&');
        const std::string_view req = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (req.empty()) continue;
        bool ok = false;
        if (req[0] == 'd') {
            ok = desc_request(req, walk);
        } else if (req[0] == 'h' || req[0] == 'i') {
            // The values are taken from the front record below, so one left by an earlier request
            // would be written again.
            walk.records.clear();
            page_value_item(req.substr(0, 64), walk);
            ok = true;
            if (!walk.records.empty())
                for (const std::string& v : walk.records.front())
                    if (!walk.append(v) || !walk.append(value_sep)) return -1;
            walk.records.clear();
        } else if (req[0] == 'm' || req[0] == 'w') {
            ok = table_request(req, walk);
        } else {
            continue;
        }
        // With less room than this close_script would refuse, so the list fails before any further
        // reads are made.
        if (walk.room() < 8) return -1;
        if (ok) ++handled;
    }
    if (!close_script(walk)) return -1;
    return handled;
}

}  // namespace

int ExecCmdFromFile(const char* name, char* dst, int size, const char* params) {
    if (dst == nullptr) return -1;
    // Emptied before the other checks, so that the early returns below also leave an empty string.
    dst[0] = '\0';
    if (name == nullptr || size <= 24) return -1;
    const char* us = std::strchr(name, '_');
    if (us == nullptr) return -1;
    // "16tansyuku_03m.js" gives page 15 and item 2, counted from 0. Item number 00 gives -1, which
    // selects the request list and needs params.
    const int page = std::atoi(name) - 1;
    const int item = std::atoi(us + 1) - 1;
    if (page < 0 || page >= page_count) return -1;
    page_walk walk;
    // One byte of size is kept back for the NUL.
    walk.limit = static_cast<std::size_t>(size) - 1;
    if (item < 0) {
        if (params == nullptr) return -1;
        return finish(walk, dst, size, page_table_block(name, params, walk));
    }
    const page_item* it = find_item(page, item);
    if (it == nullptr || it->empty() || (*it)[0] == nullptr) return -1;
    const field_desc& first = *(*it)[0];
    if (!walk.append(script_open)) return finish(walk, dst, size, -1);
    if (first.repeat > 1) {
        // The row in params counts from 1. A missing or out-of-range row writes no arrays and
        // leaves row_offset at 0, so the values are those of the first row.
        const int row = params != nullptr ? std::atoi(params) : 0;
        if (row - 1 >= 0 && row - 1 < first.repeat && page_format_arrays(first, row - 1, walk) < 0)
            return finish(walk, dst, size, -1);
        if (!walk.append(list_open)) return finish(walk, dst, size, -1);
        fielddesc_walk(first, &walk, page_value_cb, &walk);
    } else {
        if (params != nullptr) parse_selection(params, walk);
        if (!walk.append(list_open)) return finish(walk, dst, size, -1);
        for (const field_desc* fd : *it) {
            if (fd == nullptr) break;
            // Without params only descriptors with repeat 1 or count 0 are walked, and the first
            // other one ends the list. With params the list ends at the first descriptor of
            // several rows.
            if (params == nullptr) {
                if (!(fd->repeat == 1 || fd->count == 0)) break;
            } else if (fd->repeat > 1) {
                break;
            }
            fielddesc_walk(*fd, &walk, page_value_cb, &walk);
        }
    }
    if (!close_script(walk)) return finish(walk, dst, size, -1);
    // close_script asked for 8 bytes and used 7, so the result is at least 1 on success.
    return finish(walk, dst, size, static_cast<int>(walk.room()));
}
