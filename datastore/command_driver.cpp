/*
 * Keys command texts into an emulated terminal and reads settings back from the line it leaves.
 * SetComm and the programme 121 functions go through key_input, which feeds the keys and then has
 * key_request_run carry out any key assignment a handler left in the channel row. That step writes
 * the key tables in the image directly. Terminal line and channel row are shared, so a reply must
 * be read before the next keying into that terminal.
 */
#include "datastore/command_driver.h"

#include <cstring>

#include "datastore/command_text.h"
#include "engine/handlers/key_assign.h"
#include "engine/handlers/one_touch_batch.h"
#include "engine/keyin.h"
#include "engine/labels_keys.h"
#include "engine/model.h"
#include "engine/ports.h"
#include "engine/ports_conv.h"
#include "engine/ports_keys.h"
#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "image/image.h"

namespace {

constexpr int group_count_121 = 100;
constexpr int entries_per_group = 100;

// The line has no NUL, so the search is bounded by prog_text_len.
bool refused(const T_TERM_REC* rec) {
    return std::string_view(rec->prog_line, prog_text_len).find("--P") != std::string_view::npos;
}

// "*121gg##" or "*121gg#uu#" without formatting: two digits each.
void put2(char* at, int v) {
    // Holds for 0..99: a v of 100 would put ':' in the tens place, so callers check the range
    // first.
    at[0] = static_cast<char>('0' + v / 10);
    at[1] = static_cast<char>('0' + v % 10);
}

// The two digits at reply characters 8 and 9; -1 when refused or not digits.
int reply_use(const char* line) {
    if (line == nullptr) return -1;
    // The reply is laid out differently from the keyed text, where SetUse puts the use at
    // positions 7 and 8.
    const char a = line[8];
    const char b = line[9];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

int read_use(int group) {
    if (group < 0 || group >= group_count_121) return -1;
    char text[] = "*12100##";
    put2(text + 4, group);
    return reply_use(key_input(1, text));
}

constexpr std::uint16_t key_result_stored = 2;

// A use of 100 matches no group, since a reply has two digits and ends at 99.
bool use_matches(int group_use, int use) { return group_use == use || (group_use == 99 && use >= 101); }

}  // namespace

const char* key_input(std::uint16_t terminal, const char* text) {
    if (text == nullptr) return nullptr;
    // Looking one character past the limit tells a text of exactly 31 characters from a longer one
    // without reading on.
    const std::size_t len = strnlen(text, command_text_max + 1);
    if (len > command_text_max) return nullptr;
    T_TERM_REC* rec = term_rec_of(terminal);
    if (rec == nullptr) return nullptr;
    const std::string_view line(text, len);
    // The line is stored without its '*'. An empty text starts at 0, because substr(1) on an empty
    // view throws.
    prog_line_set_text(rec, line.substr(len > 0 ? 1 : 0));
    term_key_feed(terminal, line);
    // Runs before the refusal test, so a pending request is carried out even when the line shows
    // "--P".
    key_request_run();
    return refused(rec) ? nullptr : rec->prog_line;
}

std::string_view key_reply(const char* line) {
    if (line == nullptr) return {};
    std::size_t end = prog_text_len;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\0')) --end;
    return {line, end};
}

int SetComm(char* text, std::size_t size) {
    CommandText c;
    if (!c.take(text, size, command_text_max)) return 0;
    // exec_comm may have completed the text in place, and that version is keyed. A refusal is
    // dropped here.
    if (exec_comm(text, size) == 1) key_input(1, text);
    return 0;
}

int number_range_check(std::uint16_t code) {
    struct Range {
        std::uint16_t first, last;
    };
    // The function codes above the model's low block, on the large models
    // and on the small model.
    static constexpr Range large[] = {
        {400, 448}, {451, 498}, {501, 548}, {551, 648}, {701, 707}, {710, 714}, {730, 735}, {741, 762},
        {769, 769}, {771, 790}, {801, 815}, {820, 825}, {831, 846}, {850, 858}, {872, 888}, {901, 916},
        {919, 923}, {927, 927}, {932, 952}, {960, 969}, {972, 975}, {981, 985}, {990, 999}};
    static constexpr Range small[] = {
        {400, 448}, {451, 498}, {501, 548}, {551, 648}, {701, 707}, {710, 714}, {730, 733}, {741, 744},
        {761, 762}, {769, 769}, {771, 774}, {801, 815}, {820, 825}, {831, 846}, {850, 858}, {872, 888},
        {901, 916}, {919, 923}, {927, 927}, {932, 952}, {960, 969}, {972, 975}, {981, 985}, {990, 999}};
    const bool is_small = get_model_class() == 0;
    // Codes below this bound pass without the table: 0..8 on the small model, 0..48 or, with board
    // B, 0..96 on the others. Code 735 passes on a large model but gives -1 on the small one,
    // whose range ends at 733.
    const std::uint16_t low = is_small ? 9 : (is_board_b() != 0 ? 97 : 49);
    if (code < low) return 0;
    auto accepts = [code](const auto& ranges) {
        for (const Range& r : ranges)
            if (code >= r.first && code <= r.last) return true;
        return false;
    };
    return (is_small ? accepts(small) : accepts(large)) ? 0 : -1;
}

void key_assign_port(std::uint16_t port, std::uint8_t key, std::uint16_t code) {
    if (port < 1 || port > keyset_terminals || key < 1 || key > keyset_keys || code > 999) return;
    const auto bcd = static_cast<std::uint16_t>(num_to_bcd8(code));
    // Stays on this port's record after the return.
    term_cur = term_rec_of(port);
    const std::uint16_t t = rd16(chan_row() + chan_key_terminal);
    if (t >= 1 && t <= image_count::term_line) wr16(term_line + image_rec::term_line * (t - 1u) + 8, bcd);
    auto* cur = reinterpret_cast<std::uint8_t*>(term_cur);
    wr16(cur + 40, port);
    cur[38] = key;
    key_label_code_set(port, key, bcd);
    key_dedupe(nullptr, port, key);
}

// Fills in the operands without setting the mark in chan_key_result that key_request_run acts on;
// that function takes its ports from the bitmap, not from this port word.
void key_assign_words(std::uint16_t port, unsigned key, unsigned code) {
    std::uint8_t* row = chan_row();
    wr16(row + chan_assign_first, port);
    row[chan_assign_key] = static_cast<std::uint8_t>(key);
    wr16(row + chan_assign_code, static_cast<std::uint16_t>(code));
}

bool key_kept_against_empty(std::uint8_t kind, std::uint16_t code) {
    if (code != 0) return false;
    if (kind >= 0xC0) return true;
    switch (kind) {
    case 10: case 11: case 13: case 26: case 45: case 61: return true;
    default: return false;
    }
}

std::uint8_t console_key_assign(std::uint16_t port, std::uint16_t button, std::uint16_t code) {
    if (!console_port(port) || button < 1 || button > console_keys || code > 999) return 0;
    const auto bcd = static_cast<std::uint16_t>(num_to_bcd8(code));
    // The hundreds digit goes into the high nibble of the kind and the other two into the word:
    // code 345 gives 0x30 combined with key_kind_default, and 0x45.
    const auto kind = static_cast<std::uint8_t>(((bcd & 0x0F00u) >> 4) | key_kind_default);
    const auto low = static_cast<std::uint16_t>(bcd & 0xFFu);
    std::uint8_t* rec = keyset_buttons_b + console_rec * (port - console_first);
    constexpr std::size_t entries = console_rec / key_entry_len;
    // Buttons count from 1, so entry 0 is left alone.
    for (std::size_t j = 1; j < entries; ++j) {
        std::uint8_t* e = rec + key_entry_len * j;
        if (j == button) {
            e[0] = kind;
            wr16(e + 2, low);
        } else if (e[0] == kind && rd16(e + 2) == low) {
            // Keeps a code on one button per console. For code 0 the matches are already empty and
            // do not change.
            e[0] = key_kind_default;
            wr16(e + 2, 0);
        }
    }
    return kind;
}

void key_request_run() {
    std::uint8_t* row = chan_row();
    const std::uint16_t mark = rd16(row + chan_key_result);
    if (mark != key_result_assign && mark != key_result_one_touch) return;
    const std::uint8_t key = row[chan_assign_key];
    const std::uint16_t code = rd16(row + chan_assign_code);
    const std::uint8_t* map = row + chan_port_bitmap;
    for (std::uint16_t port = 1; port <= port_rec_count; ++port) {
        // One bit per port, lowest first: port 10 is bit 1 of byte 1.
        if ((map[(port - 1u) / 8] & (1u << ((port - 1u) % 8))) == 0) continue;
        // Keys above console_key_offset mean console buttons, numbered from 1 after the offset is
        // taken off; other ports in the bitmap are passed over.
        const bool console_key = key > console_key_offset;
        if (console_key && !console_port(port)) continue;
        std::uint8_t* kind = nullptr;
        std::uint8_t* word = nullptr;
        key_data_ptrs(port, key, &kind, &word);
        if (kind == nullptr) continue;
        if (mark == key_result_assign) {
            if (key_kept_against_empty(*kind, code)) continue;
            if (console_key) console_key_assign(port, key - console_key_offset, code);
            else key_assign_port(port, key, code);
        } else {
            // Clearing comes first, so index 0 leaves the key empty.
            key_label_code_clear(port, key);
            if (code == 0) continue;
            *kind = key_kind_port;
            wr16(word, code);
        }
    }
    // Set even if no port took the request, so that the next keying does not repeat it.
    wr16(row + chan_key_result, key_result_stored);
}

// ---- programme 121 ----

int SetUse(int group, int use) {
    // put2 needs two-digit values. Group 42 with use 7 keys "*12142#07#".
    if (group < 0 || group >= group_count_121 || use < 0 || use > 99) return -1;
    char text[] = "*12100#00#";
    put2(text + 4, group);
    put2(text + 7, use);
    return reply_use(key_input(1, text));
}

int GetUse(int entry) {
    // Without this, -5 / 100 would round to 0 and read group 0. Entries from 10000 up also give 0,
    // which a caller cannot tell from a real use of 0.
    if (entry < 0) return 0;
    const int use = read_use(entry / entries_per_group);
    return use < 0 ? 0 : use;
}

int Get121Setting(int group) {
    const int use = read_use(group);
    return use < 0 ? 0 : use;
}

// Each group looked at costs one keying, up to 100 when nothing matches.
int GetTelNo(int use) {
    for (int g = 0; g < group_count_121; ++g) {
        const int u = read_use(g);
        if (u < 0 || !use_matches(u, use)) continue;
        for (int e = g * entries_per_group; e < (g + 1) * entries_per_group; ++e)
            if (pbook_rec_unused(0, tel_row(static_cast<std::uint16_t>(e))) != 0) return e;
    }
    return -1;
}

int find_use_group(int use) {
    // A use of 100 is not mapped to 99 and so finds nothing, as in use_matches.
    const int wanted = use > 100 ? 99 : use;
    for (int g = 0; g < group_count_121; ++g)
        if (read_use(g) == wanted) return g;
    return -1;
}
