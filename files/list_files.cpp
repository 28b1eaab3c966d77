// The number lists, the name lists, the wireless call-button names and the
// uses of the speed-dial groups as transfer files and setting-file content,
// and their readers.

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/csv_files.h"
#include "datastore/data_files.h"
#include "datastore/directory.h"
#include "datastore/model_size.h"
#include "datastore/user_header.h"
#include "files/data_convert.h"
#include "files/file_text.h"
#include "files/list_text.h"
#include "files/wireless_file.h"

namespace fs = std::filesystem;

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// The element of a name-list kind (2, 3, 4); empty for another kind.
std::string_view name_list_element(int kind) {
    // The empty result doubles as the check of the kind: the name-list functions return 0 on it
    // before they read or write anything.
    switch (kind) {
    case 2: return "m006";
    case 3: return "m042";
    case 4: return "m046";
    default: return {};
    }
}


}  // namespace

int CDataConvert::ConvHatsutoXML_2(const fs::path& pfin, const fs::path& pfout, int bOldME, int SetFileType) {
    const auto in = file_bytes(pfin);
    if (!in) return 0;
    // Type 7 selects one element and file stem, and any other type the second pair. The stem is
    // used only for the follow-up files, as the first file takes the name in pfout.
    const std::string element = SetFileType == 7 ? "m018" : "m014";
    const std::string stem = SetFileType == 7 ? "hkiseino" : "tkyohino";
    const std::string open = "<" + element + ">";
    const std::string close = "</" + element + ">";
    FileSeries out(pfout);
    out.put(bOldME == 0 ? setting_header_now() : std::string("<root>\r\n"));
    out.put(open + "\r\n");
    int count = 0;
    bool ok = true;
    for (const std::string_view line : intermediate_records(*in, hatsu_column_line())) {
        // Record lines begin with a digit; anything else, an empty line included, is passed over
        // and not counted.
        if (line.empty() || !digit(line[0])) continue;
        // '0001,123,' becomes '0001@123,'.
        std::string rec(without_cr(line));
        // The CR has to be gone before this step. Then the line's last comma becomes a final '@',
        // which is removed, and one comma is put back as the record's end.
        for (char& c : rec)
            if (c == ',') c = '@';
        if (!rec.empty() && rec.back() == '@') rec.pop_back();
        out.put(rec + ",\n");
        ++count;
        // Only with bOldME 1: a new file starts after every 1000 records, named by the count so
        // far. Record 1001 of the m014 list is thus the first in "tkyohino1000.txt". The limit of
        // 10000 keeps the number at four digits, and later records stay in the file begun at 9000.
        if (bOldME == 1 && count % 1000 == 0 && count < 10000) {
            out.put(close + "\n\n</root>\n");
            char name[32];
            std::snprintf(name, sizeof name, "%s%04d.txt", stem.c_str(), count);
            // The call stands before ok so that it runs even after an earlier failure; otherwise
            // the path would not move on and the texts of two files would run together.
            ok = out.next(pfout.parent_path() / name) && ok;
            out.put("<root>\n\n" + open + "\n\n");
        }
    }
    out.put(close + "\r\n</root>");
    // close comes first for the same reason: the last file is written even if an earlier one
    // failed.
    return out.close() && ok ? 1 : 0;
}

int CDataConvert::ConvAddInfoToXML_2(const fs::path& pfin, const fs::path& pfout, int /*bOldME*/, int SetFileType,
                                     int bComm) {
    const std::string_view element = name_list_element(SetFileType);
    if (element.empty()) return 0;
    const auto in = file_bytes(pfin);
    if (!in) return 0;
    std::string out = bComm == 0 ? setting_header_now() : std::string("<root>\r\n");
    out += '<';
    out += element;
    out += ">\r\n";
    for (const std::string_view line : intermediate_records(*in, csv_column_line(SetFileType))) {
        if (line.empty() || !digit(line[0])) continue;
        // Taking off a CR and adding one leaves each record with exactly one, and no LF.
        // copy_name_list accepts this, as it takes a comma before CR or LF as the end of a line.
        out += without_cr(line);
        out += '\r';
    }
    out += "</";
    out += element;
    out += ">\r\n</root>";
    return file_replace(pfout, out) ? 1 : 0;
}

namespace {

constexpr int first_wireless_port = 101;
constexpr int last_wireless_port = 756;
constexpr int button_count = 8;
// Counted in bytes, not characters.
constexpr std::size_t button_width = 8;

// A port after which the transfer or the setting file changes.
struct WirelessSplit {
    // The change takes effect after this port's row, so the port itself still belongs to the old
    // element or file.
    int port;
    const char* from;  // the text of the file name replaced ("" for no file change)
    const char* to;
    bool to_m055;      // the element after it is m055
};

// The ports must rise, because the writer compares only with the next unused entry. In the lists
// with file changes, each from is the to of the entry before it, since the name being edited is
// already the changed one.
std::vector<WirelessSplit> wireless_splits(bool transfer) {
    const std::uint8_t size = image_model_size();
    // A setting file is never divided. It only passes from the first element to the second, after
    // port 128, 356 or 464 depending on the model size.
    if (!transfer) {
        const int port = size == model_size_s ? 128 : size == model_size_m ? 356 : 464;
        return {{port, "", "", true}};
    }
    if (size == model_size_s) return {{128, "", "", true}};
    if (size == model_size_m)
        return {{156, "101.", "201.", false}, {256, "201.", "301.", false}, {356, "301.", "501.", true}};
    return {{164, "101.", "201.", false},
            {264, "201.", "301.", false},
            {364, "301.", "401.", false},
            {464, "401.", "501.", true}};
}

std::string wireless_row(int port, const T_WIRELESSNAME_APL& rec) {
    std::string row;
    char head[8];
    std::snprintf(head, sizeof head, "%03d,", port);
    row += head;
    for (int b = 0; b < button_count; ++b) {
        // A name that fills all its bytes has no end byte, so the length is capped. Empty names
        // still get their comma: a row with only the first name set reads "101,A,,,,,,,,".
        row.append(rec.button_name[b], strnlen(rec.button_name[b], button_width));
        row += ',';
    }
    return row + "\r\n";
}

}  // namespace

int CDataConvert::SaveWirelessFile(const fs::path& path, int bCom, int bCsv) {
    return save_wireless_file(path, bCom, bCsv, sys_Wireless_get);
}

// The source is a parameter, so the same writer can serve other data than the store behind
// sys_Wireless_get. It is asked once for each port from 101 to 756, and a return of 0 means the
// port gets no row. CSV output takes precedence over bCom.
int save_wireless_file(const fs::path& path, int bCom, int bCsv, WirelessSource source) {
    const bool csv = bCsv == 1;
    const bool transfer = bCom == 1 && !csv;
    FileSeries out(path);
    if (csv) {
        out.put(user_header_line());
        out.put(cp932("収容位置,ボタンA名称,ボタンB名称,ボタンC名称,ボタンD名称,ボタンE名称,ボタンF名称,ボタンG名称,"
                      "ボタンH名称\r\n"));
    } else if (bCom == 1) {
        out.put("<root>\n<m066>\r\n");
    } else {
        // The setting-file header with "<root>" ended by LF alone.
        std::string head = setting_header_now();
        const std::size_t root = head.find("<root>\r\n");
        if (root != std::string::npos) head.replace(root, 8, "<root>\n");
        out.put(head);
        out.put("<m066>\r\n");
    }
    const std::vector<WirelessSplit> splits = csv ? std::vector<WirelessSplit>{} : wireless_splits(transfer);
    std::size_t next_split = 0;
    bool m055 = false;
    bool ok = true;
    for (int port = first_wireless_port; port <= last_wireless_port; ++port) {
        // Cleared for each port, so names of the previous port cannot show up in this one.
        T_WIRELESSNAME_APL rec{};
        if (source(port, &rec) != 0) out.put(wireless_row(port, rec));
        // The split follows its port whether that port had a record or not.
        if (next_split >= splits.size() || port != splits[next_split].port) continue;
        const WirelessSplit& s = splits[next_split++];
        // No file name to change: the second element opens in the same file.
        if (*s.from == '\0') {
            out.put("</m066>\r\n<m055>\r\n");
        } else {
            out.put("</m066>\r\n</root>");
            std::string name = out.path().filename().string();
            // The dot is part of the search text, so "101." is found in front of the extension:
            // "x101.txt" becomes "x201.txt".
            const std::size_t at = name.find(s.from);
            if (at != std::string::npos) name.replace(at, std::strlen(s.from), s.to);
            // A failed write is remembered but does not stop the run; the remaining files are
            // still written and the result is 0.
            if (!out.next(out.path().parent_path() / name)) ok = false;
            out.put("<root>\n\n");
            out.put(s.to_m055 ? "<m055>\r\n" : "<m066>\r\n");
        }
        // Remembers which element is open, so that the closing tag at the end matches it.
        m055 = s.to_m055;
    }
    if (!csv) out.put(m055 ? "</m055>\r\n</root>" : "</m066>\r\n</root>");
    return out.close() && ok ? 1 : 0;
}

int CDataConvert::MakeVorn121(const fs::path& pszFilePath) {
    std::string out = "<root>\r\n<h121>\r\n";
    char line[32];
    for (int group = 0; group <= 99; ++group) {
        // Group 5 with setting 3 gives "05s@03,". Group 99 is the last record and so has no comma,
        // which ReadVorn121 makes up for when reading.
        std::snprintf(line, sizeof line, group == 99 ? "%02ds@%02d\r\n" : "%02ds@%02d,\r\n", group,
                      Get121Setting(group));
        out += line;
    }
    out += "</h121>\r\n</root>";
    return file_replace(pszFilePath, out) ? 1 : 0;
}

int CDataConvert::ConvXMLtoHatsu(const CXMLNodeList& pNodeList, std::string& pfile, int bFileRd,
                                 int /*SetFileType*/) {
    // Appended before the node check, so an empty list still yields a text with its column line
    // and counts as success.
    pfile += hatsu_column_line();
    pfile += "\r\n";
    if (pNodeList.length() == 0) return 1;
    std::string text = pNodeList.item(0).text();
    // Undoes the change made on writing: "0001@123" becomes "0001,123" again.
    for (char& c : text)
        if (c == '@') c = ',';
    // With bFileRd 1 each LF becomes a line end of its own. Otherwise two LF together make one,
    // which removes the empty lines between records, and a single LF stays as it is.
    pfile += bFileRd == 1 ? crlf(text) : replace_all(text, "\n\n", "\r\n");
    pfile += ",\r\n";
    return 1;
}

namespace {

// The name-list copy: CR and LF dropped, a ',' before CR or LF ends a line,
// the closing line of the kind's element ends the copy.
void copy_name_list(std::string_view text, std::string_view close, std::string& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') continue;
        // Tested at every position, so the copy also stops at a closing tag in the middle of a
        // line. If the tag never comes, the copy runs to the end of the text.
        if (text.substr(i).starts_with(close)) {
            out += ",\r\n";
            return;
        }
        // Commas inside a line are copied plainly; only one directly before CR or LF ends the
        // line. The text "1,ab,\r2,cd," gives "1,ab,", a line end, and "2,cd,". The CR or LF
        // itself is dropped on the next pass.
        if (c == ',' && i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n')) {
            out += ",\r\n";
            continue;
        }
        out += c;
    }
}

}  // namespace

int CDataConvert::ConvXMLtoAddInfo(const fs::path& pInfile, std::string& pfile, int bFileRd, int SetFileType) {
    const std::string_view element = name_list_element(SetFileType);
    if (element.empty()) return 0;
    // The caller's text already holds the column line when the file cannot be read or has no
    // matching element and 0 is returned.
    pfile += csv_loaded_column_line(SetFileType);
    pfile += "\r\n";
    const auto in = file_bytes(pInfile);
    if (!in) return 0;
    const std::string text = text_mode(*in);
    // The first line naming one of the three elements.
    std::size_t at = std::string::npos;
    // Any of the three names starts the data, even if it is not that of the requested kind, but
    // only the requested kind's closing tag ends it.
    for (std::size_t line = 0; line < text.size();) {
        const std::size_t lf = text.find('\n', line);
        const std::size_t end = lf == std::string::npos ? text.size() : lf;
        const std::string_view l = std::string_view(text).substr(line, end - line);
        if (l.find("m006") != std::string_view::npos || l.find("m042") != std::string_view::npos ||
            l.find("m046") != std::string_view::npos) {
            // Copying starts at the end of this line, so the opening tag and anything else on it
            // are left out.
            at = end;
            break;
        }
        line = end + 1;
    }
    if (at == std::string::npos) return 0;
    const std::string close = "</" + std::string(element) + ">";
    const std::string_view rest = std::string_view(text).substr(at);
    if (bFileRd == 1) {
        copy_name_list(rest, close, pfile);
    } else {
        const std::size_t end = rest.find(close);
        // Without a closing tag the whole rest is taken. Here a record's final comma goes away
        // together with the empty line behind it.
        pfile += replace_all(rest.substr(0, end), ",\n\n", "\r\n");
    }
    pfile += "\r\n";
    return 1;
}

int CDataConvert::ConvXMLtoAddInfo(const CXMLNodeList& pNodeList, std::string& pfile, int bFileRd,
                                   int SetFileType) {
    const std::string_view element = name_list_element(SetFileType);
    if (element.empty()) return 0;
    pfile += csv_loaded_column_line(SetFileType);
    pfile += "\r\n";
    // Returns 0 when there is no node, though the column line has been added by then;
    // ConvXMLtoHatsu returns 1 in the same case.
    if (pNodeList.length() == 0) return 0;
    std::string text = pNodeList.item(0).text();
    if (bFileRd == 1) text = replace_all(text, "\n", "\r\n");
    copy_name_list(text, "</" + std::string(element) + ">", pfile);
    pfile += "\r\n";
    return 1;
}

namespace {

// A row "port,name A,...,name H," of a wireless names file applied to the
// store; other lines are skipped.
void apply_wireless_row(std::string_view line) {
    std::vector<std::string> fields;
    // A row needs the port and eight names, nine fields in all; shorter lines are ignored.
    if (CDataConvert::StringToken(fields, line, ",") < 9) return;
    const std::string_view port_text = trim_blanks(fields[0]);
    // At most three digits keeps the sum below 1000, so it cannot overflow. The digit check below
    // also turns away heading lines.
    if (port_text.empty() || port_text.size() > 3) return;
    int port = 0;
    for (const char c : port_text) {
        if (!digit(c)) return;
        port = port * 10 + (c - '0');
    }
    // The lower limit is 1, although the writer begins at port 101.
    if (port < 1 || port > last_wireless_port) return;
    T_WIRELESSNAME_APL rec{};
    rec.port_no = static_cast<std::uint32_t>(port);
    for (int b = 0; b < button_count; ++b) {
        const std::string_view name = csv_cut_text(fields[static_cast<std::size_t>(b) + 1], button_width);
        // rec starts as zeros, so a shorter name is filled up with zero bytes, while one of full
        // width has no end byte. wireless_row reads it back under the same rule.
        std::memcpy(rec.button_name[b], name.data(), name.size());
    }
    sys_Wireless_set(port, &rec, 0);
}

// One more than the 656 ports from 101 to 756. In a CSV file the column line uses up one, because
// each line counts there.
constexpr int wireless_lines = 657;

}  // namespace

int CDataConvert::ReadWirelessFile(const fs::path& path, int bCom, int bCsv) {
    const auto bytes = file_bytes(path);
    if (!bytes) return 0;
    // Blanked before either format is read, so user data from earlier does not remain when the
    // file brings none.
    user_information_fill(' ');
    if (bCsv == 1) {
        std::string_view rest = *bytes;
        // The size check makes sure that a full header can be cut off; a file without a header
        // starts directly with its lines.
        if (user_header_present(rest) && rest.size() >= user_header_len) {
            const std::uint8_t layout = corp_length;
            // corp_length is shared state. It is set to 40 only while the header is taken and then
            // put back, so code that runs later sees its former value.
            corp_length = 40;
            user_header_take(rest.substr(0, user_header_len));
            corp_length = layout;
            rest.remove_prefix(user_header_len);
        }
        int count = 0;
        for (const std::string_view line : split_lines(rest)) {
            if (count++ >= wireless_lines) break;
            apply_wireless_row(line);
        }
        return 1;
    }
    std::istringstream in(text_mode(*bytes));
    bool user = false;
    std::string line;
    bool data = false;
    while (std::getline(in, line)) {
        const std::string_view l = trim_blanks(line);
        if (l == "<USER>") {
            // Reads on from the same stream, so the loop continues wherever the block's reader
            // stopped.
            read_user_block(in);
            user = true;
        } else if (l == "<m066>" || l == "<m055>") {
            data = true;
            break;
        }
    }
    // A setting file must have both the user block and a data element; if one is missing, the
    // error is shown and no row is applied. A transfer file needs no user block, and without a
    // data element it counts as read with nothing to do.
    if (!data || (bCom != 1 && !user)) {
        if (!data && bCom == 1) return 1;
        show_load_error();
        return 0;
    }
    int count = 0;
    while (count < wireless_lines && std::getline(in, line)) {
        const std::string_view l = trim_blanks(line);
        if (l == "</root>") break;
        // Element lines do not count against the rows.
        if (l.starts_with("<")) continue;
        ++count;
        apply_wireless_row(l);
    }
    return 1;
}

int CDataConvert::ReadVorn121(const CXMLNodeList& pNodeList) {
    if (pNodeList.length() == 0) return 1;
    std::string text = pNodeList.item(0).text();
    if (text.empty() || text.back() != ',') text += ',';
    std::vector<std::string> pieces;
    StringToken(pieces, text, ",");
    for (const std::string& p : pieces) {
        const std::string_view piece = trim_blanks(p);
        const std::size_t at = piece.find('@');
        // Both numbers are taken by position, two characters at the start and two after the '@'.
        // "05s@03" just fits, "05s@3" is skipped.
        if (piece.size() < 2 || at == std::string_view::npos || at + 3 > piece.size()) continue;
        // The piece "05s@03" becomes "*12105#03#".
        std::string command = "*121";
        command += piece.substr(0, 2);
        command += '#';
        command += piece.substr(at + 1, 2);
        command += '#';
        // SetComm is given a writable buffer and its size. The command has ten characters, so
        // resizing to 64 only adds zero bytes and never cuts it.
        std::vector<char> buffer(command.begin(), command.end());
        buffer.resize(64, '\0');
        SetComm(buffer.data(), buffer.size());
    }
    return 1;
}
