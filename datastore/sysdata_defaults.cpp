// The factory values of the system data, laid down from factory_values.inc,
// the repairs of dependent values, the numbering plan and the default names.

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "datastore/data_version.h"
#include "datastore/factory_defaults.h"
#include "datastore/net_defaults.h"
#include "datastore/preset_tables.h"
#include "datastore/store_records.h"
#include "engine/bitfield.h"
#include "engine/fields.h"
#include "engine/handlers/small_tables.h"
#include "engine/labels_keys.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/store_services.h"
#include "engine/sysquery_screens.h"
#include "image/image.h"

namespace {

// set writes one, two or four bytes according to the width. or_bits and clear change only the
// first byte, whatever the width, and bytes repeats the low byte of the value over the whole
// width.
enum class FillOp : std::uint8_t { set, or_bits, clear, bytes };

// Model bits of a row: S (class 0, flag c clear), M, L, SC (class 0, flag c set).
constexpr std::uint8_t S = 1, M = 2, L = 4, SC = 8, ML = M | L, ALL = S | M | L | SC;
using enum FactoryMark;
constexpr FillOp set = FillOp::set, or_bits = FillOp::or_bits, bytes = FillOp::bytes;

// One run of equal fields, in records first to last inclusive. With rec 4, offset 2, first 1, last
// 3, value 10 and step_by 5 the values 10, 15 and 20 go to bytes 6, 10 and 14. A row with a null
// array is a step mark: it writes nothing and only its step counts.
struct FillRow {
    std::uint8_t step;
    std::uint8_t* array;
    std::size_t array_size;
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t rec;
    std::uint32_t offset;
    std::uint8_t width;
    std::uint32_t value;
    std::uint32_t step_by;
    FillOp op;
    std::uint8_t models;
    FactoryMark mark;
};

// Step marks are rows with a null array here too. A text row has no model bits and so applies to
// every model.
struct TextRow {
    std::uint8_t step;
    std::uint8_t* array;
    std::size_t array_size;
    std::uint32_t offset;
    std::string_view text;
    FactoryMark mark;
};

// Both ends of the range belong to it. These rows carry no step, since the step macro is empty
// when their table is built.
struct NumberRow {
    bool is_virtual;
    std::uint8_t models;
    std::uint16_t first;
    std::uint16_t last;
    FactoryMark mark;
};

struct LabelRow {
    std::uint8_t* table;
    std::size_t records;
    unsigned base;  // entry number of record 0
    std::uint16_t first;
    std::uint8_t count;
    const char* reading;
    const char* name;
    bool letters;
    const char* tail;  // null: the text has no running mark
    FactoryMark mark;
};

// A value is found by its position alone, so the values in factory_values.inc must stand in the
// order of FactoryValueName.
struct ValueRow {
    std::uint32_t value;
    FactoryMark mark;
};

// Every row of the table, kept in its order by kind.
#define VQ_FILL(arr, first, last, rec, off, width, value, stp, op, models, mark)                                  \
    FillRow{0, arr, image_size::arr, first, last, rec, off, width, static_cast<std::uint32_t>(value), stp, op, models, \
            mark},
// factory_values.inc is included five times, once for each table. Each time one row macro produces
// rows and the others expand to nothing, so a new kind of row needs an empty definition in every
// other pass.
#define VQ_TEXT(...)
#define VQ_NUMBER(...)
#define VQ_VIRTUAL(...)
#define VQ_LABEL(...)
#define VQ_VALUE(...)
#define VQ_FACTORY_STEP(n) FillRow{n, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, set, 0, given},
const FillRow fill_rows[] = {
#include "datastore/factory_values.inc"
};
#undef VQ_FILL
#undef VQ_FACTORY_STEP
#define VQ_FILL(...)
#define VQ_FACTORY_STEP(n) TextRow{n, nullptr, 0, 0, {}, given},
#undef VQ_TEXT
// The length comes from sizeof, so the text must be a literal or an array: zero bytes inside it
// are kept and only the closing one is dropped.
#define VQ_TEXT(arr, off, text, mark) TextRow{0, arr, image_size::arr, off, std::string_view(text, sizeof(text) - 1), mark},
const TextRow text_rows[] = {
#include "datastore/factory_values.inc"
};
#undef VQ_TEXT
#define VQ_TEXT(...)
#undef VQ_FACTORY_STEP
// From here on the step marks expand to nothing, because numbers, labels and values belong to no
// step.
#define VQ_FACTORY_STEP(n)
#undef VQ_NUMBER
#undef VQ_VIRTUAL
#define VQ_NUMBER(models, first, last, mark) NumberRow{false, models, first, last, mark},
#define VQ_VIRTUAL(models, first, last, mark) NumberRow{true, models, first, last, mark},
const NumberRow number_rows[] = {
#include "datastore/factory_values.inc"
};
#undef VQ_NUMBER
#undef VQ_VIRTUAL
#define VQ_NUMBER(...)
#define VQ_VIRTUAL(...)
#undef VQ_LABEL
// Trunk labels are numbered from 1 and key labels from 0; comparing the table's address picks the
// base.
#define VQ_LABEL(table, first, count, reading, name, letters, tail, mark)                                         \
    LabelRow{table, image_count::table, static_cast<const void*>(table) == static_cast<const void*>(trunk_labels) ? 1u : 0u, first, count, reading, name, letters, \
             tail, mark},
const LabelRow label_rows[] = {
#include "datastore/factory_values.inc"
};
#undef VQ_LABEL
#define VQ_LABEL(...)
#undef VQ_VALUE
#define VQ_VALUE(name, value, mark) ValueRow{value, mark},
const ValueRow value_rows[] = {
#include "datastore/factory_values.inc"
};
#undef VQ_VALUE
#undef VQ_FILL
#undef VQ_TEXT
#undef VQ_NUMBER
#undef VQ_VIRTUAL
#undef VQ_LABEL
#undef VQ_FACTORY_STEP

// Gives exactly one bit, which is tested against the models mask of a row. Flag c matters only in
// class 0 and board B only in the other classes.
std::uint8_t model_bit() {
    if (get_model_class() == 0) return model_flag_c() != 0 ? SC : S;
    return is_board_b() != 0 ? L : M;
}

// Stops at the first record that would cross the end of the array, leaving the earlier ones
// written. factory_table_fits finds such rows without writing.
void apply_fill(const FillRow& r) {
    for (std::uint32_t i = r.first; i <= r.last; ++i) {
        const std::size_t at = static_cast<std::size_t>(r.rec) * i + r.offset;
        const std::size_t width = r.width;
        if (at + width > r.array_size) return;  // never past the array
        std::uint8_t* p = r.array + at;
        // The arithmetic is unsigned and wraps, so a large step_by can count downwards; the write
        // then keeps only the low bytes that fit the width.
        const std::uint32_t v = r.value + r.step_by * (i - r.first);
        switch (r.op) {
        case FillOp::bytes: std::memset(p, static_cast<int>(v & 0xFFu), width); break;
        case FillOp::set:
            if (width == 1) *p = static_cast<std::uint8_t>(v);
            else if (width == 2) wr16(p, static_cast<std::uint16_t>(v));
            else wr32(p, v);
            break;
        case FillOp::or_bits: *p = static_cast<std::uint8_t>(*p | v); break;
        case FillOp::clear: *p = static_cast<std::uint8_t>(*p & ~v); break;
        }
    }
}

}  // namespace

// Each table is walked from its start, and a step mark decides the step of the rows after it until
// the next mark. Fills go before texts, so a text may be laid over an area that the same step has
// filled.
void factory_apply_step(std::uint8_t step) {
    const std::uint8_t model = model_bit();
    std::uint8_t current = 0;
    for (const FillRow& r : fill_rows) {
        if (r.array == nullptr) {
            current = r.step;
            continue;
        }
        if (current == step && (r.models & model) != 0) apply_fill(r);
    }
    // The text table has its own step marks, so the step left over from the fills must not carry
    // into it.
    current = 0;
    for (const TextRow& r : text_rows) {
        if (r.array == nullptr) {
            current = r.step;
            continue;
        }
        if (current == step && r.offset + r.text.size() <= r.array_size)
            std::memcpy(r.array + r.offset, r.text.data(), r.text.size());
    }
}

namespace {

// A number as up to four dial digits in nibbles, first digit high: '0' is 10.
// The digit class of its first digit (sys_p0080 and its copy) takes the
// number's length, so that the numbers of the plan can be keyed.
void put_dial_number(std::uint8_t* at, std::uint16_t number) {
    // 205 becomes the digits 2, 10, 5 and the bytes 0x2A 0x50. Since the digit zero is 10, a 0
    // nibble can only mean that the number has ended. A number of more than four digits loses its
    // tail.
    const std::string digits = std::to_string(number);
    std::uint8_t d[4] = {};
    for (std::size_t i = 0; i < digits.size() && i < 4; ++i) d[i] = key_to_digit(digits[i]);
    at[0] = static_cast<std::uint8_t>(d[0] << 4 | d[1]);
    at[1] = static_cast<std::uint8_t>(d[2] << 4 | d[3]);
    // The length less one, 0 to 3: 205 stores 2 in the class of digit 2, which is entry 1. Numbers
    // with the same first digit share that entry, so the last one written decides it.
    const auto bits = static_cast<std::uint8_t>(std::min<std::size_t>(digits.size(), 4) - 1);
    bf_set_10(bits, sys_p0080 + d[0] - 1);
    // The copy holds only the first p0080_copied digits; a first digit beyond them has no place
    // there.
    if (d[0] - 1u < p0080_copied) bf_set_10(bits, sys_opt_x + opt_x_p0080_at + d[0] - 1);
}

constexpr std::uint16_t virt_entry_base = 99;   // sys_h044 entry of virtual extension v: 99 + v
constexpr std::uint16_t virt_member_base = 640;  // number-order member of virtual extension v

bool plan_numbers(std::uint16_t number) {
    // The number ranges know only S for class 0, so SC is treated as S here and in
    // numbering_defaults.
    const std::uint8_t model = model_bit() == SC ? S : model_bit();
    for (const NumberRow& r : number_rows)
        if (!r.is_virtual && (r.models & model) != 0 && number >= r.first && number <= r.last) return true;
    return false;
}

// Per-port ringing tables of 576 bytes: two halves of 96 entries of three
// bytes (a day byte and a night pair each); every byte of an entry takes the
// port's mark.
constexpr std::size_t p310_block = 576;
static_assert(image_size::port_p310 == p310_block * 640);

// The mark depends on the port number and not on the index: numbers below 500 take the key
// telephone mark. An index without a number keeps its block as it was.
void port_key_tables() {
    const auto key_mark = static_cast<std::uint8_t>(factory_value(FactoryValueName::p310_key_telephone));
    const auto other_mark = static_cast<std::uint8_t>(factory_value(FactoryValueName::p310_other_port));
    for (std::uint16_t s = 1; s <= 640; ++s) {
        const std::uint16_t no = port_index_to_no(s);
        if (no == 0) continue;
        std::memset(port_p310 + p310_block * (s - 1u), no < 500 ? key_mark : other_mark, p310_block);
    }
}

// The version additions that set values of their own (the others set none).
void version_additions() {
    factory_apply_step(12);
    if (sysopt_bit1_get() == 0) factory_apply_step(13);
    upgrade_v0201();
    upgrade_v0301();
}

// An empty head gives an empty text, even when there is a tail. Otherwise k = 0 is marked A or 01,
// and k = 9 is marked J or 10. The marks hold for k up to 25 with letters and up to 98 with
// digits.
std::string label_text(const LabelRow& r, const char* head, unsigned k) {
    if (head[0] == '\0') return {};
    std::string t = head;
    if (r.tail == nullptr) return t;
    if (r.letters) {
        t += static_cast<char>('A' + k);
    } else {
        t += static_cast<char>('0' + (k + 1) / 10);
        t += static_cast<char>('0' + (k + 1) % 10);
    }
    return t + r.tail;
}

constexpr std::size_t label_text_len = 20;
constexpr std::size_t label_rec = 2 * label_text_len;
static_assert(image_rec::key_labels == label_rec && image_count::key_labels == 1000);
static_assert(image_rec::trunk_labels == label_rec && image_count::trunk_labels == 96);

// Cuts at 20 bytes and adds neither padding nor a closing zero, so the field must be clear
// beforehand.
void put_label(std::uint8_t* field, const std::string& text) {
    std::memcpy(field, text.data(), std::min(text.size(), label_text_len));
}

// The derived group-member words: flag of each claiming table.
constexpr std::uint16_t claim_flags[5] = {0, 0x3000, 0x2000, 0x4000, 0x1000};

// grp_members: 48 rows of 650 words from byte 10,502; the first 648 count.
constexpr std::size_t member_rows_at = 10502;
constexpr std::size_t member_row_words = 650;
constexpr std::size_t member_row_counted = 648;
static_assert(member_rows_at + 48 * member_row_words * 2 == image_size::grp_members);

}  // namespace

// The name is used as an index without a check, so it must have its row in the table.
std::uint32_t factory_value(FactoryValueName name) { return value_rows[static_cast<std::size_t>(name)].value; }

// Testing the last record is enough, because positions only grow with the record number: rec 4,
// last 3, offset 2 and width 2 need 16 bytes. Rows of every model are tested, not just those of
// the present one.
bool factory_table_fits() {
    for (const FillRow& r : fill_rows)
        if (r.array != nullptr &&
            static_cast<std::size_t>(r.rec) * r.last + r.offset + r.width > r.array_size)
            return false;
    for (const TextRow& r : text_rows)
        if (r.array != nullptr && r.offset + r.text.size() > r.array_size) return false;
    return true;
}

// Step marks are left out of the count; they carry a mark only because the row type has the field.
FactoryMarkCount factory_mark_count() {
    FactoryMarkCount c;
    auto count = [&c](FactoryMark m) {
        if (m == FactoryMark::given) ++c.given;
        else if (m == FactoryMark::continued) ++c.continued;
        else ++c.chosen;
    };
    for (const FillRow& r : fill_rows)
        if (r.array != nullptr) count(r.mark);
    for (const TextRow& r : text_rows)
        if (r.array != nullptr) count(r.mark);
    for (const NumberRow& r : number_rows) count(r.mark);
    for (const LabelRow& r : label_rows) count(r.mark);
    for (const ValueRow& r : value_rows) count(r.mark);
    return c;
}

// The steps run in ascending order, with the numbering plan, the port tables and the two defaults
// calls in the places of steps 6, 8 and 11. A later step overwrites an earlier one where they
// meet, so moving a call can change the result.
void sysdata_set_defaults() {
    for (std::uint8_t step = 1; step <= 5; ++step) factory_apply_step(step);
    numbering_defaults(3);
    factory_apply_step(7);
    port_key_tables();
    factory_apply_step(9);
    factory_apply_step(10);
    defaults_h206(0, 0);
    defaults_h211(0);
    version_additions();
    // Values that the programmes need to read the factory image: every
    // record of the sorted number table free, the 64 line records in use.
    std::memset(sys_h037, static_cast<int>(factory_value(FactoryValueName::sys_h037_fill)), image_size::sys_h037);
    wr16(sys_p0301_count, static_cast<std::uint16_t>(factory_value(FactoryValueName::sys_p0301_count_value)));
    web_login_defaults();
    web_block_defaults();
}

// Any plan but 3 leaves both tables empty and stops there. Plan 3 numbers the ports and then the
// virtual extensions; the port records themselves are not cleared first, so a port outside the
// model's ranges keeps its old number.
void numbering_defaults(std::uint8_t plan) {
    std::memset(ext_h044, 0, image_size::ext_h044);
    std::memset(sys_h044, 0, image_size::sys_h044);
    if (plan != 3) return;
    static_assert(image_rec::port_ext_no == 4 && image_rec::port_ext_no_b == 10);
    for (std::uint16_t s = 1; s <= 640; ++s) {
        const std::uint16_t no = port_index_to_no(s);
        if (no == 0 || !plan_numbers(no)) continue;
        put_dial_number(port_ext_no + image_rec::port_ext_no * (s - 1u), no);
        put_dial_number(port_ext_no_b + image_rec::port_ext_no_b * (s - 1u), no);
        num_index_update_b(s);
    }
    const std::uint8_t model = model_bit() == SC ? S : model_bit();
    for (const NumberRow& r : number_rows) {
        if (!r.is_virtual || (r.models & model) == 0) continue;
        for (std::uint16_t n = r.first; n <= r.last; ++n) {
            // Counted from 1 within each row: the first number goes to entry 100 and member 641,
            // just past the 640 port members. Two virtual rows that apply to the same model would
            // therefore write the same entries.
            const auto v = static_cast<std::uint16_t>(n - r.first + 1);
            put_dial_number(sys_h044 + image_rec::sys_h044 * (virt_entry_base + v), n);
            num_index_update_b(static_cast<std::uint16_t>(virt_member_base + v));
        }
    }
}

// Works on the values already in the image, not on a fresh factory state. Copies are brought into
// line with their sources, so a change belongs in the source: one made only in the copy is lost
// here.
void sysdata_defaults_derived() {
    // 1: the line-class bytes of sys_h083_words follow sys_opt_l.
    constexpr std::size_t h083_at = 2376;
    if (std::memcmp(sys_h083_words + h083_at, sys_opt_l + 1, 48) != 0)
        std::memcpy(sys_h083_words + h083_at, sys_opt_l + 1, 48);
    // 2: the low three bits of byte 5 of port_h068 follow byte 2.
    static_assert(image_rec::port_h068 == 9 && image_count::port_h068 == 640);
    bool differ = false;
    for (std::size_t i = 0; i < 640 && !differ; ++i) {
        const std::uint8_t* r = port_h068 + 9 * i;
        differ = (r[5] & 7) != (r[2] & 7);
    }
    // One difference is enough to go through all 640 records; those that already agree come out
    // unchanged.
    if (differ)
        for (std::size_t i = 0; i < 640; ++i) {
            std::uint8_t* r = port_h068 + 9 * i;
            // The upper five bits stay: byte 5 of 0xF9 with byte 2 of 0x04 gives 0xFC.
            r[5] = static_cast<std::uint8_t>((r[5] & ~7) | (r[2] & 7));
        }
    // 3: the group-member reference words.
    for (std::uint16_t g = 1; g <= 128; ++g) grp_words_update(static_cast<std::uint16_t>(grp_no_base + g));
    // 4: bit 1 of byte 1 of ports 433..448 cleared.
    for (std::size_t p = 433; p <= 448; ++p) port_cfg[44 * (p - 1) + 1] &= static_cast<std::uint8_t>(~0x02);
    // 5: a member row with two or more 0 words is unused throughout.
    const auto none = static_cast<std::uint16_t>(factory_value(FactoryValueName::grp_member_none));
    for (std::size_t row = 0; row < 48; ++row) {
        std::uint8_t* w = grp_members + member_rows_at + 2 * member_row_words * row;
        unsigned zeros = 0;
        for (std::size_t i = 0; i < member_row_counted; ++i) zeros += rd16(w + 2 * i) == 0 ? 1u : 0u;
        // A single 0 word leaves the row alone. The last two of the 650 words are neither counted
        // nor overwritten.
        if (zeros >= 2)
            for (std::size_t i = 0; i < member_row_counted; ++i) wr16(w + 2 * i, none);
    }
    // 6: default bits where a field is 0.
    if ((sys_h016[2] & 7) == 0) sys_h016[2] |= 1;
    for (std::size_t t = 0; t < image_count::trunk_h120; ++t) {
        std::uint8_t* r = trunk_h120 + image_rec::trunk_h120 * t;
        if (r[15] == 0) r[15] = 'c';
        if (r[16] == 0) r[16] = 'c';
    }
    // The first entry decides for the whole table: when its first byte is 0, the first byte of
    // every four-byte entry is replaced, including those that were not 0.
    if (keyset_buttons_b[0] == 0)
        for (std::size_t e = 0; e < image_size::keyset_buttons_b / 4; ++e)
            keyset_buttons_b[4 * e] = static_cast<std::uint8_t>(factory_value(FactoryValueName::keyset_b_kind));
    if ((sys_opt_e[79] & 3) == 0) sys_opt_e[79] |= 1;
    for (std::size_t i = 0; i < 640; ++i) {
        // Two separate fields share this byte, bits 0-1 and bits 4-5, and each is repaired by
        // itself: 0x00 becomes 0x21 and 0x10 becomes 0x11.
        std::uint8_t& b = port_h068_d[5 * i + 3];
        if ((b & 0x03) == 0) b |= 0x01;
        if ((b & 0x30) == 0) b |= 0x20;
    }
    // The low five bits must lie in 1..25. 0x5A holds 26 there and becomes 0x48: the value turns
    // into 8 and the upper three bits stay.
    if ((sys_opt_j[20] & 0x1F) == 0 || (sys_opt_j[20] & 0x1F) > 25)
        sys_opt_j[20] = static_cast<std::uint8_t>((sys_opt_j[20] & 0xE0) | 8);
    if (sys_h008[1] == 0) sys_h008[1] = '3';
    // Of the four values of the top two bits, 01 and 10 are kept, while 00 and 11 become 10: 0xC5
    // turns into 0x85.
    const std::uint8_t top = sys_opt_k[17] & 0xC0;
    if (top == 0x00 || top == 0xC0) sys_opt_k[17] = static_cast<std::uint8_t>((sys_opt_k[17] & 0x3F) | 0x80);
}

// Rebuilds all 16 words of one group from the key assignments; a group outside the 128 after
// grp_no_base is ignored.
void grp_words_update(std::uint16_t group) {
    if (group <= grp_no_base || group > grp_no_base + 128) return;
    std::uint8_t* row = grp_words + image_rec::grp_words * (group - grp_no_base - 1u);
    for (std::uint16_t m = 1; m <= 16; ++m) {
        std::uint8_t kind = 0;
        std::uint16_t code = 0;
        const std::uint8_t table = key_pos_usage(group, m, 0);
        std::uint16_t word = 0;
        // The table number is tested first because it indexes claim_flags. The code is cut to 12
        // bits so that it cannot reach the flag: table 2 with code 0x123 gives 0x2123. Without a
        // claim the word becomes 0, which removes an old reference.
        if (table >= 1 && table <= 4 && key_assign_lookup(group, m, 0, &kind, &code) != 0)
            word = static_cast<std::uint16_t>(claim_flags[table] | (code & 0x0FFFu));
        wr16(row + 2 * (m - 1u), word);
    }
}

// Both tables must be cleared first, since put_label leaves the rest of a field as it finds it.
void keylabel_set_defaults() {
    std::memset(key_labels, 0, image_size::key_labels);
    std::memset(trunk_labels, 0, image_size::trunk_labels);
    for (const LabelRow& r : label_rows)
        for (unsigned k = 0; k < r.count; ++k) {
            // Trunk entry 1 is record 0. The subtraction is unsigned, so an entry below the base
            // wraps to a huge number and the next test ends the row.
            const unsigned n = r.first + k - r.base;
            if (n >= r.records) break;
            std::uint8_t* e = r.table + label_rec * n;
            put_label(e, label_text(r, r.reading, k));
            put_label(e + label_text_len, label_text(r, r.name, k));
        }
}

// Resets all labels before copying them, so edited labels are lost as well. Key labels fill rows
// 1000..1999 and trunk labels rows 1..96; the other rows stay empty.
void intercom_name_defaults() {
    keylabel_set_defaults();
    std::memset(icm_rows, 0, image_size::icm_rows);
    auto copy = [](std::size_t row, const std::uint8_t* label) {
        auto* rec = reinterpret_cast<T_ICMNAME_APL*>(icm_rows + sizeof(T_ICMNAME_APL) * row);
        // 20 bytes go into a field of 21, and the last byte keeps the zero from the clearing
        // above, so even a full label is terminated. The extension number stays empty.
        std::memcpy(rec->reading, label, label_text_len);
        std::memcpy(rec->name, label + label_text_len, label_text_len);
    };
    static_assert(image_rec::icm_rows == sizeof(T_ICMNAME_APL) && image_count::icm_rows == 2000);
    for (std::size_t n = 0; n < 1000; ++n) copy(1000 + n, key_labels + label_rec * n);
    for (std::size_t v = 1; v <= 96; ++v) copy(v, trunk_labels + label_rec * (v - 1));
}

// ---- routines without a caller ----

void linear_port_walk(void (*fn)(std::uint16_t linear)) {
    // The mapping is only a test, with 65535 for a port that has none; fn receives the port
    // counted here and not the mapped value.
    for (std::uint16_t p = 1; p <= 552; ++p)
        if (port_index_map(p) != 65535) fn(p);
}

// Only entries 0..99 of sys_h044 are cleared. The virtual extensions begin at entry 100 and keep
// their numbers, though the digit classes are emptied for all.
void feature_code_defaults() {
    std::memset(ext_h044, 0, image_size::ext_h044);
    std::memset(sys_h044, 0, image_rec::sys_h044 * 100);
    std::memset(sys_p0080, 0, image_size::sys_p0080);
}

void keylabel_defaults_small() { keylabel_set_defaults(); }
void keylabel_defaults_large() { keylabel_set_defaults(); }

void trunk_p280_copy(std::span<std::uint8_t, 384> area) {
    static_assert(image_size::trunk_p280 == 384);
    std::memcpy(area.data(), trunk_p280, 384);
}

// The moves run in order, so a word written by one can be the source of a later one. The source is
// zeroed after the write, so a move onto itself leaves 0.
void image_values_move(std::span<const ImageValueMove> moves) {
    for (const ImageValueMove& m : moves) {
        wr16(m.to, rd16(m.from));
        wr16(m.from, 0);
    }
}

// The order matters: bit 0 is set before byte 0 is tested, so a set bit in sys_opt_g prevents the
// copy of the four bytes from sys_h149. Bit 0 is not cleared here when the option is off.
void sys_h196_sync() {
    wr16(sys_h196 + 34, rd16(sys_h039_b + 8));
    if ((sys_opt_g[0] & 1) != 0) sys_h196[0] |= 1;
    if (sys_h196[0] == 0) std::memcpy(sys_h196, sys_h149, 4);
}

// A terminal listed in sys_h049 is left alone. For any other, the first key of its 848-byte block
// is overwritten with 13 and the terminal number in bytes 2 and 3; terminal 2 starts at byte 848.
// Byte 1 stays.
void box_key_repair(std::uint16_t terminal) {
    if (terminal < 1 || terminal > 448) return;
    for (std::size_t row = 0; row < image_count::sys_h049; ++row)
        if (rd16(sys_h049 + 2 * row) == terminal) return;
    std::uint8_t* key = keyset_buttons + 848u * (terminal - 1u);
    key[0] = 13;
    wr16(key + 2, terminal);
}

// The position of the byte comes from the factory table, so that value must lie within sys_opt_h.
void set_opt_h_byte(std::uint8_t v) { sys_opt_h[factory_value(FactoryValueName::opt_h_byte)] = v; }
void set_opt_m(std::uint8_t v) { sys_opt_m[0] = v; }
void set_opt_n(std::uint8_t v) { sys_opt_n[0] = v; }
void set_opt_o(std::uint8_t v) { sys_opt_o[0] = v; }
