// The programme record codec: a rendered text row to 'key@data,' and back.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "engine/prog_table.h"
#include "files/data_convert.h"
#include "platform/window_messages.h"

namespace {

// True when the blank-separated list names the programme.
bool listed(std::string_view cmd, std::string_view numbers) {
    // Whole names are compared, so "12" does not match "120". The names must be parted by single
    // blanks.
    while (!numbers.empty()) {
        const std::size_t end = numbers.find(' ');
        if (numbers.substr(0, end) == cmd) return true;
        if (end == std::string_view::npos) break;
        numbers.remove_prefix(end + 1);
    }
    return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The record with its closing ',' (moved, not copied).
std::string with_comma(std::string& rec) {
    rec += ',';
    return std::move(rec);
}
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A cleared value that the unit expects at full width: when the byte at
// test is the clear mark, text is written at pos.
struct Widening {
    const char* programmes;
    // test and pos count from the start of the row, not from the '='.
    int test;
    int pos;
    const char* text;
};

// rules_of takes the first entry that lists the programme. In most entries the zeros start where
// the 'c' stood; for 165 and 166 writing starts two bytes earlier, so "1,0c" moves the 'c' from 25
// to 26.
const Widening widenings[] = {
    {"361", 25, 25, "00000c"},
    {"615", 26, 26, "0c"},
    {"619", 28, 28, "0c"},  // only when byte 26 is '1'
    {"9113", 26, 26, "0c"},
    {"142 168", 23, 23, "00000c"},
    {"165 166", 25, 23, "1,0c"},
    {"9263", 26, 26, "000c"},
    {"254", 26, 26, "00000c"},
    {"163", 20, 20, "0c"},
    {"164", 20, 20, "00000c"},
    {"0089", 24, 24, "0c"},
    {"141 162", 23, 23, "0c"},
    {"9306", 23, 23, "00000c"},
    {"9308 9309", 24, 24, "000000c"},
    {"9521 9522 9401 9320 9600", 25, 25, "0c"},
    {"0083", 21, 21, "00c"},
    {"423 371 9400 9412 272 274 278", 23, 23, "0c"},
    {"9210", 25, 25, "000c"},
    {"726 9435 9420 275 9482", 24, 24, "0c"},
    {"9405 9437", 21, 21, "0c"},
    {"9541", 29, 29, "0c"},
    {"731", 23, 23, "000c"},
    {"763", 27, 27, "0c"},
    {"296", 24, 24, "00000c"},
    {"297", 22, 22, "0c"},
};

// ',' before any '-' and before a digit: '@' for these, '_' for the others.
constexpr std::string_view comma_at_programmes =
    "0022 0220 0709 103 122 341 360 705 750 9252 9307 9337 9311 9334 9540 9146 9170 9223 9241 9417 9433 9627 9635 9637 9639 9197";
// The same after an 's': '_' for these, nothing for the others.
constexpr std::string_view comma_after_s_programmes =
    "366 110 160 180 305 310 311 312 313 642";

// Keys of the clear records of 0081 as ranges, in order.
struct KeyRange {
    // Both ends belong to the range.
    int first, last;
};
// The records come out in the order written here, which is not sorted: 230 follows 990, and 999
// closes the list.
const KeyRange clear081_keys[] = {
    {0, 15},    {100, 115}, {200, 201}, {205, 205}, {210, 211}, {215, 216}, {220, 221}, {225, 226},
    {235, 237}, {240, 245}, {300, 302}, {305, 306}, {310, 311}, {315, 316}, {320, 321}, {330, 333},
    {379, 379}, {400, 409}, {420, 420}, {430, 437}, {441, 446}, {500, 501}, {510, 511}, {600, 648},
    {680, 684}, {689, 689}, {700, 748}, {780, 784}, {800, 804}, {900, 947}, {990, 990}, {230, 231},
    {280, 281}, {334, 349}, {380, 383}, {390, 390}, {395, 395}, {580, 581}, {590, 591}, {595, 596},
    {805, 812}, {999, 999},
};
const KeyRange clear082_common[] = {{1, 96}};
const KeyRange clear082_s[] = {{101, 112}, {117, 120}, {125, 128}, {133, 134}, {501, 520}, {801, 820}};
const KeyRange clear082_m[] = {{101, 156}, {201, 256}, {301, 356}, {501, 556}, {601, 656}, {801, 896}};
const KeyRange clear082_l[] = {{101, 164}, {201, 264}, {301, 364}, {401, 464},
                               {501, 556}, {601, 656}, {701, 756}, {801, 928}};

void append_clear_records(std::string& out, std::span<const KeyRange> ranges) {
    // The data of a clear record is as many zeros as n080 says. With n080 = 3, key 5 becomes
    // "005@000,"; a value outside 1 to 4 leaves the data empty.
    const std::string zero(CDataConvert::n080 >= 1 && CDataConvert::n080 <= 4
                               ? static_cast<std::size_t>(CDataConvert::n080)
                               : 0,
                           '0');
    char key[8];
    for (const KeyRange& r : ranges)
        for (int k = r.first; k <= r.last; ++k) {
            std::snprintf(key, sizeof key, "%03d", k);
            out += key;
            out += '@';
            out += zero;
            out += ',';
            out += xml_crlf;
        }
}

// What the encoder needs to know of a programme, looked up once for a run
// of rows of the same programme (the writers go through a list block by
// block).
struct ProgrammeRules {
    std::string cmd;
    const Widening* widening = nullptr;
    std::array<std::uint32_t, 6> lengths{};
    bool dial_keys = false, one_dash = false, comma_at = false, comma_after_s = false;
    // The programmes with rules of their own, told apart once per run.
    bool is0003 = false, is0080 = false, is0081 = false, is0200 = false, is619 = false, is9183 = false,
         is9520 = false;
};

// Holds one programme at a time: a call with another cmd overwrites the object that an earlier
// reference points to. The static state has no lock.
const ProgrammeRules& rules_of(std::string_view cmd) {
    static ProgrammeRules rules;
    // Needed because an empty cmd would otherwise match the still unfilled rules.
    static bool valid = false;
    if (valid && rules.cmd == cmd) return rules;
    // Starts from defaults so that no widening or length of the previous programme remains.
    rules = ProgrammeRules{};
    rules.cmd = std::string(cmd);
    for (const Widening& w : widenings)
        if (listed(cmd, w.programmes)) {
            rules.widening = &w;
            break;
        }
    get_datlenmax(rules.cmd.c_str(), rules.lengths);
    rules.dial_keys = listed(cmd, "0081 9211 9274");
    rules.one_dash = listed(cmd, "0003 120 121");
    rules.comma_at = listed(cmd, comma_at_programmes);
    rules.comma_after_s = listed(cmd, comma_after_s_programmes);
    rules.is0003 = cmd == "0003";
    rules.is0080 = cmd == "0080";
    rules.is0081 = cmd == "0081";
    rules.is0200 = cmd == "0200";
    rules.is619 = cmd == "619";
    rules.is9183 = cmd == "9183";
    rules.is9520 = cmd == "9520";
    valid = true;
    return rules;
}

}  // namespace

// The result depends on n080, so the row of 0080 must have been converted before the 0081 row that
// calls for these records.
std::string CDataConvert::Make081ClrCmd() {
    std::string out;
    append_clear_records(out, clear081_keys);
    return out;
}

std::string CDataConvert::Make082ClrCmd() {
    std::string out;
    append_clear_records(out, clear082_common);
    // The common keys come first, then those of the model size, then 999. A size that is neither m
    // nor l gets the s ranges.
    switch (image_model_size()) {
    case model_size_m: append_clear_records(out, clear082_m); break;
    case model_size_l: append_clear_records(out, clear082_l); break;
    default: append_clear_records(out, clear082_s); break;
    }
    static const KeyRange last[] = {{999, 999}};
    append_clear_records(out, last);
    return out;
}

int CDataConvert::CheckCmd_1Rec(const char* pszFld, const char* /*pszComNo*/) {
    // The length test comes first so that the comparison at 16 stays inside the row. It also
    // covers the bytes up to 20 that ConvCmdtoXML_1Rec searches for '='.
    if (std::strlen(pszFld) <= 20) return 0;
    if (std::memcmp(pszFld + 16, "--P", 3) == 0) return 0;
    return 1;
}

// Walks the row once after its '=' and turns display separators into record separators. The row
// itself may be changed by a widening, so it must be writable and have room for the longer text.
std::string CDataConvert::ConvCmdtoXML_1Rec(char* pszFld, const char* pszComNo, int /*nIndex*/) {
    const std::string_view cmd(pszComNo);
    char* row = pszFld;

    int eq = -1;
    for (int i = 16; i <= 20; ++i)
        if (row[i] == '=') {
            eq = i;
            break;
        }
    if (eq < 0) return "--P,";

    const ProgrammeRules& rules = rules_of(cmd);
    // For 361, a 'c' at byte 25 becomes "00000c"; the loop below then copies the five zeros and
    // stops at the 'c', giving "00000," for that value.
    if (rules.widening != nullptr && row[rules.widening->test] == 'c' && (!rules.is619 || row[26] == '1')) {
        const Widening& w = *rules.widening;
        std::memcpy(row + w.pos, w.text, std::strlen(w.text));
    }

    std::string rec;
    // Kept beyond this call for the clear records of 0081: a '3' at byte 23 makes their data three
    // zeros long.
    if (rules.is0080 && row[21] == '0' && row[23] != '\0') n080 = row[23] - '0';
    if (rules.is0081 && std::memcmp(row + 21, "000", 3) == 0) rec += Make081ClrCmd();
    // Puts an extra record before the row's own: with "05" at byte 21 it is "05_000@0000@,".
    if (rules.is9183 && std::memcmp(row + 24, "001", 3) == 0) {
        rec += row[21];
        rec += row[22];
        rec += "_000@0000@,";
        rec += xml_crlf;
    }

    const std::array<std::uint32_t, 6>& lengths = rules.lengths;
    // Counts the commas met after a dash and picks the entry of lengths that the "- " case tests.
    std::size_t field = 0;
    bool dash_seen = false;
    bool s_appended = false;
    bool first_dash_done = false;
    const bool dial_keys = rules.dial_keys;
    const bool one_dash = rules.one_dash;

    // The order of the branches matters: the programme rules stand before the general ones, so
    // that a '*', a '-' or a letter which is data for one programme is not taken as a separator or
    // a clear mark.
    for (int i = eq + 1; row[i] != '\0'; ++i) {
        winmsg::PumpMessages(1);
        const char c = row[i];
        const char next = row[i + 1];
        if (is_digit(c)) {
            rec += c;
        } else if (rules.is0080 && (c == '*' || c == '#')) {
            rec += c == '*' ? 'A' : 'B';
        } else if (dial_keys && (c == '*' || static_cast<unsigned char>(c) <= '#')) {
            // The comparison is unsigned so that bytes from 0x80 up do not count as below '#'.
            // Besides '#', it lets blanks through unchanged.
            rec += c == '*' ? 'A' : c == '#' ? 'B' : c;
        } else if (rules.is9520 && ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) {
            // 'c' is also a hex digit here, so it ends the record only when a blank follows.
            if (c == 'c' && next == ' ') return with_comma(rec);
            rec += c;
        } else if (rules.is0200 && (is_letter(c) || static_cast<unsigned char>(c) <= '-')) {
            if (c == 'c' && next == ' ') return with_comma(rec);
            // Only the first character that is not a letter becomes '@'; once rec holds one, later
            // ones are copied.
            if (is_letter(c) || rec.find('@') != std::string::npos)
                rec += c;
            else
                rec += '@';
        } else if (c == 's' || c == '_') {
            // separators of the display, not of the record
        } else if (c == '-' && next == ' ') {
            dash_seen = true;
            if (field < lengths.size() && lengths[field] > 0) rec += '@';
            // A dash before a blank ends the record, except for 0003, which goes on unless a
            // second blank follows; then the whole record is given up as empty.
            if (!rules.is0003) return with_comma(rec);
            if (row[i + 2] == ' ') return {};
            rec += "- ";
            ++i;
        } else if (c == '-' && next == '-' && row[i + 2] == 'P') {
            dash_seen = true;
            rec += "@--P@";
            // With the loop's own step this passes all three characters of "--P".
            i += 2;
        } else if (c == '-') {
            dash_seen = true;
            // In 120, "1-2-3" becomes "1@2-3"; a programme without this rule gets "1@2@3".
            if (one_dash && first_dash_done)
                rec += '-';
            else
                rec += '@';
            first_dash_done = true;
        } else if (c == ',' && dash_seen) {
            // After a dash every comma parts fields: for a programme in none of the lists,
            // "1,2-3,4" becomes "1_2@3@4".
            rec += '@';
            ++field;
        } else if (c == ',' && is_digit(next)) {
            if (!s_appended)
                rec += rules.comma_at ? '@' : '_';
            else if (rules.comma_after_s)
                rec += '_';
        } else if (c == ',') {
            rec += 's';
            // From here on, a comma before a digit follows the comma_after_s rule instead of
            // comma_at.
            s_appended = true;
        } else if (c == 'c') {
            return with_comma(rec);
        }
    }
    // A row that runs to its NUL comes back without the closing ',', which only the with_comma
    // returns add.
    return rec;
}

std::string CDataConvert::ConvXMLtoCmd_1Rec(std::string_view strCmdIndex, std::string_view ptcFld) {
    const bool dash_dropped = strCmdIndex == "120" || strCmdIndex == "121";
    std::string text = "*";
    text += strCmdIndex;
    for (char c : ptcFld) {
        // The separators do not enter the command; the digits simply run together.
        if (c == '_' || c == '@') continue;
        if (c == 's' && strCmdIndex != "0003") {
            text += '#';
            continue;
        }
        // Drops the dashes that the encoder keeps for these two: "1@2-3" of 120 becomes
        // "*120123#".
        if (c == '-' && dash_dropped) continue;
        text += c;
    }
    text += '#';

    // SetComm's buffer: a longer text is not applied.
    std::array<char, 64> buffer{};
    // At most 63 characters fit, so a NUL remains after the text. The text is returned whether or
    // not it was applied.
    if (text.size() < buffer.size()) {
        std::memcpy(buffer.data(), text.data(), text.size());
        SetComm(buffer.data(), buffer.size());
    }
    return text;
}
