// The unit message table, the intake of unit reports and the poll state of
// the slot information store. On the PC no unit reports and no message
// buffer is ever supplied; the code keeps the bounds of the records whatever
// a report says.

#include <algorithm>
#include <cstring>

#include "engine/hooks.h"
#include "engine/ports.h"
#include "engine/slots.h"
#include "engine/unit_info.h"
#include "image/image.h"

std::uint8_t unit_poll_tick = 0;
std::uint8_t unit_poll_sel = 0;
// Per slot index: 0 means the next phase 1 asks the unit, 1 means it takes the answer.
std::uint8_t unit_poll_state[112];

namespace {

// Byte 14 of a report holds a tag byte, twice the record number or one more; the items start at
// byte 17.
constexpr std::size_t report_record_at = 14;
constexpr std::size_t report_items_at = 17;

// Stores up to max bytes of an item's data into the field at len_at.
void put_field(std::uint8_t* rec, std::size_t len_at, std::uint8_t max, const std::uint8_t* data, std::uint32_t n) {
    // The minimum is taken in 32 bits before narrowing, so a large n cannot wrap to a small count.
    // Bytes of the field beyond count keep their old values; readers go by the length byte.
    const std::uint8_t count = static_cast<std::uint8_t>(std::min<std::uint32_t>(n, max));
    rec[len_at] = count;
    std::memcpy(rec + len_at + 1, data, count);
}

bool is_line_unit_card(std::uint8_t type) {
    switch (type) {
    case 8: case 12: case 17: case 216: case 217: case 254: return true;
    default: return false;
    }
}

// Message code of a table entry's unit: entries 24.. belong to records 1..,
// whose slot pair code is twice the record; lower entries name it directly.
std::uint8_t entry_code(std::uint8_t entry) {
    // Entry 24 gives code 2 and the last entry, 135, gives 224; entry 5 gives 10.
    // unit_info_put_tlv uses the inverse mapping when it files the answer.
    return static_cast<std::uint8_t>(entry >= 24 ? 2 * (entry - 23) : 2 * entry);
}

std::uint8_t unit_info_hook1() { return 1; }

}  // namespace

void unit_msg_entry_req(std::uint8_t entry) {
    if (entry >= unit_msg_entries) return;
    // An entry that still holds a buffer ignores the answer to this request until
    // unit_msg_entry_drop empties it.
    unit_msg_tbl[entry].requested = 1;
    unit_msg_send(entry_code(entry), 18, 0, 0);
}

const std::uint8_t* unit_msg_entry_get(std::uint8_t entry) {
    if (entry >= unit_msg_entries || unit_msg_tbl[entry].stored == 0) return nullptr;
    // The table keeps ownership; the pointer holds until the entry is dropped.
    return unit_msg_tbl[entry].buffer;
}

void unit_msg_entry_drop(std::uint8_t entry) {
    if (entry >= unit_msg_entries) return;
    UNIT_MSG_ENTRY& e = unit_msg_tbl[entry];
    // The buffer must go back before the entry is reset, as the reset loses its address. The reset
    // also withdraws the request, so a later item is refused until the entry is requested again.
    if (e.stored != 0) hook_ret0_42(e.buffer);
    e = UNIT_MSG_ENTRY{};
}

void unit_info_store18(std::uint8_t entry, const std::uint8_t* item, std::uint8_t length) {
    if (entry >= unit_msg_entries || item == nullptr) return;
    UNIT_MSG_ENTRY& e = unit_msg_tbl[entry];
    if (e.requested == 0 || e.stored != 0) return;
    // The buffer request of the hardware layer supplies none on the PC.
    std::uint8_t* buffer = nullptr;
    hook_ret0_43(&buffer, length);
    if (buffer == nullptr) return;
    // The length counts the tag and length bytes too, so the stored copy starts with the tag 18.
    std::memcpy(buffer, item, length);
    e.buffer = buffer;
    e.stored = 1;
}

std::uint8_t port_to_line(std::uint16_t port) {
    // A line without a port holds 0, so searching for port 0 would answer such a line. When two
    // lines share a port, the lower one wins.
    if (port == 0) return 0;
    for (std::uint8_t l = 1; l <= line_max; ++l)
        if (rd16(line_port_no + 2u * (l - 1u)) == port) return l;
    return 0;
}

int unit_msg_port(std::uint16_t port) {
    const std::uint8_t line = port_to_line(port);
    return line != 0 ? unit_msg_build(line) : -1;
}

// Walks the items from byte 17. A bad length or an unlisted tag ends the walk, but fields stored
// from earlier items stay. A length-form item 15, 2, a, b fills field 1 and moves on by 4 bytes.
void unit_info_put_tlv(const std::uint8_t* report, std::uint32_t n) {
    if (report == nullptr || n <= report_items_at) return;
    const std::uint8_t r = report[report_record_at] >> 1;
    if (r >= slot_info_records) return;
    std::uint8_t* rec = slot_info + slot_info_rec * r;
    std::uint32_t at = report_items_at;
    while (at < n) {
        const std::uint32_t left = n - at;
        const std::uint8_t* item = report + at;
        const std::uint8_t tag = item[0];
        // These tags have no length byte: the item is the tag and one value. If the value is cut
        // off, at passes n and the loop ends.
        if (tag >= 1 && tag <= 14) {
            at += 2;
            continue;
        }
        if (tag == 0 || tag == 19 || tag == 20 || tag == 21 || tag == 23 || tag == 24 || tag > 25) return;
        if (left < 2) return;
        const std::uint32_t l = item[1];
        // This check is what lets the cases below read l data bytes without testing the report's
        // end again.
        if (l + 2 > left) return;  // an item that runs past the report ends it
        const std::uint8_t* data = item + 2;
        switch (tag) {
        case 15: put_field(rec, 0, 2, data, l); break;
        case 16:
            put_field(rec, 3, 8, data, l);
            if (r >= 1 && r <= 112 && !slot_kind_in_set(static_cast<std::uint8_t>(r - 1)) &&
                is_line_unit_card(slot_card_type[r - 1]) && l >= 14) {
                // item + 8 is data byte 6, so 8 bytes from there need the 14 data bytes tested
                // above. Field 3 gets them just for line unit cards, whose slot index is r - 1.
                put_field(rec, 12, 8, item + 8, 8);
                unit_info_hook1();
            }
            break;
        case 18:
            // Record 1 goes to entry 24 and record 112 to entry 135. Record 0 names the entry in
            // its data: a second byte of 10 gives entry 5, whose request code was 10.
            if (r >= 1) {
                unit_info_store18(static_cast<std::uint8_t>(r + 23), item, static_cast<std::uint8_t>(l + 2));
            } else if (l >= 2 && data[0] == 2 && data[1] < 48) {
                unit_info_store18(static_cast<std::uint8_t>(data[1] / 2), item, static_cast<std::uint8_t>(l + 2));
            }
            break;
        case 22: put_field(rec, 12, 8, data, l); break;
        case 25: put_field(rec, 38, 4, data, l); break;
        default: break;  // 17: nothing
        }
        at += l + 2;
    }
}

std::uint8_t unit_info_flag(std::uint8_t* slot) {
    if (unit_poll_sel == 0) return 0;
    // Selections 5 and 6 both give slot 2, with answers 2 and 1. Without a selection *slot is left
    // as it was.
    if (slot != nullptr) *slot = static_cast<std::uint8_t>((unit_poll_sel - 1) / 2);
    return (unit_poll_sel & 1) ? 2 : 1;
}

// ---- the poll tick ----

UNIT_POLL_LOG unit_poll_log_ring[unit_poll_log_size];
std::uint8_t unit_poll_log_next = 0;
std::uint8_t unit_poll_log_count = 0;

void unit_info_tick() {
    // The count wraps from 255 to 0; since 256 is a multiple of 4, the order of the phases carries
    // on unbroken.
    ++unit_poll_tick;
    switch (unit_poll_tick % 4) {
    case 1: unit_poll_phase1(); break;
    case 2: unit_poll_phase2(); break;
    case 3:
        if (unit_poll_sel != 0) unit_hook_nop(unit_poll_sel);
        break;
    default: break;
    }
}

void unit_poll_phase1() {
    for (std::uint8_t s = 0; s < slot_count; ++s) {
        if (!is_line_unit_card(slot_card_type[s])) continue;
        if (unit_poll_state[s] == 0) {
            unit_hook_nop(s);  // ask the unit for its line states
            unit_poll_state[s] = 1;
        } else {
            // The unit's answer carries no line-state bits on the PC.
            unit_hook_ret0(s);
            unit_poll_state[s] = 0;
        }
    }
}

std::uint8_t unit_poll_select() {
    const std::uint8_t printed = sys_opt_g[0];
    // A last digit of 0 or 9 names no slot, so 19, 20, 29 and the like are refused before the
    // index is looked up.
    if (printed < 11 || printed > 48 || printed % 10 == 0 || printed % 10 == 9) return 0;
    const std::uint8_t half = (sys_opt_g[1] >> 3) & 3;
    if (half != 1 && half != 2) return 0;
    // Slot index 3 with half 2 gives 8; the added half keeps a valid selection above 0, the value
    // for none.
    return static_cast<std::uint8_t>(2 * slot_no_to_index(printed) + half);
}

bool unit_poll_select_b(std::uint8_t selection) {
    if (selection == 0 || selection != unit_poll_select()) return false;
    // Odd selections are half 1 and test bit 0, even ones test bit 1. This is not the coding of
    // unit_info_flag, which answers 2 for odd.
    const std::uint8_t half_bit = (selection & 1) ? 1 : 2;
    return (unit_hook_ret0(static_cast<std::uint8_t>((selection - 1) / 2)) & half_bit) != 0;
}

void unit_poll_phase2() {
    if (unit_poll_sel >= 1 && unit_poll_sel <= 128) {
        // A dropped selection is logged as 0, and the search for a new one waits for the next
        // phase 2, four ticks later.
        if (!unit_poll_select_b(unit_poll_sel)) {
            unit_poll_sel = 0;
            unit_poll_log(0);
        }
        return;
    }
    const std::uint8_t want = unit_poll_select();
    if (want != 0) {
        unit_poll_sel = want;
        unit_poll_log(want);
    }
    unit_hook_nop();
}

void unit_poll_log(std::uint8_t selection) {
    UNIT_POLL_LOG& e = unit_poll_log_ring[unit_poll_log_next];
    e.selection = selection;
    // The six stamp bytes are stored in reverse: sys_m002[5] goes to stamp[0], sys_m002[0] to
    // stamp[5].
    for (unsigned i = 0; i < 6; ++i) e.stamp[i] = sys_m002[5 - i];
    unit_poll_log_next = static_cast<std::uint8_t>((unit_poll_log_next + 1) % unit_poll_log_size);
    // The count runs on past 127 and wraps by itself, so it is not the number of valid entries in
    // the ring.
    ++unit_poll_log_count;
}
