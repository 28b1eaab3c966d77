#include "tests/support/programme_sweep.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/model_size.h"
#include "engine/handlers/empty.h"
#include "engine/handlers/port_range_fields.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "engine/prog_table.h"
#include "image/image.h"
#include "tests/support/sweep_tables.h"

namespace {

// Whether a clear form must be used on the model size in force.
bool clear_form_expected(const SweepClearForm& c) {
    if (c.sizes == nullptr) return true;
    static constexpr char letters[] = {'S', 'M', 'L'};
    const std::uint8_t size = image_model_size();
    return size < 3 && std::strchr(c.sizes, letters[size]) != nullptr;
}


// ---- the programme numbers of the table, by record index ----

const char* const record_numbers[prog_record_count + 1] = {
#define PROG(num, ...) num,
#define EMPTY(num) num,
#define GROUP_END() "",
#include "engine/prog_table.inc"
#undef PROG
#undef EMPTY
#undef GROUP_END
    "",
};

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t at = text.find(sep);
        std::string_view part = text.substr(0, at);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty() || sep != ' ') out.push_back(part);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return out;
}

// ---- the tables, looked up by programme number ----

struct Placement {
    const SweepAddressRule* address = nullptr;
    const SweepClearForm* clear = nullptr;
    const SweepException* exception = nullptr;
    const SweepRefusedValue* refused = nullptr;
    const SweepShortValue* short_value = nullptr;
};

struct Tables {
    std::map<std::string, Placement, std::less<>> by_number;
    std::vector<std::string> errors;  // programmes listed that the table lacks, or listed twice
};

template <typename Row, typename Member>
void place(Tables& t, std::span<const Row> rows, Member member, const char* table) {
    for (const Row& row : rows) {
        for (std::string_view n : split(row.programmes, ' ')) {
            Placement& p = t.by_number[std::string(n)];
            if (p.*member != nullptr)
                t.errors.push_back(std::string(n) + ": listed twice in the " + table + " table");
            p.*member = &row;
        }
    }
}

const Tables& tables() {
    static const Tables t = [] {
        Tables r;
        place(r, sweep_address_rules, &Placement::address, "address");
        place(r, sweep_clear_forms, &Placement::clear, "clear-form");
        place(r, sweep_exceptions, &Placement::exception, "exception");
        place(r, sweep_refused_values, &Placement::refused, "refused-value");
        place(r, sweep_short_values, &Placement::short_value, "short-value");
        for (const auto& [number, p] : r.by_number) {
            bool known = false;
            for (std::uint16_t i = 0; i < prog_record_count; ++i)
                if (number == record_numbers[i] && prog_def_table[i].slot != prog_slot_empty) known = true;
            if (!known) r.errors.push_back(number + ": listed, but no programme record has this number");
        }
        return r;
    }();
    return t;
}

const Placement* placement_of(std::string_view number) {
    const auto& m = tables().by_number;
    const auto it = m.find(number);
    return it == m.end() ? nullptr : &it->second;
}

bool slot_not_built(const T_PROG_REC& r) {
    return prog_set_handlers[r.slot] == &prog_not_built || prog_get_handlers[r.slot] == &prog_not_built;
}

// ---- valid addresses of a field ----

struct Run {
    long lo;
    long hi;
};
using Runs = std::vector<Run>;

void add(std::vector<long>& v, long lo, long hi, long step = 1) {
    for (long n = lo; n <= hi; n += step) v.push_back(n);
}

// NN range of a port group, 0 when the model has no such group.
void port_group(std::vector<long>& v, int g, bool large) {
    if (large) {
        if (g >= 1 && g <= 4) add(v, g * 100 + 1, g * 100 + 64);
        if (g >= 5 && g <= 7) add(v, g * 100 + 1, g * 100 + 56);
        if (g == 8) add(v, 801, 899);
        if (g == 9) add(v, 900, 928);
    } else {
        if (g == 1 || g == 2 || g == 3 || g == 5 || g == 6) add(v, g * 100 + 1, g * 100 + 56);
        if (g == 8) add(v, 801, 896);
    }
}

void port_groups(std::vector<long>& v, std::initializer_list<int> small, std::initializer_list<int> large_groups,
                 bool large) {
    for (int g : large ? large_groups : small) port_group(v, g, large);
}

// The model size of the image: 0 small, 1 large, 2 large with board B.
int model_size() { return get_model_class() == 0 ? 0 : is_board_b() ? 2 : 1; }

// Linear index of a port number (as the port readers count), 0 when none.
long port_linear(long no) {
    const long g = no / 100, nn = no % 100;
    static const long base[] = {0, 0, 64, 128, 192, 256, 312, 368, 424, 524};
    return g >= 1 && g <= 9 ? base[g] + nn : 0;
}

bool parse_number(std::string_view s, long& out) {
    if (s.empty()) return false;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

// The valid values of one field text on the current model; false for a text
// the grammar does not know.
bool field_values(std::string_view text, bool large, std::vector<long>& v, std::vector<long>& all,
                  std::vector<long>& single) {
    for (std::string_view item : split(text, ' ')) {
        if (item.back() == '!') {
            long n = 0;
            if (!parse_number(item.substr(0, item.size() - 1), n)) return false;
            v.push_back(n);
            single.push_back(n);
            continue;
        }
        if (item.front() == '*') {
            long n = 0;
            if (!parse_number(item.substr(1), n)) return false;
            all.push_back(n);
            continue;
        }
        // "item@sizes": the item holds on the model sizes named only.
        if (const std::size_t at = item.find('@'); at != std::string_view::npos) {
            if (item.substr(at + 1).find(static_cast<char>('0' + model_size())) == std::string_view::npos) continue;
            item = item.substr(0, at);
        }
        if (item == "port") port_groups(v, {1, 2, 3, 5, 6, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, large);
        else if (item == "port_std") port_groups(v, {1, 2, 3, 5, 6}, {1, 2, 3, 4, 5, 6, 7}, large);
        else if (item == "port_5x") port_groups(v, {5, 6}, {5, 6, 7}, large);
        else if (item == "port_f") port_groups(v, {5, 6, 8}, {5, 6, 7, 8, 9}, large);
        else if (item == "port_8x") port_groups(v, {8}, {8, 9}, large);
        else if (item == "port_b") port_groups(v, {1, 2, 3}, {1, 2, 3, 4}, large);
        else if (item == "port_q1" || item == "port_pair") {
            std::vector<long> ports;
            port_groups(ports, {1, 2, 3}, {1, 2, 3, 4}, large);
            for (long no : ports) {
                const long l = port_linear(no);
                if (item == "port_q1" ? (l - 1) % 4 == 0 : port_in_pair_table(static_cast<std::uint16_t>(l)) == l)
                    v.push_back(no);
            }
        } else if (item == "group") {
            for (long t = 1; t <= (large ? 4 : 3); ++t) add(v, t * 10 + 1, t * 10 + (large ? 8 : 7));
        } else if (item == "keypos") {
            for (long p = 0; p <= 4; ++p) add(v, p * 100 + 1, p * 100 + 36);
        } else {
            long lo = 0, hi = 0, step = 1;
            std::string_view body = item;
            if (const std::size_t colon = body.find(':'); colon != std::string_view::npos) {
                if (!parse_number(body.substr(colon + 1), step) || step < 1) return false;
                body = body.substr(0, colon);
            }
            const std::size_t dash = body.find('-');
            if (dash == std::string_view::npos) {
                if (!parse_number(body, lo)) return false;
                hi = lo;
            } else {
                std::string_view upper = body.substr(dash + 1);
                if (!parse_number(body.substr(0, dash), lo)) return false;
                if (const std::size_t slash = upper.find('/'); slash != std::string_view::npos) {
                    long small_hi = 0, large_hi = 0;
                    if (!parse_number(upper.substr(0, slash), small_hi) ||
                        !parse_number(upper.substr(slash + 1), large_hi))
                        return false;
                    hi = large ? large_hi : small_hi;
                } else if (!parse_number(upper, hi)) {
                    return false;
                }
            }
            add(v, lo, hi, step);
        }
    }
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return true;
}

Runs runs_of(const std::vector<long>& v) {
    Runs r;
    for (long n : v) {
        if (!r.empty() && r.back().hi == n - 1) r.back().hi = n;
        else r.push_back({n, n});
    }
    return r;
}

bool contains(const std::vector<long>& v, long n) { return std::binary_search(v.begin(), v.end(), n); }

// One address field of a record: its width and valid values; `omitted` for
// the end of a range.
struct Field {
    int width = 0;
    bool plain = false;         // a plain number (no port, group code or key position)
    bool shortens = false;      // a plain number that may be keyed with fewer digits
    bool omitted = false;       // the end of a range, left out in a GET
    bool range_shown = false;   // a GET shows the range form too (at some addresses)
    std::vector<long> valid;
    std::vector<long> all;     // values that select every entry in a SET
    std::vector<long> single;  // valid values that cannot begin or end a range
};

// The addresses a field is tried at: the first and last of each run of valid
// values (of the first and last three runs where there are many), one in the
// middle, and the invalid values just outside each run.
void probe_values(const Field& f, std::vector<long>& good, std::vector<long>& bad) {
    long limit = 1;
    for (int i = 0; i < f.width; ++i) limit *= 10;
    const Runs runs = runs_of(f.valid);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs.size() > 6 && i >= 3 && i + 3 < runs.size()) continue;
        const Run& r = runs[i];
        good.push_back(r.lo);
        good.push_back(r.hi);
        if (r.lo - 1 >= 0 && !contains(f.valid, r.lo - 1)) bad.push_back(r.lo - 1);
        if (r.hi + 1 < limit && !contains(f.valid, r.hi + 1)) bad.push_back(r.hi + 1);
    }
    if (!f.valid.empty()) good.push_back(f.valid[f.valid.size() / 2]);
    for (auto* v : {&good, &bad}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
}

// ---- the image, whole ----

struct ImageArray {
    std::uint8_t* data;
    std::size_t size;
    const char* name;
};

const std::vector<ImageArray>& image_arrays() {
#define IMAGE_BLOCK(name, elem, count, pad) ImageArray{name, (elem) * (count) + (pad), #name},
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
    static const std::vector<ImageArray> arrays = {
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
    };
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE
    return arrays;
}

// The bytes that keying a line changes by itself: the entry part of terminal
// 1's record and the key words of channel row 0. Everything else must stay.
struct Span {
    std::uint8_t* at;
    std::size_t n;
};
std::vector<Span> keying_bytes() {
    std::uint8_t* rec = reinterpret_cast<std::uint8_t*>(term_rec_of(1));
    std::uint8_t* row = chan_row();
    return {{rec + 42, 98 - 42},          {row + chan_key_terminal, 2}, {row + chan_key_code, 2},
            {row + chan_cur_terminal, 2}, {row + chan_key_taken, 2},    {row + chan_key_result, 2}};
}

// The spans of a marks text (see SweepException); false for a text that
// names no array.
bool mark_spans(std::string_view marks, std::vector<Span>& out) {
    for (std::string_view item : split(marks, ' ')) {
        if (item == "channel") {
            out.push_back({chan_row(), chan_row_bytes});
            continue;
        }
        const auto parts = split(item, ':');
        const ImageArray* array = nullptr;
        for (const ImageArray& a : image_arrays())
            if (parts[0] == a.name) array = &a;
        if (!array) return false;
        long off = 0, count = static_cast<long>(array->size), stride = count;
        if (parts.size() > 1 && !parse_number(parts[1], off)) return false;
        if (parts.size() > 2 && !parse_number(parts[2], count)) return false;
        if (parts.size() > 3 && !parse_number(parts[3], stride)) return false;
        if (parts.size() == 3) stride = static_cast<long>(array->size);
        if (count <= 0 || stride <= 0) return false;
        for (long at = off; at + count <= static_cast<long>(array->size); at += stride)
            out.push_back({array->data + at, static_cast<std::size_t>(count)});
    }
    return true;
}

class ImageCopy {
public:
    ImageCopy() { take(); }
    void take() {
        copy_.clear();
        for (const ImageArray& a : image_arrays()) copy_.insert(copy_.end(), a.data, a.data + a.size);
    }
    // Puts the whole image back as it was in the copy.
    void put_back() {
        std::size_t off = 0;
        for (const ImageArray& a : image_arrays()) {
            std::memcpy(a.data, copy_.data() + off, a.size);
            off += a.size;
        }
    }
    // Puts the marked bytes back as they were in the copy.
    void restore(const std::vector<Span>& spans) {
        for (const Span& s : spans) std::memcpy(s.at, at(s.at), s.n);
    }
    // The first bytes that differ from the copy, as text; empty when none.
    // Bytes that keying changes by itself are taken over first.
    std::string differences(std::size_t limit = 6) {
        std::size_t off = 0;
        std::string out;
        std::size_t found = 0;
        for (const Span& s : keying_bytes()) std::memcpy(at(s.at), s.at, s.n);
        for (const ImageArray& a : image_arrays()) {
            if (std::memcmp(a.data, copy_.data() + off, a.size) != 0) {
                for (std::size_t k = 0; k < a.size && found < limit; ++k) {
                    if (a.data[k] == copy_[off + k]) continue;
                    char buf[96];
                    std::snprintf(buf, sizeof buf, " %s[%zu] %u->%u", a.name, k, copy_[off + k], a.data[k]);
                    out += buf;
                    ++found;
                }
            }
            off += a.size;
        }
        return out;
    }

private:
    std::uint8_t* at(const std::uint8_t* live) {
        std::size_t off = 0;
        for (const ImageArray& a : image_arrays()) {
            if (live >= a.data && live < a.data + a.size) return copy_.data() + off + (live - a.data);
            off += a.size;
        }
        return nullptr;
    }
    std::vector<std::uint8_t> copy_;
};

// ---- keying ----

bool refused(const std::string& reply) { return reply == "--P" || reply == "--c"; }
// A line that a SET stored: it ends with 'P' and is no error line.
bool is_stored(const std::string& reply) { return !refused(reply) && !reply.empty() && reply.back() == 'P'; }

// A value field that takes fewer digits than its width (of two or more).
bool short_value_field(const T_PROG_REC& rec, std::size_t j) {
    const auto field = static_cast<std::uint8_t>(prog_addr_count(rec) + j);
    return prog_field_max(rec, field) >= 2 && prog_field_min(rec, field) < prog_field_max(rec, field);
}

class Sweeper {
public:
    explicit Sweeper(SweepReport& report) : report_(report) {}

    void run();

private:
    struct Record {
        std::uint16_t index;
        const char* number;
        const T_PROG_REC* rec;
        const Placement* place;
    };

    std::string key(const std::string& keys) {
        ++report_.lines;
        return term_key_line(keys);
    }
    void fault(const Record& r, const std::string& what) {
        sink_->push_back(std::string(r.number) + ": " + what);
    }

    bool address_fields(const Record& r, std::vector<Field>& fields);
    std::string address_keys(const Record& r, const std::vector<Field>& fields, const std::vector<long>& at) const;
    std::string address_echo(const Record& r, const std::vector<Field>& fields, const std::vector<long>& at) const;
    std::string value_keys(const Record& r, const std::string& shown, const char*& why) const;
    bool value_shape(const Record& r, const std::string& shown) const;

    void short_field(const Record& r, const std::string& padded, const std::string& shortened, bool keep = true);
    void short_field_other(const Record& r, const std::string& padded, const std::string& shortened,
                           const std::string& restore, const std::vector<std::string>& gets);
    void short_fields(const Record& r, const std::vector<Field>& fields, const std::vector<long>& at,
                      const std::string& tail, std::size_t first, std::size_t last,
                      const std::vector<std::string>& others, const std::vector<std::string>& gets);
    void short_range(const Record& r, const std::vector<Field>& fields, std::vector<long> at, std::size_t end,
                     const std::string& tail, const std::vector<std::string>& others);
    std::vector<std::string> other_value_keys(const Record& r, const std::string& shown) const;
    void short_values(const Record& r, const std::string& addr, const std::string& echo, const std::string& shown,
                      const std::string& confirm, const std::string& restore);
    void short_value(const Record& r, std::size_t field, const std::string& full, const std::string& shortened,
                     const std::string& restore, const std::string& get, const std::string& echo,
                     const std::string& digits);

    void sweep(const Record& r, const SweepException* e);
    void record(std::uint16_t index, bool count);
    void empty_record(const Record& r);

    SweepReport& report_;
    std::vector<std::string>* sink_ = &report_.faults;  // where faults go
    bool gets_only_ = false;  // key the GETs alone: none may change the image
    ImageCopy image_;
    ImageCopy before_, after_;  // of the short-field lines
    bool precise_ = false;      // the short-field lines compared line by line
    bool record_by_record_ = false;
    unsigned short_keyed_ = 0;  // bit j: value field j was keyed short
};

bool Sweeper::address_fields(const Record& r, std::vector<Field>& fields) {
    const std::uint8_t n = prog_addr_count(*r.rec);
    std::vector<std::string_view> texts;
    if (r.place && r.place->address) texts = split(r.place->address->fields, ';');
    if (texts.size() != n) {
        fault(r, texts.empty() ? "no address rule" : "the address rule does not match the record's address fields");
        return false;
    }
    const bool large = is_board_b() != 0;
    for (std::uint8_t i = 0; i < n; ++i) {
        Field f;
        f.width = prog_field_max(*r.rec, i);
        // Port numbers, group codes and key positions have a fixed form: a
        // shorter text of them means another thing.
        const bool fixed_form = texts[i].find("port") != std::string_view::npos ||
                                texts[i].find("group") != std::string_view::npos ||
                                texts[i].find("keypos") != std::string_view::npos;
        f.plain = !fixed_form;
        f.shortens = f.plain && prog_field_min(*r.rec, i) < f.width;
        if (texts[i] == "end" || texts[i] == "end+") {
            f.omitted = true;
            f.range_shown = texts[i] == "end+";
        } else if (!field_values(texts[i], large, f.valid, f.all, f.single) || f.valid.empty()) {
            fault(r, "address rule not understood: " + std::string(texts[i]));
            return false;
        }
        fields.push_back(std::move(f));
    }
    // The end of a range is of the kind of the field it ends.
    for (std::size_t i = 1; i < fields.size(); ++i)
        if (fields[i].omitted && !fields[i - 1].omitted) fields[i].shortens = fields[i].shortens && fields[i - 1].plain;
    return true;
}

std::string Sweeper::address_keys(const Record&, const std::vector<Field>& fields, const std::vector<long>& at) const {
    std::string keys;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (at[i] < 0) {
            keys += '#';
            continue;
        }
        char buf[24];
        std::snprintf(buf, sizeof buf, "%0*ld", fields[i].width, at[i]);
        keys += buf;
    }
    return keys;
}

std::string Sweeper::address_echo(const Record& r, const std::vector<Field>& fields, const std::vector<long>& at) const {
    std::string echo = std::string(r.number) + "=";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) echo += ',';
        if (at[i] < 0) continue;
        char buf[24];
        std::snprintf(buf, sizeof buf, "%0*ld", fields[i].width, at[i]);
        echo += buf;
    }
    if (!fields.empty()) echo += '-';
    return echo;
}

// The value fields as the GET shows them: no more than the record has, each
// no longer than its field, of the characters a value may hold; fields left
// out at the end (shown empty or not at all) are fields of minimum 0, or
// empty numbers of a programme with a clear form.
bool Sweeper::value_shape(const Record& r, const std::string& shown) const {
    const std::uint8_t a = prog_addr_count(*r.rec), v = prog_value_count(*r.rec);
    const auto parts = split(shown, ',');
    if (parts.size() > v) return false;
    bool empty_seen = false;
    for (std::size_t i = 0; i < v; ++i) {
        const auto field = static_cast<std::uint8_t>(a + i);
        const std::string_view p = i < parts.size() ? parts[i] : std::string_view{};
        const bool clear_form = r.place && r.place->clear;
        if (p.empty() && !empty_seen) {
            empty_seen = true;
            if (prog_field_min(*r.rec, field) > 0 && !clear_form) return false;
        }
        if (!p.empty() && empty_seen && !clear_form) return false;
        if (p.size() > prog_field_max(*r.rec, field)) return false;
        for (char c : p) {
            const bool hex = (r.rec->special_id == 7 || r.rec->special_id == 32) && c >= 'A' && c <= 'F';
            if (!(c >= '0' && c <= '9') && c != '*' && c != '#' && !hex) return false;
        }
    }
    return true;
}

// The keys that store the value shown: the fields one after the other (each
// closes by itself at its full width, the last one keyed may be shorter:
// '#' ends the line). Empty fields at the end are left out where their
// minimum is 0; a value with an empty number is keyed as the programme's
// clear form. Empty when the value cannot be keyed back; `why` then says
// whether that is by design (no clear form).
std::string Sweeper::value_keys(const Record& r, const std::string& shown, const char*& why) const {
    const std::uint8_t a = prog_addr_count(*r.rec), v = prog_value_count(*r.rec);
    const auto parts = split(shown, ',');
    why = nullptr;
    std::size_t keyed = 0;  // fields keyed before the first empty one
    while (keyed < parts.size() && !parts[keyed].empty()) ++keyed;
    bool empty_min0 = true;  // every field from the first empty one on may be left out
    for (std::size_t i = keyed; i < v; ++i) {
        const bool filled = i < parts.size() && !parts[i].empty();
        if (filled || (i == keyed && prog_field_min(*r.rec, static_cast<std::uint8_t>(a + i)) > 0)) empty_min0 = false;
    }
    if (keyed < v && (r.place && r.place->clear)) {
        why = r.place->clear->reason;
        return r.place->clear->keys ? r.place->clear->keys : "";
    }
    if (keyed < v && !empty_min0) return {};
    std::string keys;
    for (std::size_t i = 0; i < keyed; ++i) {
        if (i + 1 < keyed && parts[i].size() != prog_field_max(*r.rec, static_cast<std::uint8_t>(a + i))) return {};
        keys += parts[i];
    }
    return keys;
}

int digits_of(long n) {
    int d = 1;
    while (n >= 10) n /= 10, ++d;
    return d;
}

// Keys the line with a field at full width and then the same line with that
// field shorter. The shorter line must be refused and leave the image as it
// was, or change it exactly as the full line does. Where the full line
// changes nothing, a change by the shorter one shows in the comparison of
// the whole batch; the lines are then keyed again record by record with
// copies of the image (as they are for programmes whose SET changes marked
// bytes), each line on the image as it was, and a fault names the line.
// Without keep, the image is put back as it was before both lines.
void Sweeper::short_field(const Record& r, const std::string& padded, const std::string& shortened, bool keep) {
    if (!precise_) {
        key(padded);
        key(shortened);
        return;
    }
    before_.take();
    const std::string full = key(padded);
    const bool full_changed = !before_.differences(1).empty();
    if (full_changed) {
        after_.take();
        before_.put_back();
    }
    const std::string reply = key(shortened);
    const bool refused_alone = reply == "--P";
    ImageCopy& expected = refused_alone || !full_changed ? before_ : after_;
    const std::string diff = expected.differences();
    if (!diff.empty())
        fault(r, "SET " + shortened + " answers " + reply +
                     (refused_alone ? " but changes the image:"
                                    : ", and its effect differs from that of " + padded + " (" + full + "):") +
                     diff);
    // Leave the image as the full line left it (keep), or as it was before.
    if (keep && full_changed) after_.put_back();
    else if (!diff.empty() || !keep) before_.put_back();
}

// The same check with another value: on the cleared image the value shown
// is the one every entry holds, so a misread address or value stores it
// unseen. The full line is keyed, the GETs `gets` after it and again after
// the shorter line must show the same; the full line of the value shown
// (`restore`) then puts the entries back, and anything else the shorter line
// changed shows in the comparison of the whole batch.
void Sweeper::short_field_other(const Record& r, const std::string& padded, const std::string& shortened,
                                const std::string& restore, const std::vector<std::string>& gets) {
    if (precise_) {
        short_field(r, padded, shortened, false);
        return;
    }
    const std::string full = key(padded);
    std::vector<std::string> shown;
    for (const std::string& g : gets) shown.push_back(key(g));
    const std::string reply = key(shortened);
    for (std::size_t i = 0; i < gets.size(); ++i)
        if (const std::string again = key(gets[i]); again != shown[i])
            fault(r, "SET " + shortened + " answers " + reply + ", and GET " + gets[i] + " then shows " + again +
                         ", not " + shown[i] + " as after " + padded + " (" + full + ")");
    key(restore);
}

// The lines of `at` with each of the fields first..last that holds a number
// of fewer digits than the field's width keyed without leading zeros (closed
// by '#'), `tail` keyed after the address; with each of `others` (keys of
// another value and the end of the line) the check of short_field_other
// too, its GETs at `gets`.
void Sweeper::short_fields(const Record& r, const std::vector<Field>& fields, const std::vector<long>& at,
                           const std::string& tail, std::size_t first, std::size_t last,
                           const std::vector<std::string>& others, const std::vector<std::string>& gets) {
    const std::string head = std::string("*") + r.number;
    const std::string padded = head + address_keys(r, fields, at);
    for (std::size_t j = first; j <= last && j < fields.size(); ++j) {
        if (at[j] < 0 || !fields[j].shortens || digits_of(at[j]) >= fields[j].width) continue;
        std::string shortened = head;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            char buf[24];
            if (at[i] < 0) std::snprintf(buf, sizeof buf, "#");
            else if (i == j) std::snprintf(buf, sizeof buf, "%ld#", at[i]);
            else std::snprintf(buf, sizeof buf, "%0*ld", fields[i].width, at[i]);
            shortened += buf;
        }
        short_field(r, padded + tail, shortened + tail);
        for (const std::string& other : others)
            short_field_other(r, padded + other, shortened + other, padded + tail, gets);
    }
}

// The range form with a short last line: from the first valid start to the
// last start of fewer digits than the end field holds. The GETs of the other
// value look at the first and the last line of the range.
void Sweeper::short_range(const Record& r, const std::vector<Field>& fields, std::vector<long> at, std::size_t end,
                          const std::string& tail, const std::vector<std::string>& others) {
    if (!fields[end].shortens) return;
    const Field& f = fields[end - 1];
    long last = -1;
    for (long n : f.valid)
        if (n > at[end - 1] && digits_of(n) < fields[end].width &&
            std::find(f.single.begin(), f.single.end(), n) == f.single.end())
            last = n;
    if (last < 0) return;
    at[end] = last;
    std::vector<std::string> gets;
    for (long line : {at[end - 1], last}) {
        std::vector<long> one = at;
        one[end - 1] = line;
        one[end] = -1;
        gets.push_back(std::string("*") + r.number + address_keys(r, fields, one) + "#");
    }
    short_fields(r, fields, at, tail, end - 1, end, others, gets);
}

// Other values to key: the value shown with the last digit of each number
// changed, '0' to '1' and any other to '0'; and with the last digits 1, 2,
// 3, ... in turn, so that a value read from the position of another differs.
// Each as keys with the end of the line; none where there is no number or
// the value cannot be keyed.
std::vector<std::string> Sweeper::other_value_keys(const Record& r, const std::string& shown) const {
    std::vector<std::string> out;
    for (int form = 0; form < 2; ++form) {
        std::string other = shown;
        int number = 0;
        for (std::size_t i = 0; i < other.size(); ++i) {
            const bool digit = other[i] >= '0' && other[i] <= '9';
            const bool last = i + 1 == other.size() || other[i + 1] == ',';
            if (!digit || !last) continue;
            other[i] = form == 0 ? (other[i] == '0' ? '1' : '0') : static_cast<char>('1' + number % 9);
            ++number;
        }
        const char* why = nullptr;
        const std::string keys = other == shown ? std::string() : value_keys(r, other, why);
        if (!keys.empty() && std::find(out.begin(), out.end(), keys + "#") == out.end()) out.push_back(keys + "#");
    }
    return out;
}

// The short-value probe at the address of `echo`: every short value field j
// keyed with fewer digits, the fields before it as `shown` (or the starting
// value of the table) holds them, the fields after it left out; and the same
// line with field j padded with zeros to its width. After the shorter line
// the GET must show what it showed after the full one (the shorter line was
// refused, or stored the same number), or the digits keyed as they are (a
// field that stores digits, not a number). `restore` puts the value back;
// where the value shown is not stored again (empty `restore`), the image is.
void Sweeper::short_values(const Record& r, const std::string& addr, const std::string& echo,
                           const std::string& shown, const std::string& confirm, const std::string& restore) {
    const SweepShortValue* sv = r.place ? r.place->short_value : nullptr;
    if (sv && !sv->value) return;
    const std::string start = sv ? sv->value : shown;
    const auto parts = split(start, ',');
    const std::uint8_t a = prog_addr_count(*r.rec);
    const std::string head = "*" + std::string(r.number) + addr;
    const std::string get = head + "#";
    std::string before;  // the fields before j, keyed
    for (std::size_t j = 0; j < prog_value_count(*r.rec); ++j) {
        const auto field = static_cast<std::uint8_t>(a + j);
        const int width = prog_field_max(*r.rec, field);
        if (short_value_field(*r.rec, j)) {
            const int shortest = std::max<int>(1, prog_field_min(*r.rec, field));
            std::vector<int> lengths{shortest};
            if (width - 1 > shortest) lengths.push_back(width - 1);
            for (int len : lengths) {
                const std::string digits = std::string(static_cast<std::size_t>(len - 1), '1') + '2';
                const std::string padded = std::string(static_cast<std::size_t>(width - len), '0') + digits;
                short_value(r, j, head + before + padded + "#" + confirm, head + before + digits + "#" + confirm,
                            restore, get, echo, digits);
            }
        }
        if (j >= parts.size() || parts[j].size() != static_cast<std::size_t>(width)) return;
        before += parts[j];
    }
}

void Sweeper::short_value(const Record& r, std::size_t field, const std::string& full, const std::string& shortened,
                          const std::string& restore, const std::string& get, const std::string& echo,
                          const std::string& digits) {
    short_keyed_ |= 1u << field;
    const bool copy = precise_ || restore.empty();
    if (copy) before_.take();
    const std::string full_reply = key(full);
    const std::string after_full = key(get);
    const std::string reply = key(shortened);
    const std::string after_short = key(get);
    bool as_keyed = false;
    if (after_short != after_full && after_short.size() > echo.size() && after_full.size() > echo.size() &&
        after_short.compare(0, echo.size(), echo) == 0 && after_full.compare(0, echo.size(), echo) == 0) {
        // The same value but field j, which shows the digits keyed.
        const auto one = split(std::string_view(after_full).substr(echo.size()), ',');
        const auto two = split(std::string_view(after_short).substr(echo.size()), ',');
        as_keyed = one.size() == two.size() && field < two.size();
        for (std::size_t i = 0; as_keyed && i < two.size(); ++i) {
            const std::string_view want = i + 1 == two.size() ? two[i].substr(0, two[i].size() - 1) : two[i];
            const std::string_view had = i + 1 == one.size() ? one[i].substr(0, one[i].size() - 1) : one[i];
            as_keyed = i == field ? want == digits : want == had;
        }
    }
    if (after_short != after_full && !as_keyed)
        fault(r, "SET " + shortened + " answers " + reply + ", and GET " + get + " then shows " + after_short +
                     ", not " + after_full + " as after " + full + " (" + full_reply + ")");
    if (copy) before_.put_back();
    else key(restore);
}

void Sweeper::empty_record(const Record& r) {
    const std::string get = key(std::string("*") + r.number + "#");
    if (get != "--P") fault(r, "empty record answers " + get);
}

void Sweeper::sweep(const Record& r, const SweepException* e) {
    const SweepCheck check = e ? e->check : SweepCheck::swept;
    const bool has_values = prog_value_count(*r.rec) > 0;
    const std::string confirm = check == SweepCheck::confirmed ? "1#" : "";
    const char* table_value = e ? e->value : nullptr;
    const std::string number = r.number;
    precise_ = record_by_record_ || (e && e->marks);
    short_keyed_ = 0;

    if (check == SweepCheck::keyed) {
        if (gets_only_) return;
        const auto keys = split(table_value, '|');
        const auto replies = split(e->reply, '|');
        for (std::size_t i = 0; i < keys.size(); ++i) {
            ++report_.lines;
            for (char c : keys[i]) term_key_press(1, static_cast<std::uint8_t>(c));
            const std::string reply = prog_line_text(term_rec_of(1));
            if (i >= replies.size() || reply != replies[i])
                fault(r, std::string(keys[i]) + " answers " + reply);
        }
        return;
    }

    std::vector<Field> fields;
    if (!address_fields(r, fields)) return;

    // The base address: the first valid value of every field, the ends of
    // ranges left out. Then each field varied alone: valid values, the values
    // that select all, and the invalid ones around the valid runs; and for a
    // range, its widest form (first valid to last valid), which a GET refuses
    // and a SET of the value shown stores over the whole range.
    enum class Kind { valid, all, invalid, range };
    struct Probe {
        std::vector<long> at;  // -1: the field is left out
        Kind kind;
        std::size_t field = 0;  // of a range: its end field
    };
    std::vector<long> base(fields.size(), -1);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].omitted) base[i] = fields[i].valid.front();
    std::vector<Probe> probes{{base, Kind::valid}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].omitted) {
            if (i == 0 || fields[i - 1].omitted) continue;
            // A field of entries and ports: the range of the entries.
            const Field& f = fields[i - 1];
            std::vector<long> v;
            for (long n : f.valid)
                if (std::find(f.single.begin(), f.single.end(), n) == f.single.end()) v.push_back(n);
            long last = v.back();
            for (long n : v)
                if (v.front() < 100 && n < 100) last = n;
            probes.push_back({base, Kind::range, i});
            probes.back().at[i - 1] = v.front();
            probes.back().at[i] = last;
            continue;
        }
        std::vector<long> good, bad;
        probe_values(fields[i], good, bad);
        auto add_probe = [&](long value, Kind kind) {
            probes.push_back({base, kind});
            probes.back().at[i] = value;
        };
        for (long g : good)
            if (g != base[i]) add_probe(g, Kind::valid);
        for (long a : fields[i].all) add_probe(a, Kind::all);
        for (long b : bad)
            if (std::find(fields[i].all.begin(), fields[i].all.end(), b) == fields[i].all.end())
                add_probe(b, Kind::invalid);
    }

    // The value keyed at the addresses that must refuse it: the one the base
    // address showed.
    std::string base_keys = table_value ? table_value : "";
    bool clear_form_used = false, value_refused = false;
    std::vector<std::string> other_keys;  // other values, keyed with an address field short
    for (const Probe& p : probes) {
        const std::string addr = address_keys(r, fields, p.at);
        const std::string echo = address_echo(r, fields, p.at);
        const std::string get_keys = "*" + number + addr + "#";
        const std::string shown = key(get_keys);
        if (gets_only_) continue;
        const std::string set_base = "*" + number + addr + base_keys + "#" + confirm;

        if (p.kind != Kind::valid || check == SweepCheck::no_get) {
            const bool range_shown = p.kind == Kind::range && fields[p.field].range_shown;
            if (shown != "--P" && !range_shown) fault(r, "GET " + get_keys + " answers " + shown + ", not --P");
            if (!has_values || base_keys.empty()) continue;
            const std::string stored = key(set_base);
            if (p.kind == Kind::invalid && stored != "--P")
                fault(r, "SET " + set_base + " at an invalid address answers " + stored);
            const bool may_refuse = p.kind == Kind::range && ((!e && r.place && r.place->refused) ||
                                                             check == SweepCheck::read_only);
            const bool must_store = p.kind == Kind::valid || p.kind == Kind::range;
            if (must_store && !(may_refuse && stored == "--P") && !is_stored(stored))
                fault(r, "SET " + set_base + " answers " + stored);
            // The same lines with a field keyed short.
            const std::string tail = base_keys + "#" + confirm;
            // The other value only where the line of the value shown puts it back.
            if (p.kind == Kind::range)
                short_range(r, fields, p.at, p.field, tail,
                            is_stored(stored) ? other_keys : std::vector<std::string>{});
            if (&p == &probes.front() && p.kind == Kind::valid)
                short_fields(r, fields, p.at, tail, 0, fields.size(), {}, {});
            continue;
        }
        if (refused(shown) || shown.size() < echo.size() + 1 || shown.compare(0, echo.size(), echo) != 0 ||
            shown.back() != 'c') {
            fault(r, "GET " + get_keys + " answers " + shown);
            continue;
        }
        const std::string value = shown.substr(echo.size(), shown.size() - echo.size() - 1);
        if (check != SweepCheck::other_form && check != SweepCheck::clear_only && has_values &&
            !value_shape(r, value))
            fault(r, "GET " + get_keys + " shows a malformed value: " + shown);
        if (!has_values) continue;

        std::string keys;
        if (table_value) {
            keys = table_value;
        } else if (check != SweepCheck::other_form) {
            const char* why = nullptr;
            keys = value_keys(r, value, why);
            if (why || (r.place && r.place->clear && r.place->clear->keys && keys == r.place->clear->keys))
                clear_form_used = true;
            if (keys.empty()) {
                if (!why) fault(r, "GET " + get_keys + " shows a value that cannot be keyed back: " + shown);
                if (&p == &probes.front()) short_values(r, addr, echo, value, confirm, {});
                continue;
            }
        } else {
            if (&p == &probes.front()) short_values(r, addr, echo, value, confirm, {});
            continue;
        }
        if (base_keys.empty()) base_keys = keys;
        const std::string set_keys = "*" + number + addr + keys + "#" + confirm;
        const std::string stored = key(set_keys);
        const bool may_refuse = !e && r.place && r.place->refused;
        if (check == SweepCheck::read_only ? stored != "--P" : !(is_stored(stored) || (may_refuse && stored == "--P")))
            fault(r, "SET " + set_keys + " of the value shown answers " + stored);
        if (stored == "--P") value_refused = true;
        const std::string again = key(get_keys);
        if (again != shown) fault(r, "GET " + get_keys + " shows " + again + " after the SET, " + shown + " before");
        // The value shown keyed again with an address field short, and
        // another value (on a plainly swept programme, whose line is only the
        // value: no confirmation, no clear form).
        if (&p == &probes.front()) {
            if (check == SweepCheck::swept && !clear_form_used && !table_value && is_stored(stored))
                other_keys = other_value_keys(r, value);
            short_fields(r, fields, p.at, keys + "#" + confirm, 0, fields.size(), other_keys, {get_keys});
            short_values(r, addr, echo, value, confirm, is_stored(stored) ? set_keys : std::string());
        }
    }
    // The tables stay true: a programme listed for a clear form shows an
    // empty value somewhere, one listed for a refused value has one refused.
    if (!e && r.place && r.place->clear && !clear_form_used && clear_form_expected(*r.place->clear))
        fault(r, "listed with a clear form, but shows no empty value");
    if (!e && r.place && r.place->refused && !value_refused)
        fault(r, "listed among the refused values, but every value shown is stored");
    if (!gets_only_) {
        const SweepShortValue* sv = r.place ? r.place->short_value : nullptr;
        for (std::size_t j = 0; j < prog_value_count(*r.rec); ++j) {
            if (!short_value_field(*r.rec, j) || (sv && !sv->value)) continue;
            if (!(short_keyed_ & (1u << j)))
                fault(r, "value field " + std::to_string(j + 1) + " takes fewer digits than its width, but the "
                         "probe never keyed it short");
        }
        if (sv && sv->value && short_keyed_ == 0) fault(r, "listed with a short-value start that is never keyed");
    }
    if (e && e->marks && !gets_only_) {
        std::vector<Span> spans;
        if (!mark_spans(e->marks, spans)) fault(r, std::string("marks not understood: ") + e->marks);
        image_.restore(spans);
    }
}

void Sweeper::record(std::uint16_t i, bool count) {
    const Record r{i, record_numbers[i], &prog_def_table[i], placement_of(record_numbers[i])};
    switch (sweep_class_of(i)) {
        case SweepClass::no_record:
            break;
        case SweepClass::empty:
            report_.empty += count;
            empty_record(r);
            break;
        case SweepClass::unexplained:
            fault(r, slot_not_built(*r.rec) ? "its handler slot is not built" : "neither swept nor an exception");
            break;
        case SweepClass::exception:
            report_.exceptions += count;
            sweep(r, r.place->exception);
            break;
        case SweepClass::swept:
            report_.swept += count;
            sweep(r, nullptr);
            break;
    }
}

// The records are swept in batches, with one comparison of the whole image
// after each. When a batch changed it, the image is put back as it was
// before the batch and the batch is swept again record by record, so that
// the change is reported with its programme. Each batch first keys its GETs
// alone, so that a GET changing the image is caught even where the SET and
// the second GET would hide the change.
void Sweeper::run() {
    constexpr std::uint16_t batch = 64;
    for (const std::string& e : tables().errors) report_.faults.push_back(e);
    std::vector<std::string> pending;
    for (std::uint16_t first = 0; first < prog_record_count; first += batch) {
        const auto end = static_cast<std::uint16_t>(std::min<int>(first + batch, prog_record_count));
        pending.clear();
        sink_ = &pending;
        gets_only_ = true;
        for (std::uint16_t i = first; i < end; ++i) record(i, false);
        if (!image_.differences().empty()) {
            image_.put_back();
            for (std::uint16_t i = first; i < end; ++i) {
                record(i, false);
                if (const std::string diff = image_.differences(); !diff.empty()) {
                    report_.faults.push_back(std::string(record_numbers[i]) + ": a GET changed the image:" + diff);
                    image_.put_back();
                }
            }
        }
        gets_only_ = false;
        pending.clear();
        sink_ = &pending;
        for (std::uint16_t i = first; i < end; ++i) record(i, true);
        sink_ = &report_.faults;
        if (image_.differences().empty()) {
            report_.faults.insert(report_.faults.end(), pending.begin(), pending.end());
            continue;
        }
        image_.put_back();
        record_by_record_ = true;
        for (std::uint16_t i = first; i < end; ++i) {
            record(i, false);
            if (const std::string diff = image_.differences(); !diff.empty()) {
                fault({i, record_numbers[i], &prog_def_table[i], nullptr}, "the image changed:" + diff);
                image_.take();
            }
        }
        record_by_record_ = false;
    }
}

}  // namespace

SweepClass sweep_class_of(std::uint16_t index) {
    if (index >= prog_record_count) return SweepClass::no_record;
    const T_PROG_REC& r = prog_def_table[index];
    if (r.special_id == prog_end_mark || r.slot == prog_slot_none) return SweepClass::no_record;
    if (r.slot == prog_slot_empty) return SweepClass::empty;
    const Placement* p = placement_of(record_numbers[index]);
    if (slot_not_built(r)) return SweepClass::unexplained;
    if (p && p->exception) return SweepClass::exception;
    // Letters in the value (7, 32) are keyed as they are shown; the other
    // special entry kinds need an exception of their own.
    if (prog_value_count(r) == 0 || (r.special_id != 0 && r.special_id != 7 && r.special_id != 32))
        return SweepClass::unexplained;
    return SweepClass::swept;
}

const char* sweep_number_of(std::uint16_t index) {
    return index < prog_record_count ? record_numbers[index] : "";
}

SweepReport run_programme_sweep() {
    SweepReport report;
    Sweeper(report).run();
    return report;
}
