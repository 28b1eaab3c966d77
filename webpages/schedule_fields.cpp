// The schedule tables: store operations and the field codec of m075/m076.

#include "webpages/schedule_fields.h"

#include <algorithm>
#include <cstring>

#include "engine/schedules.h"
#include "image/image.h"
#include "webpages/param_fields.h"
#include "webpages/param_format.h"

namespace {

// Keeps two schedule tables per owner, of 20 and 100 entries, and converts them to and from single
// text items. An import gathers the items of one entry in the index list that the caller keeps
// between calls; the slot item has to come last, because it checks the gathered values and adds,
// changes or deletes the entry. An export goes through the owner's order list, which names the
// used slots in sorted order. The add, change and delete operations keep the entries, that list
// and its free-slot byte in step, and a commit that succeeds sorts the list.
constexpr std::uint8_t kind_timed = 7;
constexpr std::uint32_t missing = 65535;  // a staged value that did not scan
// Times are BCD, four bits a digit, so they compare in clock order as plain numbers.
constexpr std::uint16_t midnight = 0x2400;
// Words 0 to 2 hold the owner, the row and the item number; item n is staged in word n + 2.
constexpr std::size_t staging_from = 3;   // index word of item 1

static_assert(sched_owner_max == sched_owner_count);
static_assert(image_size::sched_m076 == sizeof(T_SCHED_ENTRY) * 20 * sched_owner_max);
static_assert(image_size::sched_m077 == sizeof(T_SCHED_ENTRY) * 100 * sched_owner_max);
// An order record holds one slot number per entry, then the count and the free index, in a record
// four bytes longer than the list.
static_assert(image_rec::sys_b0_728 == 20 + 4 && image_rec::sys_b0_727 == 100 + 4);

// The items of the 100-entry table; the 20-entry table has no first date
// item, so its item k is item k + 1 here.
enum Item : std::uint8_t {
    // The order is that of the fields in a record and also indexes item_format. Item 4 of the
    // 20-entry table is it_start, which is 5 here.
    it_date2 = 1, it_date1, it_date0, it_kind, it_start, it_end, it_flag, it_rule, it_value1, it_value2, it_slot
};

// Dates and times are scanned as hexadecimal so that their digits become BCD: "0930" gives 0x0930.
constexpr const char* item_format[] = {nullptr, "%02x", "%02x", "%02x", "%01d", "%04x", "%04x",
                                       "%01d",  "%02d", "%02d", "%02d", "%d"};

bool owner_ok(std::uint8_t owner) { return owner >= 1 && owner <= sched_owner_max; }

std::uint8_t* table_base(SchedTable t) { return t == SchedTable::small20 ? sched_m076 : sched_m077; }

// Returns a reference into the stored record, so a caller's change to the count is written in
// place.
std::uint8_t& order_count(SchedTable t, std::uint8_t* order) { return order[sched_size(t)]; }
std::uint8_t& order_free(SchedTable t, std::uint8_t* order) { return order[sched_size(t) + 1]; }

// The first entry whose byte 1 is 0 (0-based), or the table's size.
void recompute_free(SchedTable t, std::uint8_t owner) {
    // Byte 1 is date[1], so an entry with 0 there counts as free whatever its other bytes hold. A
    // full table gives its size, which sched_add turns into a slot out of range.
    std::uint8_t* order = sched_order(t, owner);
    std::uint8_t i = 0;
    while (i < sched_size(t) && sched_entry(t, owner, i + 1u)[1] != 0) ++i;
    order_free(t, order) = i;
}

void write_entry(std::uint8_t* at, const T_SCHED_ENTRY& e) { std::memcpy(at, &e, sizeof e); }

// A BCD time of day up to 24:00.
bool time_ok(std::uint32_t v) {
    // 24:00 is the only time allowed with hour 24. Below it the first hour digit is at most 2, so
    // just the other three digits are tested: 0x1A00 and 0x0960 fail.
    if (v == midnight) return true;
    if (v > midnight) return false;
    return ((v >> 8) & 0xF) <= 9 && ((v >> 4) & 0xF) <= 5 && (v & 0xF) <= 9;
}

bool in(std::uint32_t v, std::uint32_t lo, std::uint32_t hi) { return v >= lo && v <= hi; }

// The two values that a rule allows.
bool values_ok(std::uint32_t rule, std::uint32_t v1, std::uint32_t v2) {
    // The ranges fit the packing in staged_entry: rules 1 to 6 keep both values below 16, so that
    // they share one byte.
    switch (rule) {
    case 0: return true;
    case 1: case 4: return in(v1, 1, 14) && v2 == 0;
    case 2: case 3: case 5: case 6: return in(v1, 1, 14) && in(v2, 1, 14);
    case 7: case 8: return in(v1, 1, 6) && v2 == 0;
    case 9: case 11: return v1 == 0 && v2 == 0;
    case 10: case 12: return in(v1, 1, 6) && in(v2, 1, 14);
    default: return false;
    }
}

// The staged value of item (numbered as in the 100-entry table).
std::uint32_t staged(const PtIndexList& idx, SchedTable t, std::uint8_t item) {
    // it_start is word 7 for the 100-entry table and word 6 for the other, the same words that
    // import_item writes.
    const std::size_t k = t == SchedTable::small20 ? item - 1u : item;
    return idx[staging_from + k - 1];
}

void clear_staging(PtIndexList& idx) {
    // Clears the words of all items for either table, so nothing of one record reaches the next.
    std::fill(idx.begin() + staging_from, idx.begin() + staging_from + it_slot, 0u);
}

// The entry that a staged record describes; false when it is not valid.
bool staged_entry(const PtIndexList& idx, SchedTable t, T_SCHED_ENTRY& e) {
    e = T_SCHED_ENTRY{};
    const auto get = [&](std::uint8_t item) { return staged(idx, t, item); };
    if (t == SchedTable::large100) {
        if (get(it_date2) > 0xFF) return false;  // also the missing mark
        e.date[2] = static_cast<std::uint8_t>(get(it_date2));
    }
    // The byte limit on the dates also turns away the missing mark, which is far above 0xFF.
    if (get(it_date1) > 0xFF || get(it_date0) > 0xFF || get(it_kind) > 9) return false;
    e.date[1] = static_cast<std::uint8_t>(get(it_date1));
    e.date[0] = static_cast<std::uint8_t>(get(it_date0));
    e.kind = static_cast<std::uint8_t>(get(it_kind));
    // Other kinds keep only the date and the kind; staged times, rule and values are ignored and
    // stay 0 in the entry.
    if (e.kind != kind_timed) return true;
    const std::uint32_t start = get(it_start), end = get(it_end);
    // An end equal to the start passes; a range across midnight fails, since its end is the
    // smaller number.
    if (start == missing || end == missing || end < start || !time_ok(start) || !time_ok(end)) return false;
    const std::uint32_t rule = get(it_rule), v1 = get(it_value1), v2 = get(it_value2);
    if (!values_ok(rule, v1, v2) || get(it_flag) > 0xFF) return false;
    wr16(e.start, static_cast<std::uint16_t>(start));
    wr16(e.end, static_cast<std::uint16_t>(end));
    e.flag = static_cast<std::uint8_t>(get(it_flag));
    e.rule = static_cast<std::uint8_t>(rule);
    if (rule >= 1 && rule <= 6) {
        // The first value takes the low four bits: 3 and 5 give 0x53. A rule with one value has 0
        // in the high bits.
        e.value9 = static_cast<std::uint8_t>(v1 | v2 << 4);
    } else if (rule >= 7) {
        e.value10 = static_cast<std::uint8_t>(v1);
        e.value9 = static_cast<std::uint8_t>(v2);
    }
    return true;
}

// The commit at the slot item.
void commit(PtIndexList& idx, SchedTable t, std::uint8_t owner, std::uint32_t slot) {
    bool done = false;
    // A zero date[1] asks for deletion. The missing mark is not 0, so a first date that did not
    // scan goes to the other branch and fails in staged_entry.
    if (staged(idx, t, it_date1) == 0) {
        done = slot != 0 && sched_delete(t, owner, slot);
    } else {
        T_SCHED_ENTRY e;
        // The slot limit is tested first, so the narrowing to 16 bits in sched_conflicts cannot
        // change the number. Slot 0 means a new entry in the free slot.
        if (slot <= sched_size(t) && staged_entry(idx, t, e) && !sched_conflicts(t, owner, slot, e))
            done = slot == 0 ? sched_add(t, owner, 0, e) != 0 : sched_change(t, owner, slot, e);
    }
    if (done) sched_sort(t, owner);
    // Runs after a refused record too, or its values would leak into the next one.
    clear_staging(idx);
}

int import_item(PtContext& ctx, SchedTable t) {
    PtIndexList& idx = *ctx.idx;
    const std::uint8_t last = t == SchedTable::small20 ? it_slot - 1 : it_slot;
    // The owner is capped before it is narrowed to a byte; 257 would otherwise become 1 and pass
    // as a valid owner.
    if (ctx.count != 3 || !owner_ok(static_cast<std::uint8_t>(std::min<std::uint32_t>(idx[0], 255))) ||
        idx[2] < 1 || idx[2] > last)
        return 0;
    const auto owner = static_cast<std::uint8_t>(idx[0]);
    const std::uint8_t item = t == SchedTable::small20 ? static_cast<std::uint8_t>(idx[2] + 1) : static_cast<std::uint8_t>(idx[2]);
    const std::size_t word = staging_from + idx[2] - 1;
    std::uint32_t v = 0;
    const bool scanned = pt_format_scan(item_format[item], ctx.text, static_cast<std::size_t>(std::max(ctx.length, 0)), v);
    // A required item that does not scan must spoil the record, so it is marked. Other items keep
    // their staged word, which is 0 after a clear.
    const bool marked = item == it_start || item == it_end || item == (t == SchedTable::small20 ? it_date1 : it_date2);
    if (item == it_slot) {
        if (!scanned) {
            clear_staging(idx);
            return 0;
        }
        // The return value tells that the slot number was read, not that the record was accepted.
        commit(idx, t, owner, v);
        return ctx.length;
    }
    if (scanned)
        idx[word] = v;
    else if (marked)
        idx[word] = missing;
    return scanned ? ctx.length : 0;
}

int print(std::uint8_t item, std::uint32_t v, PtContext& ctx) {
    return pt_format_print(item_format[item], v, ctx.text, ctx.length);
}

int export_item(PtContext& ctx, SchedTable t) {
    const PtIndexList& idx = *ctx.idx;
    const std::uint8_t last = t == SchedTable::small20 ? it_slot - 1 : it_slot;
    if (ctx.count != 3 || idx[0] > sched_owner_max || !owner_ok(static_cast<std::uint8_t>(idx[0])) ||
        idx[1] >= sched_size(t) || idx[2] < 1 || idx[2] > last)
        return 0;
    const auto owner = static_cast<std::uint8_t>(idx[0]);
    const std::uint8_t item = t == SchedTable::small20 ? static_cast<std::uint8_t>(idx[2] + 1) : static_cast<std::uint8_t>(idx[2]);
    const std::uint8_t* order = sched_order(t, owner);
    // The row counts along the sorted list, not through the table. A row at or past the count
    // gives slot 0, which is no entry.
    const unsigned slot = idx[1] < order[sched_size(t)] ? order[idx[1]] : 0;
    const std::uint8_t* e = slot >= 1 && slot <= sched_size(t) ? sched_entry(t, owner, slot) : nullptr;
    if (e == nullptr) {
        // An unused row still prints a zero for its times and slot; the other items stay empty.
        if (item == it_start || item == it_end || item == it_slot) return print(item, 0, ctx);
        return 0;
    }
    const std::uint8_t rule = e[8];
    std::uint32_t v1 = 0, v2 = 0;
    // Undoes the packing of staged_entry: 0x53 gives 3 and 5 again. Rules 7 and 8 have no second
    // value, so byte 9 is not read for them.
    if (rule >= 1 && rule <= 6) {
        v1 = e[9] & 0x0F;
        v2 = e[9] >> 4;
    } else if (rule > 6) {
        v1 = e[10];
        v2 = rule >= 9 ? e[9] : 0;
    }
    switch (item) {
    case it_date2: return print(item, e[2], ctx);
    case it_date1: return print(item, e[1], ctx);
    case it_date0: return print(item, e[0], ctx);
    case it_kind: return print(item, e[3], ctx);
    case it_start: return print(item, e[3] == kind_timed ? rd16(e + 4) : 0, ctx);
    case it_end: return print(item, e[3] == kind_timed ? rd16(e + 6) : 0, ctx);
    case it_flag: return print(item, e[11], ctx);
    case it_rule: return print(item, rule, ctx);
    // A zero value prints as empty text; on import that does not scan and leaves the staged word
    // at 0.
    case it_value1: return v1 != 0 ? print(item, v1, ctx) : 0;
    case it_value2: return v2 != 0 ? print(item, v2, ctx) : 0;
    default: return print(item, slot, ctx);
    }
}

int field(PtContext& ctx, SchedTable t) {
    if (ctx.idx == nullptr || ctx.text == nullptr) return 0;
    if (ctx.mode == pt_import) return import_item(ctx, t);
    // An export needs room in the text, while an import may have length 0, so that an empty item
    // can be marked as missing.
    if (ctx.mode == pt_export && ctx.length > 0) return export_item(ctx, t);
    return 0;
}

}  // namespace

std::uint8_t sched_size(SchedTable t) { return t == SchedTable::small20 ? 20 : 100; }

std::uint8_t* sched_entry(SchedTable t, std::uint8_t owner, unsigned slot) {
    if (!owner_ok(owner) || slot < 1 || slot > sched_size(t)) return nullptr;
    // Slots count from 1 and the owners' blocks follow each other: owner 2, slot 3 of the 20-entry
    // table is entry 22, counted from 0.
    return table_base(t) + sizeof(T_SCHED_ENTRY) * (sched_size(t) * (owner - 1u) + slot - 1u);
}

std::uint8_t* sched_order(SchedTable t, std::uint8_t owner) {
    if (!owner_ok(owner)) return nullptr;
    return t == SchedTable::small20 ? sys_b0_728 + image_rec::sys_b0_728 * (owner - 1u)
                                    : sys_b0_727 + image_rec::sys_b0_727 * (owner - 1u);
}

// The entry needs a non-zero date[1], or recompute_free would offer its slot again; commit sees to
// that by treating 0 as a deletion. The slot goes to the end of the list, so a sort has to follow.
unsigned sched_add(SchedTable t, std::uint8_t owner, unsigned slot, const T_SCHED_ENTRY& e) {
    std::uint8_t* order = sched_order(t, owner);
    if (order == nullptr) return 0;
    std::uint8_t& count = order_count(t, order);
    if (slot == 0) slot = order_free(t, order) + 1u;
    if (slot > sched_size(t) || count >= sched_size(t)) return 0;
    // A slot already in the list is refused, which keeps its number from being listed twice.
    if (std::find(order, order + count, slot) != order + count) return 0;
    write_entry(sched_entry(t, owner, slot), e);
    recompute_free(t, owner);
    order[count++] = static_cast<std::uint8_t>(slot);
    return slot;
}

bool sched_change(SchedTable t, std::uint8_t owner, unsigned slot, const T_SCHED_ENTRY& e) {
    std::uint8_t* at = sched_entry(t, owner, slot);
    if (at == nullptr) return false;
    write_entry(at, e);
    // The new entry may have a different byte 1, so the free index is worked out again; the order
    // list is not touched.
    recompute_free(t, owner);
    return true;
}

bool sched_delete(SchedTable t, std::uint8_t owner, unsigned slot) {
    std::uint8_t* at = sched_entry(t, owner, slot);
    if (at == nullptr) return false;
    T_SCHED_ENTRY empty{};
    empty.flag = 1;
    write_entry(at, empty);
    std::uint8_t* order = sched_order(t, owner);
    std::uint8_t& count = order_count(t, order);
    // Bounds the search to the list itself, even if the stored count is larger than the table.
    const std::uint8_t n = std::min(count, sched_size(t));
    std::uint8_t* hit = std::find(order, order + n, slot);
    if (hit != order + n) {
        // Closes the gap and zeroes the last place: deleting 7 from 3, 7, 5 leaves 3, 5, 0 and a
        // count of 2. A slot that is not listed still has its entry emptied.
        std::copy(hit + 1, order + n, hit);
        order[n - 1] = 0;
        count = static_cast<std::uint8_t>(n - 1);
    }
    recompute_free(t, owner);
    return true;
}

void sched_sort(SchedTable t, std::uint8_t owner) {
    if (t == SchedTable::small20)
        sched_sort_m076(owner);
    else
        sched_sort_m077(owner);
}

bool sched_conflicts(SchedTable t, std::uint8_t owner, unsigned slot, const T_SCHED_ENTRY& e) {
    return sched_dup_check(owner, 0, e.date, e.kind, e.start, static_cast<std::uint16_t>(slot),
                           t == SchedTable::small20 ? 1 : 0);
}

// The field names run one behind the storage: this one serves the table in sched_m076, the next
// one that in sched_m077.
int sched_field_m075(PtContext& ctx) { return field(ctx, SchedTable::small20); }
int sched_field_m076(PtContext& ctx) { return field(ctx, SchedTable::large100); }
