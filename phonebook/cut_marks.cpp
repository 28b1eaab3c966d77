/*
 * Defines the six mark lists, each starting with every slot free, and clears the pending half, the
 * committed half or both.
 */
#include "phonebook/cut_marks.h"

namespace {
// A zero-filled list would read as 128 marks of number 0.
constexpr CutList free_list() {
    CutList l{};
    l.fill(-1);
    return l;
}
}  // namespace

CutList m_cut_number_work = free_list();
CutList m_cut_number = free_list();
CutList m_cut_number_work_N = free_list();
CutList m_cut_number_N = free_list();
CutList m_cut_number_work_T = free_list();
CutList m_cut_number_T = free_list();

void Reset_Cut_Number(int x) {
    if (x != 1) {
        for (CutList* l : {&m_cut_number_work, &m_cut_number_work_N, &m_cut_number_work_T}) l->fill(-1);
    }
    if (x == 0 || x == 1) {
        for (CutList* l : {&m_cut_number, &m_cut_number_N, &m_cut_number_T}) l->fill(-1);
    }
}
