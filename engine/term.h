#pragma once
// The emulated terminal: one T_TERM_REC per terminal in term_rec, the channel
// rows of term_chan, and the programme line that the key entry builds and the
// SET and GET handlers parse and write.
//
// Both arrays are image blocks (saved with the data), so the layouts below are
// exact. The storage is the image's byte array; T_TERM_REC is its view, with
// every multi-byte field kept as bytes and read through rd16/wr16.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/bytes.h"

// Positions of the programme line: 30 line characters, then 11 overflow bytes
// where a long GET value runs on. Position 41 is the first entry counter.
inline constexpr std::uint8_t prog_line_len = 30;
inline constexpr std::uint8_t prog_text_len = 41;

struct T_TERM_REC {
    std::uint8_t term_type[2];    // 0: u16 terminal type (163 after a reset, 164 wireless sub-port)
    std::uint8_t sub_type;        // 2: 16/17 display sets, 1 wireless sub-port
    std::uint8_t term_flags;      // 3: bits 0 and 1 tested when data print ends
    std::uint8_t display[38];     // 4..41: display state, owned by the display functions
    std::uint8_t entry_state;     // 42: TERM_ENTRY_STATE during programme entry
    std::uint8_t b43;             // 43: cleared with byte 42
    std::uint8_t read_cursor_hi;  // 44: high byte of read_cursor
    std::uint8_t b45;
    std::uint8_t scroll;          // 46: first line position shown on the 20-character display
    std::uint8_t b47;
    std::uint8_t write_pos;       // 48: where the next character of the line is written
    char prog_line[prog_text_len];  // 49..89: the 30 line characters, then the overflow
    std::uint8_t char_first;      // 90: first digit of a two-digit character code
    std::uint8_t list_count;      // 91: values stored or read so far in list entry
    std::uint8_t field_start;     // 92: position at which entry restarts after a result
    std::uint8_t result_shown;    // 93: 0xFF while the line shows a result
    std::uint8_t field_digits;    // 94: digits keyed so far in the current field
    std::uint8_t field_no;        // 95: field being keyed, 1-based; 0 for the programme number
    std::uint8_t read_cursor_lo;  // 96: low byte of read_cursor
    std::uint8_t b97;
};

static_assert(sizeof(T_TERM_REC) == 98);
static_assert(alignof(T_TERM_REC) == 1);
static_assert(offsetof(T_TERM_REC, sub_type) == 2);
static_assert(offsetof(T_TERM_REC, display) == 4);
static_assert(offsetof(T_TERM_REC, entry_state) == 42);
static_assert(offsetof(T_TERM_REC, read_cursor_hi) == 44);
static_assert(offsetof(T_TERM_REC, scroll) == 46);
static_assert(offsetof(T_TERM_REC, write_pos) == 48);
static_assert(offsetof(T_TERM_REC, prog_line) == 49);
static_assert(offsetof(T_TERM_REC, char_first) == 90);
static_assert(offsetof(T_TERM_REC, field_start) == 92);
static_assert(offsetof(T_TERM_REC, field_no) == 95);
static_assert(offsetof(T_TERM_REC, read_cursor_lo) == 96);

inline constexpr std::uint16_t term_count = 648;

// The record of terminal t (1..648) in term_rec; null for any other number.
T_TERM_REC* term_rec_of(std::uint16_t terminal);

// The record served by the display functions and some store functions.
extern T_TERM_REC* term_cur;

inline std::uint16_t term_type_of(const T_TERM_REC* rec) { return rd16(rec->term_type); }
inline void set_term_type(T_TERM_REC* rec, std::uint16_t type) { wr16(rec->term_type, type); }

// 16-bit cursor of a multi-part read: byte 44 x 256 + byte 96.
inline std::uint16_t read_cursor_of(const T_TERM_REC* rec) {
    return static_cast<std::uint16_t>(rec->read_cursor_hi << 8 | rec->read_cursor_lo);
}
inline void set_read_cursor(T_TERM_REC* rec, std::uint16_t v) {
    rec->read_cursor_hi = static_cast<std::uint8_t>(v >> 8);
    rec->read_cursor_lo = static_cast<std::uint8_t>(v);
}

// ---- term_chan ----
// Six block bytes (the key feeder's single-key message at byte 0, a word that
// data print compares with 5 at byte 4), then three rows of 702 bytes; the
// running task's row is chosen by get_cur_task (always row 0).
inline constexpr std::size_t chan_head_bytes = 6;
inline constexpr std::size_t chan_print_word = 4;   // block byte

// Byte offsets within a row.
inline constexpr std::size_t chan_key_terminal = 0;   // u16
inline constexpr std::size_t chan_queue_flag = 2;     // u8
inline constexpr std::size_t chan_key_queue = 4;      // u16[16]
inline constexpr std::size_t chan_key_code = 38;      // u16
inline constexpr std::size_t chan_cur_terminal = 46;  // u16
inline constexpr std::size_t chan_key_taken = 48;     // u16
inline constexpr std::size_t chan_key_result = 50;    // u16
inline constexpr std::size_t chan_key_timer = 89;     // u8, key pending timer
inline constexpr std::size_t chan_port_bitmap = 120;  // 80 bytes, bit (storage index - 1)
inline constexpr std::size_t key_queue_len = 16;

// The running task's row of term_chan.
std::uint8_t* chan_row();

// ---- dispatch state ----
// Index in prog_def_table of the programme being dispatched, and 1 when its
// number has four digits (every field position is an offset plus this).
extern std::uint16_t prog_cur_index;
extern std::uint8_t prog_digit_shift;

// Set to 1 when a writer dropped a character because it would have reached
// the entry counters; the line is then refused. Cleared by prog_set and
// prog_get before the handler runs.
extern std::uint8_t prog_line_overflow;

// Puts c at write_pos and advances it. Nothing is written at or beyond
// position 41: there the character is dropped, prog_line_overflow is set and
// 0 is returned; 1 otherwise.
std::uint8_t prog_line_put(T_TERM_REC* rec, char c);

// Blanks the 30 line characters and copies at most 30 characters of text in.
void prog_line_set_text(T_TERM_REC* rec, std::string_view text);

// The line as text: the 30 line characters, or the whole text area with
// the overflow.
inline std::string_view prog_line_view(const T_TERM_REC* rec) { return {rec->prog_line, prog_line_len}; }
inline std::string_view prog_text_view(const T_TERM_REC* rec) { return {rec->prog_line, prog_text_len}; }

// The programme number of the line as one number: up to `length` digits from
// `offset`, stopping at the first non-digit; a four-digit number starting
// with '0' gets 10000 added (0080 -> 10080), others keep their value.
std::uint16_t prog_code(const T_TERM_REC* rec, std::uint8_t length, std::uint8_t offset);

// Terminal class of an idle display terminal: byte 42 of the terminal's
// term_line record when its term_rec type word is 0 and byte 2 is 16, else 0.
std::uint8_t term_type_if_idle(std::uint16_t terminal);

// Appends a key code to the running task's key queue (nothing when all 16
// entries are in use); push_front puts it first, losing entry 15. Both set the
// key pending timer to 255 and the queue flag to 1.
void key_queue_push(std::uint16_t key);
void key_queue_push_front(std::uint16_t key);
