/*
 * Turns the phone book, the directory, the name lists and the speed-dial rows into CP932 CSV text
 * and back. An import splits the text into lines, compares the first with both column lines of the
 * kind, then parses the rows and, except for the speed dial, hands records to the store's setters;
 * a directory row may also be keyed in as a command. The *_valid functions run the same parsers
 * without storing. lcd_all is shared: the imports that take a length read their text from it,
 * while the directory and speed-dial exports read rows there.
 */
#include "datastore/csv_files.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/dial_text.h"
#include "datastore/directory.h"
#include "datastore/name_lists.h"
#include "datastore/pbook_store.h"
#include "datastore/print_lists.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "datastore/text_rows.h"
#include "platform/cp932.h"
#include "platform/window_messages.h"

namespace {

constexpr std::size_t line_max = 5000;

const char* const column_lines_utf8[] = {
    "短縮番号,電話番号,名前,ヨミガナ,用途,短縮G,外線G",
    ("短縮番号,名前,ヨミガナ,電話番号１,外線グループ番号１,番号種別１,電話番号２,外線グループ番号２,番号種別２,"
     "電話番号３,外線グループ番号３,番号種別３,相手区分,マイ電話帳登録電話機,表示モード,定型文１,定型文２"),
    "外線グループ,外線グループ名",
    "相手区分,相手区分名",
    "項番,付加情報定型文",
    "収容位置,内線番号,内線名称,ヨミガナ",
};

// The column lines that the readers of setting and transfer files write,
// which name the columns differently; the rows are the same.
const char* const loaded_column_lines_utf8[] = {
    "短縮番号,名前,ﾖﾐｶﾞﾅ,電話番号1,電話番号2,電話番号3,短縮ｸﾞﾙｰﾌﾟ番号1,短縮ｸﾞﾙｰﾌﾟ番号2,短縮ｸﾞﾙｰﾌﾟ番号3,"
    "番号種別1,番号種別2,番号種別3,相手区分,ﾏｲ電話帳登録電話機,付加情報表示ﾓｰﾄﾞ,付加情報定型文1,付加情報定型文2,用途,",
    "相手グループ,外線グループ名",
};

// True when the line is a column line of the kind.
bool column_line_of(int kind, std::string_view line) {
    return line == csv_column_line(kind) || line == csv_loaded_column_line(kind);
}

// The lines of a text: split at LF, a CR before it dropped.
class Lines {
public:
    explicit Lines(std::string_view text) : rest_(text) {}
    // Blank lines come back as empty views, but a final LF adds none: "a\r\n\r\nb\r\n" yields "a",
    // "" and "b", then nullopt. The views point into the text, which must outlive them.
    std::optional<std::string_view> next() {
        if (rest_.empty()) return std::nullopt;
        const std::size_t lf = rest_.find('\n');
        std::string_view line = rest_.substr(0, lf);
        rest_ = lf == std::string_view::npos ? std::string_view{} : rest_.substr(lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

private:
    std::string_view rest_;
};

// Gives at least one field, even for an empty line, so fields[0] can be read without a check.
// "a,,b," gives "a", "", "b" and "".
std::vector<std::string_view> split_fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = line.find(',', at);
        fields.push_back(line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
        if (comma == std::string_view::npos) return fields;
        at = comma + 1;
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of up to `digits` leading digits; -1 when there is none.
int leading_number(std::string_view field, std::size_t digits) {
    // -1 marks a field without a leading digit, which ranged turns into its fallback, whereas "0"
    // is a value. Digits past the limit are ignored: "123" read with two digits gives 12.
    int value = -1;
    for (std::size_t i = 0; i < field.size() && i < digits && is_digit(field[i]); ++i)
        value = (value < 0 ? 0 : value * 10) + (field[i] - '0');
    return value;
}

int ranged(int value, int lo, int hi, int fallback) { return value >= lo && value <= hi ? value : fallback; }

// Writes no NUL and leaves the rest of dst alone, so the callers pass zeroed records or rows. A
// longer text is cut at width bytes.
void copy_text(char* dst, std::size_t width, std::string_view text) {
    const std::size_t n = std::min(text.size(), width);
    std::memcpy(dst, text.data(), n);
}

// The length is clipped to the size of lcd_all. The result is a view, not a copy, so lcd_all must
// keep its contents while the phone-book and name-list imports still walk their lines.
std::string_view lcd_text(std::uint32_t length) {
    const std::size_t total = sizeof lcd_all;
    return {lcd_all[0].data(), std::min<std::size_t>(length, total)};
}

void append_line(std::string& out, const char* format, auto... args) {
    char buf[512];
    // snprintf returns the length the whole line would have had, hence the clipping: a longer line
    // is cut to the 511 characters that buf holds.
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    if (n > 0) out.append(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string_view field_text(const char* text, std::size_t width) { return {text, strnlen(text, width)}; }

// ---- phone book ----

// A number field: dial characters stay, '"', '\\', '<', '>' become blanks,
// other single-byte characters are dropped; a double-byte character empties
// the number.
void tel_number(std::string_view field, char* dst) {
    std::size_t out = 0;
    // At most 24 bytes are looked at, so at most 24 are written and the last byte of the 25-byte
    // field keeps its NUL. A lead byte after the 24th does not empty the number.
    const std::string_view part = field.substr(0, 24);
    for (const char c : part) {
        const auto b = static_cast<unsigned char>(c);
        if (cp932_is_lead(b)) {
            std::memset(dst, 0, 25);
            return;
        }
        if (dial_char_valid(c)) dst[out++] = c;
        else if (c == '"' || c == '\\' || c == '<' || c == '>') dst[out++] = ' ';
    }
}

// The extension of a terminal position of a setting file.
int mytel_from_position(int p) {
    // Each range of positions starts just above a hundred: 1 gives 101, 64 gives 164, 65 gives
    // 201, 129 gives 301, 193 gives 401, 257 gives 501, 313 gives 601 and 369 gives 701.
    if (p <= 64) return p + 100;
    if (p <= 128) return p + 136;
    if (p <= 192) return p + 172;
    if (p <= 256) return p + 208;
    if (p <= 312) return p + 244;
    if (p <= 368) return p + 288;
    return p + 332;
}

struct TelRow {
    int entry;
    T_PHONEBOOK_APL rec;
};

// Fields 3 to 11 are three groups of number, outside-line group and kind, hence the 3 * i. A row
// is refused only for its length, a first character that is no digit, fewer than 17 fields or an
// entry above 9999; other values out of range take a default, so partner class 31 or an empty one
// becomes 1.
std::optional<TelRow> tel_parse_line(std::string_view line) {
    if (line.size() > line_max || line.empty() || !is_digit(line[0])) return std::nullopt;
    const auto fields = split_fields(line);
    if (fields.size() < 17) return std::nullopt;
    // The copy supplies the NUL that a view into the line does not have.
    const std::string entry_text(line.substr(0, 4));
    const int entry = dec4_to_num(entry_text.c_str());
    if (entry > 9999) return std::nullopt;
    TelRow row{entry, {}};
    T_PHONEBOOK_APL& r = row.rec;
    copy_text(r.name, 20, csv_cut_text(fields[1], 20));
    copy_text(r.reading, 20, csv_cut_text(fields[2], 20));
    char* const numbers[] = {r.tel_no1, r.tel_no2, r.tel_no3};
    for (int i = 0; i < 3; ++i) {
        tel_number(fields[3 + 3 * i], numbers[i]);
        r.group[i] = static_cast<std::uint8_t>(ranged(leading_number(fields[4 + 3 * i], 2), 0, 16, 0));
        r.kind[i] = static_cast<std::uint8_t>(ranged(leading_number(fields[5 + 3 * i], 2), 0, 4, 0));
    }
    r.partner_class = static_cast<std::uint8_t>(ranged(leading_number(fields[12], 2), 1, 30, 1));
    // The use that the store holds now, not the one in the row, decides whether the extension is
    // kept: only an entry in use 99 keeps it.
    const int use_now = GetUse(entry);
    int mytel = std::max(leading_number(fields[13], 3), 0);
    // The conversion has to come before the range check below: position 1 becomes 101 and passes,
    // while a bare 1 would end as 0.
    if (g_ULTelData == 1 && mytel != 0) mytel = mytel_from_position(mytel);
    r.mytel_no = static_cast<std::uint16_t>(mytel >= 101 && mytel <= 999 && use_now == 99 ? mytel : 0);
    r.addinfo_mode = static_cast<std::uint8_t>(ranged(leading_number(fields[14], 2), 0, 3, 0));
    r.addinfo_phrase1 = static_cast<std::uint16_t>(ranged(leading_number(fields[15], 3), 0, 999, 0));
    r.addinfo_phrase2 = static_cast<std::uint16_t>(ranged(leading_number(fields[16], 3), 0, 999, 0));
    // The use is an optional 18th field. Rows of export_tel_csv have 17, so for them it stays 0,
    // as it does for a value other than 0 to 20 or 99.
    if (fields.size() >= 18) {
        const int use = leading_number(fields[17], 2);
        r.use = static_cast<std::uint8_t>(use == 99 || (use >= 0 && use <= 20) ? use : 0);
    }
    // An entry now in use 99 keeps its name, reading, numbers, groups and extension from the row;
    // the kinds, the additional information and the partner class are reset whatever the row says.
    if (use_now == 99) {
        r.kind[0] = r.kind[1] = r.kind[2] = 0;
        r.addinfo_mode = 0;
        r.addinfo_phrase1 = r.addinfo_phrase2 = 0;
        r.partner_class = 1;
    }
    return row;
}

// The rows of a phone-book text; empty when it is not a phone book.
std::vector<std::string_view> tel_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    Lines in(text);
    const auto column = in.next();
    if (!column || !column_line_of(1, *column)) return lines;
    const auto first = in.next();
    if (!first) return lines;
    const std::string_view f = *first;
    // The first row must be entry 0, which export_tel_csv writes as "0000". A text that starts
    // with another entry gives no lines and so counts as no phone book.
    const bool zero = f.starts_with("0,") || f.starts_with("0000");
    if (!zero) return lines;
    std::optional<std::string_view> line = first;
    // Stops after 10005 lines or at a line that starts with a blank. An empty line is kept here
    // and dropped later by tel_parse_line.
    for (int n = 0; line && n < 10005; ++n, line = in.next()) {
        if (!line->empty() && line->front() == ' ') break;
        lines.push_back(*line);
    }
    return lines;
}

// ---- directory ----

struct IcmRow {
    bool special;
    int position;
    T_ICMNAME_APL rec;
};

std::optional<IcmRow> icm_parse_line(std::string_view line) {
    if (line.size() > line_max) return std::nullopt;
    IcmRow row{false, 0, {}};
    // The 't' is taken off before the split, so the position comes first in both kinds of row when
    // it is read below.
    if (!line.empty() && line.front() == 't') {
        row.special = true;
        line.remove_prefix(1);
    }
    const auto fields = split_fields(line);
    if (fields.size() < 4) return std::nullopt;
    const std::string pos_text(line.substr(0, 4));
    const int position = dec4_to_num(pos_text.c_str());
    if (position == 65535) return std::nullopt;
    row.position = position;
    std::size_t n = 0;
    // Characters a number cannot hold are skipped rather than ending it, and the first four kept
    // ones count: "1a2b345" gives "1234".
    for (const char c : fields[1]) {
        const bool keep = c == '#' || c == '*' || c == '-' || is_digit(c) || c == 'M' || c == 'P';
        if (keep && n < 4) row.rec.ext_no[n++] = c;
    }
    copy_text(row.rec.name, 20, csv_cut_text(fields[2], 20));
    n = 0;
    // The reading ends at the first byte below 0x20 or above 0xDF, the last half-width katakana of
    // CP932. The checks are made byte by byte, with no use of csv_cut_text.
    for (const char c : fields[3].substr(0, 20)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0xDF) break;
        row.rec.reading[n++] = (c == '"' || c == '\\' || c == '<' || c == '>') ? ' ' : c;
    }
    return row;
}

std::vector<IcmRow> icm_rows_of(std::string_view text) {
    std::vector<IcmRow> rows;
    Lines in(text);
    const auto column = in.next();
    if (!column || !column_line_of(5, *column)) return rows;
    int count = 0;
    // The limit counts lines read, not rows kept, so a line that does not parse uses up one of the
    // 1899 too.
    for (auto line = in.next(); line && count < 1899; line = in.next(), ++count) {
        if (!line->empty() && (line->front() == ' ' || line->front() == '\0')) break;
        if (auto row = icm_parse_line(*line)) rows.push_back(*row);
    }
    return rows;
}

bool all_digits(const char* text) {
    // An empty number counts as not all digits, so import_icm_csv_text keys no command for it.
    if (*text == '\0') return false;
    for (; *text != '\0'; ++text)
        if (!is_digit(*text)) return false;
    return true;
}

// ---- name lists ----

struct NameKind {
    int count;         // entries
    int digits;        // digits of the number
    std::size_t text;  // bytes of the text
    int lines;         // lines read at most
};

const NameKind* name_kind(int kind) {
    // The table starts at kind 2, hence the kind - 2. The digits match the number widths that
    // export_name_csv writes; another kind gives nullptr, on which the callers stop.
    static constexpr NameKind kinds[] = {{16, 2, 12, 16}, {30, 2, 14, 30}, {999, 3, 20, 1000}};
    return kind >= 2 && kind <= 4 ? &kinds[kind - 2] : nullptr;
}

struct NameRow {
    int index;
    std::string_view text;
};

std::vector<NameRow> name_rows_of(int kind, std::string_view text) {
    std::vector<NameRow> rows;
    const NameKind* k = name_kind(kind);
    if (k == nullptr) return rows;
    Lines in(text);
    const auto column = in.next();
    if (!column || !column_line_of(kind, *column)) return rows;
    int count = 0;
    for (auto line = in.next(); line && count < k->lines; line = in.next(), ++count) {
        if (line->size() > line_max) continue;
        const std::size_t c1 = line->find(',');
        if (c1 == std::string_view::npos) continue;
        int digits = 0;
        int number = 0;
        // Digits are picked out wherever they stand in the first field, so "\"01\"" has two digits
        // and the number 1. The cap keeps a long run of digits from overflowing and still lies
        // above the largest count, 999.
        for (const char c : line->substr(0, c1))
            if (is_digit(c)) {
                ++digits;
                number = number * 10 + (c - '0');
                if (number > 100000) number = 100000;
            }
        const std::size_t c2 = line->find(',', c1 + 1);
        const std::string_view name =
            line->substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos : c2 - c1 - 1);
        std::size_t commas = 0;
        for (const char c : *line) commas += c == ',';
        // The digit count must match exactly: for kind 2 "01" becomes index 0, while "1", "001"
        // and "17" are dropped.
        if (digits != k->digits || number < 1 || number > k->count) continue;
        // An exported line has two commas, so a name that holds one itself makes three and the row
        // is dropped. The last entry of a list (16, 30 or 999) is exempt; its name then ends at
        // the second comma.
        if (commas > 2 && number != k->count) continue;
        rows.push_back({number - 1, csv_cut_text(name, k->text)});
    }
    return rows;
}

}  // namespace

const std::string& csv_column_line(int kind) {
    // Converted once, on the first call; the references handed out stay good for the rest of the
    // run.
    static const std::array<std::string, 6> lines = [] {
        std::array<std::string, 6> out;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = utf8_to_cp932(column_lines_utf8[i]).text;
        return out;
    }();
    static const std::string none;
    return kind >= 0 && kind <= 5 ? lines[static_cast<std::size_t>(kind)] : none;
}

const std::string& csv_loaded_column_line(int kind) {
    static const std::string lines[2] = {utf8_to_cp932(loaded_column_lines_utf8[0]).text,
                                         utf8_to_cp932(loaded_column_lines_utf8[1]).text};
    if (kind == 1) return lines[0];
    if (kind == 2) return lines[1];
    return csv_column_line(kind);
}

std::string_view csv_cut_text(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    text = text.substr(0, max);
    std::size_t leads = 0;
    for (const char c : text) leads += cp932_is_lead(static_cast<unsigned char>(c));
    if (leads % 2 == 1) text.remove_suffix(1);
    return text;
}

// ---- phone book ----

int export_tel_csv(std::string& out) {
    const winmsg::WaitCursorScope busy;
    out += csv_column_line(1);
    out += "\r\n";
    for (int n = 0; n < pbook_entries; ++n) {
        // The record is cleared for each entry so that nothing carries over from the one before.
        // Empty entries get a row too, which makes the first row start with "0000" as tel_lines
        // demands. The use is not written; an extension appears only for use 99, otherwise 000.
        T_PHONEBOOK_APL r{};
        sys_tel_get_ko(n, &r);
        append_line(out, "%04d,%.*s,%.*s,%.*s,%02d,%01d,%.*s,%02d,%01d,%.*s,%02d,%01d,%02d,%03d,%01d,%03d,%03d\r\n", n,
                    static_cast<int>(strnlen(r.name, 21)), r.name, static_cast<int>(strnlen(r.reading, 21)), r.reading,
                    static_cast<int>(strnlen(r.tel_no1, 25)), r.tel_no1, r.group[0], r.kind[0],
                    static_cast<int>(strnlen(r.tel_no2, 25)), r.tel_no2, r.group[1], r.kind[1],
                    static_cast<int>(strnlen(r.tel_no3, 25)), r.tel_no3, r.group[2], r.kind[2], r.partner_class,
                    r.use == 99 ? r.mytel_no : 0, r.addinfo_mode, r.addinfo_phrase1, r.addinfo_phrase2);
        file_loop_pump();
    }
    return 1;
}

// One row that parses is enough. Others may still be bad, and the import skips those.
bool tel_csv_valid(std::string_view text) {
    for (const std::string_view line : tel_lines(text))
        if (tel_parse_line(line)) return true;
    return false;
}

int import_tel_csv_text(std::string_view text) {
    const winmsg::WaitCursorScope busy;
    const auto lines = tel_lines(text);
    // The refusal comes before dial_sct and the first store. A result of 1 later on says that the
    // lines were accepted as a phone book, not that each row was stored.
    if (lines.empty()) return 0;
    dial_sct(0);
    for (const std::string_view line : lines) {
        auto row = tel_parse_line(line);
        file_loop_pump();
        if (!row) continue;
        g_nTelNumChk = 0;
        sys_tel_set_use_chk_ko(row->entry, &row->rec, 0);
    }
    return 1;
}

int import_tel_csv(std::uint32_t length) { return import_tel_csv_text(lcd_text(length)); }

// ---- directory ----

int export_icm_csv(std::string& out) {
    const winmsg::WaitCursorScope busy;
    eah_all_get(101, 980);
    out += csv_column_line(5);
    out += "\r\n";
    for (std::size_t r = 0; r < 10000; ++r) {
        const USR_ROW& row = lcd_all[r];
        if (row[0] == ' ' || row[0] == '\0') break;
        // The position takes three characters, four with the 't'. The number then has up to four
        // and each text up to 20, with a separator only after a short one: "101200 ABE" and a NUL
        // give "101,200,ABE,", while "1012000ABE" has no blank to skip.
        std::size_t at = row[0] == 't' ? 4 : 3;
        out.append(row.data(), at);
        out += ',';
        const std::size_t number_end = at + 4;
        while (at < number_end && row[at] != ' ' && row[at] != '\0') out += row[at++];
        if (at < number_end) ++at;  // the blank after a short number
        for (int field = 0; field < 2; ++field) {
            out += ',';
            const std::size_t end = at + 20;
            while (at < end && row[at] != '\0') out += row[at++];
            if (at < end) ++at;  // the NUL after a short text
        }
        out += "\r\n";
        file_loop_pump();
    }
    return 1;
}

bool icm_csv_valid(std::string_view text) { return !icm_rows_of(text).empty(); }

int import_icm_csv_text(std::string_view text) {
    const winmsg::WaitCursorScope busy;
    auto rows = icm_rows_of(text);
    if (rows.empty()) return 0;
    dial_sct(101);
    for (IcmRow& row : rows) {
        file_loop_pump();
        const int kind = row.special ? 0 : 1;
        // The command is keyed only after the setter has answered 1; otherwise the row is passed
        // over.
        if (eah_tel_set_ko(kind, row.position, &row.rec) != 1) continue;
        char line[64];
        if (row.special) {
            char number[5]{};
            // '#' is keyed as 'B' and '*' as 'A', because the command itself starts with '*' and
            // ends with '#'. Position 5 with number "#12" gives "*0081005B12#".
            for (std::size_t i = 0; i < 4 && row.rec.ext_no[i] != '\0'; ++i)
                number[i] = row.rec.ext_no[i] == '#' ? 'B' : row.rec.ext_no[i] == '*' ? 'A' : row.rec.ext_no[i];
            std::snprintf(line, sizeof line, "*0081%03d%s#", row.position, number);
        } else {
            // Only a number of digits is keyed: '#' or '*' would end the line
            // or start another programme.
            if (!all_digits(row.rec.ext_no)) continue;
            // Position 101 with number "200" gives "*0082101200#". A row that fails the digit
            // check above has already been through eah_tel_set_ko; just its command is left out.
            std::snprintf(line, sizeof line, "*0082%03d%s#", row.position, row.rec.ext_no);
        }
        key_input(1, line);
    }
    return 1;
}

int import_icm_csv(std::uint32_t length) { return import_icm_csv_text(lcd_text(length)); }

// ---- name lists ----

int export_name_csv(int kind, std::string& out) {
    const winmsg::WaitCursorScope busy;
    const NameKind* k = name_kind(kind);
    if (k == nullptr) return 0;
    out += csv_column_line(kind);
    out += "\r\n";
    for (int i = 0; i < k->count; ++i) {
        // Stays empty when the getter does not answer 1, and the numbered line is written all the
        // same. It views one of the records below, so it must be used within this pass.
        std::string_view text;
        T_CONAME group{};
        T_AITENAME_APL partner{};
        T_ADDINFO_MESSAGE phrase{};
        if (kind == 2 && sys_OutSideGroup_get(i, &group) == 1) text = field_text(group.name, sizeof group.name);
        if (kind == 3 && sys_PartnerClassification_get(i, &partner) == 1)
            text = field_text(partner.name, sizeof partner.name);
        if (kind == 4 && sys_addinfo_get(i, &phrase) == 1) text = field_text(phrase.text, sizeof phrase.text);
        append_line(out, kind == 4 ? "%03d,%.*s,\r\n" : "%02d,%.*s,\r\n", i + 1, static_cast<int>(text.size()),
                    text.data());
    }
    return 1;
}

bool name_csv_valid(int kind, std::string_view text) { return !name_rows_of(kind, text).empty(); }

int import_name_csv_text(int kind, std::string_view text) {
    const winmsg::WaitCursorScope busy;
    // Rows come only for kinds 2 to 4, so the last branch means kind 4. The result is 0 whether or
    // not anything was stored; name_csv_valid is what tells a bad text apart.
    for (const NameRow& row : name_rows_of(kind, text)) {
        if (kind == 2) {
            T_CONAME rec{};
            // One byte less than the field, so that the zeroed record keeps a closing NUL; the
            // other two kinds do the same.
            copy_text(rec.name, sizeof rec.name - 1, row.text);
            sys_OutSideGroup_set(row.index, &rec, 1);
        } else if (kind == 3) {
            T_AITENAME_APL rec{};
            copy_text(rec.name, sizeof rec.name - 1, row.text);
            sys_PartnerClassification_set(row.index, &rec, 1);
        } else {
            T_ADDINFO_MESSAGE rec{};
            copy_text(rec.text, sizeof rec.text - 1, row.text);
            sys_addinfo_set(row.index, &rec, 1);
        }
    }
    return 0;
}

int import_name_csv(int kind, std::uint32_t length) { return import_name_csv_text(kind, lcd_text(length)); }

// ---- speed-dial layout ----

namespace {
struct SdialColumn {
    std::size_t at;
    std::size_t len;
};
constexpr SdialColumn sdial_columns[] = {{0, 4}, {4, 24}, {28, 20}, {49, 20}, {70, 3}, {74, 2}, {77, 1}};
}  // namespace

int export_sdial_csv(std::string& out) {
    const winmsg::WaitCursorScope busy;
    out += csv_column_line(0);
    out += "\r\n";
    for (std::size_t r = 0; r < lcd_all_rows; ++r) {
        const USR_ROW& row = lcd_all[r];
        if (row[0] == ' ' || row[0] == '\0') break;
        bool first = true;
        for (const SdialColumn& c : sdial_columns) {
            if (!first) out += ',';
            first = false;
            out += field_text(row.data() + c.at, c.len);
        }
        out += "\r\n";
    }
    return 1;
}

// The text must not lie in lcd_all, since its rows are overwritten while the lines are still being
// read.
int import_sdial_csv_text(std::string_view text) {
    const winmsg::WaitCursorScope busy;
    Lines in(text);
    const auto column = in.next();
    if (!column || !column_line_of(0, *column)) return 0;
    int rows = 0;
    for (auto line = in.next(); line && static_cast<std::size_t>(rows) < lcd_all_rows; line = in.next()) {
        const auto fields = split_fields(*line);
        // An empty first field would leave a NUL at the start of the row, which export_sdial_csv
        // takes as the end of the rows.
        if (fields.size() != std::size(sdial_columns) || fields[0].empty()) continue;
        USR_ROW& row = lcd_all[static_cast<std::size_t>(rows++)];
        row.fill('\0');
        for (std::size_t i = 0; i < fields.size(); ++i)
            copy_text(row.data() + sdial_columns[i].at, sdial_columns[i].len, fields[i]);
    }
    // A blank row marks the end, so that older rows further down are not exported. A full table
    // has no room for the mark and needs none, as the export stops at lcd_all_rows.
    if (static_cast<std::size_t>(rows) < lcd_all_rows) lcd_all[static_cast<std::size_t>(rows)].fill(' ');
    return rows;
}
