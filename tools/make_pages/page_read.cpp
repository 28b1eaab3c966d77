// Reading single fields back from the image.

#include "tools/make_pages/page_read.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/number_lists.h"
#include "platform/cp932.h"
#include "webpages/page_script.h"
#include "webpages/param_fields.h"
#include "webpages/query_form.h"

namespace {

// A value as the page's script delivers it: the backslash escapes of the
// exported text (CR LF, form feed, a quoted quote) read as a script string
// reads them.
std::string script_text(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        // In the byte pair 83 5C the second byte equals a backslash but belongs to the character;
        // taken as an escape it would swallow the byte after it.
        if (cp932_is_lead(static_cast<unsigned char>(v[i])) && i + 1 < v.size()) {
            out += v.substr(i++, 2);  // a double-byte character, whose second byte may be a backslash
            continue;
        }
        // A lone backslash at the very end has nothing to escape and is copied as it is.
        if (v[i] != '\\' || i + 1 >= v.size()) {
            out += v[i];
            continue;
        }
        switch (const char c = v[++i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'f': out += '\f'; break;
        case 'b': out += '\b'; break;
        case 'v': out += '\v'; break;
        // An escaped quote or backslash yields the character itself, and so does any letter not
        // listed above.
        default: out += c; break;
        }
    }
    return out;
}

}  // namespace

// Chooses by single characters of the name. The list test comes first for 'm' names; the others go
// to the parameter table unless their fourth character is one of 0123468, which leaves them to the
// page reader.
FieldRead field_read_kind(std::string_view name) {
    if (name.empty()) return FieldRead::item;
    if (name[0] == 'h') return FieldRead::programme;
    if (name[0] == 'm' && name.size() > 5 && name[2] == '1' && (name[3] == '8' || name[3] == '4'))
        return FieldRead::list;
    if (name[0] == 'w' || (name[0] == 'm' && name.size() > 3 &&
                           std::string_view("0123468").find(name[3]) == std::string_view::npos))
        return FieldRead::param;
    return FieldRead::item;
}

const char* field_read_word(FieldRead how) {
    switch (how) {
    case FieldRead::programme: return "programme";
    case FieldRead::list: return "list";
    case FieldRead::param: return "param";
    case FieldRead::item: return "item";
    }
    return "item";
}

// Inverse of field_read_word, built on it so that the two cannot drift apart. On an unknown word
// how keeps its old value.
bool field_read_from_word(std::string_view word, FieldRead& how) {
    for (FieldRead h : {FieldRead::programme, FieldRead::list, FieldRead::param, FieldRead::item})
        if (word == field_read_word(h)) {
            how = h;
            return true;
        }
    return false;
}

// An empty result stands for a failed read as well as for an empty value, so callers cannot tell
// them apart. The name must have the form that how expects, because the branches index into it
// without checking its length.
std::string field_read(std::string_view name, FieldRead how) {
    const std::string n(name);
    switch (how) {
    case FieldRead::programme: {
        const std::string get = page_get_text(n);
        page_values values;
        if (get.empty() || !page_reply_values(key_reply(key_input(1, get.c_str())), values)) return {};
        std::size_t slot = 0;
        if (n.size() >= 2 && n[n.size() - 2] == 'n') {
            // A reply with one value does not carry the values of a line:
            // the page reads it as a failed read and shows nothing.
            if (values.size() == 1) return {};
            // The digit after 'n' counts from 1: a name ending in n3 takes values[2]. A slot past
            // the reply gives an empty string.
            slot = static_cast<std::size_t>(n.back() - '1');
        }
        return slot < values.size() ? values[slot] : std::string();
    }
    case FieldRead::list: {
        T_HATSU_KISEI rec{};
        // The entry number starts at the sixth character, and atoi stops at the first non-digit.
        const int entry = std::atoi(n.c_str() + 5);
        const int r = n[3] == '8' ? sys_hatsukisei_get(entry, &rec, 0) : sys_kyohi_get(entry, &rec, 0);
        if (r < 0) return {};
        // The text begins after the first two bytes of the record. The bounded length keeps a text
        // that fills the record from being read past its end.
        const char* text = reinterpret_cast<const char*>(&rec) + 2;
        return std::string(text, strnlen(text, sizeof rec - 2));
    }
    case FieldRead::param: {
        PtIndexList idx{};
        std::size_t count = 0;
        // Collects the numbers that follow '_' or 'n'. For a name shaped like w0123_4n2 the scan
        // skips to position 6, stores 4, then stores 2 from position 8, giving indexes {4, 2}; the
        // table field number below is 123.
        for (std::size_t i = 5; i < n.size() && count < idx.size(); ++i)
            if (n[i - 1] == '_' || n[i - 1] == 'n') {
                idx[count++] = static_cast<std::uint32_t>(std::atoi(n.c_str() + i));
                while (i + 1 < n.size() && n[i + 1] >= '0' && n[i + 1] <= '9') ++i;
            }
        std::string out(pt_value_max * 8, '\0');
        const int len = pt_field_export(*pt_table_of(n[0]), static_cast<std::uint32_t>(std::atoi(n.c_str() + 1)), idx,
                                        count, out.data(), static_cast<int>(out.size()));
        // Zero or a negative length from the export both become an empty value.
        out.resize(len > 0 ? static_cast<std::size_t>(len) : 0);
        return script_text(out);
    }
    case FieldRead::item: {
        page_walk walk;
        walk.limit = 4096;
        page_index ix;
        // The name has no conversion, so it is its own format.
        if (n.find('%') != std::string::npos || page_value_cb(n.c_str(), ix, &walk) < 0) return {};
        // The reader's output can end with the separator between two script strings, so 12"," is
        // cut back to 12.
        const std::string_view sep = "\",\"";
        std::string v = walk.out;
        if (v.size() >= sep.size() && v.compare(v.size() - sep.size(), sep.size(), sep) == 0)
            v.resize(v.size() - sep.size());
        return v;
    }
    }
    return {};
}

std::uint32_t field_post(std::string_view body) {
    // SetDataFromQuery gets a bare pointer without a length, so the body is copied into a writable
    // buffer that ends in a 0 byte.
    std::vector<char> text(body.begin(), body.end());
    text.push_back('\0');
    return SetDataFromQuery(text.data());
}

std::string form_encode(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    // The byte is taken as unsigned because c >> 4 indexes hex: 0x83 becomes %83, while a signed
    // value would give a negative index.
    for (unsigned char c : bytes) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == '-' ||
            c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
