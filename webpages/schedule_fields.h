#pragma once
// The two schedule tables of every owner (1..49) as fields m075 (20 entries,
// sched_m076, order records in sys_b0_728) and m076 (100 entries, sched_m077,
// order records in sys_b0_727), and the store operations behind them.
//
// Fields are indexed owner, row (0-based, in display order), item. An import
// collects the items of a record in the words of the index list after the
// first three and writes the whole entry when its last item, the slot,
// arrives: slot 0 adds, another slot changes, and a record whose middle date
// field is 00 deletes the slot.

#include <cstddef>
#include <cstdint>

struct PtContext;

struct T_SCHED_ENTRY {
    std::uint8_t date[3];   // packed BCD, date[2] highest; the 20-entry table uses date[1], date[0]
    std::uint8_t kind;      // 7: an entry with times
    std::uint8_t start[2];  // BCD hhmm, little-endian (0x0930)
    std::uint8_t end[2];
    std::uint8_t rule;      // 0..12
    std::uint8_t value9;    // rules 1..6: two 4-bit values; 7..12: the second value
    std::uint8_t value10;   // rules 7..12: the first value
    std::uint8_t flag;      // 1 in an empty entry
};
static_assert(sizeof(T_SCHED_ENTRY) == 12);

// Which of the two tables: the 20-entry table of m075 or the 100-entry table
// of m076.
enum class SchedTable : std::uint8_t { small20, large100 };

inline constexpr std::uint8_t sched_owner_max = 49;
std::uint8_t sched_size(SchedTable t);

// The entry of a slot (1-based); null outside owner 1..49 and the slots.
std::uint8_t* sched_entry(SchedTable t, std::uint8_t owner, unsigned slot);
// The owner's order record: the slots in display order, then the count and
// the index of the first free entry. Null for another owner.
std::uint8_t* sched_order(SchedTable t, std::uint8_t owner);

// Adds an entry at slot (0: the first free entry); the slot used, 0 when
// refused (no owner, a slot outside the table, a full table, a slot listed
// already).
unsigned sched_add(SchedTable t, std::uint8_t owner, unsigned slot, const T_SCHED_ENTRY& e);
// Rewrites slot's entry; false for slot 0 or outside the table.
bool sched_change(SchedTable t, std::uint8_t owner, unsigned slot, const T_SCHED_ENTRY& e);
// Empties slot's entry and takes it out of the order; false for slot 0 or
// outside the table.
bool sched_delete(SchedTable t, std::uint8_t owner, unsigned slot);
// Orders the owner's list by date, then start time.
void sched_sort(SchedTable t, std::uint8_t owner);
// True when another entry than slot (0: none) on the same date stands against e.
bool sched_conflicts(SchedTable t, std::uint8_t owner, unsigned slot, const T_SCHED_ENTRY& e);

// The handlers of m075 and m076 in the parameter field table.
int sched_field_m075(PtContext& ctx);
int sched_field_m076(PtContext& ctx);
