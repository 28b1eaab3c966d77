#include "tools/make_command_lists/command_lists.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <type_traits>

#include "datastore/directory.h"
#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "engine/key_next.h"
#include "engine/model.h"
#include "engine/prog_table.h"
#include "tests/support/programme_sweep.h"
#include "tests/support/sweep_tables.h"

namespace {

constexpr std::size_t read_keys_max = usr_row::command_len - 1;
constexpr std::size_t send_keys_max = cmd_record_len - 1;
constexpr unsigned model_lines[] = {8, 48, 96};
constexpr unsigned split_line = 48;

// Programmes that act rather than hold a value, and the reset-acceptance
// gate 0999: never listed. 9504 takes only nine zeros, which clear its
// counters: an action too. The one-touch key requests 728 and 9602 are left
// out as well: their SET only posts a key request that no handler carries
// into the key tables, so a keyed-back row would set nothing.
constexpr std::string_view left_out[] = {"0006", "0007", "0011", "0012", "0013", "0014", "0023", "0024",
                                         "0034", "728",  "729",  "771",  "0999", "9504", "9602"};

// The programmes whose second stepped field is outermost, and the ones among
// them split over two modes at its line 48/49.
constexpr std::string_view line_outer[] = {"310", "311", "312", "313", "366"};
struct SplitPair {
    std::string_view number;
    std::uint32_t first, second;
};
constexpr SplitPair split_pairs[] = {{"312", '8', '9'}, {"313", ':', ';'}, {"366", '=', '>'}};

// Preset loads keyed before the programme whose records they preset.
struct Preset {
    std::string_view load, before;
};
constexpr Preset presets[] = {{"169", "167"}, {"9361", "9316"}};

// Programmes that confirm a store with Y:1.
constexpr std::string_view confirmed[] = {"169", "869", "9361"};

// Outside-line fields run only over the model's lines. The engine bounds
// them at 48 on the ordinary and 96 on the large configuration; the small
// model, which the engine treats as ordinary, has 8. Lines are the fields of
// the step functions that count lines (37: 1..lines; 38: pairs of a line
// group; 54: odd lines) and the first address field of the programmes whose
// handlers read it as an outside line up to the configuration's limit.
constexpr std::uint8_t step_lines[] = {37, 38, 54};
constexpr std::string_view line_first_field[] = {
    "0026", "0099", "0300", "0600", "0601", "0602", "0603", "0634", "0635", "0670", "0706", "100",
    "101",  "102",  "112",  "145",  "169",  "191",  "251",  "254",  "260",  "267",  "270",  "271",
    "275",  "290",  "295",  "300",  "320",  "323",  "327",  "331",  "333",  "378",  "410",  "600",
    "640",  "641",  "651",  "678",  "679",  "895",  "896",  "9142", "9302"};

template <typename T, std::size_t N>
bool one_of(const std::type_identity_t<T>& value, const T (&set)[N]) {
    return std::find(std::begin(set), std::end(set), value) != std::end(set);
}

// The sweep's entry of a programme whose GET and SET differ by design; null
// when it has none.
const SweepException* set_exception(std::string_view number) {
    for (const SweepException& e : sweep_exceptions)
        if (number_listed(number, e.programmes)) return &e;
    return nullptr;
}

// The step functions that run over port numbers (101..). The engine's port
// fields know only the ordinary and the large configuration, so on the small
// model they also take the ports that only the ordinary model has; its lists
// keep the ports the small model has (those with a directory entry).
constexpr std::uint8_t step_ports[] = {24, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35, 52, 67, 68};
constexpr long first_port = 101;

void keep_model_ports(std::vector<long>& values) {
    std::erase_if(values, [](long v) { return v >= first_port && icm_no_check_b(static_cast<int>(v)) != 0; });
}

int to_int(std::string_view s) {
    int v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    return v;
}

std::uint8_t current_size() { return get_model_class() == 0 ? 0 : is_board_b() != 0 ? 2 : 1; }

// The values a step function runs through on the current model, from its
// first value: found by stepping from a few starts until it wraps.
// A dial field's step writes '*' and '#' for 10 and 11.
std::vector<long> step_values(std::uint8_t index, std::uint8_t width, bool dial) {
    T_TERM_REC rec{};
    constexpr std::uint8_t at = 8;
    const NEXT_STEP_FN fn = next_step_table[index];
    for (std::uint16_t start : {0, 1, 101, 501, 801}) {
        std::uint16_t v = start;
        bool wrapped = false;
        for (int guard = 0; guard < 2000 && !wrapped; ++guard) {
            wrapped = fn(&rec, v, at);
            v = dial ? line_get_dial(&rec, width, at) : line_get_dec(&rec, width, at);
        }
        if (!wrapped) continue;
        std::vector<long> values{v};
        for (int guard = 0; guard < 2000; ++guard) {
            if (fn(&rec, v, at)) return values;
            v = dial ? line_get_dial(&rec, width, at) : line_get_dec(&rec, width, at);
            values.push_back(v);
        }
    }
    return {};
}

// The keys of an address field value: digits at full width; 10 and 11 of a
// dial field as the dial keys; a range end (-1) as '#'.
void put_field(std::string& keys, long value, std::uint8_t width, bool dial) {
    if (value < 0) {
        keys += '#';
        return;
    }
    const std::size_t at = keys.size();
    keys.append(width, '0');
    if (dial && value >= 10) {
        keys.back() = value == 10 ? 'A' : 'B';
        return;
    }
    for (std::size_t i = keys.size(); i > at && value > 0; value /= 10) keys[--i] = static_cast<char>('0' + value % 10);
}

struct Programme {
    std::string number;
    std::uint16_t index;
};

// The send template of an address; `exception` is the programme's
// set_exception.
std::string send_template(const Programme& p, const std::string& read, const SweepException* exception) {
    const T_PROG_REC& r = prog_def_table[p.index];
    const std::uint8_t a = prog_addr_count(r), v = prog_value_count(r);
    if (exception != nullptr && exception->check != SweepCheck::swept && exception->check != SweepCheck::confirmed)
        return read;  // no SET keeps its value: the GET keys leave it standing
    if (v == 0) return read + '#';
    std::size_t blanks = v - 1u;
    for (std::uint8_t j = 0; j < v; ++j) blanks += prog_field_max(r, static_cast<std::uint8_t>(a + j));
    std::string send = read.substr(0, read.size() - 1);
    send.append(blanks, ' ');
    send += one_of(p.number, confirmed) ? "#1#" : "#";
    return send;
}

struct Counts {
    unsigned too_long = 0;
};

// Calls visit(address, read keys) for every address of a programme whose
// GET answers, in list order; an address field that is a range end holds -1.
template <typename Visit>
void programme_addresses(const Programme& p, Counts& counts, Visit visit) {
    const T_PROG_REC& r = prog_def_table[p.index];
    const std::uint8_t a = prog_addr_count(r);
    const std::uint16_t code = static_cast<std::uint16_t>(
        p.number.size() == 4 && p.number[0] == '0' ? 10000 + to_int(p.number) : to_int(p.number));
    const T_NEXT_STEP_ROW* row = next_step_row(code);
    const bool dial = p.number == "0080";
    const std::uint8_t size = current_size();

    // The step functions name the fields that are always keyed, in order:
    // a range end (minimum 0) has none.
    std::vector<std::vector<long>> values(a);
    std::vector<std::uint8_t> widths(a);
    std::uint8_t keyed = 0;
    for (std::uint8_t k = 0; k < a; ++k) {
        widths[k] = prog_field_max(r, k);
        if (prog_field_min(r, k) == 0) {
            values[k] = {-1};
            continue;
        }
        const std::uint8_t step = row != nullptr ? row->step[keyed] : 0;
        ++keyed;
        if (step != 0 && step < next_step_count && next_step_table[step] != nullptr) {
            values[k] = step_values(step, widths[k], dial);
            if (size == 0 && one_of(step, step_ports)) keep_model_ports(values[k]);
        } else {
            long limit = 1;
            for (std::uint8_t i = 0; i < widths[k]; ++i) limit *= 10;
            if (dial) limit = 12;
            for (long n = 0; n < limit; ++n) values[k].push_back(n);
        }
        const bool line_field =
            (k == 0 && outside_line_programme(p.number)) || (step != 0 && one_of(step, step_lines));
        if (line_field) std::erase_if(values[k], [&](long v) { return v > static_cast<long>(model_lines[size]); });
        if (values[k].empty()) return;
    }

    // Odometer order, the outermost field first.
    std::vector<std::uint8_t> order(a);
    for (std::uint8_t k = 0; k < a; ++k) order[k] = k;
    const bool lines_outer = one_of(p.number, line_outer);
    if (lines_outer) std::reverse(order.begin(), order.end());

    std::vector<std::size_t> at(a, 0);
    std::vector<long> address(a);
    std::string read;
    for (;;) {
        read = '*' + p.number;
        for (std::uint8_t k = 0; k < a; ++k) {
            address[k] = values[k][at[k]];
            put_field(read, address[k], widths[k], dial);
        }
        read += '#';
        if (read.size() > read_keys_max) ++counts.too_long;
        else if (command_answers(read)) visit(address, read);
        // The next address: the innermost field steps first.
        int pos = a - 1;
        for (; pos >= 0; --pos) {
            const std::uint8_t k = order[static_cast<std::size_t>(pos)];
            if (++at[k] < values[k].size()) break;
            at[k] = 0;
        }
        if (pos < 0) break;
    }
}

// Appends the commands of a programme to its list (or its pair of lists).
void programme_commands(const Programme& p, std::vector<ModeList>& lists, std::uint32_t mode, Counts& counts) {
    const SplitPair* pair = nullptr;
    for (const SplitPair& s : split_pairs)
        if (s.number == p.number) pair = &s;
    const SweepException* exception = set_exception(p.number);
    programme_addresses(p, counts, [&](const std::vector<long>& address, const std::string& read) {
        std::string send = send_template(p, read, exception);
        if (send.size() > send_keys_max) {
            ++counts.too_long;
            return;
        }
        std::uint32_t m = mode;
        if (pair != nullptr && address.size() >= 3 && address[2] > static_cast<long>(split_line)) m = pair->second;
        lists[m - cmd_mode_first].commands.push_back({read, std::move(send)});
    });
}

std::string data_end(std::uint8_t size) { return size == 0 ? "9544" : "9643"; }

}  // namespace

void command_lists_image(std::uint8_t model_size) {
    set_io_syssize(model_size);
    Crstprc();
}

bool outside_line_programme(std::string_view number) { return one_of(number, line_first_field); }

bool command_answers(const std::string& keys) {
    for (char c : keys) term_feed_key(static_cast<std::uint8_t>(c));
    const std::string_view reply(term_reply_line, term_reply_len);
    const std::size_t c = reply.find('c');
    return c != std::string_view::npos && reply.find("--P") == std::string_view::npos &&
           reply.substr(0, c).find_first_not_of(' ') != std::string_view::npos;
}

bool number_listed(std::string_view number, std::string_view list) {
    while (!list.empty()) {
        const std::size_t sp = list.find(' ');
        if (list.substr(0, sp) == number) return true;
        if (sp == std::string_view::npos) break;
        list.remove_prefix(sp + 1);
    }
    return false;
}

namespace {

// True when the programme step keys reach a programme: its number stands in
// the programme texts. The programmes they pass over are no data of the lists.
bool step_keys_reach(std::string_view number) {
    for (const auto& text : prog_no_text)
        if (number == std::string_view(text, strnlen(text, sizeof text))) return true;
    return false;
}

}  // namespace

std::uint32_t command_list_mode(const std::string& number, std::uint8_t model_size) {
    if (one_of(number, left_out) || !step_keys_reach(number)) return 0;
    const int n = to_int(number);
    if (number.size() == 4 && number[0] == '0') return n < 70 ? '0' : '1';
    if (number.size() == 4 && number[0] == '9') {
        if (number > data_end(model_size)) return 0;
        const int hundreds = n / 100 - 90;
        return hundreds >= 1 && hundreds <= 6 ? static_cast<std::uint32_t>('D' + hundreds - 1) : 0;
    }
    if (number.size() != 3) return 0;
    if (n >= 100 && n <= 179) return '2';
    if (n >= 180 && n <= 199) return '3';
    if (n >= 200 && n <= 299) return '4';
    if (n >= 300 && n <= 309) return '5';
    if (n == 310) return '6';
    if (n == 311) return '7';
    for (const SplitPair& s : split_pairs)
        if (s.number == number) return s.first;
    if (n >= 314 && n <= 365) return '<';
    if (n >= 367 && n <= 499) return '?';
    if (n >= 500 && n <= 899) return static_cast<std::uint32_t>('@' + (n / 100 - 5));
    return 0;
}

namespace {

// The data programmes of the table in list order, with their modes on the
// current image; those no list holds are left out.
std::vector<std::pair<Programme, std::uint32_t>> listed_programmes() {
    std::vector<Programme> programmes;
    for (std::uint16_t i = 0; i < prog_record_count; ++i) {
        const T_PROG_REC& r = prog_def_table[i];
        if (r.special_id == prog_end_mark || r.slot == prog_slot_empty || r.slot == prog_slot_none) continue;
        programmes.push_back({sweep_number_of(i), i});
    }
    // Ascending, a preset load right before the programme it presets.
    auto key = [](const std::string& number) {
        for (const Preset& p : presets) {
            if (p.load == number) return std::string(p.before) + "0";
            if (p.before == number) return number + "1";
        }
        return number;
    };
    std::sort(programmes.begin(), programmes.end(),
              [&](const Programme& x, const Programme& y) { return key(x.number) < key(y.number); });

    std::vector<std::pair<Programme, std::uint32_t>> out;
    const std::uint8_t size = current_size();
    for (Programme& p : programmes)
        if (const std::uint32_t mode = command_list_mode(p.number, size); mode != 0) out.emplace_back(std::move(p), mode);
    return out;
}

}  // namespace

std::vector<ModeList> command_lists_make() {
    std::vector<ModeList> lists(cmd_mode_last - cmd_mode_first + 1);
    for (std::uint32_t m = cmd_mode_first; m <= cmd_mode_last; ++m) lists[m - cmd_mode_first].mode = m;
    Counts counts;
    for (const auto& [p, mode] : listed_programmes()) programme_commands(p, lists, mode, counts);
    if (counts.too_long != 0) std::fprintf(stderr, "%u addresses too long for a record\n", counts.too_long);
    return lists;
}

std::vector<ProgrammeAddresses> command_list_addresses() {
    std::vector<ProgrammeAddresses> out;
    Counts counts;
    for (const auto& [p, mode] : listed_programmes()) {
        ProgrammeAddresses a{p.number, p.index, mode, {}};
        programme_addresses(p, counts, [&](const std::vector<long>& address, const std::string&) {
            a.addresses.push_back(address);
        });
        out.push_back(std::move(a));
    }
    return out;
}

CMD_RECORD command_record(const std::string& keys) {
    CMD_RECORD r{};
    std::memcpy(r.data(), keys.data(), std::min(keys.size(), r.size()));
    return r;
}

bool command_list_write(const std::filesystem::path& folder, const ModeList& list, char size_letter,
                        const char* origin) {
    for (bool send : {false, true}) {
        const std::filesystem::path file = folder / cmd_list_name(send, list.mode, size_letter);
        const std::filesystem::path temp = file.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) return false;
            out << "/ generated by " << origin << " from the programme table and the engine; do not edit\n";
            // 32 values of two hexadecimal digits, separated by blanks.
            char line[cmd_record_len * 3];
            auto put = [&](const CMD_RECORD& r) {
                static constexpr char digits[] = "0123456789ABCDEF";
                for (std::size_t i = 0; i < r.size(); ++i) {
                    line[i * 3] = digits[r[i] >> 4];
                    line[i * 3 + 1] = digits[r[i] & 0x0F];
                    line[i * 3 + 2] = i + 1 < r.size() ? ' ' : '\n';
                }
                out.write(line, sizeof line);
            };
            for (const CommandPair& c : list.commands) put(command_record(send ? c.send : c.read));
            CMD_RECORD end{};
            end.fill(0xFF);
            put(end);
            if (!out.flush()) return false;
        }
        std::error_code ec;
        std::filesystem::rename(temp, file, ec);
        if (ec) return false;
    }
    return true;
}

std::string changes_baseline() {
    std::string text;
    for (std::uint32_t mode = cmd_mode_first; mode <= cmd_mode_last; ++mode) {
        all_lcd(mode);
        for (std::size_t row = 0; row < lcd_all_rows && lcd_all[row][0] != ' '; ++row) {
            text += usr_row_display_text(lcd_all[row]);
            text += "\r\n";
        }
    }
    return text;
}

bool changes_baseline_write(const std::filesystem::path& file, const std::string& text) {
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out || !out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}
