#pragma once
// The marks of cut and paste in the editor: per list, the numbers cut and
// not yet pasted (pending) and those pasted, to be emptied in the store at
// the next register (committed). 128 slots each; -1 is a free slot and a
// list ends at its first -1.

#include <array>
#include <cstdint>
#include <span>

inline constexpr int cut_slots = 128;
using CutList = std::array<std::int32_t, cut_slots>;

// Phone book (kinds 1 and 7).
extern CutList m_cut_number_work;
extern CutList m_cut_number;
// Extensions (kind 5).
extern CutList m_cut_number_work_N;
extern CutList m_cut_number_N;
// Special numbers (kind 6) and wireless names (kind 8).
extern CutList m_cut_number_work_T;
extern CutList m_cut_number_T;

// The numbers of a list, up to its first free slot.
inline std::span<const std::int32_t> CutNumbers(const CutList& list) {
    std::size_t n = 0;
    while (n < list.size() && list[n] != -1) ++n;
    return {list.data(), n};
}

// 0 clears all six lists; 1 the three committed lists; any other value the
// three pending lists.
void Reset_Cut_Number(int x);
