/*
 * Keeps the short fields that units report in fixed 44-byte records, and builds line-state
 * messages for the units. Store getters take a record number while setters take a tag byte and
 * halve it; both go through one bounds check, so a record out of range reads as absent and stays
 * unchanged. Messages run down one chain: the builder checks a line and its group of four, the
 * sender lays out the bytes, and the poster copies them into a buffer if the hook supplies one.
 */
#include "engine/unit_info.h"

#include <algorithm>
#include <cstring>

#include "engine/hooks.h"
#include "engine/ports.h"
#include "engine/slots.h"
#include "engine/term.h"
#include "image/image.h"

static_assert(image_rec::slot_info == slot_info_rec);
// The array has one record more than record() lets through, so clearing 113 * 44 = 4972 bytes
// stays inside its 5016.
static_assert(image_count::slot_info == 114);
static_assert(image_size::sys_b0_664 == 31);

UNIT_MSG_ENTRY unit_msg_tbl[unit_msg_entries];

namespace {

// Field offsets of a slot_info record: the length byte, then the data.
struct Field {
    std::size_t len_at;
    std::uint8_t max;
};
constexpr Field field1{0, 2};
constexpr Field field2{3, 8};
constexpr Field field3{12, 8};
constexpr Field field4{38, 4};
constexpr std::size_t addr_flag_at = 21;
constexpr std::size_t addr_at = 24;
constexpr std::size_t mac_flag_at = 28;
constexpr std::size_t mac_at = 29;
constexpr std::size_t pair_flag_at = 35;
constexpr std::size_t pair_at = 36;

std::uint8_t* record(std::uint8_t r) { return r < slot_info_records ? slot_info + slot_info_rec * r : nullptr; }

// Caps the stored length at the field's maximum: a length byte of 200 in field 2 still copies 8
// bytes. dst needs room for the maximum and gets no terminator; with a null dst the call just
// answers the length.
std::uint8_t get_field(std::uint8_t* dst, const std::uint8_t* base, Field f) {
    if (base == nullptr) return 0;
    const std::uint8_t n = std::min(base[f.len_at], f.max);
    if (dst != nullptr) std::memcpy(dst, base + f.len_at + 1, n);
    return n;
}

}  // namespace

std::uint32_t unit_copy_bounded(std::uint8_t* dst, const std::uint8_t* src, std::uint32_t n, std::uint32_t m) {
    const std::uint32_t count = std::min(n, m);
    // memmove lets the two ranges overlap, and a count of 0 touches neither pointer.
    if (count != 0) std::memmove(dst, src, count);
    return count;
}

std::uint8_t* unit_mem_fill(std::uint8_t* dst, std::uint8_t value, std::uint32_t length) {
    if (length != 0) std::memset(dst, value, length);
    return dst;
}

// ---- the store ----

void unit_info_clear() {
    std::memset(slot_info, 0, slot_info_rec * slot_info_records);
    for (UNIT_MSG_ENTRY& e : unit_msg_tbl) e = UNIT_MSG_ENTRY{};
}

void unit_info_reset() { unit_info_clear(); }

std::uint8_t unit_info_get_a(std::uint8_t* dst, std::uint8_t r) { return get_field(dst, record(r), field1); }
std::uint8_t unit_info_get_b(std::uint8_t* dst, std::uint8_t r) { return get_field(dst, record(r), field2); }
std::uint8_t unit_info_get_fld3(std::uint8_t* dst, std::uint8_t r) { return get_field(dst, record(r), field3); }
std::uint8_t unit_info_get_fld4(std::uint8_t* dst, std::uint8_t r) { return get_field(dst, record(r), field4); }

std::uint8_t unit_info_get_c(std::uint32_t* dst, std::uint8_t r) {
    const std::uint8_t* rec = record(r);
    const bool present = rec != nullptr && rec[addr_flag_at] != 0;
    // The word is set to 0 on absence too, so a caller that ignores the answer does not read a
    // stale value.
    if (dst != nullptr) *dst = present ? rd32(rec + addr_at) : 0;
    return present;
}

std::uint8_t unit_info_get_d(const std::uint8_t** dst, std::uint8_t r) {
    const std::uint8_t* rec = record(r);
    const bool present = rec != nullptr && rec[mac_flag_at] != 0;
    // The caller gets a pointer into the record, not a copy; a later unit_info_set6 on the same
    // record changes the bytes behind it.
    if (dst != nullptr) *dst = present ? rec + mac_at : nullptr;
    return present;
}

std::uint8_t unit_info_get_pair(std::uint8_t* a, std::uint8_t* b, std::uint8_t r) {
    const std::uint8_t* rec = record(r);
    const bool present = rec != nullptr && rec[pair_flag_at] != 0;
    if (a != nullptr) *a = present ? rec[pair_at] : 0;
    if (b != nullptr) *b = present ? rec[pair_at + 1] : 0;
    return present;
}

std::uint8_t slot_info_set_word(std::uint32_t value, std::uint8_t tag) {
    // Two neighbouring tags share a record: 6 and 7 both give 3. Tag 226 gives 113, which record()
    // refuses.
    std::uint8_t* rec = record(tag >> 1);
    if (rec == nullptr) return 0;
    wr32(rec + addr_at, value);
    rec[addr_flag_at] = 1;
    return 1;
}

bool unit_info_set6(const std::uint8_t* six, std::uint8_t tag) {
    std::uint8_t* rec = record(tag >> 1);
    if (rec == nullptr || six == nullptr) return false;
    std::memcpy(rec + mac_at, six, 6);
    rec[mac_flag_at] = 1;
    return true;
}

bool unit_info_clear_b(std::uint8_t tag) {
    std::uint8_t* rec = record(tag >> 1);
    if (rec == nullptr) return false;
    // Clears 1 + 8 bytes, 3..11, and so stops right before the length byte of field 3 at 12.
    std::memset(rec + field2.len_at, 0, 1u + field2.max);
    return true;
}

bool unit_info_set_pair(std::uint8_t a, std::uint8_t b, std::uint8_t tag) {
    std::uint8_t* rec = record(tag >> 1);
    if (rec == nullptr) return false;
    rec[pair_at] = a;
    rec[pair_at + 1] = b;
    rec[pair_flag_at] = 1;
    if (a == 0 && b == 2) {
        hook_ret0_10(11);
    } else if (a == 1) {
        // With a = 1, b = 4 is reported as 2, b = 6 as 3 and b = 0 as 1. The pair is already
        // stored when the hook runs.
        const std::uint8_t v = (b >= 2 && b <= 5) ? 2 : (b == 6 ? 3 : 1);
        hook_ret0_10(12, v);
    }
    return true;
}

std::uint8_t unit_main_get_a(std::uint8_t* dst) { return get_field(dst, sys_b0_664, Field{0, 2}); }
std::uint8_t unit_main_get_b(std::uint8_t* dst) { return get_field(dst, sys_b0_664, Field{3, 6}); }
std::uint8_t unit_main_get_c(std::uint8_t* dst) { return get_field(dst, sys_b0_664, Field{10, 4}); }

// ---- messages ----

std::uint8_t unit_msg_send(std::uint8_t code, std::uint8_t kind, std::uint8_t x, std::uint8_t y) {
    // Code 4 with kind, x and y all 21 becomes 197, 4, 1, 1, 21, 2, 21, 21, which fills the eight
    // bytes.
    std::uint8_t msg[8] = {197, code, 1, 1, kind, 0};
    std::uint8_t n = 0;
    if (x != 0) msg[6 + n++] = x;
    // When x is 0, y moves up to byte 6, so the receiver cannot tell a lone y from a lone x.
    if (y != 0) msg[6 + n++] = y;
    msg[5] = n;
    // The result of the post is dropped, so the answer 1 does not mean that a message went out.
    unit_msg_post(msg, static_cast<std::uint8_t>(6 + n));
    return 1;
}

bool unit_msg_post(const std::uint8_t* msg, std::uint8_t n) {
    std::uint8_t* buffer = nullptr;
    unit_tlv_hook_a(&buffer, 4);
    // The hook may leave the pointer null, so this test must come before the first write. A length
    // of up to 255 fits the 256 message bytes.
    if (buffer == nullptr || msg == nullptr) return false;
    // A buffer of the message pool: 16 header bytes and 256 message bytes.
    std::memset(buffer + 16, 0, 256);
    wr16(buffer + 12, 0x0F01);
    buffer[14] = n;
    buffer[15] = 0;
    std::memcpy(buffer + 16, msg, n);
    unit_tlv_hook_b(15, buffer);
    return true;
}

int unit_msg_build(std::uint8_t line) {
    if (line == 0 || line > line_max) return -1;
    const std::uint16_t port = rd16(line_port_no + 2u * (line - 1u));
    if (port == 0 || line_slot_class(line) == 212) return -1;
    const unsigned first = 4u * ((line - 1u) / 4u) + 1u;
    bool found = false;
    for (unsigned l = first; l < first + 4; ++l) {
        const T_TERM_REC* rec = term_rec_of(rd16(line_port_no + 2u * (l - 1u)));
        if (rec != nullptr && rec->sub_type == 2) found = true;
    }
    if (!found) return -1;
    // The slot-pair code of the line's port (2, 4, ... for ports 1..4, 5..8, ...).
    const std::uint8_t code = static_cast<std::uint8_t>(2 * ((port - 1u) / 4u) + 2);
    // The code follows the port, not the line: port 5 gives 2 * (4 / 4) + 2 = 4.
    unit_msg_send(code, 21, 21, 21);
    return 0;
}
