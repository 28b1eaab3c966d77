// prog_def_table and prog_no_text, expanded from the rows of prog_table.inc.

#include <string_view>

#include "engine/prog_table.h"

namespace {

// Programmes that can be keyed but are not offered by the programme step keys.
constexpr std::string_view no_step_key[] = {
    "0006", "0023", "0024", "0025", "0027", "0028", "0029", "0101", "0102", "0103", "0104", "0107",
    "0202", "0203", "0204", "0209", "0211", "0302", "0303", "0604", "0605", "0606", "0609", "0610",
    "0612", "0652", "0653", "0656", "0659", "0707", "0708", "0996", "0997", "0998", "0999", "108",
    "116",  "117",  "137",  "149",  "158",  "265",  "354",  "613",  "626",  "627",  "745",  "814",
    "827",  "850",  "851",  "852",  "862",  "9362", "9379", "9408", "9411", "9422", "9423", "9425",
    "9426", "9427", "9438", "9440", "9448", "9449", "9450", "9453", "9457", "9486", "9510", "9511",
    "9512", "9513", "9514", "9515", "9516", "9517", "9519", "9523", "9538", "9539",
};
static_assert(std::size(no_step_key) == 82);

// Character i of the step-key text of a programme row.
constexpr char step_text(std::string_view number, std::size_t i) {
    for (std::string_view n : no_step_key)
        if (n == number) return i < 4 ? ' ' : '\0';
    return i < number.size() ? number[i] : '\0';
}

}  // namespace

// Every row is one record: the table must hold exactly 1,509 of them.
#define PROG(...) +1
#define EMPTY(...) +1
#define GROUP_END() +1
static_assert(0
#include "engine/prog_table.inc"
              == prog_record_count);
#undef PROG
#undef EMPTY
#undef GROUP_END

#define PROG(num, sid, na, nv, d1, d2, d3, d4, d5, d6, cont, slot, var, x1, x2) \
    {sid, (na) << 4 | (nv), {d1, d2, d3, d4, d5, d6}, cont, slot, var, x1, x2},
#define EMPTY(num) {0, 0, {0, 0, 0, 0, 0, 0}, 0, prog_slot_empty, 0, 0, 0},
#define GROUP_END() {prog_end_mark, 0, {0, 0, 0, 0, 0, 0}, 0, prog_slot_none, 0, 0, 0},

const T_PROG_REC prog_def_table[prog_record_count + 1] = {
#include "engine/prog_table.inc"
    {0, 0, {0, 0, 0, 0, 0, 0}, 0, prog_slot_empty, 0, 0, 0},
};

#undef PROG
#undef EMPTY
#undef GROUP_END

#define STEP_TEXT(num) {step_text(num, 0), step_text(num, 1), step_text(num, 2), step_text(num, 3), step_text(num, 4)},
#define PROG(num, ...) STEP_TEXT(num)
#define EMPTY(num) {' ', ' ', ' ', ' ', '\0'},
#define GROUP_END() {' ', ' ', ' ', ' ', '\0'},

const char prog_no_text[prog_record_count + 1][5] = {
#include "engine/prog_table.inc"
    {' ', ' ', ' ', ' ', '\0'},
};

#undef STEP_TEXT
#undef PROG
#undef EMPTY
#undef GROUP_END

static_assert(sizeof(prog_def_table) == 13 * 1510);
