#pragma once
// Programme mode of the emulated key telephone: the key-entry state machine.
//
// term_key_event takes the key in key_code of the channel row, classifies it
// into one of 11 key classes, folds the terminal's entry_state into one of 34
// table rows, and runs the handler of term_key_table at (row, class) with the
// terminal's record. The handlers build prog_line key by key (programme
// number, '=', address fields, '-', value fields), close a field by
// themselves at its maximum width, and on '#' run the line through prog_get
// (nothing keyed as value) or prog_set, then mark the result in the line:
// 'P' after a store, the value and 'c' after a read, the error line "--P" or
// "--c" for a refusal.

#include <cstdint>

#include "engine/prog_table.h"
#include "engine/term.h"

// ---- key classes (the column of term_key_table) ----
enum TERM_KEY_CLASS : std::uint8_t {
    KEY_DIGIT = 0,        // '0'..'9'
    KEY_STAR = 1,         // '*'
    KEY_HASH = 2,         // '#'
    KEY_LETTER = 3,       // 'A'..'F'
    KEY_MEM_FORWARD = 4,  // 0xB03C
    KEY_MEM_BACK = 5,     // 0xB03A
    KEY_MEM_RESTART = 6,  // 0xB056
    KEY_BACKSPACE = 7,    // 8
    KEY_PRINT = 8,        // 14
    KEY_PROG_STEP = 9,    // 314, 315
    KEY_OTHER = 10,       // any other code, the printer events among them
};
inline constexpr std::uint8_t term_key_class_count = 11;

// Key codes beyond the characters.
inline constexpr std::uint16_t key_code_backspace = 8;
inline constexpr std::uint16_t key_code_print = 14;
inline constexpr std::uint16_t key_code_prog_prev = 314;
inline constexpr std::uint16_t key_code_prog_next = 315;
inline constexpr std::uint16_t key_code_mem_forward = 0xB03C;
inline constexpr std::uint16_t key_code_mem_back = 0xB03A;
inline constexpr std::uint16_t key_code_mem_restart = 0xB056;
// '*' and '#' that belong to a number are keyed as 'A' and 'B'.
inline constexpr std::uint16_t key_code_dial_star = 65;
inline constexpr std::uint16_t key_code_dial_hash = 66;
// Printer events.
inline constexpr std::uint16_t key_print_next = 37200;
inline constexpr std::uint16_t key_print_paper = 37201;
inline constexpr std::uint16_t key_print_error = 37202;
inline constexpr std::uint16_t key_print_ended = 37203;
inline constexpr std::uint16_t key_print_resume = 37208;

// ---- entry states (T_TERM_REC byte 42): high nibble the kind, low the step ----
enum TERM_ENTRY_STATE : std::uint8_t {
    ENTRY_IDLE = 0x00,
    ENTRY_PROG_NO = 0x10,
    ENTRY_PROG_NO4 = 0x11,
    ENTRY_ADDRESS = 0x20,
    ENTRY_VALUE = 0x30,
    ENTRY_VALUE_FULL = 0x31,
    ENTRY_CHAR_HIGH = 0x40,
    ENTRY_CHAR_LOW = 0x41,
    ENTRY_CHAR_FULL = 0x42,
    ENTRY_MEM_START = 0x50,
    ENTRY_MEM_ADDR = 0x51,
    ENTRY_MEM_SHOWN = 0x52,
    ENTRY_MEM_DATA = 0x53,
    ENTRY_MEM_DATA_FULL = 0x54,
    ENTRY_LIST_VALUE = 0x60,
    ENTRY_LIST_SHOWN = 0x61,
    ENTRY_LIST_FULL = 0x62,
    ENTRY_CLEAR_CODE = 0x70,
    ENTRY_CLEAR_CODE2 = 0x71,
    ENTRY_CLEAR_ASK = 0x72,
    ENTRY_CLEAR_ANSWER = 0x73,
    ENTRY_READ_MORE = 0x80,
    ENTRY_NO_FIELDS = 0x90,
    ENTRY_RANGE_VALUE = 0xA0,
    ENTRY_RANGE_FULL = 0xA1,
    ENTRY_RANGE_ASK = 0xA2,
    ENTRY_RANGE_ANSWER = 0xA3,
    PRINT_RUN = 0xB0,
    PRINT_PAPER = 0xB1,
    PRINT_ERROR = 0xB2,
    PRINT_LAST = 0xB3,
    PRINT_LAST_PAPER = 0xB4,
    PRINT_STOP = 0xB5,
    PRINT_STOP_PAPER = 0xB6,
};
inline constexpr std::uint8_t term_state_row_count = 34;

// ---- the table ----
using TERM_KEY_HANDLER = void (*)(T_TERM_REC* rec);
extern const TERM_KEY_HANDLER term_key_table[term_state_row_count][term_key_class_count];

// Feeds the key in key_code of the channel row to the terminal named by
// key_terminal: key_taken and key_result are set to 1, the handler runs, and
// scroll follows write_pos. key_taken is 0 afterwards when the key was
// ignored; key_result is 2 when a value was stored. A terminal number outside
// 1..648 selects no record: the key is ignored.
void term_key_event();

// Table row of the record's entry state (row = base of the kind + step). A
// byte that is none of the 34 states (display functions use the byte too)
// counts as ENTRY_IDLE.
std::uint8_t term_state_of(const T_TERM_REC* rec);
// Key class of key_code.
std::uint8_t term_event_of();

// The key is ignored: key_taken = key_result = 0.
void term_key_reset(T_TERM_REC* rec);
// Replaces the line by the error line ("--P" for code 1, "--c" for any
// other), write_pos 0, ENTRY_IDLE.
void term_entry_error(T_TERM_REC* rec, std::uint8_t code);
// Number of digits directly before write_pos (at most 30, positions 2 up).
std::uint8_t term_entry_digits_back(const T_TERM_REC* rec);
// The state that follows a complete programme number (sets field_start where
// the kind starts its field at once).
std::uint8_t term_prog_kind(T_TERM_REC* rec);

// Hands every entry of the per-port state table to the port hook; changes
// nothing on the PC. SET handlers call it after they change port assignments.
void term_init_ports();
inline constexpr std::uint16_t port_state_count = 1408;
// The per-port state table (written only by port_state_set, which nothing
// calls, so its entries stay 0).
extern std::uint16_t port_state_tbl[port_state_count];

// ---- data print gating ----
// One context per print terminal 257..260; every other terminal uses the
// first. print_opt (image) holds the option bits, the low 3 bits of one byte
// per context.
struct T_PRINT_CTX {
    std::uint8_t state;           // 2 while a data print is pending or running
    std::uint8_t saved_text[48];  // bytes 49..96 of the record while the paper text shows
    std::uint8_t saved_write_pos;
};
inline constexpr std::uint8_t print_ctx_count = 4;
inline constexpr std::uint8_t print_pending = 2;
extern T_PRINT_CTX print_ctx[print_ctx_count];
std::uint8_t print_ctx_index(std::uint16_t terminal);
T_PRINT_CTX& print_ctx_of(std::uint16_t terminal);
std::uint8_t print_opt_bits(std::uint16_t terminal);

// True when cur_terminal is a printing terminal (class 11) and no print runs.
bool term_print_allowed();
// Enters data print: programme-mode hook 199, PRINT_RUN, print state 2.
void term_enter_print(T_TERM_REC* rec);
// Leaves data print: programme-mode hook 198.
void term_leave_print();
// 0 for the programmes that cannot be printed (729, 0006, 0007, 0011..0014,
// 0023, 0024), else 1.
std::uint8_t prog_printable(const T_TERM_REC* rec);

// ---- steps shared with the special entry kinds ----
// Record of the line's programme; sets prog_cur_index and prog_digit_shift.
const T_PROG_REC& term_line_rec(const T_TERM_REC* rec);
// Digits of field k (1-based over all fields): minimum, and maximum (16 for
// a 0 nibble). Fields outside 1..6 have minimum 0 and maximum 16.
std::uint8_t term_field_min(const T_PROG_REC& r, std::uint8_t k);
std::uint8_t term_field_max(const T_PROG_REC& r, std::uint8_t k);
// Writes c at write_pos and advances; a character that would reach the entry
// counters is dropped and the line refused (error line): false then.
bool term_put(T_TERM_REC* rec, char c);
// When a result is shown: write_pos = field_start, blank from there to 29.
void term_erase_result(T_TERM_REC* rec);
// Closes the address field being keyed (',' or '-' and the next state).
void term_addr_close(T_TERM_REC* rec, const T_PROG_REC& r);
// Reads the line (prog_get) and marks it: mark 1 'c' passed only after fewer
// than 20 value characters; mark 2 'c' written (and passed) only then; mark 3
// 'c' written and passed; mark 0 nothing. False (error line shown) when the
// read was refused.
bool term_read(T_TERM_REC* rec, std::uint8_t mark);
// Stores the line (prog_set) and appends 'P'. False (error line shown) when
// the store was refused.
bool term_store(T_TERM_REC* rec);
// After a store or read: entry continues at the record's continue field with
// the result shown, or returns to ENTRY_IDLE when there is none.
void term_continue(T_TERM_REC* rec, const T_PROG_REC& r);
// key_result 1 becomes 2 (a value was stored).
void term_mark_stored();
// Number of the terminal whose record this is (1..648).
std::uint16_t term_no_of(const T_TERM_REC* rec);

// ---- handlers of the table ----
void term_entry_start(T_TERM_REC* rec);
void term_prog_digit(T_TERM_REC* rec);
void term_prog_digit4(T_TERM_REC* rec);
void term_prog_back(T_TERM_REC* rec);
void term_prog_back4(T_TERM_REC* rec);
void term_addr_digit(T_TERM_REC* rec);
void term_addr_end(T_TERM_REC* rec);
void term_addr_letter(T_TERM_REC* rec);
void term_addr_back(T_TERM_REC* rec);
void term_value_digit(T_TERM_REC* rec);
void term_value_end(T_TERM_REC* rec);
void term_value_letter(T_TERM_REC* rec);
void term_value_back(T_TERM_REC* rec);
void term_value_execute(T_TERM_REC* rec);
void term_full_back(T_TERM_REC* rec);
void term_value_print(T_TERM_REC* rec);
void nofield_read(T_TERM_REC* rec);
void nofield_back(T_TERM_REC* rec);
void nofield_print(T_TERM_REC* rec);
void more_print(T_TERM_REC* rec);
void list_print(T_TERM_REC* rec);
void list_read_print(T_TERM_REC* rec);
void char_print(T_TERM_REC* rec);
void range_value_print(T_TERM_REC* rec);
void term_prog_step(T_TERM_REC* rec);
void term_other_key(T_TERM_REC* rec);

// Memory-address commands and data print (key_mem_print.cpp).
//
// The memory commands take an address of 8 hexadecimal characters from
// field_start and show its byte (memory map: engine/mem_areas.h) on the
// terminals named by the system options; 0024 then takes two characters and
// '#' writes them. Data print runs on printing terminals (class 11): the
// printer's events step the printed line through the programme's addresses
// (term_key_next), ask for paper (the line is kept aside meanwhile) and
// report errors; the last address ends with the end-of-print text.

// The 8 characters of the line from field_start as a hexadecimal number,
// most significant first.
std::uint32_t hex8_of_entry(const T_TERM_REC* rec);
void mem_addr_first(T_TERM_REC* rec);
void mem_addr_digit(T_TERM_REC* rec);
void mem_addr_next(T_TERM_REC* rec);
void mem_addr_prev(T_TERM_REC* rec);
void mem_data_first(T_TERM_REC* rec);
void mem_data_second(T_TERM_REC* rec);
void mem_data_write(T_TERM_REC* rec);
void mem_restart(T_TERM_REC* rec);
void print_stop(T_TERM_REC* rec);
void print_event(T_TERM_REC* rec);
void print_paper_done(T_TERM_REC* rec);
void print_paper_event(T_TERM_REC* rec);
void print_abandon(T_TERM_REC* rec);
void print_last_event(T_TERM_REC* rec);
void print_last_paper_event(T_TERM_REC* rec);
void print_stop_event(T_TERM_REC* rec);

// List entry, multi-part read, character entry, the clear command and the
// confirmed programmes (key_special.cpp).
//
// List entry keys several values one after the other (the continue field
// holds how many). Character entry keys each character as a two-digit code
// of char_code_table. The clear command (0007) takes the code 00 (clear) or
// 99 (reset) and asks Y:1/N:0; the confirmed programmes (special ids 15..21
// and 31) check their fields, ask Y:1/N:0 and store only on '1'; '0'
// restarts the entry.
void list_digit(T_TERM_REC* rec);
void list_end(T_TERM_REC* rec);
void list_read_next(T_TERM_REC* rec);
void list_full_end(T_TERM_REC* rec);
void list_full_back(T_TERM_REC* rec);
void more_read(T_TERM_REC* rec);
void char_high_digit(T_TERM_REC* rec);
void char_low_digit(T_TERM_REC* rec);
void char_end(T_TERM_REC* rec);
void char_full_end(T_TERM_REC* rec);
void clear_code_digit(T_TERM_REC* rec);
void clear_code_end(T_TERM_REC* rec);
void clear_code_back(T_TERM_REC* rec);
void clear_answer_digit(T_TERM_REC* rec);
void clear_answer_end(T_TERM_REC* rec);
void clear_answer_back(T_TERM_REC* rec);
void range_value_digit(T_TERM_REC* rec);
void range_value_end(T_TERM_REC* rec);
void range_ask(T_TERM_REC* rec);
void range_answer_digit(T_TERM_REC* rec);
void range_answer_end(T_TERM_REC* rec);

// Characters of character entry, by the first and the second digit of the
// code: digits, symbols, 'A'..'Z', and the half-width katakana (code page
// 932 single bytes).
extern const char char_code_table[10][10];

// The checks of the confirmed programmes before the question: 1 when the
// line fails, 0 when it passes. Positions are the line's own plus
// prog_digit_shift; range_check_96 (programme 169) reads fixed positions.
//   range_check_96       a at 4, optional b at 7 (then '-' at 9): 1..96, a <= b
//   range_check_version  a at 4, b at 7: 1..m with a < b = m, m the first two
//                        digits of data_version
//   range_check_pair30   a at 4, b at 7: 0..30, not equal unless both 0
//   range_check_ports    ports at 4 and 8 (0 refused, the first not above
//                        the last), flags 0..1 at 12 and 14
//   range_check_flag     the digit at 4 is 0 or 1
std::uint8_t range_check_96(const T_TERM_REC* rec);
std::uint8_t range_check_version(const T_TERM_REC* rec);
std::uint8_t range_check_pair30(const T_TERM_REC* rec);
std::uint8_t range_check_ports(const T_TERM_REC* rec);
std::uint8_t range_check_flag(const T_TERM_REC* rec);
