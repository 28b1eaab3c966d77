// The two handler tables, indexed by slot, expanded from prog_slots.inc.

#include "engine/prog_table.h"

// Every handler named in a slot line is declared here, so that a slot is
// bound by its own line alone.
#define SLOT(n, set, get) PROG_SET_RESULT set(T_TERM_REC* rec); PROG_SET_RESULT get(T_TERM_REC* rec);
#include "engine/prog_slots.inc"
#undef SLOT

namespace {
constexpr int slot_numbers[] = {
#define SLOT(n, set, get) n,
#include "engine/prog_slots.inc"
#undef SLOT
};

constexpr bool slots_in_order() {
    int i = 0;
    for (int n : slot_numbers)
        if (n != i++) return false;
    return i == prog_slot_count;
}
static_assert(slots_in_order(), "one SLOT line per slot 0..243, in order");
}  // namespace

PROG_HANDLER prog_set_handlers[prog_slot_count] = {
#define SLOT(n, set, get) &set,
#include "engine/prog_slots.inc"
#undef SLOT
};

PROG_HANDLER prog_get_handlers[prog_slot_count] = {
#define SLOT(n, set, get) &get,
#include "engine/prog_slots.inc"
#undef SLOT
};

PROG_SLOT_PAIR prog_slot_swap(std::uint8_t slot, PROG_SLOT_PAIR pair) {
    if (slot >= prog_slot_count || pair.set == nullptr || pair.get == nullptr) return pair;
    const PROG_SLOT_PAIR old{prog_set_handlers[slot], prog_get_handlers[slot]};
    prog_set_handlers[slot] = pair.set;
    prog_get_handlers[slot] = pair.get;
    return old;
}
