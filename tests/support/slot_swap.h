#pragma once
// Runs programme lines through handlers of the test's own: puts one SET/GET
// pair into handler slots for the life of the object and puts the old pairs
// back afterwards.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/prog_table.h"

class ScopedSlots {
public:
    // Every slot except the empty slot 60, so that numbers without a
    // programme are still refused by the table's own handlers.
    static std::vector<std::uint8_t> all_but_empty() {
        std::vector<std::uint8_t> slots;
        for (unsigned s = 0; s < prog_slot_count; ++s)
            if (s != prog_slot_empty) slots.push_back(static_cast<std::uint8_t>(s));
        return slots;
    }

    ScopedSlots(PROG_HANDLER set, PROG_HANDLER get, std::vector<std::uint8_t> slots = all_but_empty()) {
        for (std::uint8_t s : slots) old_.emplace_back(s, prog_slot_swap(s, {set, get}));
    }
    ~ScopedSlots() {
        for (auto it = old_.rbegin(); it != old_.rend(); ++it) prog_slot_swap(it->first, it->second);
    }
    ScopedSlots(const ScopedSlots&) = delete;
    ScopedSlots& operator=(const ScopedSlots&) = delete;

private:
    std::vector<std::pair<std::uint8_t, PROG_SLOT_PAIR>> old_;
};
