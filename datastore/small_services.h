#pragma once
// Small services of the data store: the per-key tables, port numbers,
// extension digits, a CSV field tokenizer, and a few helpers that nothing
// calls yet. The store's older fixed-key lookup is the engine's
// key_assign_lookup (engine/labels_keys.h).

#include <cstdint>

// Zeroes keyset_p0034 (the i14 keys of every terminal). Called when online
// or offline work starts.
void clrNandemo();

// Port index -> printed accommodation number: 1-60 -> 101-160, 85-140 ->
// 201-256, 141-196 -> 301-356, 197-252 -> 401-456; 0 otherwise.
std::uint16_t port_to_acc_no(std::uint16_t index);

// The first len (at most 4) characters of text as dial codes, missing ones
// 0, looked up as an extension number: port index + 1, 0 when none, 65535
// for an invalid number.
std::uint16_t ext_digits_to_port(const char* text, std::uint8_t len);
// The same digits classified as a special number (0 or 65535 when none).
std::uint16_t ext_digits_to_code(const char* text, std::uint8_t len);

// Field tokenizer: with a text, starts a new scan of it; with null,
// continues the previous scan (null when it has ended). Returns the current
// field and ends it at the next delimiter, which is overwritten with NUL;
// consecutive delimiters give empty fields; the last field ends the scan.
// The position is kept per thread.
char* csv_field(char* text, const char* delims);

// 0 -> 10, 1 -> 7, anything else 0.
std::uint8_t code_0_1_map(std::uint8_t v);

// Writes v right-aligned into `width` (1..3) characters, blank-filled; a
// value that does not fit (or a negative one) is written as zeros. No NUL.
void put_num_right(char* out, std::uint8_t width, int v);

// A table of seven time periods, one per day 0..6: start and end time and a
// mode 1..3.
struct T_TIME_PERIOD {
    std::uint8_t start_hour;
    std::uint8_t start_minute;
    std::uint8_t end_hour;
    std::uint8_t end_minute;
    std::uint8_t mode;
};
inline constexpr std::uint8_t time_period_days = 7;
inline constexpr std::uint8_t time_period_all_days = 7;
// Sets day 0..6, or every day for 7: 0 when stored, 1 for a bad day, time or
// mode (nothing stored).
int time_period_set(std::uint8_t day, const T_TIME_PERIOD& period);
// Reads day 0..6: 0, or 1 for a bad day (out unchanged).
int time_period_get(std::uint8_t day, T_TIME_PERIOD* out);
