/*
 * Translates between printed slot numbers, slot indexes, ports and outside lines, and answers
 * questions about the card in a slot. A line is looked up to its port, a port is divided down to
 * its slot index, and the slot predicate then tests the kind or card type table. Values out of
 * range turn into port 0 or slot_none on the way, and the range checks at the table reads turn
 * those into a neutral answer. Apart from unit_flag_tbl, which has its own setter, the tables are
 * only read here.
 */
#include "engine/slots.h"

#include <initializer_list>

#include "engine/sysquery_screens.h"
#include "engine/term.h"
#include "engine/unit_info.h"
#include "image/image.h"

static_assert(image_size::slot_card_type == slot_count);
static_assert(image_size::slot_kind_tbl == slot_count);
static_assert(image_size::slot_unit_kind_tbl == slot_count);
static_assert(image_size::slot_sub_a_tbl == 4 * slot_count);
static_assert(image_size::slot_state_tbl == slot_count);

// Starts out all zero, so unit_flag_code answers 201 for a slot until unit_flag_set2 has marked
// it.
std::uint8_t unit_flag_tbl[slot_count];

namespace {

// Answer of the table getters for an index out of range. It can also be a stored kind, as
// slot_class_of passes 255 through.
constexpr std::uint8_t none8 = 255;
constexpr std::uint8_t line_count_max = 96;

// Printed slots in the order of their slot pairs: indexes 2k and 2k + 1 are
// printed slot printed_of_pair[k].
constexpr std::uint8_t printed_of_pair[32] = {
    11, 12, 13, 14, 15, 16, 17, 18, 21, 22, 23, 24, 25, 26, 27, 28,
    31, 32, 33, 34, 35, 36, 37, 38, 41, 42, 43, 44, 45, 46, 47, 48,
};

bool in(std::uint8_t v, std::initializer_list<std::uint8_t> set) {
    for (std::uint8_t x : set)
        if (x == v) return true;
    return false;
}

bool kind_in(std::uint8_t s, std::initializer_list<std::uint8_t> set) {
    // The range test comes before the table read, so the predicates built on this can be given any
    // index and answer 0 for a bad one.
    return s < slot_count && in(slot_kind_tbl[s], set);
}

// Port 1..grp_no_base -> slot index; slot_none otherwise.
std::uint8_t slot_of_port(std::uint16_t port) { return port_to_slot_index(port); }

// Port of outside line 1..96; 0 when the line is out of range.
std::uint16_t port_of_line(std::uint8_t line) {
    // Port 0 belongs to no slot, so a bad line number ends as a 0 from the line predicates without
    // a check of their own.
    if (line == 0 || line > line_count_max) return 0;
    return rd16(line_port_no + 2u * (line - 1u));
}

std::uint8_t sub_code(const std::uint8_t* table, std::uint8_t s, std::uint8_t sub) {
    if (s >= slot_count || sub >= 4) return none8;
    // Four codes per slot: slot 3, sub 2 is byte 14.
    return table[4u * s + sub];
}

}  // namespace

// ---- numbering ----

std::uint8_t slot_no_to_index(std::uint8_t printed) {
    // These two printed slots lie outside the table of pairs.
    if (printed == 3) return 110;
    if (printed == 70) return 106;
    for (std::uint8_t k = 0; k < 32; ++k)
        if (printed_of_pair[k] == printed) return static_cast<std::uint8_t>(2 * k);
    // The answer for a known slot is the even index, the first half of the pair: printed slot 21
    // is pair 8 and gives 16.
    return slot_none;
}

std::uint8_t slot_index_to_no(std::uint8_t s, std::uint8_t* half, std::uint8_t* printed) {
    std::uint8_t no = 0;
    // Index 17 is pair 8, printed slot 21, with half 1.
    if (s < 64) no = printed_of_pair[s / 2];
    else if (s == 106 || s == 107) no = 70;
    else if (s == 110 || s == 111) no = 3;
    // Indexes without a printed slot, such as 64..105, answer 0 and leave both outputs unwritten.
    // Callers can rely on 0 because no printed slot has that number.
    if (no == 0) return 0;
    if (half != nullptr) *half = s & 1;
    if (printed != nullptr) *printed = no;
    return no;
}

std::uint16_t slot_first_port(std::uint8_t s) {
    // Each slot has four ports: slot index 5 starts at port 21.
    return s < slot_count ? static_cast<std::uint16_t>(4 * s + 1) : 0;
}

std::uint8_t port_to_slot_index(std::uint16_t port) {
    if (port == 0 || port > grp_no_base) return slot_none;
    // The reverse of slot_first_port: ports 21..24 all give 5.
    const unsigned s = (port - 1u) / 4u;
    return s < slot_count ? static_cast<std::uint8_t>(s) : slot_none;
}

// ---- per-slot tables ----

std::uint8_t slot_card_type_get(std::uint8_t s) { return s < slot_count ? slot_card_type[s] : none8; }
std::uint8_t slot_kind_get(std::uint8_t s) { return s < slot_count ? slot_kind_tbl[s] : none8; }
std::uint8_t slot_unit_kind(std::uint8_t s) { return s < slot_count ? slot_unit_kind_tbl[s] : none8; }
std::uint8_t slot_unit_sub(std::uint8_t s, std::uint8_t sub) { return sub_code(slot_sub_c_tbl, s, sub); }
std::uint8_t slot_sub_a(std::uint8_t s, std::uint8_t sub) { return sub_code(slot_sub_a_tbl, s, sub); }
std::uint8_t slot_sub_b(std::uint8_t s, std::uint8_t sub) { return sub_code(slot_sub_b_tbl, s, sub); }
std::uint8_t slot_state_of(std::uint8_t s) { return s < slot_count ? slot_state_tbl[s] : 0; }

std::uint8_t slot_class_of(std::uint8_t s) {
    if (s >= slot_count) return none8;
    const std::uint8_t k = slot_kind_tbl[s];
    // Small kinds and 255 are their own class. The cases below fold related kinds into one value,
    // and each of those values maps to itself, so applying the function to a class again does not
    // change it.
    if (k < 15 || k == 255) return k;
    switch (k) {
    case 15: return 216;
    case 26: return 219;
    case 35: case 36: case 37: case 235: case 254: return 212;
    case 195: return 3;
    case 218: return 217;
    case 221: return 220;
    default: return k;
    }
}

std::uint8_t line_slot_class(std::uint8_t line) {
    const std::uint8_t s = slot_of_port(port_of_line(line));
    return s < slot_count ? slot_class_of(s) : none8;
}

std::uint8_t line_card_type(std::uint8_t line) {
    const std::uint8_t s = slot_of_port(port_of_line(line));
    if (s >= slot_count) return none8;
    const std::uint8_t t = slot_card_type[s];
    // Type 233 is reported as 23, in line with the kind predicates, which accept both together.
    return t == 233 ? 23 : t;
}

// ---- kind predicates ----

std::uint8_t slot_kind_is_18_23(std::uint8_t s) { return kind_in(s, {18, 23, 233}); }
// The names list only some of the kinds: this one also accepts 233, and others below add 17 and
// 19, 195, 197 or 213. The set in the call is what counts.
std::uint8_t slot_kind_is_23(std::uint8_t s) { return kind_in(s, {23, 233}); }
std::uint8_t slot_kind_is_18(std::uint8_t s) { return kind_in(s, {18}); }
std::uint8_t slot_kind_is_234(std::uint8_t s) { return kind_in(s, {234}); }
// Exactly the kinds that slot_class_of reports as 212.
std::uint8_t slot_kind_in_set(std::uint8_t s) { return kind_in(s, {35, 36, 37, 212, 235, 254}); }
std::uint8_t slot_kind_is_254(std::uint8_t s) { return kind_in(s, {254}); }
std::uint8_t slot_kind_is_3(std::uint8_t s) { return kind_in(s, {3, 195}); }
std::uint8_t slot_kind_is_0_2_6(std::uint8_t s) { return kind_in(s, {0, 2, 6, 213}); }
std::uint8_t slot_kind_is_15_26(std::uint8_t s) { return kind_in(s, {15, 26, 216, 217, 218, 219, 220, 221}); }
// Narrower than the test above: 216, 217, 219 and 220 are left out.
std::uint8_t slot_kind_is_15_26_b(std::uint8_t s) { return kind_in(s, {15, 26, 218, 221}); }
std::uint8_t slot_kind_is_10_12(std::uint8_t s) { return kind_in(s, {10, 12, 17, 19}); }
std::uint8_t slot_kind_is_38(std::uint8_t s) { return kind_in(s, {38}); }
std::uint8_t slot_kind_is_8(std::uint8_t s) { return kind_in(s, {8, 197}); }
std::uint8_t slot_kind_is_9(std::uint8_t s) { return kind_in(s, {9}); }
// This one tests the card type table, not the kind table.
std::uint8_t slot_type_is_210(std::uint8_t s) { return s < slot_count && slot_card_type[s] == 210; }

std::uint8_t port_kind_is_18_23(std::uint16_t port) { return slot_kind_is_18_23(slot_of_port(port)); }
std::uint8_t port_kind_is_18_23_b(std::uint16_t port) { return port_kind_is_18_23(port); }
std::uint8_t port_kind_is_23(std::uint16_t port) { return slot_kind_is_23(slot_of_port(port)); }
std::uint8_t port_kind_is_18(std::uint16_t port) { return slot_kind_is_18(slot_of_port(port)); }
std::uint8_t port_kind_is_234(std::uint16_t port) { return slot_kind_is_234(slot_of_port(port)); }
std::uint8_t port_kind_in_set(std::uint16_t port) { return slot_kind_in_set(slot_of_port(port)); }
std::uint8_t port_kind_is_3(std::uint16_t port) { return slot_kind_is_3(slot_of_port(port)); }

std::uint8_t port_kind_is_0_2_6(std::uint16_t port) {
    const std::uint8_t s = slot_of_port(port);
    if (!slot_kind_is_0_2_6(s)) return 0;
    // On card type 213 only the first two ports of the slot qualify: ports 5 and 6 do, 7 and 8 do
    // not. The index is within the table here because the predicate has already accepted it.
    return slot_card_type[s] != 213 || (port - 1u) % 4u < 2u;
}

std::uint8_t port_kind_is_15_26(std::uint16_t port) { return slot_kind_is_15_26(slot_of_port(port)); }
std::uint8_t port_kind_is_15_26_b(std::uint16_t port) { return slot_kind_is_15_26_b(slot_of_port(port)); }

std::uint8_t port_kind_is_10_12(std::uint16_t port) {
    const std::uint8_t s = slot_of_port(port);
    if (!slot_kind_is_10_12(s)) return 0;
    // The other way round for card type 12: only the last two ports qualify, so 7 and 8 do and 5
    // and 6 do not.
    return slot_card_type[s] != 12 || (port - 1u) % 4u >= 2u;
}

std::uint8_t port_kind_is_38(std::uint16_t port) { return slot_kind_is_38(slot_of_port(port)); }

std::uint8_t port_kind_is_38_at(std::uint16_t port) {
    const std::uint8_t s = slot_of_port(port);
    if (!slot_kind_is_38(s)) return 0;
    // The test for 0 is needed because slot_index_to_no also answers 0 for an index without a
    // printed slot, and the two zeros would otherwise match.
    return unit_poll_sel != 0 && unit_poll_sel == slot_index_to_no(s, nullptr, nullptr);
}

std::uint8_t port_kind_is_8(std::uint16_t port) { return slot_kind_is_8(slot_of_port(port)); }
std::uint8_t port_kind_is_9(std::uint16_t port) { return slot_kind_is_9(slot_of_port(port)); }
std::uint8_t port_type_is_210(std::uint16_t port) { return slot_type_is_210(slot_of_port(port)); }

std::uint8_t line_kind_is_18_23(std::uint8_t line) { return port_kind_is_18_23(port_of_line(line)); }
std::uint8_t line_kind_is_18_23_b(std::uint8_t line) { return line_kind_is_18_23(line); }
std::uint8_t line_kind_is_23(std::uint8_t line) { return port_kind_is_23(port_of_line(line)); }
std::uint8_t line_kind_is_18(std::uint8_t line) { return port_kind_is_18(port_of_line(line)); }
std::uint8_t line_kind_is_234(std::uint8_t line) { return port_kind_is_234(port_of_line(line)); }
std::uint8_t line_kind_in_set(std::uint8_t line) { return port_kind_in_set(port_of_line(line)); }
std::uint8_t line_kind_is_10_12(std::uint8_t line) { return port_kind_is_10_12(port_of_line(line)); }
// There is no slot or port form of this test, so the line is resolved to its slot right here.
std::uint8_t line_kind_is_30(std::uint8_t line) { return kind_in(slot_of_port(port_of_line(line)), {30, 234, 236}); }

// ---- further members ----

std::uint8_t slot_kind_grade_10_12(std::uint8_t s) {
    // Splits the set of slot_kind_is_10_12 into two grades; any other kind or a bad index is 0.
    if (kind_in(s, {10, 12})) return 1;
    if (kind_in(s, {17, 19})) return 2;
    return 0;
}

std::uint8_t any_slot_type_210() {
    for (std::uint8_t s = 0; s < slot_count; ++s)
        if (slot_type_is_210(s)) return 1;
    return 0;
}

std::uint8_t any_slot_kind_8() {
    for (std::uint8_t s = 0; s < slot_count; ++s)
        if (slot_kind_is_8(s)) return 1;
    return 0;
}

std::uint8_t first_slot_type_25() {
    // With several such cards the lowest index wins.
    for (std::uint8_t s = 0; s < slot_count; ++s)
        if (slot_card_type[s] == 25) return s;
    return slot_none;
}

std::uint8_t count_type27_slots() {
    std::uint8_t n = 0;
    // Only even indexes are visited, so a pair of indexes counts at most once, by its first half.
    for (std::uint8_t s = 0; s < slot_count; s = static_cast<std::uint8_t>(s + 2))
        if (slot_card_type[s] == 27) ++n;
    return n;
}

std::uint8_t slot_term_group(std::uint8_t s) {
    if (!kind_in(s, {27})) return 0;
    // The slot's first port stands for the whole slot. Its terminal record may be missing, and
    // then the group is 0.
    const T_TERM_REC* rec = term_rec_of(slot_first_port(s));
    if (rec == nullptr) return 0;
    switch (rec->sub_type) {
    case 5: case 9: return 1;
    case 13: case 17: return 2;
    default: return 0;
    }
}

std::uint8_t line_is_type2_or_234_23(std::uint8_t line) {
    const T_TERM_REC* rec = term_rec_of(port_of_line(line));
    // Sub type 2 is enough by itself, whatever card the line is on. Without a terminal record the
    // slot kind alone decides.
    if (rec != nullptr && rec->sub_type == 2) return 1;
    return line_kind_is_234(line) || line_kind_is_23(line);
}

std::uint8_t port_class_2_3(std::uint16_t port) {
    // Ports out of range are turned away before get_port_class_b is called.
    if (port == 0 || port > grp_no_base) return 0;
    const std::uint8_t c = get_port_class_b(port);
    return c == 2 || c == 3;
}

// 0, 1 and 2 become 44, 45 and 46.
std::uint8_t idx_to_44_46(std::uint8_t i) { return i < 3 ? static_cast<std::uint8_t>(44 + i) : 0; }

void unit_flag_set2(std::uint8_t s) {
    if (s < slot_count) unit_flag_tbl[s] = 2;
}

// An index out of range gives 201, the same as a slot that is not marked.
std::uint8_t unit_flag_code(std::uint8_t s) { return s < slot_count && unit_flag_tbl[s] == 2 ? 234 : 201; }
