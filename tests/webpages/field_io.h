/*
 * Turns a letter, a number and a short list of indices into one call on the field table, so a test
 * can read, write or locate a field in a single expression. The three helpers build the index list
 * in the same way and pass its used length along; the letter must name an existing table, as the
 * pointer is used unchecked.
 */
#pragma once
// Export and import of single fields of the parameter field table, by
// letter, number and indices.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "webpages/param_fields.h"

inline PtIndexList indices_of(std::initializer_list<std::uint32_t> ix) {
    PtIndexList idx{};
    std::size_t k = 0;
    // More values than the list has places would be written past its end. Unused places stay zero.
    for (std::uint32_t v : ix) idx[k++] = v;
    return idx;
}

inline std::string field_export(char letter, std::uint32_t number, std::initializer_list<std::uint32_t> ix,
                                int room = 2000) {
    PtIndexList idx = indices_of(ix);
    std::string out(static_cast<std::size_t>(room), '\0');
    const int n = pt_field_export(*pt_table_of(letter), number, idx, ix.size(), out.data(), room);
    // The buffer starts with the full room and is cut to the length reported, so an empty row
    // becomes "".
    out.resize(static_cast<std::size_t>(n));
    return out;
}

inline int field_import(char letter, std::uint32_t number, std::initializer_list<std::uint32_t> ix,
                        std::string_view text) {
    PtIndexList idx = indices_of(ix);
    return pt_field_import(*pt_table_of(letter), number, idx, ix.size(), text.data(), static_cast<int>(text.size()));
}

// The address of a field, null when the path has none.
inline std::uint8_t* field_addr(char letter, std::uint32_t number, std::initializer_list<std::uint32_t> ix,
                                PtContext* out = nullptr) {
    PtIndexList idx = indices_of(ix);
    PtContext ctx;
    if (pt_field_resolve(*pt_table_of(letter), number, idx, ix.size(), ctx) != 1) return nullptr;
    if (out != nullptr) *out = ctx;
    return ctx.addr;
}
