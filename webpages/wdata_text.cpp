// The settings text: export over the page descriptors, and the block parser.

#include "webpages/wdata_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datastore/print_queries.h"
#include "webpages/page_script.h"

namespace {

constexpr std::size_t record_room = 1840;

bool is_sjis_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

std::string_view strip_n_digit(std::string_view name) {
    const std::size_t n = name.size();
    if (n >= 2 && name[n - 2] == 'n' && name[n - 1] >= '0' && name[n - 1] <= '9') return name.substr(0, n - 2);
    return name;
}

std::string tag_of(std::string_view name) {
    if (name.empty()) return {};
    switch (name[0]) {
    case 'h': return std::string(name.substr(0, (name.size() > 1 && (name[1] == '0' || name[1] == '9')) ? 5 : 4));
    case 'i': return std::string(name.substr(0, 3));
    default: break;
    }
    const std::string_view t = name.substr(0, 4);
    // wdata_import must know these word tags: it maps "naisen" back to m069 and imports nothing
    // for the other four.
    if (t == "m071") return "systan";
    if (t == "m069") return "naisen";
    if (t == "m077") return "naityaklog";
    if (t == "m078") return "gaityaklog";
    if (t == "m079") return "gaihatulog";
    return std::string(t);
}

// 'm' names that the item reader handles.
bool reader_name(std::string_view name) {
    if (name[0] != 'm') return name[0] == 'h' || name[0] == 'i';
    if (name.size() < 4) return false;
    const char third = name[2], fourth = name[3];
    return std::strchr("0124", fourth) != nullptr || (third == '1' && fourth == '8') || (third == '4' && fourth == '8');
}

// Going byte by byte is enough: Shift-JIS trail bytes start at 0x40, above the codes escaped here.
void escape_into(std::string& out, std::string_view v, bool w_block) {
    for (const char c : v) {
        if (c == '<' || c == '>' || (w_block ? c == '&' : c == '"')) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "&#%d;", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
}

// Carries the state from one record_writer call to the next; open tells wdata_export whether an
// end tag is still due.
struct Exporter {
    std::string out;
    std::string prefix;  // the name part before '_' of the open block
    std::string tag;
    bool open = false;
    std::string key;
    bool has_key = false;
    page_walk walk;
};

// The values of a table field: the field, and for a name ending in "n1" the
// fields with the digits after it. False when the field has no path.
bool table_values(std::string_view name, const page_index& ix, std::vector<std::string>& values) {
    const PtTable& table = name[0] == 'w' ? w_item_defs : m_item_defs;
    const auto number = static_cast<std::uint32_t>(std::atoi(std::string(name.substr(1, 3)).c_str()));
    const auto count = static_cast<std::size_t>(ix.dims);
    PtIndexList idx{};
    for (std::size_t d = 0; d < count; ++d) idx[d] = ix.idx[d];
    // A series replaces the last index from ix by 1, 2, 3 and so on until a path does not resolve,
    // at most 17 times.
    const bool series = name.size() >= 2 && name.substr(name.size() - 2) == "n1" && count > 0;
    std::size_t used = 0;
    for (std::uint32_t k = 1; k <= 17; ++k) {
        if (series) idx[count - 1] = k;
        PtIndexList probe = idx;
        PtContext ctx;
        if (pt_field_resolve(table, number, probe, count, ctx) < 0) {
            if (k == 1) return false;
            break;
        }
        PtIndexList run = idx;
        // Set only when this word lies past the path's own indices, as it would otherwise
        // overwrite one of them.
        if (count <= pt_word_settings_text) run[pt_word_settings_text] = 1;
        char buf[record_room];
        // The values of one record share the 1840 bytes, each charged one more for its separator.
        // After values of 100 and 50 bytes, used is 152 and room 1688; the min keeps room at 1 or
        // more.
        const int room = static_cast<int>(record_room - std::min(used, record_room - 1));
        const int n = pt_field_export(table, number, run, count, buf, room);
        values.emplace_back(buf, n > 0 ? strnlen(buf, static_cast<std::size_t>(n)) : 0);
        used += values.back().size() + 1;
        if (!series) break;
    }
    return true;
}

int record_writer(const char* format, const page_index& ix, void* arg) {
    Exporter& ex = *static_cast<Exporter*>(arg);
    const std::string name = page_name_of(format, ix);
    if (name.size() < 2 || starts_with(name, "m999") || starts_with(name, "w999")) return 0;
    const std::string key = name.substr(0, name.find('n'));
    // The first name of a series has already collected the others' values: after "w025_101n1", the
    // name "w025_101n2" gives the same key "w025_101" and is passed over. Only consecutive names
    // are caught, since one key is kept.
    if (ex.has_key && key == ex.key) return 0;
    ex.key = key;
    ex.has_key = true;

    std::vector<std::string> values;
    if (reader_name(name)) {
        ex.walk.records.clear();
        page_value_item(name, ex.walk);
        if (!ex.walk.records.empty()) values = ex.walk.records.back();
        ex.walk.records.clear();
    } else if (name[0] == 'm' || name[0] == 'w') {
        if (!table_values(name, ix, values)) return 0;
    } else {
        return 0;
    }

    const std::string_view base = strip_n_digit(name);
    const std::size_t us = base.find('_');
    std::string_view index;
    char sep = '@';
    bool first_bare = false;
    switch (name[0]) {
    case 'h':
        index = us == std::string_view::npos ? std::string_view() : base.substr(us + 1);
        first_bare = us == std::string_view::npos;
        break;
    case 'i':
        index = base.size() > 4 ? base.substr(4) : std::string_view();
        // The first value moves to the end: a, b, c is written as b, c, a.
        if (!values.empty()) std::rotate(values.begin(), values.begin() + 1, values.end());
        break;
    case 'm':
        if (starts_with(name, "m01")) index = us == std::string_view::npos ? std::string_view() : base.substr(us + 1);
        else index = base.size() > 5 ? base.substr(5) : std::string_view(), sep = ',';
        break;
    default:
        index = us == std::string_view::npos ? std::string_view() : base.substr(us + 1);
        if (starts_with(name, "w02")) sep = ',';
        break;
    }

    const std::string prefix = name.substr(0, name.find('_'));
    if (!ex.open || prefix != ex.prefix) {
        if (ex.open) ex.out += "\r\n</" + ex.tag + ">\r\n";
        ex.prefix = prefix;
        ex.tag = tag_of(name);
        ex.out += "<" + ex.tag + ">";
        ex.open = true;
    } else {
        // The comma is written ahead of the next record rather than after each one, so the last
        // line of a block gets none.
        ex.out += ",";
    }
    ex.out += "\r\n";
    std::string line(index);
    const bool w_block = name[0] == 'w';
    for (std::size_t k = 0; k < values.size() && line.size() < record_room; ++k) {
        if (!(k == 0 && first_bare)) line += sep;
        escape_into(line, values[k], w_block);
    }
    ex.out += line;
    return 0;
}

// The full port list that the export walks for "w025".
constexpr std::uint16_t w025_ports_b[] = {101, 164, 1, 3, 201, 264, 1, 3, 301, 364, 1, 3, 401, 464, 1, 3,
                                          501, 556, 1, 3, 601, 656, 1, 3, 701, 756, 1, 3, 801, 928, 1, 3};
// Groups of four numbers, six here and eight in the list above. w025_full states these counts
// separately, so a group added to either list needs its count raised.
constexpr std::uint16_t w025_ports[] = {101, 156, 1, 3, 201, 256, 1, 3, 301, 356, 1, 3,
                                        501, 556, 1, 3, 601, 656, 1, 3, 801, 896, 1, 3};

}  // namespace

std::string wdata_export(std::string_view selector, int* visited) {
    const page_desc_set& set = page_desc_current();
    const bool board_b = &set == &page_desc_tables(page_set_board_b);
    const field_desc w025_full{"w025_%03dn%d", "", board_b ? 8 : 6, 2, 1, {1, 0, 0, 0},
                               board_b ? std::span<const std::uint16_t>(w025_ports_b)
                                       : std::span<const std::uint16_t>(w025_ports)};
    // For "w025", pages are chosen by "w0" and fields by the whole selector, so a page whose first
    // field begins otherwise is not searched, even if it holds a matching field.
    const bool narrow = selector.size() >= 4;
    const std::string_view page_sel = narrow ? selector.substr(0, 2) : selector;
    Exporter ex;
    ex.walk.limit = record_room;
    int count = 0;
    for (int p = 0; p < 24; ++p) {
        const auto& items = set.pages[p];
        if (items.empty() || items[0].empty() || items[0][0] == nullptr) continue;
        if (!starts_with(items[0][0]->format, page_sel)) continue;
        for (const page_item& item : items) {
            for (const field_desc* fd : item) {
                if (fd == nullptr) break;
                if (narrow && !starts_with(fd->format, selector)) continue;
                ++count;
                const field_desc* walked = fd;
                // A w025 descriptor with a count but no repeat is replaced by the full port list
                // for the walk.
                if (starts_with(fd->format, "w025") && fd->count > 0 && fd->repeat <= 0) walked = &w025_full;
                fielddesc_walk(*walked, nullptr, record_writer, &ex);
            }
        }
    }
    // record_writer closes a block only when the next one opens, so the last is closed here.
    if (ex.open) ex.out += "\r\n</" + ex.tag + ">\r\n";
    if (visited != nullptr) *visited = count;
    return ex.out;
}

std::size_t query_value_unescape(std::string_view src, std::string& dst) {
    dst.clear();
    std::size_t i = 0;
    const std::size_t n = src.size();
    while (i < n) {
        const char c = src[i];
        // An '@' does not end a value here; wblock_apply has already cut the text at it.
        if (c == ',' || c == '<' || c == '\r' || c == '\n' || c == '\t') break;
        // Tested before the escapes, as a trail byte can equal the backslash. A lead byte at the
        // very end pushes i to n + 1, which the min at the return corrects.
        if (is_sjis_lead(static_cast<unsigned char>(c))) {
            dst += c;
            if (i + 1 < n) dst += src[i + 1];
            i += 2;
            continue;
        }
        if (c == '&' && i + 1 < n && src[i + 1] == '#') {
            std::size_t j = i + 2;
            unsigned v = 0;
            while (j < n && src[j] >= '0' && src[j] <= '9' && v < 1000) v = v * 10 + static_cast<unsigned>(src[j++] - '0');
            // Only 1 to 255 closed by ';' is decoded: "&#38;" gives '&', while "&#300;" is copied
            // as it stands. The digit loop stops once v reaches 1000, so v cannot overflow.
            if (j < n && src[j] == ';' && v > 0 && v < 256) {
                dst += static_cast<char>(v);
                i = j + 1;
                continue;
            }
            dst += '&';
            ++i;
            continue;
        }
        if (c == '\\' && i + 1 < n) {
            const char e = src[i + 1];
            const char* from = "fnrt\\\"";
            const char* to = "\f\n\r\t\\\"";
            // from and to match position by position. strchr also finds the terminating NUL, hence
            // the test of e. An unknown escape keeps its backslash.
            if (const char* hit = std::strchr(from, e); hit != nullptr && e != '\0') {
                dst += to[hit - from];
                i += 2;
                continue;
            }
        }
        dst += c;
        ++i;
    }
    return std::min(i, n);
}

// Reads a record's digits into idx, then imports its values one at a time at idx plus the value's
// number k. In mode 0, "001@7@8" stores 7 at {1, 1} and 8 at {1, 2}.
int wblock_apply(const PtTable& table, std::string_view name, std::string_view text, int mode) {
    if (name.empty() || (name[0] != 'm' && name[0] != 'w')) return -1;
    const auto number = static_cast<std::uint32_t>(std::atoi(std::string(name.substr(1, 3)).c_str()));
    const bool w_block = name[0] == 'w';
    const bool index_commas = !w_block && number == 1;
    int imported = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto record_end = [&] {
        while (i < n && std::strchr("\r\n\t<", text[i]) == nullptr) ++i;
    };
    std::string value;
    while (i < n) {
        const char c = text[i];
        if (c == '<') break;
        if (c == '\r' || c == '\n' || c == '\t' || c == ' ' || c == ',') {
            ++i;
            continue;
        }
        // The index part.
        PtIndexList idx{};
        std::size_t count = 0;
        std::uint64_t v = 0;
        bool digits = false, bad = false;
        for (; i < n; ++i) {
            const char d = text[i];
            if (d >= '0' && d <= '9') {
                v = v * 10 + static_cast<std::uint64_t>(d - '0');
                // bad stays set while the remaining digits are consumed, so a v that wraps later
                // cannot pass as a valid index.
                if (v > 0xFFFFFFFFu) bad = true;
                digits = true;
                continue;
            }
            if (d == '_' || (index_commas && (d == ',' || d == '@'))) {
                if (digits) {
                    // Too many indices end the whole block, not just this record; the values
                    // imported before it stay counted.
                    if (count == pt_max_indices) return imported;
                    idx[count++] = static_cast<std::uint32_t>(v);
                }
                v = 0;
                digits = false;
                continue;
            }
            break;
        }
        if (digits) {
            if (count == pt_max_indices) return imported;
            idx[count++] = static_cast<std::uint32_t>(v);
        }
        if (bad || i >= n || (text[i] != '@' && text[i] != ',')) {
            record_end();
            continue;
        }
        ++i;
        // The values.
        for (int k = 1;; ++k) {
            const std::size_t start = i;
            while (i < n) {
                const auto b = static_cast<unsigned char>(text[i]);
                // The trail byte may be 0x40, the code of '@', as in the full-width space 0x8140;
                // skipping the pair keeps it from ending the value.
                if (is_sjis_lead(b)) {
                    i = std::min(n, i + 2);
                    continue;
                }
                // A backslash takes the next character with it, except a line end, which must
                // still close the record.
                if (b == '\\' && i + 1 < n && text[i + 1] != '\r' && text[i + 1] != '\n') {
                    i += 2;
                    continue;
                }
                if (std::strchr("@,<\r\n\t", static_cast<char>(b)) != nullptr) break;
                ++i;
            }
            const char term = i < n ? text[i] : '\0';
            query_value_unescape(text.substr(start, i - start), value);
            PtIndexList at = idx;
            std::size_t at_count = count;
            // A first value not followed by '@' belongs to the index path itself: "1_2,5" in mode
            // 1 stores 5 at {1, 2}, not at {1, 2, 1}.
            const bool bare = k == 1 && mode <= 1 && term != '@';
            if (!bare && count < pt_max_indices) at[at_count++] = static_cast<std::uint32_t>(k);
            // A value with no index at all is accepted only in mode 0 of a 'w' block.
            if (at_count > 0 || (w_block && mode == 0)) {
                // An empty value stores nothing and counts as imported.
                const int r = pt_import_guarded(table, number, at, at_count, value.data(), static_cast<int>(value.size()));
                if (r > 0 || (r == 0 && value.empty())) ++imported;
            }
            if (term == '@') {
                ++i;
                continue;
            }
            if (term == ',') {
                ++i;
                // In mode 3, "5,1,2,3," fills {5, 1}, {5, 2} and {5, 3}; the comma after the third
                // value ends the record, and another may follow on the same line.
                if (mode > 0 && k < mode) continue;
            }
            break;
        }
    }
    return imported;
}

int wdata_import(std::string_view name, std::string_view text) {
    if (name == "i92" || name == "i14" || name == "systan") return 0;
    if (name == "naisen") return wblock_apply(m_item_defs, "m069", text, 3);
    if (name == "m072") return wblock_apply(m_item_defs, "m072", text, 3);
    if (name.size() != 4 || (name[0] != 'm' && name[0] != 'w')) return 0;
    for (std::size_t k = 1; k < 4; ++k)
        if (name[k] < '0' || name[k] > '9') return 0;
    // Modes 0 and 1 act alike for 'm' names, since wblock_apply tells them apart only in 'w'
    // blocks.
    if (name[0] == 'm') return wblock_apply(m_item_defs, name, text, starts_with(name, "m01") ? 0 : 1);
    if (starts_with(name, "w02")) {
        const PtDef* def = w_item_defs.find(static_cast<std::uint32_t>(std::atoi(std::string(name.substr(1)).c_str())));
        if (def == nullptr || def->items.empty()) return 0;
        // The lo of the definition's last item decides how many values a comma joins, so changing
        // it changes how these lines are split.
        return wblock_apply(w_item_defs, name, text, def->items.back().lo);
    }
    return wblock_apply(w_item_defs, name, text, 0);
}

namespace {

std::string provider_text(std::string_view names) { return wdata_export(names); }
int provider_apply(std::string_view name, std::string_view text) { return wdata_import(name, text); }
// Static storage keeps the address handed to wdata_install valid for the whole run.
constexpr WdataProvider provider{provider_text, provider_apply};

}  // namespace

void wdata_text_install() { wdata_install(&provider); }
