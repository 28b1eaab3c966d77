/*
 * Sends SET and GET of handler slot 138 to one routine per variant. The variant list is included
 * four times under different VARIANT macros, giving the declarations, the list of numbers and the
 * two routine tables. The compile-time order check makes a variant number usable as a table index,
 * and the dispatchers refuse numbers of 47 or more before indexing.
 */
#include "engine/handlers/slot138.h"

#include "engine/handlers/empty.h"

// Every routine named in a variant line is declared here, so that a variant
// is bound by its own line alone.
#define VARIANT(n, set, get) PROG_SET_RESULT set(T_TERM_REC* rec); PROG_SET_RESULT get(T_TERM_REC* rec);
#include "engine/handlers/slot138_variants.inc"
#undef VARIANT

namespace {

constexpr int variant_numbers[] = {
#define VARIANT(n, set, get) n,
#include "engine/handlers/slot138_variants.inc"
#undef VARIANT
};

constexpr bool variants_in_order() {
    // Lines numbered 0, 1, 3 fail at 3, where i is 2; the final comparison catches a list that is
    // too short or too long.
    int i = 0;
    for (int n : variant_numbers)
        if (n != i++) return false;
    return i == h138_variant_count;
}
static_assert(variants_in_order(), "one VARIANT line per variant 0..46, in order");

constexpr PROG_HANDLER set_routines[h138_variant_count] = {
#define VARIANT(n, set, get) &set,
#include "engine/handlers/slot138_variants.inc"
#undef VARIANT
};

constexpr PROG_HANDLER get_routines[h138_variant_count] = {
#define VARIANT(n, set, get) &get,
#include "engine/handlers/slot138_variants.inc"
#undef VARIANT
};

}  // namespace

PROG_SET_RESULT h138_set_variant(T_TERM_REC* rec, std::uint8_t variant) {
    return variant < h138_variant_count ? set_routines[variant](rec) : prog_invalid;
}

PROG_SET_RESULT h138_get_variant(T_TERM_REC* rec, std::uint8_t variant) {
    return variant < h138_variant_count ? get_routines[variant](rec) : prog_invalid;
}

PROG_SET_RESULT prog_set_h138(T_TERM_REC* rec) { return h138_set_variant(rec, prog_cur_rec().variant); }
PROG_SET_RESULT prog_get_h138(T_TERM_REC* rec) { return h138_get_variant(rec, prog_cur_rec().variant); }
