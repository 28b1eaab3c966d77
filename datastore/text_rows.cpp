#include "datastore/text_rows.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>

#include "datastore/key_layout.h"
#include "engine/handlers/key_assign.h"
#include "engine/key_entry.h"
#include "engine/model.h"
#include "engine/ports_conv.h"
#include "engine/ports_keys.h"
#include "engine/term.h"
#include "image/image.h"
#include "platform/mapped_file.h"
#include "platform/paths.h"

USR_ROW lcd_all[lcd_all_rows];
USR_ROW usr_all[usr_all_rows];
char term_reply_line[term_reply_len];
std::uint32_t send_err_row = 0;

namespace {

// Both buffers start empty: every row blank.
const bool rows_blank = [] {
    for (USR_ROW& row : lcd_all) row.fill(' ');
    for (USR_ROW& row : usr_all) row.fill(' ');
    std::memset(term_reply_line, ' ', term_reply_len);
    return true;
}();

constexpr std::uint16_t reply_terminal = 1;
constexpr std::uint8_t record_end = 0xFF;

// The list ids of modes '0' to 'I'.
constexpr const char* list_ids[] = {
    "cmd",    "000",    "100_1",  "100_2",  "200",    "300_1", "300_2", "300_3", "300_4",
    "300_5",  "300_6",  "300_7",  "300_8",  "300_9",  "300_10", "300_11", "500", "600",
    "700",    "800",    "9100",   "9200",   "9300",   "9400",   "9500",  "9600"};
static_assert(std::size(list_ids) == cmd_mode_last - cmd_mode_first + 1);

std::filesystem::path& folder_override() {
    static std::filesystem::path folder;
    return folder;
}

// The value of each hexadecimal digit, -1 for any other byte.
constexpr std::array<std::int8_t, 256> hex_values = [] {
    std::array<std::int8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = c >= '0' && c <= '9'   ? static_cast<std::int8_t>(c - '0')
                                         : c >= 'A' && c <= 'F' ? static_cast<std::int8_t>(c - 'A' + 10)
                                         : c >= 'a' && c <= 'f' ? static_cast<std::int8_t>(c - 'a' + 10)
                                                                : std::int8_t{-1};
    return t;
}();


// The byte of each two-character hexadecimal pair, indexed by the pair's
// two bytes as they lie in memory; -1 for a pair that is not one.
const std::array<std::int16_t, 65536>& pair_values() {
    static const auto table = [] {
        auto t = std::make_unique<std::array<std::int16_t, 65536>>();
        for (unsigned a = 0; a < 256; ++a)
            for (unsigned b = 0; b < 256; ++b) {
                const int hi = hex_values[a], lo = hex_values[b];
                const unsigned char pair[2] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b)};
                std::uint16_t index = 0;
                std::memcpy(&index, pair, 2);
                (*t)[index] = (hi | lo) < 0 ? std::int16_t{-1} : static_cast<std::int16_t>(hi * 16 + lo);
            }
        return t;
    }();
    return *table;
}

// The blanks between the pairs, checked eight bytes at a time: the blank
// falls on every third byte, so the pattern of the words repeats every three
// words. The last word leaves out its last byte, the line end.
struct BlankMasks {
    std::uint64_t mask[12] = {};
    std::uint64_t want[12] = {};
};

constexpr BlankMasks blank_masks = [] {
    BlankMasks m;
    for (std::size_t pos = 2; pos < cmd_record_len * 3 - 1; pos += 3) {
        const std::size_t word = pos / 8, shift = (pos % 8) * 8;  // little-endian bytes
        m.mask[word] |= std::uint64_t{0xFF} << shift;
        m.want[word] |= std::uint64_t{' '} << shift;
    }
    return m;
}();

// The record of a line of exactly the record's pairs, one blank between
// them; false when a byte is out of place. p has at least 96 readable bytes.
bool parse_pairs(const char* p, CMD_RECORD& out) {
    static const std::array<std::int16_t, 65536>& values = pair_values();
    std::uint64_t blanks_off = 0;
    for (std::size_t w = 0; w < 12; ++w) {
        std::uint64_t word = 0;
        std::memcpy(&word, p + w * 8, 8);
        blanks_off |= (word & blank_masks.mask[w]) ^ blank_masks.want[w];
    }
    int bad = 0;
    for (std::size_t i = 0; i < cmd_record_len; ++i) {
        std::uint16_t index = 0;
        std::memcpy(&index, p + i * 3, 2);
        const int v = values[index];
        bad |= v;
        out[i] = static_cast<std::uint8_t>(v);
    }
    return bad >= 0 && blanks_off == 0;
}

// Bytes of a record up to its first 0 byte; `limit` when it has none.
std::size_t keys_len(const CMD_RECORD& r, std::size_t limit) {
    const auto* end = std::find(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(limit), std::uint8_t{0});
    return static_cast<std::size_t>(end - r.begin());
}

char* row_at(std::size_t row, std::size_t column) { return lcd_all[row].data() + column; }

// The programmes whose values hold '*' and '#' as dial characters: keyed as
// 'A' and 'B', so that a '*' does not restart the line nor a '#' end it.
bool dial_value_row(const USR_ROW& row) {
    const std::string_view number(row.data() + usr_row::command + 1, 4);
    return row[usr_row::command] == '*' &&
           (number == "0080" || number == "0081" || number == "9211" || number == "9274");
}

std::uint8_t dial_key(char c) {
    if (c == '*') return static_cast<std::uint8_t>(key_code_dial_star);
    if (c == '#') return static_cast<std::uint8_t>(key_code_dial_hash);
    return static_cast<std::uint8_t>(c);
}

// Keys of a terminal that a key assignment of the lists may set.
constexpr std::uint8_t assigned_keys = 32;
constexpr std::uint16_t code_max = 999;

// Carries out the key assignment that the setting just keyed asked for
// (result word 6), for the terminal, key and code the channel names: the
// code goes through key_assign_check as packed decimal, then every other
// key 1..32 of that terminal with the same kind and code becomes an empty
// key (kind 12, code 0).
void send_key_assign() {
    std::uint8_t* chan = chan_row();
    if (rd16(chan + chan_key_result) != key_result_assign) return;
    const std::uint16_t terminal = rd16(chan + chan_assign_first);
    const std::uint8_t key = chan[chan_assign_key];
    const std::uint16_t code = rd16(chan + chan_assign_code);
    if (terminal < 1 || terminal > keyset_terminals || key < 1 || key > assigned_keys || code > code_max) return;

    term_cur = term_rec_of(terminal);
    auto* cur = reinterpret_cast<std::uint8_t*>(term_cur);
    wr16(cur + 40, terminal);
    cur[38] = key;
    const std::uint16_t keying = rd16(chan + chan_key_terminal);
    if (keying >= 1 && keying <= image_count::term_line)
        wr16(term_line + image_rec::term_line * (keying - 1u) + 8, static_cast<std::uint16_t>(num_to_bcd8(code)));
    key_assign_check(terminal, key, code);

    std::uint8_t* kind = nullptr;
    std::uint8_t* word = nullptr;
    key_data_ptrs(terminal, key, &kind, &word);
    if (kind == nullptr) return;
    for (std::uint8_t k = 1; k <= assigned_keys; ++k) {
        if (k == key) continue;
        std::uint8_t* other_kind = nullptr;
        std::uint8_t* other_word = nullptr;
        key_data_ptrs(terminal, k, &other_kind, &other_word);
        if (other_kind == nullptr || *other_kind != *kind || rd16(other_word) != rd16(word)) continue;
        *other_kind = key_kind_default;
        wr16(other_word, 0);
    }
}

// Both lists of a mode for the current model size.
struct ModeLists {
    std::vector<CMD_RECORD> reads, sends;
};

ModeLists read_mode_lists(std::uint32_t mode) {
    const std::filesystem::path folder = cmd_list_folder();
    const char size = cmd_size_letter();
    ModeLists lists;
    lists.reads = cmd_list_read(folder / cmd_list_name(false, mode, size));
    lists.sends = cmd_list_read(folder / cmd_list_name(true, mode, size));
    return lists;
}

}  // namespace

namespace {

// Keys one key code into terminal 1 without looking at its display.
void key_into_terminal(std::uint8_t key) {
    std::uint8_t* chan = chan_row();
    wr16(chan + chan_key_terminal, reply_terminal);
    wr16(chan + chan_cur_terminal, reply_terminal);
    wr16(chan + chan_key_code, static_cast<std::uint16_t>(static_cast<std::int16_t>(static_cast<std::int8_t>(key))));
    term_key_event();
}

void copy_reply() {
    const auto* bytes = reinterpret_cast<const char*>(term_rec_of(reply_terminal)) + offsetof(T_TERM_REC, prog_line);
    const std::size_t n = strnlen(bytes, term_reply_len);
    std::memcpy(term_reply_line, bytes, n);
    std::memset(term_reply_line + n, ' ', term_reply_len - n);
}

}  // namespace

int term_feed_key(std::uint8_t key) {
    key_into_terminal(key);
    copy_reply();
    const std::uint8_t* chan = chan_row();
    const std::uint16_t taken = rd16(chan + chan_key_taken);
    const std::uint16_t result = rd16(chan + chan_key_result);
    if (taken != 1) return 3;
    if (result == 1) return 0;
    if (result == 2 || (result >= 5 && result <= 7)) return 1;
    return 2;
}

const char* cmd_list_id(std::uint32_t mode) { return cmd_mode_valid(mode) ? list_ids[mode - cmd_mode_first] : nullptr; }

char cmd_size_letter(std::uint8_t model_size) { return model_size == 0 ? 'S' : model_size == 2 ? 'L' : 'M'; }

char cmd_size_letter() { return get_model_class() == 0 ? 'S' : is_board_b() != 0 ? 'L' : 'M'; }

std::string cmd_list_name(bool send, std::uint32_t mode, char size_letter) {
    const char* id = cmd_list_id(mode);
    if (id == nullptr) return {};
    return std::string(send ? "_send_" : "_read_") + id + '_' + size_letter + ".txt";
}

std::filesystem::path cmd_list_folder() {
    if (!folder_override().empty()) return folder_override();
    const std::filesystem::path data = generated_data_folder();
    return data.empty() ? std::filesystem::path{} : data / "Command";
}

void cmd_list_folder_set(const std::filesystem::path& folder) { folder_override() = folder; }

bool cmd_list_parse_line(std::string_view line, CMD_RECORD& out) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    // Exactly the record's pairs, one blank between them.
    if (line.size() != cmd_record_len * 3 - 1) return false;
    char padded[cmd_record_len * 3] = {};
    std::memcpy(padded, line.data(), line.size());
    return parse_pairs(padded, out);
}

namespace {

// How a run of list lines ended.
enum class RunEnd { text_end, end_record, bad_line, full };

// Parses the lines of text (whole lines) into records until the end record,
// a damaged line, `limit` records or the end of the text.
RunEnd parse_lines(std::string_view all, std::vector<CMD_RECORD>& records, std::size_t limit) {
    constexpr std::size_t line_len = cmd_record_len * 3 - 1;
    CMD_RECORD r{};
    for (std::size_t pos = 0; pos < all.size();) {
        if (records.size() >= limit) return RunEnd::full;
        // The lists as written: exactly the pairs, then LF or CR LF.
        const char* p = all.data() + pos;
        const std::size_t left = all.size() - pos;
        std::size_t end = std::string_view::npos;
        if (left > line_len && p[0] != '/') {
            if (p[line_len] == '\n')
                end = pos + line_len;
            else if (left > line_len + 1 && p[line_len] == '\r' && p[line_len + 1] == '\n')
                end = pos + line_len + 1;
        }
        if (end != std::string_view::npos) {
            if (!parse_pairs(p, r)) return RunEnd::bad_line;
        } else {
            end = all.find('\n', pos);
            if (end == std::string_view::npos) end = all.size();
            const std::string_view line = all.substr(pos, end - pos);
            if (!line.empty() && line[0] == '/') {
                pos = end + 1;
                continue;
            }
            if (!cmd_list_parse_line(line, r)) return RunEnd::bad_line;
        }
        pos = end + 1;
        if (r[0] == record_end) return RunEnd::end_record;
        records.push_back(r);
    }
    return RunEnd::text_end;
}

// Lists larger than this are parsed in parts on several threads.
constexpr std::size_t parallel_bytes = std::size_t{1} << 20;
constexpr std::size_t max_parts = 4;

}  // namespace

std::vector<CMD_RECORD> cmd_list_read(const std::filesystem::path& file) {
    std::vector<CMD_RECORD> records;
    const platform::MappedFile mapped(file);
    if (!mapped.ok()) return records;
    const std::string_view all = mapped.bytes();

    // The text is cut at line ends into parts; the parts are parsed side by
    // side and joined in order, with the outcome of reading the text from
    // its start: the first end record or damaged line ends the list there,
    // and a damaged line before the end makes it empty.
    std::size_t parts = all.size() >= parallel_bytes ? max_parts : 1;
    std::vector<std::string_view> texts;
    for (std::size_t from = 0; from < all.size() && parts > 0; --parts) {
        std::size_t to = parts == 1 ? all.size() : std::min(all.size(), from + (all.size() - from) / parts);
        if (to < all.size()) {
            const std::size_t nl = all.find('\n', to);
            to = nl == std::string_view::npos ? all.size() : nl + 1;
        }
        texts.push_back(all.substr(from, to - from));
        from = to;
    }
    struct Part {
        std::vector<CMD_RECORD> records;
        RunEnd end = RunEnd::text_end;
    };
    std::vector<Part> done(texts.size());
    const auto parse = [&](std::size_t i) {
        done[i].records.reserve(std::min(texts[i].size() / (cmd_record_len * 3) + 1, cmd_list_max));
        done[i].end = parse_lines(texts[i], done[i].records, cmd_list_max);
    };
    std::vector<std::future<void>> helpers;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        try {
            helpers.push_back(std::async(std::launch::async, parse, i));
        } catch (const std::system_error&) {
            helpers.push_back(std::async(std::launch::deferred, parse, i));
        }
    }
    if (!texts.empty()) parse(0);
    for (std::future<void>& h : helpers) h.get();

    records.reserve(std::min(all.size() / (cmd_record_len * 3) + 1, cmd_list_max));
    for (Part& part : done) {
        const std::size_t room = cmd_list_max - records.size();
        const bool fits = part.records.size() <= room;
        records.insert(records.end(), part.records.begin(),
                       part.records.begin() + static_cast<std::ptrdiff_t>(std::min(room, part.records.size())));
        // At the maximum nothing further is read.
        if (!fits || records.size() == cmd_list_max) return records;
        if (part.end == RunEnd::bad_line) return {};
        if (part.end != RunEnd::text_end) return records;
    }
    return records;
}

namespace {

// Keys every read record and fills the command, display and value columns of
// its row; lcd_all is blanked first.
void render_rows(std::span<const CMD_RECORD> reads) {
    // One fill of the whole buffer rather than row by row.
    std::memset(lcd_all, ' ', sizeof lcd_all);
    std::size_t row = 0;
    for (std::size_t i = 0; i < reads.size() && row < lcd_all_rows; ++i) {
        const CMD_RECORD& read = reads[i];
        const std::size_t n = keys_len(read, usr_row::command_len);
        if (n == usr_row::command_len) continue;  // a command without its end makes no row
        // Only the display after the last key is shown.
        for (std::size_t k = 0; k < n; ++k) {
            key_into_terminal(read[k]);
            *row_at(row, usr_row::command + k) = static_cast<char>(read[k]);
        }
        if (n > 0) copy_reply();

        const char* reply = term_reply_line;
        const char* c_mark = static_cast<const char*>(std::memchr(reply, 'c', term_reply_len));
        const std::size_t shown = c_mark != nullptr ? static_cast<std::size_t>(c_mark - reply) + 1 : term_reply_len;
        std::memcpy(row_at(row, usr_row::reply), reply, shown);

        if (c_mark != nullptr) {
            // The value: after the last '-' or '=' before the 'c'. A reply
            // without either has no value.
            const char* sep = c_mark;
            while (sep > reply && sep[-1] != '-' && sep[-1] != '=') --sep;
            if (sep > reply) {
                const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(c_mark - sep), usr_row::value_len);
                std::memcpy(row_at(row, usr_row::value), sep, len);
            }
        }
        ++row;
    }
}

// The send template of read record i goes into the row that record made.
void put_sends(std::span<const CMD_RECORD> reads, std::span<const CMD_RECORD> sends) {
    std::size_t row = 0;
    for (std::size_t i = 0; i < reads.size() && i < sends.size() && row < lcd_all_rows; ++i) {
        if (keys_len(reads[i], usr_row::command_len) == usr_row::command_len) continue;
        const std::size_t s = keys_len(sends[i], usr_row::send_len);
        std::memcpy(row_at(row, usr_row::send), sends[i].data(), s);
        ++row;
    }
}

}  // namespace

void all_lcd_records(std::span<const CMD_RECORD> reads, std::span<const CMD_RECORD> sends) {
    render_rows(reads);
    put_sends(reads, sends);
}

int all_lcd(std::uint32_t mode) {
    if (!cmd_mode_valid(mode)) return 3;
    const std::filesystem::path folder = cmd_list_folder();
    const char size = cmd_size_letter();
    // The send list is read on a second thread while the rows are keyed: it
    // is only copied into them.
    const std::filesystem::path send_file = folder / cmd_list_name(true, mode, size);
    std::future<std::vector<CMD_RECORD>> sends;
    try {
        sends = std::async(std::launch::async, [&send_file] { return cmd_list_read(send_file); });
    } catch (const std::system_error&) {
        sends = std::async(std::launch::deferred, [&send_file] { return cmd_list_read(send_file); });
    }
    const std::vector<CMD_RECORD> reads = cmd_list_read(folder / cmd_list_name(false, mode, size));
    render_rows(reads);
    put_sends(reads, sends.get());
    return 0;
}

int send_lcd_records(std::span<const CMD_RECORD> reads, std::span<const CMD_RECORD> sends) {
    send_err_row = 0;
    std::size_t row = 0;
    for (std::size_t i = 0; i < reads.size() && i < sends.size() && row < lcd_all_rows; ++i) {
        // The rows are those all_lcd made: a command without its end made
        // none, and its template is skipped with it.
        if (keys_len(reads[i], usr_row::command_len) == usr_row::command_len) continue;
        USR_ROW& r = lcd_all[row];
        if (r[0] == ' ') break;  // the rows end here: no blank value is ever keyed
        const CMD_RECORD& send = sends[i];
        const std::size_t n = keys_len(send, cmd_record_len);
        if (n < cmd_record_len) {
            const bool dial = dial_value_row(r);
            std::size_t v = usr_row::value;
            for (std::size_t k = 0; k < n; ++k) {
                if (send[k] != ' ') {
                    term_feed_key(send[k]);
                    continue;
                }
                if (v >= usr_row::value + usr_row::value_len) continue;
                const char c = r[v++];
                if (c == ' ' || c == ',') continue;
                term_feed_key(dial ? dial_key(c) : static_cast<std::uint8_t>(c));
            }
            send_key_assign();
            std::memcpy(r.data() + usr_row::sent_reply, term_reply_line, usr_row::sent_reply_len);
        }
        ++row;
    }
    for (std::size_t k = 0; k < row; ++k) {
        const std::string_view sent(lcd_all[k].data() + usr_row::sent_reply, usr_row::sent_reply_len);
        if (sent.find("--P") != std::string_view::npos) {
            send_err_row = static_cast<std::uint32_t>(k);
            return 1;
        }
    }
    return 0;
}

int send_lcd(std::uint32_t mode) {
    if (!cmd_mode_valid(mode)) return 2;
    const ModeLists lists = read_mode_lists(mode);
    return send_lcd_records(lists.reads, lists.sends);
}
