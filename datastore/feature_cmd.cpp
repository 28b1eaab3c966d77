/*
 * Carries out key assignments over a range of ports and rewrites certain command texts before they
 * are keyed. exec_feature_cmd works on a local copy: it first tries 0030, then 9601, then the text
 * adjustments, and finally writes the copy back. A refused 0030 assignment skips the two later
 * stages. The 619 flags outlive a call, so the result for one text can depend on an earlier one.
 * The channel's two terminal words are saved at the start and restored at the end.
 */
#include "datastore/feature_cmd.h"

#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/command_text.h"
#include "engine/codes_ports.h"
#include "engine/handlers/key_assign.h"
#include "engine/ports_conv.h"
#include "engine/sysquery.h"
#include "engine/ports_keys.h"
#include "engine/term.h"
#include "image/image.h"

// Starts as all zeros and keeps its contents between calls. A 619 text with '2' at position 7
// reads its flag; other 619 texts set or clear theirs.
std::int32_t sys_p0619_flags[p0619_rows][p0619_columns] = {};

namespace {

// Counts characters without the NUL, which is why the local buffer is one byte larger.
constexpr std::size_t copy_max = 63;
constexpr std::uint16_t code_932 = 932;

// The fields of a range assignment: from-port, to-port, key and code, read
// at the positions of the single-port form (to-port = from-port) or of the
// range form. False when a field is not digits.
struct RangeFields {
    unsigned from = 0;
    unsigned to = 0;
    unsigned key = 0;
    unsigned code = 0;
    bool to_valid = false;
};

// key_digits: 2 (0030) or 3 (9601).
bool read_range(const CommandText& c, unsigned key_digits, RangeFields& f) {
    if (!c.number(5, 3, f.from)) return false;
    std::size_t key_at = 9;
    // A '#' at position 8 marks the single-port form, with the key at 9. Otherwise the to-port
    // fills positions 8..10 and the key starts at 11.
    if (c.at(8) == '#') {
        f.to = f.from;
        f.to_valid = true;
    } else {
        if (!c.number(8, 3, f.to)) return false;
        const std::uint16_t t = port_no_to_index(static_cast<std::uint16_t>(f.to));
        // An unusable to-port does not make the read fail. It is only recorded here, and the
        // callers then skip the assignment for each port of the range.
        f.to_valid = t >= 1 && t <= keyset_terminals;
        key_at = 11;
    }
    const std::size_t code_at = key_at + key_digits;
    // A three-digit code makes the text one character longer than a two-digit one.
    const std::size_t long_len = code_at + 4;
    if (!c.number(key_at, key_digits, f.key)) return false;
    return c.number(code_at, c.len >= long_len ? 3 : 2, f.code);
}

// 0030 over a range: false when the interpreter is to stop here.
bool assign_0030(const CommandText& c) {
    RangeFields f;
    // Unreadable fields or a key out of range assign nothing but return true, so the text still
    // goes on to the adjustments.
    if (!read_range(c, 2, f) || f.key < 1 || f.key > keyset_keys) return true;
    for (unsigned p = f.from; p <= f.to; ++p) {
        const std::uint16_t i = port_no_to_index(static_cast<std::uint16_t>(p));
        // Called ahead of the checks, so it also runs for ports that are skipped below.
        key_assign_words(i, f.key, f.code);
        if (i == 0 || i > keyset_terminals || !f.to_valid || number_range_check(static_cast<std::uint16_t>(f.code)) != 0)
            continue;
        // A refusal ends the whole range, not just this port: ports handled earlier keep their new
        // key, and the text is left unadjusted.
        if (f.code == code_932 && (port_kind_bits2(i) == 1 || (f.key >= 31 && f.key <= 36))) return false;
        std::uint8_t* kind = nullptr;
        key_data_ptrs(i, static_cast<std::uint16_t>(f.key), &kind, nullptr);
        if (key_kept_against_empty(*kind, static_cast<std::uint16_t>(f.code))) return false;
        key_assign_port(i, static_cast<std::uint8_t>(f.key), static_cast<std::uint16_t>(f.code));
    }
    return true;
}

// Feature kinds whose other keys 1..36 of the console are emptied when a
// button takes them.
bool feature_kind(std::uint8_t kind) {
    // These kinds all have 12 in their low four bits; 44 and 60 share that pattern but are not in
    // the set.
    switch (kind) {
    case 12: case 28: case 76: case 92: case 108: case 124: case 140: case 156: return true;
    default: return false;
    }
}

// Unlike assign_0030 this cannot stop the interpreter: a port that fails the checks is skipped and
// the range goes on.
void assign_9601(const CommandText& c) {
    RangeFields f;
    if (!read_range(c, 3, f)) return;
    for (unsigned p = f.from; p <= f.to; ++p) {
        const std::uint16_t i = port_no_to_index(static_cast<std::uint16_t>(p));
        key_assign_words(i, f.key, f.code);
        if (i == 0 || i > keyset_terminals || !f.to_valid || number_range_check(static_cast<std::uint16_t>(f.code)) != 0)
            continue;
        const std::uint8_t kind = console_key_assign(i, static_cast<std::uint16_t>(f.key), static_cast<std::uint16_t>(f.code));
        if (kind == 0 || !feature_kind(kind)) continue;
        // The code word holds just the last two digits in BCD, so code 861 is looked for as 0x61.
        // The upper digit sits in the high bits of the kind, which is why kind and word must both
        // match.
        const auto low = static_cast<std::uint16_t>(num_to_bcd8(f.code) & 0xFFu);
        for (std::uint16_t k = 1; k <= keyset_keys; ++k) {
            std::uint8_t* kb = nullptr;
            std::uint8_t* code = nullptr;
            key_data_ptrs(i, k, &kb, &code);
            if (*kb != kind || rd16(code) != low) continue;
            *kb = key_kind_default;
            wr16(code, 0);
            key_lamp_send(nullptr, i, k, 1);
        }
    }
}

bool digits_are(const CommandText& c, std::size_t pos, std::string_view d) {
    for (std::size_t i = 0; i < d.size(); ++i)
        if (c.at(pos + i) != d[i]) return false;
    return true;
}

// The row of 619's flag: first field 1..99, column the first digit of the
// second; null when either is out of range.
std::int32_t* flag_619(const CommandText& c) {
    unsigned row = 0;
    const int col = c.digit(6);
    // The row is stored from 0: first field 12 with digit 3 gives sys_p0619_flags[11][3].
    if (!c.number(4, 2, row) || row < 1 || row > p0619_rows || col < 0) return nullptr;
    return &sys_p0619_flags[row - 1][col];
}

// The tests run in sequence on the text as the earlier ones left it, and they match prefixes, so a
// 9311 or 9316 text is also tried against the 931 rule. Check the later rules when adding or
// moving one.
void adjust(CommandText& c) {
    const auto pn = [&c](std::string_view n) { return c.starts(n); };
    if (pn("0085") && digits_are(c, 6, "00") && c.at(8) == ' ') c.replace_from(8, "#");
    if (pn("161") && c.at(6) == '0') c.replace_from(7, "#");
    if (pn("161") && c.at(6) != '0' && c.at(12) == ' ') c.replace_from(6, "0#");
    if ((pn("165") || pn("166")) && c.at(6) == '0') c.replace_from(6, "10#");
    if (pn("185") && digits_are(c, 6, "00")) c.replace_from(8, "#");
    if (pn("351") && c.at(7) == '0' && digits_are(c, 8, "00")) c.replace_from(10, "#");
    // Two texts work together here. "619 12310 " has '0' and a blank at positions 8 and 9 and sets
    // flag [11][3]; a later text starting "619 1232" finds it set and gets '#' at position 8. The
    // flag is not reset by reading it.
    if (pn("619") && c.at(7) == '2') {
        const std::int32_t* flag = flag_619(c);
        if (flag != nullptr && *flag == 1) c.replace_from(8, "#");
    } else if (pn("619")) {
        std::int32_t* flag = flag_619(c);
        if (flag != nullptr) *flag = (c.at(8) == '0' && c.at(9) == ' ') ? 1 : 0;
    }
    if (pn("931") && c.at(4) == '0' && c.at(7) == '0' && c.at(8) == '0') c.replace_from(9, "#");
    if (pn("9316") && c.at(8) == ' ') c.replace_from(8, "#");
    if (pn("9337") && digits_are(c, 5, "00") && c.at(7) == '0') c.replace_from(8, "#");
    // This text is keyed into terminal 1 here already, ahead of the caller's own keying.
    if (pn("9500")) key_input(1, c.s);
    if (pn("9311") && digits_are(c, 5, "00")) c.replace_from(7, "#");
    if (pn("740") && digits_are(c, 5, "00000")) c.replace_from(5, "0#");
}

}  // namespace

int exec_feature_cmd(char* text, std::size_t size) {
    CommandText caller;
    if (!caller.take(text, size, copy_max)) return 0;
    char copy[copy_max + 1] = {};
    // Copies the characters without the NUL; the zeroed array supplies it.
    std::memcpy(copy, text, caller.len);
    CommandText c;
    c.take(copy, sizeof copy, copy_max);

    const std::uint8_t* row = chan_row();
    // Saved because the assignments and key_input below work through the same channel row; the
    // caller must find both words as they were.
    const std::uint16_t key_terminal = rd16(row + chan_key_terminal);
    const std::uint16_t cur_terminal = rd16(row + chan_cur_terminal);

    bool go_on = true;
    if (c.starts("0030")) go_on = assign_0030(c);
    if (go_on && c.starts("9601")) assign_9601(c);
    if (go_on) adjust(c);

    std::uint8_t* out = chan_row();
    wr16(out + chan_key_terminal, key_terminal);
    wr16(out + chan_cur_terminal, cur_terminal);
    // The length is taken after the adjustments, plus one for the NUL. A result that has outgrown
    // the buffer is not written at all.
    if (c.len + 1 <= size) std::memcpy(text, copy, c.len + 1);
    return 0;
}
