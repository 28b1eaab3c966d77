/*
 * Reads phone-book files of several older forms and replaces the system speed dial with their
 * entries. The ReadFile functions share one path: the file is loaded whole, parse_old_book picks
 * the element or the CSV parser by format, and store_old_book runs only when the parser accepted
 * the text. This order matters because storing starts by clearing the phone book. Both parsers
 * fill one vector of entries, and its order decides the order in which entries ask for new numbers
 * when the store regroups them by use.
 */
#include "files/old_phone_book.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "datastore/command_driver.h"
#include "datastore/data_files.h"
#include "datastore/pbook_store.h"
#include "platform/cp932.h"

namespace fs = std::filesystem;

namespace {

// The extension keeps its leading dot, and only A to Z are folded, so the result does not depend
// on the locale.
std::string lower_ext(const fs::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

// The pieces are views into s and are valid only as long as its text. Empty pieces are kept:
// "a,,b" gives three, and an empty text gives one empty piece, so the result has at least one
// element.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) return out;
        start = p + 1;
    }
}

// Reads the leading digits only: "12x" gives 12. Text that does not start with a number, or whose
// number does not fit an int, leaves v at 0.
int number_of(std::string_view s) {
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Copies the text into a zeroed field of `width` bytes, cut on a character
// boundary.
template <std::size_t N>
void put_text(char (&field)[N], std::string_view text) {
    // The last byte of the field is kept for the closing NUL.
    constexpr std::size_t width = N - 1;
    std::size_t n = 0;
    while (n < text.size()) {
        // A lead byte moves n by two, so a double-byte character that would cross the width, or
        // whose second byte is missing, is left out whole.
        const std::size_t len = cp932_is_lead(static_cast<unsigned char>(text[n])) ? 2 : 1;
        if (n + len > width || n + len > text.size()) break;
        n += len;
    }
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

// Stands in for optional trailing fields: a missing one becomes empty text, which number_of turns
// into 0.
std::string_view field_or_empty(const std::vector<std::string_view>& f, std::size_t i) {
    return i < f.size() ? f[i] : std::string_view();
}

std::string_view strip_cr(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

// A record of the element forms; false when it is short of its fields.
bool element_record(std::string_view record, bool ezd8, std::vector<OldBookEntry>& entries) {
    const std::vector<std::string_view> f = split(record, ',');
    // This check makes the direct reads of f[0] to f[5] valid; later fields go through
    // field_or_empty.
    if (f.size() < (ezd8 ? 9u : 6u)) return false;
    int use = 0;
    const std::string_view use_text = f[4];
    // Unlike number_of, the whole field must be a number here, so "3x" or an empty use drops the
    // record. Dropping returns true, since false would refuse the whole file.
    const auto [end, ec] = std::from_chars(use_text.data(), use_text.data() + use_text.size(), use);
    if (ec != std::errc() || end != use_text.data() + use_text.size() || use < 1 || use > 8) return true;  // dropped
    OldBookEntry e;
    e.number = number_of(f[0]);
    put_text(e.rec.tel_no1, f[1]);
    put_text(e.rec.name, f[2]);
    put_text(e.rec.reading, f[3]);
    // After this, use lies in 0 to 7, which store_old_book relies on when it indexes its eight
    // counters.
    e.rec.use = static_cast<std::uint8_t>(use == 8 ? 0 : use);
    e.rec.partner_class = static_cast<std::uint8_t>(number_of(f[5]));
    e.rec.group[0] = static_cast<std::uint8_t>(number_of(field_or_empty(f, 6)));
    if (ezd8) {
        e.rec.addinfo_mode = static_cast<std::uint8_t>(number_of(field_or_empty(f, 7)));
        // Only the first three characters of a phrase field count: "0125" gives 12.
        e.rec.addinfo_phrase1 = static_cast<std::uint16_t>(number_of(field_or_empty(f, 8).substr(0, 3)));
        e.rec.addinfo_phrase2 = static_cast<std::uint16_t>(number_of(field_or_empty(f, 9).substr(0, 3)));
    }
    entries.push_back(e);
    return true;
}

int parse_element_form(std::string_view text, bool ezd8, std::vector<OldBookEntry>& entries) {
    const std::string_view open = ezd8 ? "<systanf>" : "<systan>";
    const std::string_view close = ezd8 ? "</systanf>" : "</systan>";
    const std::vector<std::string_view> lines = split(text, '\n');
    bool user_block = false;
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string_view line = strip_cr(lines[i]);
        // The inner loop stops on the "</USER>" line and the outer ++i then steps past it. A block
        // that is never closed runs to the end and refuses the file.
        if (line == "<USER>") {
            while (i < lines.size() && strip_cr(lines[i]) != "</USER>") ++i;
            if (i == lines.size()) return old_book_bad_data;
            user_block = true;
        } else if (line == open) {
            break;
        }
    }
    // The search stops at the opening tag, so a user block that comes after it does not count and
    // the file is refused.
    if (i == lines.size() || !user_block) return old_book_bad_data;
    for (++i; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        const std::string_view bare = strip_cr(line);
        if (bare == close || bare == "</root>") break;
        // One line may hold many records parted by CR. A line ending in CR LF also comes this way
        // and splits into its record and an empty piece.
        if (line.find('\r') != std::string_view::npos) {
            for (std::string_view rec_text : split(line, '\r')) {
                if (rec_text.empty()) continue;  // nothing between two CRs is no record
                if (!element_record(rec_text, ezd8, entries)) return old_book_bad_data;
            }
        } else if (std::count(line.begin(), line.end(), ',') > 6) {
            // A line without CR is tried as a record only from seven commas on; lines with fewer
            // are passed over without refusing the file.
            if (!element_record(line, ezd8, entries)) return old_book_bad_data;
        }
    }
    return old_book_ok;
}

int parse_csv_form(std::string_view text, std::vector<OldBookEntry>& entries) {
    static const std::string header = "\x83\x4f\x83\x8b\x81\x5b\x83\x76\x94\xd4\x8d\x86";  // グループ番号
    const std::vector<std::string_view> lines = split(text, '\n');
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find(header) == std::string_view::npos) ++i;
    if (i == lines.size()) return old_book_bad_data;
    bool first = true;
    for (++i; i < lines.size(); ++i) {
        const std::string_view line = strip_cr(lines[i]);
        if (line.empty()) continue;
        const std::vector<std::string_view> f = split(line, ',');
        if (f.size() < 4) return old_book_bad_data;
        OldBookEntry e;
        e.number = number_of(f[0]);
        // Only the first row that is not empty is tested, and as text: "0" passes, "00" refuses
        // the file.
        if (first && (f[0] != "0")) return old_book_bad_data;
        first = false;
        put_text(e.rec.tel_no1, f[1]);
        // The reading comes before the name here; the element forms have them the other way round.
        put_text(e.rec.reading, f[2]);
        put_text(e.rec.name, f[3]);
        e.rec.partner_class = static_cast<std::uint8_t>(number_of(field_or_empty(f, 4)));
        entries.push_back(e);
    }
    return old_book_ok;
}

int read_and_store(const fs::path& path, OldBookFormat format, int kind) {
    const auto text = file_bytes(path);
    if (!text) return old_book_no_file;
    std::vector<OldBookEntry> entries;
    if (parse_old_book(format, *text, entries) != old_book_ok) return old_book_bad_data;
    // The flag follows from the format alone, so for the CSV forms kind has no effect.
    store_old_book(entries, kind, format == OldBookFormat::Obdat || format == OldBookFormat::Uwdat);
    return old_book_ok;
}

}  // namespace

OldBookFormat old_book_format(const fs::path& file) {
    const std::string ext = lower_ext(file);
    if (ext == ".kod2") return OldBookFormat::Kod2;
    if (ext == ".ezd8") return OldBookFormat::Ezd8;
    if (ext == ".ezd3") return OldBookFormat::Ezd3;
    if (ext == ".dat3") return OldBookFormat::Dat3;
    if (ext == ".obdat") return OldBookFormat::Obdat;
    if (ext == ".uwdat") return OldBookFormat::Uwdat;
    return OldBookFormat::Unknown;
}

// Kod2 and Unknown are refused here, although old_book_format can return them. After a refusal,
// entries may still hold the records read before the bad one.
int parse_old_book(OldBookFormat format, std::string_view text, std::vector<OldBookEntry>& entries) {
    entries.clear();
    switch (format) {
    case OldBookFormat::Ezd8: return parse_element_form(text, true, entries);
    case OldBookFormat::Ezd3:
    case OldBookFormat::Dat3: return parse_element_form(text, false, entries);
    case OldBookFormat::Obdat:
    case OldBookFormat::Uwdat: return parse_csv_form(text, entries);
    default: return old_book_bad_data;
    }
}

void store_old_book(const std::vector<OldBookEntry>& entries, int kind, bool keep_numbers) {
    ClearTelData();
    if (keep_numbers || kind != 10) {
        // Each entry is copied, because use may be changed and sys_tel_set_ko takes a pointer to a
        // record that can be written.
        for (OldBookEntry e : entries) {
            if (!keep_numbers) e.rec.use = 0;
            sys_tel_set_ko(e.number, &e.rec);
        }
        return;
    }
    std::array<int, 8> count{};
    for (const OldBookEntry& e : entries) ++count[e.rec.use];
    int group = 0;
    for (int use = 0; use < 8; ++use) {
        // Rounds up to groups of 100: 0 entries need no group, 100 need one and 101 need two.
        const int groups = (count[use] + 99) / 100;
        // group runs on across the uses, and after group 99 no more are given out, so the highest
        // uses go short first.
        for (int g = 0; g < groups && group <= 99; ++g) SetUse(group++, use);
    }
    // The groups must have their uses before this loop, as GetTelNo looks for a number by use. An
    // entry for which it returns -1 is left out.
    for (OldBookEntry e : entries) {
        const int number = GetTelNo(e.rec.use);
        if (number != -1) sys_tel_set_ko(number, &e.rec);
    }
}

int ReadFile_ezd8(const fs::path& path, int kind) { return read_and_store(path, OldBookFormat::Ezd8, kind); }
int ReadFile_ezd3(const fs::path& path, int kind) { return read_and_store(path, OldBookFormat::Ezd3, kind); }
int ReadFile_dat3(const fs::path& path, int kind) { return read_and_store(path, OldBookFormat::Dat3, kind); }
int ReadFile_obdat(const fs::path& path) { return read_and_store(path, OldBookFormat::Obdat, 9); }
int ReadFile_uwdat(const fs::path& path) { return read_and_store(path, OldBookFormat::Uwdat, 9); }
