/*
 * Holds the result variables of the store's checks and puts them back to their start values, the
 * same values their definitions give, so a new variable needs its value in both places.
 */
#include "datastore/store_records.h"

#include <algorithm>

namespace {

constexpr T_MYTEL_USE empty_mytel() {
    T_MYTEL_USE m{};
    for (std::int32_t& e : m.entry) e = -1;
    m.count = 0;
    return m;
}

constexpr std::array<T_MYTEL_USE, mytel_terminals> empty_use_cnt() {
    std::array<T_MYTEL_USE, mytel_terminals> a{};
    for (T_MYTEL_USE& m : a) m = empty_mytel();
    return a;
}

}  // namespace

std::array<T_MYTEL_USE, mytel_terminals> use_cnt = empty_use_cnt();
int g_nTelNumChk = 1;
int g_errTelNum[err_list_len][2] = {};
int g_nerrTelCnt = 0;
int g_UseErr = 0;
int g_errMyTelOverNum = -1;
int g_TanGErr1 = 0;
int g_TanGErr2 = 0;
int g_nerrTel = 0;
int g_errHatsuNum[err_list_len] = {};
int g_nerrHatsuNum = 0;
int dial_max = 0;

void use_cnt_clear() { use_cnt.fill(empty_mytel()); }

// Also clears g_ULTelData, which is a reading mode from store_globals.h and not a result, so
// calling this in the middle of a phone-book read would end that mode.
void store_results_reset() {
    use_cnt_clear();
    g_nTelNumChk = 1;
    for (auto& pair : g_errTelNum) pair[0] = pair[1] = 0;
    g_nerrTelCnt = 0;
    g_UseErr = 0;
    g_errMyTelOverNum = -1;
    g_TanGErr1 = 0;
    g_TanGErr2 = 0;
    g_nerrTel = 0;
    std::fill(std::begin(g_errHatsuNum), std::end(g_errHatsuNum), 0);
    g_nerrHatsuNum = 0;
    dial_max = 0;
    g_ULTelData = 0;
}
