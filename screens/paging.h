#pragma once
// Paging actions: start, answer and release a page from the current
// terminal t, over up to four paging zones, to any of 48 target groups, or
// to one extension, directly or through a paging source terminal. The
// paging state is process-wide and zero at start; only these actions (and
// the call handling, which this system does not have) change it.

#include <array>
#include <cstdint>

extern std::uint16_t paging_src_a;      // first paging source terminal; 0 = no page active
extern std::uint16_t paging_src_b;      // second paging source terminal
extern std::uint16_t paging_cur_src;    // source of the page in progress; 0 after a release
extern std::uint8_t paging_kind;        // 0..10 plain, 11..13 numbered, 99 one extension
extern std::uint8_t paging_number;      // number of a numbered page, 10..99
extern std::uint16_t paging_ext;        // extension of a kind-99 page, 1..300
extern std::uint8_t paging_sel;         // column selector 0..2 of paging_kind_table
extern std::uint8_t paging_busy;        // 1 once a page was started: further starts refused
extern std::uint8_t paging_kind_last;   // kind of the last page started or answered without a source
extern std::uint8_t paging_answer_kind; // kind recorded for a page being answered
extern std::array<std::uint8_t, 4> paging_zones;     // zone z selected when bit 0 of byte z is set
extern std::array<std::uint8_t, 48> paging_targets;  // any nonzero byte: targets selected

// Read at paging_sel + 2 x kind for the plain kinds 0..10.
inline constexpr std::array<std::uint8_t, 23> paging_kind_table = {
    0, 0, 0, 62, 126, 50, 102, 50, 102, 50, 102, 46, 94, 99, 199, 39, 80, 62, 126, 51, 104, 46, 93};

// Fields of the T_TERM_REC of a paging source.
inline constexpr std::size_t page_channel_at = 10;   // u16, channel of a kind-99 page
inline constexpr std::size_t page_terminal_at = 20;  // u16, the terminal paging or answering through it
inline constexpr std::size_t page_kind_at = 22;
inline constexpr std::size_t page_zones_at = 26;     // bits 0..3
inline constexpr std::size_t page_state_at = 27;     // 1 answered, 2 started

inline constexpr std::uint8_t page_not_started = 0;
inline constexpr std::uint8_t page_started = 1;
inline constexpr std::uint8_t page_no_channel = 2;

// 1 started, 0 not started, 2 no channel for a kind-99 page. Kinds 14..98
// and above 99, and a selector past the kind table, are not started.
std::uint8_t page_start();
// True when the page was answered.
bool page_answer();
void page_release();

// Bit t - 1 of the terminal bit map of the channel row (terminals 1..640).
bool page_term_bit(std::uint16_t terminal);

// Sets every paging variable to zero.
void paging_clear();
