// The posted form applied field by field: the main loop, the value decoder,
// the programme lookup, the 'h' fields and the number-list fields.

#include <algorithm>
#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/feature_cmd.h"
#include "datastore/number_lists.h"
#include "datastore/store_records.h"
#include "webpages/param_fields.h"
#include "webpages/param_format.h"
#include "webpages/query_form.h"
#include "webpages/query_form_fields.h"

namespace {

// Walks a posted form from left to right and turns its fields into keyed commands or store writes.
// The first character of a name picks the branch, and the branch yields the position where the
// walk goes on, so one handler may consume several fields. For an 'h' name the programme's table
// record gives the value widths, the name gives the head of a command text, and the decoded values
// are appended to it. The closed text goes to exec_feature_cmd and then to the keying function
// held here, so a swap of that pointer affects all later keying.
QueryKeyFn key_fn = key_input;

constexpr std::size_t npos = std::string_view::npos;

// The characters that end an 'h' value; '%' and '+' are decoded.
constexpr const char* h_stopset = "%+*#-&=@,<>\r\n\t";
// A raw '*', '#' or '-' stays part of a listed number, while it would end an 'h' value.
constexpr const char* list_stopset = "%+&=\r\n";
constexpr int h_value_size = 17;  // at most 16 characters
constexpr int list_value_size = 64;
// Both widths count bytes, so a double-byte character takes two of them.
constexpr std::size_t restriction_width = 24;
constexpr std::size_t rejection_width = 16;
constexpr std::size_t group_prefix_max = 16;

// Gives -1 past the end as well as for a non-digit, so callers need no length check of their own.
int digit_at(std::string_view t, std::size_t i) {
    return i < t.size() && t[i] >= '0' && t[i] <= '9' ? t[i] - '0' : -1;
}

}  // namespace

// Decoded bytes are not compared with stopset again: "%23" puts a '#' into dst, although a raw '#'
// ends an 'h' value. With h_stopset, "1%32+3" gives "12 3" and 4. A failure leaves dst empty, so 0
// does not tell an empty value from a bad one.
int url_decode_view(std::string_view src, char* dst, int size, const char* stopset) {
    if (dst == nullptr || size <= 0) return 0;
    dst[0] = '\0';
    const bool pct = std::strchr(stopset, '%') != nullptr;
    const bool plus = std::strchr(stopset, '+') != nullptr;
    int n = 0;
    for (std::size_t i = 0; i < src.size() && src[i] != '\0'; ++i) {
        char c = src[i];
        // strchr would also match the NUL that ends stopset; the loop condition has already ruled
        // out a NUL in c.
        if (std::strchr(stopset, c) != nullptr) {
            if (c == '%' && pct) {
                const int hi = i + 1 < src.size() ? hex_digit_value(src[i + 1]) : -1;
                const int lo = hi >= 0 && i + 2 < src.size() ? hex_digit_value(src[i + 2]) : -1;
                if (lo < 0) {
                    dst[0] = '\0';
                    return 0;
                }
                c = static_cast<char>(hi * 16 + lo);
                i += 2;
            } else if (c == '+' && plus) {
                c = ' ';
            } else {
                break;
            }
        }
        // A value that does not fit is dropped whole, not cut: with size 17 the 17th character
        // empties dst.
        if (n >= size - 1) {
            dst[0] = '\0';
            return 0;
        }
        dst[n++] = c;
    }
    dst[n] = '\0';
    return n;
}

namespace {

bool append(char* text, std::size_t& len, std::string_view s) {
    // The >= keeps a byte for the NUL, so len stays at 63 or less; on failure text and len are
    // unchanged.
    if (len + s.size() >= query_text_size) return false;
    std::memcpy(text + len, s.data(), s.size());
    len += s.size();
    text[len] = '\0';
    return true;
}

// The command text of an 'h' name: '*' and the name's characters after 'h'
// up to its end (or its 'n' for a grouped name) without '_', 's' and 'n';
// the address part before an 's' twice. False for a character other than a
// digit or those markers, or a text that would not fit.
bool h_command_text(std::string_view name, char* text, std::size_t& len) {
    len = 0;
    text[0] = '\0';
    if (!append(text, len, "*")) return false;
    std::size_t run = len;  // where the current address part began
    for (std::size_t i = 1; i < name.size(); ++i) {
        const char c = name[i];
        // What follows 'n' is the value's index and must not be keyed: "h0070_1n2" gives "*00701".
        if (c == 'n') break;
        if (c == '_') {
            run = len;
        } else if (c == 's') {
            // For "h0030_101s_05" the text is "*0030101" here with run at 5, so "101" is repeated
            // and the result is "*003010110105".
            const std::string part(text + run, len - run);
            if (!append(text, len, part)) return false;
            run = len;
        } else if (c >= '0' && c <= '9') {
            if (!append(text, len, std::string_view(&c, 1))) return false;
        } else {
            return false;
        }
    }
    return true;
}

// Closes a joined text with '#' and keys it.
void key_joined(char* text, std::size_t len) {
    // '#' and the NUL need two bytes, so a text of more than 62 characters is neither run nor
    // keyed.
    if (len + 1 >= query_text_size) return;
    text[len++] = '#';
    text[len] = '\0';
    // The command runs first and gets the writable buffer; query_key then keys what the buffer
    // holds afterwards.
    exec_feature_cmd(text, query_text_size);
    query_key(text);
}

// A single 'h' field.
std::size_t apply_h_single(std::string_view form, const QueryField& f) {
    const std::size_t next = query_next(form, f);
    if (f.value.empty()) return next;
    // Only the directly following field is compared. Equal names with another field between them
    // are both applied.
    if (next != npos) {
        const QueryField n = query_field_at(form, next);
        if (n.name == f.name) return next;  // only the last of equal fields counts
    }
    char text[query_text_size];
    std::size_t len = 0;
    if (!h_command_text(f.name, text, len)) return next;
    const QueryLayout layout = item_field_layout(prog_index_of_code(f.name.substr(1)));
    // A programme with several values needs a grouped name; 0 is the layout of an index or record
    // that item_field_layout does not accept.
    if (layout.value_fields != 1) return next;
    QueryGroup g;
    g.slots[0] = f.value;
    g.found = 1;
    const std::size_t before = len;
    // A value that decodes to nothing leaves len unchanged, and a command with no value must not
    // be keyed.
    if (query_join_fields(layout, g, text, len) && len > before) key_joined(text, len);
    return next;
}

// The records of a group of 'h' fields, from the record at f on.
std::size_t apply_h_group(std::string_view form, QueryField f) {
    QueryLayout layout = item_field_layout(prog_index_of_code(f.name.substr(1)));
    // Without a variable field the join does not stop early at a value of minimum width, so the
    // later values of these programmes are still appended.
    if (f.name.substr(1, 3) == "363") layout.first_variable = -1;
    for (;;) {
        QueryGroup g;
        // A record is keyed only when all its value fields were posted; an incomplete one is
        // skipped and the walk goes on to the next record.
        if (layout.value_fields > 0 &&
            query_collect_group(form, f.pos, layout.value_fields, layout.value_fields, g) &&
            g.found == layout.value_fields) {
            char text[query_text_size];
            std::size_t len = 0;
            if (h_command_text(f.name, text, len)) {
                const std::size_t start = len;
                if (query_join_fields(layout, g, text, len) && len > start) key_joined(text, len);
            }
        }
        bool same = false;
        const std::size_t p = query_next_record(form, f, same);
        if (!same) return p;
        f = query_field_at(form, p);
    }
}

// The cut of a number to width bytes: a double-byte character that the cut
// would split is dropped whole.
std::size_t number_cut(const char* v, std::size_t length, std::size_t width) {
    if (length <= width) return length;
    // Counts the bytes in the lead-byte range just before the cut. An odd run means that the last
    // one is a lead byte without its second half: at width 16, 'A' 0x83 keeps 15 bytes, while 'A'
    // 0x83 0x83 is a whole pair and keeps 16.
    std::size_t run = 0;
    for (std::size_t i = width; i-- > 0;) {
        const auto b = static_cast<unsigned char>(v[i]);
        if (!((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))) break;
        ++run;
    }
    return run % 2 == 1 ? width - 1 : width;
}

// "m018_NNNN" (restriction) and "m014_NNNN" (rejection); other names change
// nothing.
void apply_m(const QueryField& f) {
    const std::string_view name = f.name;
    if (name.size() != 9 || name[4] != '_' || (name.substr(0, 4) != "m018" && name.substr(0, 4) != "m014")) return;
    int entry = 0;
    for (std::size_t i = 5; i < 9; ++i) {
        const int d = digit_at(name, i);
        if (d < 0) return;
        entry = entry * 10 + d;
    }
    const bool restriction = name[3] == '8';
    T_HATSU_KISEI rec{};
    // An empty value skips the copy, so the zeroed record is written and clears the entry.
    if (!f.value.empty()) {
        char buf[list_value_size];
        const int n = url_decode_view(f.value, buf, list_value_size, list_stopset);
        if (n <= 0) return;  // undecodable or too long: the entry stays
        const std::size_t keep =
            number_cut(buf, static_cast<std::size_t>(n), restriction ? restriction_width : rejection_width);
        std::memcpy(rec.tel_no, buf, keep);
    }
    if (restriction)
        sys_hatsukisei_set(entry, &rec, 0);
    else
        sys_kyohi_set(entry, &rec, 0);
}

}  // namespace

QueryKeyFn query_key_swap(QueryKeyFn fn) {
    const QueryKeyFn old = key_fn;
    // Null puts key_input back, so query_key has a function to call in either case.
    key_fn = fn != nullptr ? fn : key_input;
    return old;
}

const char* query_key(const char* text) { return key_fn(1, text); }

int url_decode(const char* src, char* dst, int size, const char* stopset) {
    if (src == nullptr || stopset == nullptr) {
        if (dst != nullptr && size > 0) dst[0] = '\0';
        return 0;
    }
    return url_decode_view(src, dst, size, stopset);
}

std::uint16_t prog_index_of_code(std::string_view t) {
    // The engine's lookup of a keyed line: the same groups, by the number at
    // the head of the line.
    T_TERM_REC rec{};
    // At most four characters are copied into the zeroed line, so a shorter text stays NUL-padded
    // and the address part of a field name is left out.
    std::memcpy(rec.prog_line, t.data(), std::min<std::size_t>(t.size(), 4));
    return prog_index_of_line(&rec);
}

QueryLayout item_field_layout(std::uint16_t index) {
    QueryLayout l;
    if (index > prog_record_count) return l;
    const T_PROG_REC& r = prog_def_table[index];
    l.addr_fields = prog_addr_count(r);
    const std::uint8_t values = prog_value_count(r);
    // The fields must fit the record's digit array and the eight slots of QueryLayout. Otherwise
    // value_fields stays 0, which keeps the 'h' handlers from keying anything.
    if (l.addr_fields + values > static_cast<int>(sizeof r.digits) || values > 8) return l;
    l.value_fields = values;
    for (std::uint8_t i = 0; i < values; ++i) {
        const auto field = static_cast<std::uint8_t>(l.addr_fields + i);
        l.min[i] = prog_field_min(r, field);
        l.max[i] = prog_field_max(r, field);
        // With widths 1-1, 0-4 and 2-2 this gives 1. A variable last field does not count, as no
        // later field depends on where it ends.
        if (l.first_variable < 0 && l.min[i] < l.max[i] && i + 1 < values) l.first_variable = i;
    }
    return l;
}

bool query_collect_group(std::string_view form, std::size_t pos, std::size_t slots, std::size_t wanted,
                         QueryGroup& group) {
    group = QueryGroup{};
    // Keeps k - 1 inside the eight slots, whatever the caller asks for.
    slots = std::min<std::size_t>(slots, 8);
    const QueryField first = query_field_at(form, pos);
    if (!first.has_value || first.name.size() < 2 || first.name.size() > group_prefix_max) return false;
    const std::string_view prefix = first.name.substr(0, first.name.size() - 1);
    for (std::size_t p = pos; p != npos && group.found < wanted;) {
        const QueryField f = query_field_at(form, p);
        p = query_next(form, f);
        if (!f.has_value || f.name.size() != first.name.size() || f.name.substr(0, prefix.size()) != prefix) continue;
        const int k = digit_at(f.name, f.name.size() - 1);
        // A last character that is no digit gives -1 and is passed over here, as are 0 and digits
        // above slots.
        if (k < 1 || static_cast<std::size_t>(k) > slots) continue;
        std::string_view& slot = group.slots[k - 1];
        // A repeated field replaces the value but is counted once. Since the loop ends as soon as
        // wanted slots are filled, a repeat after that is not seen.
        if (slot.data() == nullptr) ++group.found;
        // A posted empty value gets a non-null pointer just behind its '=', which tells it from a
        // field not posted.
        slot = f.value.empty() ? std::string_view(f.name.data() + f.name.size() + 1, 0) : f.value;
    }
    return true;
}

bool query_join_fields(const QueryLayout& layout, const QueryGroup& group, char* text, std::size_t& len) {
    for (int i = 0; i < layout.value_fields; ++i) {
        char v[h_value_size];
        const int n = url_decode_view(group.slots[i], v, h_value_size, h_stopset);
        // Empty, undecodable and overlong values all give 0 and add nothing; the later fields are
        // still tried.
        if (n == 0) continue;
        if (len + static_cast<std::size_t>(n) >= query_text_size) return false;
        // A variable field filled no further than its minimum ends the command: with widths 2-4,
        // "12" is appended and the later values are dropped, while "123" lets them follow.
        if (i == layout.first_variable && layout.min[i] >= n) {
            append(text, len, std::string_view(v, static_cast<std::size_t>(n)));
            return true;
        }
        // The text may already hold earlier values at this point, so a caller must discard it on
        // false.
        if (n < layout.min[i]) return false;
        append(text, len, std::string_view(v, static_cast<std::size_t>(n)));
        // An all-zero first value stands alone when the second may be empty: "0" and "1234" append
        // just "0".
        if (i == 0 && layout.first_variable == 1 && layout.min[1] == 0 &&
            std::all_of(v, v + n, [](char c) { return c == '0'; }))
            return true;
    }
    return true;
}

std::size_t query_next_record(std::string_view form, const QueryField& rec, bool& same_group) {
    same_group = false;
    const std::string_view head = rec.name.substr(0, 5);
    const char lead = group_digit(rec.name);
    std::size_t p = query_next(form, rec);
    while (p != npos) {
        const QueryField n = query_field_at(form, p);
        // The first field with another head ends the group. Fields with the same head that start
        // no record of it, such as the n2 beside an n1, are passed over and not applied by
        // themselves.
        if (n.name.size() < 5 || n.name.substr(0, 5) != head) return p;
        if (n.has_value && is_group_name(n.name) && group_digit(n.name) == lead) {
            same_group = true;
            return p;
        }
        p = query_next(form, n);
    }
    return npos;
}

std::uint32_t SetDataFromQuery(char* query) {
    std::uint32_t result = 0;
    // The error list is reset before the null test, so a null form clears it too.
    g_nerrTelCnt = 0;
    std::memset(g_errTelNum, 0, sizeof g_errTelNum);
    if (query == nullptr) return result;
    const std::string_view form(query);
    std::size_t pos = 0;
    while (pos != npos && pos < form.size()) {
        // Without a further '=' no field ahead can hold a value, so the walk ends.
        if (form.find('=', pos) == npos) break;
        const QueryField f = query_field_at(form, pos);
        switch (form[pos]) {
        case 'h':
            if (!f.has_value)
                pos = query_next(form, f);
            else if (is_group_name(f.name))
                pos = apply_h_group(form, f);
            else
                pos = apply_h_single(form, f);
            break;
        case 'c': pos = query_apply_c(form, pos, result); break;
        case 'i': pos = query_apply_i(form, pos); break;
        case 'm':
            if (f.has_value) apply_m(f);
            pos = query_next(form, f);
            break;
        case 'w': {
            // The table walker gets a view that starts at pos, so the length it returns is
            // relative and is added to pos.
            const std::size_t used = query_apply(w_item_defs, form.substr(pos), result);
            pos = pos + used < form.size() ? pos + used : npos;
            break;
        }
        default: pos = query_next(form, f); break;
        }
    }
    return result;
}
