#pragma once
// Numbers and names on the display: extension, trunk and key-object numbers,
// port, label, phone-book and tenant names, stored numbers, fixed phrases,
// call kinds, channels, weekdays and ON/OFF marks, each written at a row and
// column of the open display record in the one form all screens share.
// (show_number_name, the name of a typed number, is in screens/names.h.)
//
// Object numbers: 1..640 ports, 641..736 trunks 1..96, 737..1736 key
// objects 0..999; port 433 is the voice-mail unit's. Every writer shows
// nothing for a number outside its table.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::uint16_t vm_port = 433;
inline constexpr std::uint16_t object_trunk_first = 641;
inline constexpr std::uint16_t object_key_first = 737;
inline constexpr std::uint16_t object_last = 1736;

// CHOSEN: the three-character short name of the voice-mail unit.
inline constexpr std::string_view vm_short_name = "VMU";

// Runtime phone-book number per port (p - 1): entry + 1, 0 none.
extern std::uint16_t pbook_no_by_port[640];

// ---- numbers ----
void scr_ext_number(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_ext_number_vm(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_ext_number_right(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_object_number(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_code4(std::uint8_t row, std::uint8_t col, std::uint16_t i);

// ---- names ----
void scr_port_name10(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_port_name(std::uint16_t p, std::uint8_t row);
void scr_port_name_vm(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_object_name(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_label2_10(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_label2(std::uint16_t p, std::uint8_t row);
void scr_label1_10(std::uint16_t p, std::uint8_t row, std::uint8_t col);
void scr_label1(std::uint16_t p, std::uint8_t row);
void clear_object_name(std::uint16_t p);
void scr_tenant_name(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t n);
void scr_name10_a(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_name10_b(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_name14(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_name12(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_name8_a(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_name8_b(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_text21(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t n);
void scr_phrase_line(std::uint8_t row, std::uint16_t n);
void scr_phrase(std::uint8_t row, std::uint16_t n);

// ---- phrase numbers 0..499 ----
void scr_phrase_no_max(std::uint8_t row, std::uint8_t col);
void scr_phrase_no_min(std::uint8_t row, std::uint8_t col);
void phrase_no_prev(std::uint8_t row, std::uint8_t col, std::uint16_t* n);
void phrase_no_next(std::uint8_t row, std::uint8_t col, std::uint16_t* n);

// ---- phone-book entries 0..9999 ----
void scr_pbook_number(std::uint8_t row, std::uint8_t col, std::uint16_t entry);
void scr_pbook_number_full(std::uint8_t row, std::uint8_t col, std::uint16_t entry);
void scr_pbook_number_full_b(std::uint16_t ignored, std::uint8_t row, std::uint8_t col, std::uint16_t entry);
void scr_pbook_text(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry);
void scr_pbook_yomi(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry);
void scr_pbook_name(std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry);
void scr_pbook_text2(std::uint16_t p, std::uint8_t row, std::uint8_t col, std::uint8_t width, std::uint16_t entry);
void scr_pbook_entry(std::uint16_t p, std::uint8_t row, std::uint8_t col, std::uint16_t entry);
void scr_pbook_pairs(std::uint8_t row, std::uint8_t col, std::uint16_t entry);
void scr_pbook_by_port(std::uint16_t p);

// ---- tenants and owners (0..48) ----
void scr_tenant_label(std::uint8_t t);
void scr_tenant_tag(std::uint8_t t);
// Number n (1..14) of the owner in sys_m030; the characters shown.
std::string scr_owner_dial(std::uint8_t owner, std::uint8_t row, std::uint8_t col, std::uint8_t n);
void scr_tenant_dial12(std::uint8_t row, std::uint8_t col, std::uint8_t n);
void scr_tenant_dial8(std::uint8_t row, std::uint8_t col, std::uint8_t n);
void scr_tenant_dial_wrap(std::uint8_t n, std::uint8_t row, std::uint8_t mode, bool wrap);
// The current terminal's tenant (0..48), 255 none.
std::uint8_t scr_cur_tenant();

// ---- other values ----
void scr_digits16(std::uint8_t row, std::uint8_t col, std::uint16_t n);
void scr_dial8_pbook(std::uint8_t row, std::uint8_t col, std::uint16_t n);
void scr_dial8_pbook0(std::uint16_t n, std::uint8_t row, std::uint8_t col);
void scr_dial8_entry(std::uint16_t n);
std::uint8_t scr_dial_record(std::uint16_t a, std::uint16_t b, std::uint8_t row, std::uint8_t mode);
void scr_word_dial4(std::uint8_t v);
std::uint8_t scr_system_number3(std::uint8_t row, std::uint8_t col);
std::uint8_t scr_system_number6(std::uint8_t row, std::uint8_t col);
void scr_call_kind(std::uint8_t v);
void scr_channel(std::uint8_t ch);
void scr_weekday(std::uint8_t v);
void scr_on_off(std::uint8_t row, std::uint16_t n);
void scr_present(std::uint8_t row, std::uint16_t n);
void scr_broadcast_group(std::uint8_t v);

// Weekday names 0..7 ("(日)" .. "(土)", "全て").
extern const std::string_view weekday_names[8];
