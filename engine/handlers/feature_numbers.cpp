/*
 * Stores, releases and shows the dial number by which a feature is called. The setter checks the
 * feature against a fixed list and the number against the length plan, then purges the number from
 * its old holders, stores it, reads it back and updates the number index. Feature 999 leaves that
 * path early: it purges and stores nothing. The getter prints the stored entry.
 */
#include "engine/handlers/feature_numbers.h"

#include "engine/dial.h"
#include "engine/ext_numbers.h"
#include "engine/fields.h"
#include "engine/hooks.h"
#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::uint8_t feature_pos = 4;
constexpr std::uint8_t number_pos = 8;
constexpr std::uint8_t number_len = 4;
constexpr std::uint16_t release_feature = 999;
constexpr std::uint16_t last_readable = 990;
// Feature members start right after 736, the index member of virtual extension 96, so moving
// either base would make the two ranges collide.
constexpr std::uint16_t first_member = 737;  // number-index member of feature 0
constexpr std::uint8_t purge_features = 1;
constexpr std::uint8_t purge_all = 3;

struct FeatureRange {
    std::uint16_t first;
    std::uint16_t last;
};
// Both ends of a range are included; a single feature is written as a range with equal ends.
constexpr FeatureRange valid_features[] = {
    {0, 15},    {100, 115}, {200, 201}, {205, 205}, {210, 211}, {215, 216}, {220, 221}, {225, 226},
    {230, 231}, {235, 237}, {240, 245}, {280, 281}, {300, 302}, {305, 306}, {310, 311}, {315, 316},
    {320, 321}, {330, 349}, {379, 383}, {390, 390}, {395, 395}, {400, 409}, {420, 420}, {430, 437},
    {441, 446}, {500, 501}, {510, 511}, {580, 581}, {590, 591}, {595, 596}, {600, 648}, {680, 684},
    {689, 689}, {700, 748}, {780, 784}, {800, 812}, {900, 947}, {990, 990}, {999, 999},
};

// The length test: exactly the number's length, or up to it in
// variable-length mode (features 0..99 always exactly).
bool length_fits(std::uint8_t n, unsigned length, bool variable, std::uint16_t f) {
    if (!variable || f <= 99) return n == length;
    return n <= length;
}

// The feature number is the entry index, with no check here. Feature 999 does not get this far:
// the setter returns before its store and the getter reads no further than 990.
std::uint8_t* feature_entry(std::uint16_t f) { return ext_h044 + image_rec::ext_h044 * f; }

}  // namespace

bool feature_no_valid(std::uint16_t f) {
    for (const FeatureRange& r : valid_features)
        if (f >= r.first && f <= r.last) return true;
    return false;
}

PROG_SET_RESULT prog_set_h044(T_TERM_REC* rec) {
    hook_ret0_msg(6, rec);
    const auto pos = static_cast<std::uint8_t>(number_pos + prog_digit_shift);
    const std::uint16_t f = fld_get_u16(rec, static_cast<std::uint8_t>(feature_pos + prog_digit_shift), 3, 0, 999);
    // 65535 is the reader's mark for a field that is no number from 0 to 999.
    if (f == 65535 || !feature_no_valid(f)) return prog_invalid;

    char c[number_len];
    for (std::uint8_t i = 0; i < number_len; ++i) c[i] = prog_line_char(rec, pos + i);
    const auto b0 = static_cast<std::uint8_t>(key_digit_code(c[0]) << 4 | key_digit_code(c[1]));
    const auto b1 = static_cast<std::uint8_t>(key_digit_code(c[2]) << 4 | key_digit_code(c[3]));
    const std::uint8_t n = fld_count_dialchars(c, number_len);
    // A line without a number names no length: refused.
    const std::uint8_t d = key_digit_code(c[0]);
    if (d == 0) return prog_invalid;
    const std::uint8_t plan = sys_p0080[d - 1];
    const bool variable = (sys_opt_g[1] & 1) != 0;

    // The whole plan byte counts here, whereas the release below uses its low two bits. With a
    // plan of 5 in variable-length mode this test lets up to six characters pass, but a release
    // lets up to two.
    if (!length_fits(n, plan + 1u, variable, f)) return prog_invalid;
    bool star_hash = false;
    for (char ch : c) star_hash = star_hash || ch == '*' || ch == '#';
    if (star_hash && f >= 800 && f <= 998) return prog_invalid;
    // In variable-length mode '#' may stand as the first character but not later: "#12" passes and
    // "1#2" is refused.
    if (variable && (c[1] == '#' || c[2] == '#' || c[3] == '#')) return prog_invalid;

    if (f == release_feature) {
        if (!length_fits(n, (plan & 3u) + 1u, variable, f)) return prog_invalid;
        keyfunc_purge(b0, b1, n, purge_features);
        return prog_ok;
    }

    // The purge knows the number but not the feature about to receive it, so it must come before
    // the store.
    keyfunc_purge(b0, b1, n, purge_all);
    std::uint8_t* entry = feature_entry(f);
    fld_get_dialnum_c(rec, number_len, pos, entry);
    const PROG_SET_RESULT result = fld_cmp_dialnum_c(rec, number_len, pos, entry);
    // The index is updated even when the number did not read back; the caller learns of that from
    // the result.
    num_index_update_b(static_cast<std::uint16_t>(first_member + f));
    num_index_update(static_cast<std::uint16_t>(first_member + f));
    hook_nop_40();
    hook_nop_41();
    return result;
}

PROG_SET_RESULT prog_get_h044(T_TERM_REC* rec) {
    const std::uint16_t f =
        fld_get_u16(rec, static_cast<std::uint8_t>(feature_pos + prog_digit_shift), 3, 0, last_readable);
    if (f == 65535 || !feature_no_valid(f)) return prog_invalid;
    fld_put_dialnum_c(rec, number_len, feature_entry(f));
    return prog_ok;
}
