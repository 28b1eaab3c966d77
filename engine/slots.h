#pragma once
// Shelf slots: their numbering, the per-slot tables and the kind predicates.
//
// A slot index runs 0..111 and 112 means no slot. Ports 1..448 lie four to a
// slot: port p is in slot (p - 1) / 4 and slot s starts at port 4s + 1. The
// printed slot numbers of programmes 0200 and 0207 map onto slot indexes
// through a fixed table. Byte results answer 255 for an index out of range
// unless a function says otherwise.

#include <cstdint>

inline constexpr std::uint8_t slot_count = 112;
inline constexpr std::uint8_t slot_none = 112;

// ---- numbering ----
// Printed slot 3, 11..18, 21..28, 31..38, 41..48 or 70 -> its slot index; 112
// for any other number.
// Also known as slot_unit_type.
std::uint8_t slot_no_to_index(std::uint8_t printed);
// Printed slot of a slot index (0 when it has none or s >= 112); the half
// (0 or 1) and the printed number are written only when the slot exists.
std::uint8_t slot_index_to_no(std::uint8_t s, std::uint8_t* half, std::uint8_t* printed);
// 4s + 1; 0 for s >= 112.
std::uint16_t slot_first_port(std::uint8_t s);
// (port - 1) / 4; 112 for port 0 or above grp_no_base.
std::uint8_t port_to_slot_index(std::uint16_t port);

// ---- per-slot tables ----
std::uint8_t slot_card_type_get(std::uint8_t s);
std::uint8_t slot_kind_get(std::uint8_t s);
std::uint8_t slot_unit_kind(std::uint8_t s);
// Sub-unit code `sub` (0..3) of the third, first and second sub-code table.
std::uint8_t slot_unit_sub(std::uint8_t s, std::uint8_t sub);
std::uint8_t slot_sub_a(std::uint8_t s, std::uint8_t sub);
std::uint8_t slot_sub_b(std::uint8_t s, std::uint8_t sub);
// 0 for s >= 112.
std::uint8_t slot_state_of(std::uint8_t s);

// Class of the slot's kind: 15 -> 216, 26 -> 219, 35/36/37/235/254 -> 212,
// 195 -> 3, 218 -> 217, 221 -> 220, any other kind unchanged.
std::uint8_t slot_class_of(std::uint8_t s);
// slot_class_of the slot of outside line 1..96's port; 255 when the line, its
// port or the slot is out of range.
std::uint8_t line_slot_class(std::uint8_t line);
// Card type of the line's slot, 233 reported as 23; 255 when invalid.
std::uint8_t line_card_type(std::uint8_t line);

// ---- kind predicates: 1 or 0; 0 for an index, port or line out of range ----
// Slot forms take a slot index, port forms a port 1..grp_no_base, line forms
// an outside line 1..96 (through line_port_no).
std::uint8_t slot_kind_is_18_23(std::uint8_t s);       // 18, 23, 233
std::uint8_t slot_kind_is_23(std::uint8_t s);          // 23, 233
std::uint8_t slot_kind_is_18(std::uint8_t s);
std::uint8_t slot_kind_is_234(std::uint8_t s);
std::uint8_t slot_kind_in_set(std::uint8_t s);         // 35, 36, 37, 212, 235, 254
std::uint8_t slot_kind_is_254(std::uint8_t s);
std::uint8_t slot_kind_is_3(std::uint8_t s);           // 3, 195
std::uint8_t slot_kind_is_0_2_6(std::uint8_t s);       // 0, 2, 6, 213
std::uint8_t slot_kind_is_15_26(std::uint8_t s);       // 15, 26, 216..221
std::uint8_t slot_kind_is_15_26_b(std::uint8_t s);     // 15, 26, 218, 221
std::uint8_t slot_kind_is_10_12(std::uint8_t s);       // 10, 12, 17, 19
std::uint8_t slot_kind_is_38(std::uint8_t s);
std::uint8_t slot_kind_is_8(std::uint8_t s);           // 8, 197
std::uint8_t slot_kind_is_9(std::uint8_t s);
std::uint8_t slot_type_is_210(std::uint8_t s);         // card type 210

std::uint8_t port_kind_is_18_23(std::uint16_t port);
std::uint8_t port_kind_is_18_23_b(std::uint16_t port);
std::uint8_t port_kind_is_23(std::uint16_t port);
std::uint8_t port_kind_is_18(std::uint16_t port);
std::uint8_t port_kind_is_234(std::uint16_t port);
std::uint8_t port_kind_in_set(std::uint16_t port);
std::uint8_t port_kind_is_3(std::uint16_t port);
// Card type 213 admits only the first and second port of the slot.
std::uint8_t port_kind_is_0_2_6(std::uint16_t port);
std::uint8_t port_kind_is_15_26(std::uint16_t port);
std::uint8_t port_kind_is_15_26_b(std::uint16_t port);
// Card type 12 admits only the third and fourth port of the slot.
std::uint8_t port_kind_is_10_12(std::uint16_t port);
std::uint8_t port_kind_is_38(std::uint16_t port);
// Also requires a selected slot (unit poll) equal to the slot's printed number.
std::uint8_t port_kind_is_38_at(std::uint16_t port);
std::uint8_t port_kind_is_8(std::uint16_t port);
std::uint8_t port_kind_is_9(std::uint16_t port);
std::uint8_t port_type_is_210(std::uint16_t port);

std::uint8_t line_kind_is_18_23(std::uint8_t line);
std::uint8_t line_kind_is_18_23_b(std::uint8_t line);
std::uint8_t line_kind_is_23(std::uint8_t line);
std::uint8_t line_kind_is_18(std::uint8_t line);
std::uint8_t line_kind_is_234(std::uint8_t line);
std::uint8_t line_kind_in_set(std::uint8_t line);
std::uint8_t line_kind_is_10_12(std::uint8_t line);
std::uint8_t line_kind_is_30(std::uint8_t line);       // 30, 234, 236

// ---- further members of the family ----
// 1 for kinds 10 and 12, 2 for 17 and 19, else 0.
std::uint8_t slot_kind_grade_10_12(std::uint8_t s);
std::uint8_t any_slot_type_210();
std::uint8_t any_slot_kind_8();
// First slot index with card type 25; 112 when none.
std::uint8_t first_slot_type_25();
// Number of even slot indexes 0..110 with card type 27.
std::uint8_t count_type27_slots();
// For a slot of kind 27: sub-type 5 or 9 of the slot's first port -> 1, 13 or
// 17 -> 2; else 0.
std::uint8_t slot_term_group(std::uint8_t s);
// The line's port has sub-type 2, or the line is of kind 234 or 23/233.
std::uint8_t line_is_type2_or_234_23(std::uint8_t line);
// get_port_class_b of a port 1..grp_no_base is 2 or 3.
std::uint8_t port_class_2_3(std::uint16_t port);
// 0, 1, 2 -> 44, 45, 46; else 0.
std::uint8_t idx_to_44_46(std::uint8_t i);

// A 112-entry unit flag table: set entry s to 2; code 234 when it is 2, else 201.
void unit_flag_set2(std::uint8_t s);
std::uint8_t unit_flag_code(std::uint8_t s);
extern std::uint8_t unit_flag_tbl[slot_count];
