// The command lists ('c') and the key settings ('i') of a posted form.

#include <algorithm>
#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/feature_cmd.h"
#include "datastore/key_texts.h"
#include "webpages/param_format.h"
#include "webpages/query_form.h"
#include "webpages/query_form_fields.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::size_t text_max = query_text_size - 1;  // 63 characters
constexpr const char* key_stopset = "%+&=\r\n";
constexpr int posted_key_size = 32;  // at most 31 characters
// The longest value of a nandemo key: kind letter, separator, four digits
// (as the key text conversion writes "1_0012" or "F_1234").
constexpr int i14_value_max = 6;
// The characters that the name of a key-setting field leaves room for.
constexpr std::size_t key_name_room = 5;
// Bit of the record's first byte: the command is closed with "1#" as well.
constexpr std::uint8_t closes_with_one = 0x10;

// One command of a 'c' field being scanned.
struct Command {
    char text[query_text_size] = {'*', '\0'};
    std::size_t len = 1;
    const T_PROG_REC* rec = nullptr;
    bool fatal = false;      // '@': a failure ends the form
    int remaining = 0;       // fields still to come
    std::uint8_t field = 0;  // the field being scanned
    std::size_t flen = 0;    // its length

    bool add(char c) {
        if (len >= text_max) return false;
        text[len++] = c;
        text[len] = '\0';
        return len < text_max;
    }
};

// A programme number of 3 digits, or 4 beginning with '0' or '9'.
bool is_programme_number(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    if (s.size() == 4) return s[0] == '0' || s[0] == '9';
    return s.size() == 3 && s[0] != '0' && s[0] != '9';
}

// '*' or '@': the programme number ends.
bool start_fields(Command& cmd, char c) {
    cmd.fatal = cmd.fatal || c == '@';
    if (cmd.rec != nullptr) return false;
    const std::string_view number(cmd.text + 1, cmd.len - 1);
    if (!is_programme_number(number)) return false;
    const T_PROG_REC& r = prog_def_table[prog_index_of_code(number)];
    const int fields = prog_addr_count(r) + prog_value_count(r);
    if (fields == 0 || fields > static_cast<int>(sizeof r.digits)) return false;
    cmd.rec = &r;
    cmd.remaining = fields;
    return true;
}

// '_', '-' or '.': a field ends.
bool end_field(Command& cmd, char c) {
    if (cmd.rec == nullptr) return false;
    const T_PROG_REC& r = *cmd.rec;
    if (--cmd.remaining < 0) return false;
    if (cmd.remaining == prog_value_count(r) && c != '-') return false;
    const std::uint8_t lo = prog_field_min(r, cmd.field), hi = prog_field_max(r, cmd.field);
    if (cmd.flen < lo || cmd.flen > hi) return false;
    if (c != '.' && cmd.flen < hi && !cmd.add('#')) return false;
    ++cmd.field;
    cmd.flen = 0;
    return true;
}

// '.': the command is closed and keyed; true when the reply shows 'P'
// before any blank.
bool key_command(Command& cmd) {
    if (!cmd.add('#')) return false;
    if ((cmd.rec->special_id & closes_with_one) != 0 && (!cmd.add('1') || !cmd.add('#'))) return false;
    exec_feature_cmd(cmd.text, sizeof cmd.text);
    const char* line = query_key(cmd.text);
    if (line == nullptr) return false;
    const std::string_view reply = key_reply(line);
    const std::size_t p = reply.find('P');
    return p != npos && reply.substr(0, p).find(' ') == npos;
}

// Applies one record of "i92" fields; value 1 is not used.
void apply_i92(const QueryField& f, const QueryGroup& g) {
    char v2[posted_key_size];
    const int n2 = url_decode_view(g.slots[1], v2, posted_key_size, key_stopset);
    if (n2 == 0) return;
    std::string text(f.name.substr(0, f.name.size() - 1));
    if (g.slots[2].data() == nullptr) {
        text.append(v2, std::min(n2, 4));
    } else {
        text += v2[0];
        text += ',';
        if (v2[0] != 'A') {
            char v3[posted_key_size];
            const int n3 = url_decode_view(g.slots[2], v3, posted_key_size, key_stopset);
            if (n3 == 0) return;
            text.append(v3, std::min(n3, 4));
        }
    }
    exec_icmd(text.c_str(), 0);
}

}  // namespace

std::size_t query_apply_c(std::string_view form, std::size_t pos, std::uint32_t& result) {
    const QueryField f = query_field_at(form, pos);
    const std::size_t next = query_next(form, f);
    if (!f.has_value) return next;
    const std::string_view v = f.value;
    std::uint32_t number = 0;
    Command cmd;
    bool skipping = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        char c = v[i];
        bool broken = false;
        if (c == '%') {
            const int hi = i + 1 < v.size() ? hex_digit_value(v[i + 1]) : -1;
            const int lo = hi >= 0 && i + 2 < v.size() ? hex_digit_value(v[i + 2]) : -1;
            if (lo >= 0) {
                c = static_cast<char>(hi * 16 + lo);
                i += 2;
            } else {
                broken = true;
            }
        }
        if (skipping) {
            if (!broken && c == '.') {
                skipping = false;
                ++number;
                cmd = Command{};
            }
            continue;
        }
        bool ok = true;
        bool done = false;
        if (broken) {
            ok = false;
        } else if (c == '*' || c == '@') {
            ok = start_fields(cmd, c);
        } else if (c == '_' || c == '-' || c == '.') {
            ok = end_field(cmd, c);
            done = c == '.';
            if (ok && done) ok = key_command(cmd);
        } else {
            if (cmd.rec != nullptr) ++cmd.flen;
            ok = cmd.add(c);
        }
        if (!ok) {
            result |= 1u << (number % 32);
            if (cmd.fatal) return npos;
            if (!done) {
                skipping = true;
                continue;
            }
        }
        if (done) {
            ++number;
            cmd = Command{};
        }
    }
    // A failed command without its '.' ends the form; an unfinished one is dropped.
    return skipping ? npos : next;
}

std::size_t query_apply_i(std::string_view form, std::size_t pos) {
    QueryField f = query_field_at(form, pos);
    const std::size_t next = query_next(form, f);
    if (!f.has_value) return next;
    if (f.name.size() + key_name_room > text_max) return npos;
    if (f.name.substr(0, 3) == "i14") {
        char v[posted_key_size];
        const int n = url_decode_view(f.value, v, posted_key_size, key_stopset);
        if (n > 0 && !f.name.empty()) {
            std::string text(f.name.substr(0, f.name.size() - 1));
            text.append(v, std::min(n, i14_value_max));
            exec_icmd(text.c_str(), 0);
        }
        return next;
    }
    if (f.name.substr(0, 3) != "i92" || !is_group_name(f.name)) return next;
    for (;;) {
        QueryGroup g;
        if (query_collect_group(form, f.pos, 3, 3, g)) apply_i92(f, g);
        bool same = false;
        const std::size_t p = query_next_record(form, f, same);
        if (!same) return p;
        f = query_field_at(form, p);
        if (f.name.size() + key_name_room > text_max) return npos;
    }
}
