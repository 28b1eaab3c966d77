/*
 * Gives access to the terminal records and the running task's channel row, both views into raw
 * byte arrays. Programme text is added at write_pos or set whole, and prog_code reads the number
 * back from it. Keys wait in a 16-word queue in the channel row, where a zero word marks a free
 * entry.
 */
#include "engine/term.h"

#include <algorithm>
#include <cstring>

#include "engine/model.h"
#include "image/image.h"

// term_rec_of steps by the image's record size and then casts, so the struct must have exactly
// that size.
static_assert(image_rec::term_rec == sizeof(T_TERM_REC));
static_assert(image_count::term_rec == term_count);
static_assert(sizeof(term_chan) >= chan_head_bytes + 3 * chan_row_bytes, "row 2 needs its whole storage");

namespace {
constexpr std::size_t term_line_class_at = 42;
}

T_TERM_REC* term_rec_of(std::uint16_t terminal) {
    if (terminal == 0 || terminal > term_count) return nullptr;
    return reinterpret_cast<T_TERM_REC*>(term_rec + image_rec::term_rec * (terminal - 1u));
}

// Starts at the record of terminal 1, so it is usable before a terminal is chosen.
T_TERM_REC* term_cur = reinterpret_cast<T_TERM_REC*>(term_rec);

std::uint8_t* chan_row() { return term_chan + chan_head_bytes + task_context_offset(get_cur_task()); }

std::uint16_t prog_cur_index = 0;
std::uint8_t prog_digit_shift = 0;
std::uint8_t prog_line_overflow = 0;

// Position 41 is char_first, so the test must precede the store. A dropped character leaves
// write_pos unchanged.
std::uint8_t prog_line_put(T_TERM_REC* rec, char c) {
    if (rec->write_pos >= prog_text_len) {
        prog_line_overflow = 1;
        return 0;
    }
    rec->prog_line[rec->write_pos] = c;
    ++rec->write_pos;
    return 1;
}

// The 11 overflow bytes and write_pos are left as they were.
void prog_line_set_text(T_TERM_REC* rec, std::string_view text) {
    std::memset(rec->prog_line, ' ', prog_line_len);
    std::memcpy(rec->prog_line, text.data(), std::min<std::size_t>(text.size(), prog_line_len));
}

std::uint16_t prog_code(const T_TERM_REC* rec, std::uint8_t length, std::uint8_t offset) {
    std::uint16_t value = 0;
    std::uint8_t n = 0;
    for (std::uint8_t i = 0; i < length; ++i) {
        const unsigned pos = offset + i;
        if (pos >= prog_text_len) break;
        const char c = rec->prog_line[pos];
        if (c < '0' || c > '9') break;
        value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
        ++n;
    }
    // Tests the length asked for, not the digits found: "0080" gives 10080, and "08" followed by a
    // blank also gets the 10000 when length is 4.
    if (length >= 4 && n > 0 && offset < prog_text_len && rec->prog_line[offset] == '0')
        value = static_cast<std::uint16_t>(value + 10000);
    return value;
}

std::uint8_t term_type_if_idle(std::uint16_t terminal) {
    const T_TERM_REC* rec = term_rec_of(terminal);
    if (rec == nullptr) return 0;
    if (term_type_of(rec) != 0 || rec->sub_type != 16) return 0;
    return term_line[image_rec::term_line * (terminal - 1u) + term_line_class_at];
}

namespace {
void key_queue_mark(std::uint8_t* row) {
    row[chan_key_timer] = 255;
    // A flag that is already nonzero keeps its value.
    if (row[chan_queue_flag] == 0) row[chan_queue_flag] = 1;
}
}  // namespace

// Fills the first free entry. When none is free it returns without touching the timer or flag.
void key_queue_push(std::uint16_t key) {
    std::uint8_t* row = chan_row();
    for (std::size_t i = 0; i < key_queue_len; ++i) {
        std::uint8_t* entry = row + chan_key_queue + 2 * i;
        if (rd16(entry) == 0) {
            key_queue_mark(row);
            wr16(entry, key);
            return;
        }
    }
}

void key_queue_push_front(std::uint16_t key) {
    std::uint8_t* row = chan_row();
    // Source and destination overlap, which memmove allows. Fifteen entries move up by one.
    std::memmove(row + chan_key_queue + 2, row + chan_key_queue, 2 * (key_queue_len - 1));
    wr16(row + chan_key_queue, key);
    key_queue_mark(row);
}
