/*
 * Expands targets.inc into a constant table of names and functions, which fuzz_target searches in
 * order for an exact name.
 */
#include "fuzz/fuzz_targets.h"

#include <array>

namespace {

#define FUZZ_TARGET(name) FuzzTarget{#name, fuzz_##name},
constexpr FuzzTarget table[] = {
#include "fuzz/targets.inc"
};
#undef FUZZ_TARGET

}  // namespace

std::span<const FuzzTarget> fuzz_targets() { return table; }

const FuzzTarget* fuzz_target(std::string_view name) {
    for (const FuzzTarget& t : table)
        if (t.name == name) return &t;
    return nullptr;
}
