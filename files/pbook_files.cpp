// The phone book and the extension directory as transfer files and as
// setting-file content, and their readers back into intermediate texts.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/csv_files.h"
#include "datastore/data_files.h"
#include "datastore/model_size.h"
#include "files/data_convert.h"
#include "files/file_text.h"

namespace fs = std::filesystem;

namespace {

constexpr int pbook_records = 10000;
// A full book of 10000 records therefore makes 40 transfer files.
constexpr int pbook_per_file = 250;

bool digit(char c) { return c >= '0' && c <= '9'; }

// The My-phone-book field of a phone-book record (the three characters that
// end 11 characters before the end of the record) from an extension number
// to a running terminal index.
std::string with_terminal_index(std::string_view body) {
    std::string rec(body);
    if (rec.size() < 14) return rec;
    // Ten characters follow the field: in a record of 40 characters it takes positions 27 to 29.
    const std::size_t at = rec.size() - 13;
    if (!digit(rec[at]) || !digit(rec[at + 1]) || !digit(rec[at + 2])) return rec;
    int v = (rec[at] - '0') * 100 + (rec[at + 1] - '0') * 10 + (rec[at + 2] - '0');
    if (v != 0) {
        // Indexed by the hundreds digit, the table closes the gaps between the hundreds: 100
        // becomes 0, 200 becomes 64, 300 becomes 128 and 600 becomes 312. Values below 100 or from
        // 800 on stay as they are.
        static constexpr int minus[8] = {0, 100, 136, 172, 208, 244, 288, 332};
        const int hundred = v / 100;
        if (hundred >= 1 && hundred <= 7) v -= minus[hundred];
    }
    char three[16];
    std::snprintf(three, sizeof three, "%03d", v);
    // v stays within 0 to 999, so it prints as exactly three digits and the record keeps its
    // length.
    rec.replace(at, 3, three, 3);
    return rec;
}


// The split counts of the directory's transfer files and the record that
// goes without ','.
struct TeltanSplits {
    // Running record counts after which a file ends, not the sizes of the files.
    int split[3];
    int last;
};

TeltanSplits teltan_splits() {
    switch (image_model_size()) {
    case model_size_s: return {{22, 62, 158}, 391};
    case model_size_m: return {{168, 376, 472}, 749};
    default: return {{256, 552, 648}, 925};
    }
}

}  // namespace

int CDataConvert::ConvSystantoXML(const fs::path& pfin, const fs::path& pfout, int /*bOldME*/) {
    const auto in = file_bytes(pfin);
    if (!in) return 0;
    static constexpr std::string_view open = "<root>\n\n<systan>\n\n";
    static constexpr std::string_view close = "</systan>\n\n</root>";
    FileSeries out(pfout);
    out.put(open);
    int count = 0;
    bool ok = true;
    for (const std::string_view line : intermediate_records(*in, csv_column_line(1))) {
        // Only lines that start with a digit are records, so other lines neither reach the output
        // nor move the count.
        if (line.empty() || !digit(line[0])) continue;
        out.put(with_terminal_index(without_cr(line)) + ",\n");
        ++count;
        // The second test keeps record 10000 from opening one more file with nothing in it. The
        // file opened after record 250 is sys-tan0250.txt, so a name tells how many records came
        // before it.
        if (count % pbook_per_file == 0 && count != pbook_records) {
            out.put(close);
            out.put("\n");
            char name[32];
            std::snprintf(name, sizeof name, "sys-tan%04d.txt", count);
            // next stands before ok so that it is called even after an earlier failure; a failure
            // stays in ok until the end.
            ok = out.next(pfout.parent_path() / name) && ok;
            out.put(open);
        }
    }
    out.put(close);
    // close also comes first, so the series is closed whatever ok says.
    return out.close() && ok ? 1 : 0;
}

int CDataConvert::ConvSystantoXML_2(const fs::path& pfin, const fs::path& pfout) {
    const auto in = file_bytes(pfin);
    if (!in) return 0;
    std::string out = setting_header_now() + "<systan>\r\n";
    int count = 0;
    for (const std::string_view line : intermediate_records(*in, csv_column_line(1))) {
        if (line.empty() || !digit(line[0])) continue;
        ++count;
        out += with_terminal_index(without_cr(line));
        // Records end in ',' CR, but the 10000th in CR alone. That leaves "\r</systan>" in the
        // text, which ConvXMLtoSystan looks for when it reads the file back.
        out += count == pbook_records ? "\r" : ",\r";
    }
    out += "</systan>\r\n</root>";
    return file_replace(pfout, out) ? 1 : 0;
}

int CDataConvert::ConvTeltantoXML(const fs::path& pfin, const fs::path& pfout, int /*bOldME*/) {
    const auto in = file_bytes(pfin);
    if (!in) return 0;
    const TeltanSplits splits = teltan_splits();
    static constexpr const char* next_files[3] = {"naisen201.txt", "naisen301.txt", "naisen401.txt"};
    FileSeries out(pfout);
    out.put("<root>\n\n<naisen>\n\n");
    int count = 0;
    int done = 0;  // splits made
    bool ok = true;
    for (std::string_view line : intermediate_records(*in, csv_column_line(5))) {
        if (line.empty()) continue;
        // The leading 't' is removed and has no other effect here: the section a record lands in
        // depends on the count alone.
        if (line[0] == 't') line.remove_prefix(1);
        else if (!digit(line[0])) continue;
        ++count;
        out.put(without_cr(line));
        // Only the record numbered last goes without ','; the final records of the earlier files
        // keep theirs.
        out.put(count == splits.last ? "\n" : ",\n");
        // With the smallest model's splits of 22, 62 and 158, the files take 22, 40 and 96 records
        // and the fourth takes the rest. The done < 3 test also guards the index into split.
        if (done < 3 && count == splits.split[done]) {
            out.put("</naisen>\n\n</root>\n");
            ok = out.next(pfout.parent_path() / next_files[done]) && ok;
            ++done;
            out.put(done == 3 ? "<root>\n\n<m072>\n\n" : "<root>\n\n<naisen>\n\n");
        }
    }
    // The closing tag has to match the section opened last, which is <m072> only after the third
    // split.
    out.put(done == 3 ? "</m072>\n\n</root>\n" : "</naisen>\n\n</root>\n");
    return out.close() && ok ? 1 : 0;
}

int CDataConvert::ConvTeltantoXML_2(const fs::path& pfin, const fs::path& pfout, int bOldME) {
    const auto in = file_bytes(pfin);
    if (!in) return 0;
    std::string out = setting_header_now() + "<naisen>\r\n";
    bool second = false;
    for (const std::string_view line : intermediate_records(*in, csv_column_line(5))) {
        if (line.empty()) continue;
        const bool special = line[0] == 't';
        if (!special && !digit(line[0])) continue;
        // Here the 't' mark does choose the section, and the tags switch at each change of mark.
        // If the first record is marked, an empty <naisen> section stands before it.
        if (special && !second) out += "</naisen>\r\n<m072>\r\n";
        if (!special && second) out += "</m072>\r\n<naisen>\r\n";
        second = special;
        std::string rec(without_cr(line).substr(special ? 1 : 0));
        // This runs before the closing ',' is added, so that one stays a comma and still parts the
        // records.
        if (bOldME == 1)
            for (char& c : rec)
                if (c == ',') c = 's';
        out += rec;
        out += ",\n";
    }
    out += second ? "</m072>\r\n</root>" : "</naisen>\r\n</root>";
    return file_replace(pfout, out) ? 1 : 0;
}

namespace {

// The text after the line `open` of a file read in text mode; nothing when
// the file has no such line.
std::optional<std::string> after_line(std::string_view text, std::string_view open) {
    // The tag must fill its line apart from blanks at the ends. A last line without LF puts at
    // beyond the text, which ends the loop.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (trim_blanks(text.substr(at, end - at)) == open)
            return std::string(lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1));
        at = end + 1;
    }
    return std::nullopt;
}

}  // namespace

int CDataConvert::ConvXMLtoSystan(const fs::path& pInfile, std::string& pfile, int bOldME) {
    // The text is appended to what pfile already holds, and the column line is there even when 0
    // is returned.
    pfile += csv_loaded_column_line(1);
    pfile += "\r\n";
    const auto in = file_bytes(pInfile);
    if (!in) return 0;
    if (in->empty()) {
        pfile += "\r\n";
        return 1;
    }
    auto rest = after_line(text_mode(*in), "<systan>");
    if (!rest) return 0;
    std::string text = std::move(*rest);
    // Blank lines between the opening line and the first record would end
    // the import before it.
    text.erase(0, text.find_first_not_of("\r\n"));
    // The two inner passes bring all three record ends down to ",\n" before the last one widens
    // them. Turning ",\r" straight into ",\r\n" would give an existing ",\r\n" a second LF.
    if (bOldME == 1) {
        // Records end with ',' CR (setting file) or ',' LF (transfer file):
        // both become CR LF lines.
        text = replace_all(replace_all(replace_all(text, ",\r\n", ",\n"), ",\r", ",\n"), ",\n", ",\r\n");
    } else {
        // The ',' is dropped together with the blank line here, while the other branch keeps it.
        text = replace_all(text, ",\n\n", "\r\n");
    }
    // Catches the last record of a full setting file, which has no ',' of its own, and removes the
    // closing tag with it.
    text = replace_all(text, "\r</systan>", ",\r\n");
    pfile += text;
    pfile += "\r\n";
    return 1;
}

int CDataConvert::ConvXMLtoTeltan1(const fs::path& pInfile, std::string& pfile, int /*bOldME*/) {
    pfile += csv_column_line(5);
    pfile += "\r\n";
    const auto in = file_bytes(pInfile);
    if (!in) return 0;
    if (in->empty()) return 1;
    const auto rest = after_line(text_mode(*in), "<naisen>");
    if (!rest) return 0;
    // after_line has already used up the <naisen> line, so reading starts in the unmarked section.
    bool second = false;
    for (const std::string_view raw : split_lines(*rest)) {
        const std::string_view tag = trim_blanks(raw);
        if (tag == "</root>") break;
        // A closing tag does not stop the reading, since further sections may follow; only </root>
        // or the end of the text does.
        if (tag == "</naisen>" || tag == "</m072>") continue;
        if (tag == "<naisen>" || tag == "<m072>") {
            second = tag == "<m072>";
            continue;
        }
        if (tag.empty()) continue;
        // Puts back the mark that ConvTeltantoXML and ConvTeltantoXML_2 take off. The untrimmed
        // line is copied, so blanks inside the record's line survive.
        if (second) pfile += 't';
        pfile += raw;
        pfile += "\r\n";
    }
    return 1;
}

int CDataConvert::ConvXMLtoSystan(const CXMLNodeList& pNodeList, std::string& pfile, int bOldME) {
    pfile += csv_loaded_column_line(1);
    pfile += "\r\n";
    if (pNodeList.length() == 0) return 0;
    // Only the first node is used; with an empty list the function has already returned 0, leaving
    // just the column line in pfile.
    const std::string text = pNodeList.item(0).text();
    pfile += bOldME == 1 ? crlf(text) : replace_all(text, ",\n\n", "\r\n");
    pfile += "\r\n";
    return 1;
}

int CDataConvert::ConvXMLtoTeltan(const fs::path& pInfile, std::string& pfile, int /*bOldME*/) {
    pfile += csv_column_line(5);
    pfile += "\r\n";
    const auto in = file_bytes(pInfile);
    if (!in) return 0;
    const auto rest = after_line(text_mode(*in), "<naisen>");
    if (!rest) return 0;
    for (const std::string_view raw : split_lines(*rest)) {
        const std::string_view tag = trim_blanks(raw);
        // Stops at the first </naisen>, so <m072> records are not read, unlike in
        // ConvXMLtoTeltan1.
        if (tag == "</naisen>" || tag == "</root>") break;
        if (tag.empty()) continue;
        pfile += raw;
        pfile += "\r\n";
    }
    return 1;
}

int CDataConvert::ConvXMLtoTeltan(const CXMLNodeList& pNodeList, std::string& pfile, int /*bOldME*/) {
    if (pNodeList.length() == 0) return 0;
    // At most two nodes are used. The second is announced by one line holding just "t", not by a
    // mark on each record, and an empty list leaves pfile untouched.
    for (int i = 0; i < pNodeList.length() && i < 2; ++i) {
        if (i == 0) pfile += csv_column_line(5) + "\r\n";
        else pfile += "t\r\n";
        pfile += crlf(pNodeList.item(i).text());
        pfile += "\r\n";
    }
    return 1;
}
