#pragma once
// The records in which the data store hands single entries of its lists to
// the editor, the files, the prints and the browser pages, and the
// process-wide variables in which it reports the results of its checks.
//
// Every record is byte-packed by construction (each field lies at a multiple
// of its own size), little-endian, texts CP932, NUL-terminated and NUL-padded
// to their width. Dial numbers are ASCII characters, never packed. Callers
// zero a record before they fill it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "datastore/store_globals.h"

// One phone-book entry; the entry number (0..9999) travels beside it.
struct T_PHONEBOOK_APL {
    char tel_no1[25];                 // 0: number 1, up to 24 dial characters
    char tel_no2[25];                 // 25
    char tel_no3[25];                 // 50
    char reading[21];                 // 75: up to 20 bytes, no double-byte characters
    char name[21];                    // 96: up to 20 bytes
    std::uint8_t unused_117[3];       // 117
    std::uint16_t mytel_no;           // 120: terminal of the My phone book holding it, 0 none
    std::uint8_t group[3];            // 122: outside-line group of numbers 1-3 (0 none, 1..16)
    std::uint8_t kind[3];             // 125: number kind of numbers 1-3
    std::uint8_t use;                 // 128: use of the entry's group (filled on reading)
    std::uint8_t partner_class;       // 129
    std::uint8_t addinfo_mode;        // 130: 0 none, 1 details, 2 last call, 3 fixed phrases
    std::uint8_t unused_131;          // 131
    std::uint16_t addinfo_phrase1;    // 132: fixed phrase 1 (mode 3 only)
    std::uint16_t addinfo_phrase2;    // 134: fixed phrase 2 (mode 3 only)
};
static_assert(sizeof(T_PHONEBOOK_APL) == 136);
static_assert(offsetof(T_PHONEBOOK_APL, reading) == 75);
static_assert(offsetof(T_PHONEBOOK_APL, name) == 96);
static_assert(offsetof(T_PHONEBOOK_APL, mytel_no) == 120);
static_assert(offsetof(T_PHONEBOOK_APL, group) == 122);
static_assert(offsetof(T_PHONEBOOK_APL, kind) == 125);
static_assert(offsetof(T_PHONEBOOK_APL, use) == 128);
static_assert(offsetof(T_PHONEBOOK_APL, addinfo_mode) == 130);
static_assert(offsetof(T_PHONEBOOK_APL, addinfo_phrase1) == 132);
static_assert(offsetof(T_PHONEBOOK_APL, addinfo_phrase2) == 134);

// One outgoing-call restriction or incoming-call rejection number.
struct T_HATSU_KISEI {
    std::uint16_t entry_no;  // 0: entry 0..9999
    char tel_no[25];         // 2: digits only; up to 24 (restriction) or 16 (rejection)
    std::uint8_t unused_27;  // 27
};
static_assert(sizeof(T_HATSU_KISEI) == 28);
static_assert(offsetof(T_HATSU_KISEI, tel_no) == 2);

// One entry of the extension directory.
struct T_ICMNAME_APL {
    char ext_no[5];    // 0: up to 4 characters
    char reading[21];  // 5: up to 20 bytes, no double-byte characters
    char name[21];     // 26: up to 20 bytes
};
static_assert(sizeof(T_ICMNAME_APL) == 47);
static_assert(offsetof(T_ICMNAME_APL, name) == 26);

// The call-button names of one wireless extension.
struct T_WIRELESSNAME_APL {
    std::uint32_t port_no;         // 0: port number 101..756
    char ext_no[5];                // 4: filled on reading
    char name[21];                 // 9: directory name, filled on reading
    char button_name[8][9];        // 30: eight names of up to 8 bytes
    std::uint8_t unused_102[2];    // 102
};
static_assert(sizeof(T_WIRELESSNAME_APL) == 104);
static_assert(offsetof(T_WIRELESSNAME_APL, ext_no) == 4);
static_assert(offsetof(T_WIRELESSNAME_APL, name) == 9);
static_assert(offsetof(T_WIRELESSNAME_APL, button_name) == 30);

// One fixed additional-information phrase.
struct T_ADDINFO_MESSAGE {
    char text[21];
    std::uint8_t unused_21;
};
static_assert(sizeof(T_ADDINFO_MESSAGE) == 22);

// One outside-line group name.
struct T_CONAME {
    char name[13];
};
static_assert(sizeof(T_CONAME) == 13);

// One partner-class name.
struct T_AITENAME_APL {
    char name[15];
};
static_assert(sizeof(T_AITENAME_APL) == 15);

// The My phone book of one terminal.
struct T_MYTEL_USE {
    std::int32_t entry[30];  // 0: phone-book entry numbers, -1 for a free slot
    std::int32_t count;      // 120: used slots, at most 30
};
static_assert(sizeof(T_MYTEL_USE) == 124);
static_assert(offsetof(T_MYTEL_USE, count) == 120);

inline constexpr std::size_t mytel_terminals = 800;  // record = terminal number - 101
inline constexpr std::size_t mytel_slots = 30;
inline constexpr std::size_t err_list_len = 100;

// ---- result variables ----
// Zero at start except where noted; store_results_reset puts every one back
// to its start value.

// My phone books; all slots -1, counts 0 at start.
extern std::array<T_MYTEL_USE, mytel_terminals> use_cnt;
// Empties every My phone book (all slots -1, counts 0).
void use_cnt_clear();
// 1 switches the phone-book writer's duplicate check on (1 at start).
extern int g_nTelNumChk;
// Pairs of duplicate entry numbers, lower first (only the first pair is filled).
extern int g_errTelNum[err_list_len][2];
// Duplicates found since the caller cleared it.
extern int g_nerrTelCnt;
// 1 when a write was refused for a use or My-phone-book reason.
extern int g_UseErr;
// First entry refused because its My phone book was full; -1 none (at start).
extern int g_errMyTelOverNum;
// Group errors of the terminal speed-dial writer.
extern int g_TanGErr1;
extern int g_TanGErr2;
// Duplicate count of the extension speed-dial reader.
extern int g_nerrTel;
// Restriction or rejection entries of the block being written that held a
// character other than a digit, and their count.
extern int g_errHatsuNum[err_list_len];
extern int g_nerrHatsuNum;
// Capacity of the speed-dial table last measured.
extern int dial_max;

// Every variable above back to its start value.
void store_results_reset();
