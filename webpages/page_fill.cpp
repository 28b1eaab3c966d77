// The template filler and the other helpers of the older page path.

#include "webpages/page_fill.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "datastore/command_driver.h"
#include "engine/prog_table.h"
#include "webpages/page_script.h"
#include "webpages/query_form.h"

namespace {

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Skips the '<' and stops at a blank, tab, '>' or '/'. A closing tag such as "</select>" therefore
// gives an empty word, which matches none of the names MakeHtmlFile looks for.
std::string_view tag_word(std::string_view tag) {
    std::size_t i = 1;
    while (i < tag.size() && tag[i] != ' ' && tag[i] != '>' && tag[i] != '\t' && tag[i] != '/') ++i;
    return tag.substr(1, i - 1);
}

}  // namespace

// Tags inside a comment are not found, as the search resumes behind "-->". An unclosed comment or
// tag gives the default result, which MakeHtmlFile takes as the end of the tags.
html_tag html_next_tag(std::string_view html, std::size_t pos) {
    while ((pos = html.find('<', pos)) != std::string_view::npos) {
        if (html.substr(pos, 4) == "<!--") {
            const std::size_t end = html.find("-->", pos + 4);
            if (end == std::string_view::npos) return {};
            pos = end + 3;
            continue;
        }
        const std::size_t end = html.find('>', pos);
        if (end == std::string_view::npos) return {};
        return {pos, end - pos + 1};
    }
    return {};
}

// Names are compared without case and the first match wins. The result is empty both for a missing
// attribute and for one without a value, so callers cannot tell them apart.
std::string html_attribute(std::string_view tag, std::string_view name) {
    std::size_t i = 1 + tag_word(tag).size();
    while (i < tag.size()) {
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n')) ++i;
        const std::size_t ks = i;
        while (i < tag.size() && tag[i] != '=' && tag[i] != ' ' && tag[i] != '>') ++i;
        const std::string_view key = tag.substr(ks, i - ks);
        std::string value;
        if (i < tag.size() && tag[i] == '=') {
            ++i;
            if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
                const char q = tag[i++];
                const std::size_t e = tag.find(q, i);
                // Without a closing quote e is npos; e - i is then still at least the remaining
                // length, so substr takes the rest of the tag and the next line ends the scan.
                value = std::string(tag.substr(i, e - i));
                i = e == std::string_view::npos ? tag.size() : e + 1;
            } else {
                const std::size_t vs = i;
                while (i < tag.size() && tag[i] != ' ' && tag[i] != '>') ++i;
                value = std::string(tag.substr(vs, i - vs));
            }
        }
        if (!key.empty() && iequals(key, name)) return value;
        // No key was read, for instance at the closing '>'. Without this step the loop would stay
        // on that character forever.
        if (key.empty()) ++i;
    }
    return {};
}

// The last record of the walk supplies the value. A name ending in n1 to n9 picks one value of it,
// so an ending of n3 reads rec[2]; other names read the first. A position past the record's end
// gives an empty string.
std::string get_html_field_value(std::string_view name) {
    page_walk walk;
    walk.limit = 4096;
    if (page_value_item(name, walk) <= 0 || walk.records.empty()) return {};
    const page_values& rec = walk.records.back();
    std::size_t k = 0;
    const std::size_t n = name.size();
    if (n >= 2 && name[n - 2] == 'n' && name[n - 1] >= '1' && name[n - 1] <= '9') k = static_cast<std::size_t>(name[n - 1] - '1');
    return k < rec.size() ? rec[k] : std::string();
}

// Copies the page through and only adds to input and option tags. Text between tags, comments
// included, is copied unchanged. The value of a select is kept until the next select, because its
// options come as later tags and are compared with it.
void MakeHtmlFile(std::string_view html, std::string& out) {
    std::size_t pos = 0;
    std::string select_value;
    for (;;) {
        const html_tag t = html_next_tag(html, pos);
        if (t.start == std::string_view::npos) {
            out.append(html.substr(pos));
            return;
        }
        out.append(html.substr(pos, t.start - pos));
        const std::string_view tag = html.substr(t.start, t.length);
        const std::string_view word = tag_word(tag);
        std::string extra;
        if (iequals(word, "input")) {
            const std::string type = html_attribute(tag, "type");
            const std::string name = html_attribute(tag, "name");
            if (iequals(type, "text")) {
                extra = " value=\"" + get_html_field_value(name) + "\"";
            } else if (iequals(type, "radio") || iequals(type, "checkbox")) {
                if (get_html_field_value(name) == html_attribute(tag, "value")) extra = " checked ";
            }
        } else if (iequals(word, "select")) {
            select_value = get_html_field_value(html_attribute(tag, "name"));
        } else if (iequals(word, "option")) {
            if (html_attribute(tag, "value") == select_value) extra = " selected ";
        }
        if (extra.empty()) {
            out.append(tag);
        } else {
            // The addition goes in front of the closing ">" or "/>", so that it stays inside the
            // tag.
            const std::size_t close = tag.size() >= 2 && tag[tag.size() - 2] == '/' ? tag.size() - 2 : tag.size() - 1;
            out.append(tag.substr(0, close));
            out.append(extra);
            out.append(tag.substr(close));
        }
        pos = t.start + t.length;
    }
}

// Drops fields that have no '=' or whose value does not decode, and passes on the rest. An empty
// value is kept without a decode: "a=1&b&c=" becomes "a=1&c=".
std::uint32_t ConvFormToCmd(std::string_view query) {
    std::string kept;
    std::size_t p = 0;
    while (p < query.size()) {
        std::size_t amp = query.find('&', p);
        if (amp == std::string_view::npos) amp = query.size();
        const std::string_view field = query.substr(p, amp - p);
        const std::size_t eq = field.find('=');
        bool ok = eq != std::string_view::npos;
        if (ok && eq + 1 < field.size()) {
            // The decoded text serves only as a check; the field is kept in its encoded form for
            // SetDataFromQuery.
            char value[query_text_size];
            ok = url_decode_view(field.substr(eq + 1), value, sizeof value, "%+&=,<>\r\n\t") > 0;
        }
        if (ok) {
            if (!kept.empty()) kept += '&';
            kept.append(field);
        }
        p = amp + 1;
    }
    // SetDataFromQuery gets a writable, zero-terminated copy that lives only until this function
    // returns.
    std::vector<char> text(kept.begin(), kept.end());
    text.push_back('\0');
    return SetDataFromQuery(text.data());
}

// Builds a printf format with one conversion and a '#' per value field. With a maximum of 4 and
// conv 'd', a field of fixed length gives "%04d#" and one of variable length "%-4d#"; with
// precision the fixed one becomes "%04.4d#".
std::string prog_value_format(std::uint16_t index, char conv, bool precision) {
    if (index > prog_record_count) return {};
    const T_PROG_REC& rec = prog_def_table[index];
    std::string fmt;
    char buf[32];
    // The value fields follow the address fields in the record, and field numbers stop at 5.
    for (std::uint8_t f = prog_addr_count(rec); f < prog_addr_count(rec) + prog_value_count(rec) && f < 6; ++f) {
        const int w = prog_field_max(rec, f);
        const bool fixed = prog_field_min(rec, f) == prog_field_max(rec, f);
        if (precision) std::snprintf(buf, sizeof buf, fixed ? "%%0%d.%d%c" : "%%-%d.%d%c", w, w, conv);
        else std::snprintf(buf, sizeof buf, fixed ? "%%0%d%c" : "%%-%d%c", w, conv);
        fmt += buf;
        fmt += '#';
    }
    return fmt;
}

// Joins '*', the code without its trailing blanks, the address and the values, each value closed
// by '#'. Values beyond the record's count are ignored. A value that is too long, or a text over
// command_text_max, empties the whole result instead of being cut.
std::string prog_command_text(std::uint16_t index, std::string_view address, std::span<const std::string> values) {
    if (index >= prog_record_count) return {};
    const T_PROG_REC& rec = prog_def_table[index];
    std::string text = "*";
    text += prog_no_text[index];
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text.append(address);
    const std::uint8_t first = prog_addr_count(rec);
    for (std::size_t k = 0; k < values.size() && k < prog_value_count(rec); ++k) {
        const auto f = static_cast<std::uint8_t>(first + k);
        if (f >= 6) return {};
        const std::string& v = values[k];
        const std::size_t w = prog_field_max(rec, f);
        if (v.size() > w) return {};
        // Only fixed-length fields are padded: with a length of 4, "12" is sent as "0012#", while
        // a variable field sends "12#".
        if (prog_field_min(rec, f) == prog_field_max(rec, f)) text.append(w - v.size(), '0');
        text += v;
        text += '#';
    }
    return text.size() <= command_text_max ? text : std::string();
}

// Empty parts keep their place: "1,,3" gives "1", "" and "3". Parts past the requested number are
// dropped, and an empty list still gives one empty value when fields is not 0.
std::vector<std::string> prog_value_scan(std::string_view list, std::size_t fields) {
    std::vector<std::string> values;
    while (values.size() < fields) {
        const std::size_t comma = list.find(',');
        values.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return values;
}

// No values and a single empty value both come out as an empty string.
std::string key_string_value(const char* text) {
    const std::vector<std::string> v = key_string_values(text);
    std::string joined;
    for (std::size_t k = 0; k < v.size(); ++k) joined += (k == 0 ? "" : ",") + v[k];
    return joined;
}

// The text must start with '*' and name a known code; this is checked before key_input is called.
// A null line or an unreadable reply gives an empty list. Surplus values are cut to the record's
// count, but a short reply is not filled up.
std::vector<std::string> key_string_values(const char* text) {
    if (text == nullptr || text[0] != '*') return {};
    const std::string line_text = text;
    const std::uint16_t index = prog_index_of_code(line_text.substr(1));
    if (index == prog_not_found) return {};
    page_values values;
    const char* line = key_input(645, line_text.c_str());
    if (line == nullptr || !page_reply_values(key_reply(line), values)) return {};
    const std::size_t n = prog_value_count(prog_def_table[index]);
    if (values.size() > n) values.resize(n);
    return values;
}

// A "%%" is skipped as a pair, so "%04d#%%%s" counts 2. A single '%' at the very end counts as a
// conversion.
int format_conversion_count(std::string_view format) {
    int n = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        ++n;
    }
    return n;
}
