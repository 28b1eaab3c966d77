// The per-key setting files: the i92 buttons and the i14 any-function keys
// of every terminal, written from the rows of usr_all and applied back.

#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/data_files.h"
#include "datastore/key_rows.h"
#include "datastore/key_texts.h"
#include "datastore/model_size.h"
#include "datastore/text_rows.h"
#include "files/data_convert.h"
#include "files/file_text.h"
#include "files/xml_access.h"
#include "platform/window_messages.h"

namespace {

constexpr std::string_view progress_title = "ファイル作成中";

// ---- the port lists of the files ----

// Per model size, the ports whose last key ends a transfer file, in order:
// "port>next" names the first port of the next file, a port alone is the
// last port of all.
struct KeyFilePorts {
    const char* i92;
    const char* i14;
};
// Indexed by model size. Both the file changes of the transfer files and the missing comma after a
// file's last record come from these lists.
const KeyFilePorts key_file_ports[3] = {
    {"128>501 520", "112>113 128>501 512>513 520"},
    {"156>201 256>301 356>501 556>601 656",
     "112>113 124>125 136>137 148>149 156>201 212>213 224>225 236>237 248>249 256>301 "
     "312>313 324>325 336>337 348>349 356>501 512>513 524>525 536>537 548>549 556>601 "
     "612>613 624>625 636>637 648>649 656"},
    {"164>201 264>301 364>401 464>501 556>601 656>701 756",
     "112>113 124>125 136>137 148>149 164>201 212>213 224>225 236>237 248>249 264>301 "
     "312>313 324>325 336>337 348>349 364>401 412>413 424>425 436>437 448>449 464>501 "
     "512>513 524>525 536>537 548>549 556>601 612>613 624>625 636>637 648>649 656>701 "
     "712>713 724>725 736>737 748>749 756"},
};

// One port of the list: next is the first port of the following file, or
// empty for the last port.
struct FileEnd {
    std::string port;
    std::string next;
};

// Splits at blanks, then at '>': "128>501 520" gives {"128", "501"} and {"520", ""}.
std::vector<FileEnd> parse_file_ends(std::string_view list) {
    std::vector<FileEnd> out;
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        const std::string_view item = list.substr(0, end);
        const std::size_t arrow = item.find('>');
        if (arrow == std::string_view::npos)
            out.push_back({std::string(item), {}});
        else
            out.push_back({std::string(item.substr(0, arrow)), std::string(item.substr(arrow + 1))});
        if (end == std::string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return out;
}

// The lists are parsed once, on the first call, and live until the program ends, so file_end_of
// may return pointers into them. A size of 3 or more uses the lists of size 0.
const std::vector<FileEnd>& file_ends(bool i14, std::uint8_t size) {
    static const std::array<std::vector<FileEnd>, 3> i92 = {parse_file_ends(key_file_ports[0].i92),
                                                            parse_file_ends(key_file_ports[1].i92),
                                                            parse_file_ends(key_file_ports[2].i92)};
    static const std::array<std::vector<FileEnd>, 3> i14s = {parse_file_ends(key_file_ports[0].i14),
                                                             parse_file_ends(key_file_ports[1].i14),
                                                             parse_file_ends(key_file_ports[2].i14)};
    const std::size_t s = size < 3 ? size : 0;
    return i14 ? i14s[s] : i92[s];
}

// The start of a record holding the last key of the port.
std::string last_key_head(std::string_view port, bool i14) { return std::string(port) + (i14 ? "_16_8" : "_36@"); }

// The file end whose port holds the record's key, if the key is the last of
// that port; null otherwise.
const FileEnd* file_end_of(std::string_view record, bool i14, std::uint8_t size) {
    // Compares the start of the finished record, so last_key_head must follow the key layout of
    // encode_key. The last i14 key of port 112 begins "112_16_8", because the digits "816" have
    // been turned round by then.
    for (const FileEnd& e : file_ends(i14, size))
        if (record.starts_with(last_key_head(e.port, i14))) return &e;
    return nullptr;
}

// ---- the encoder ----

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_empty_byte(char c) { return c == ' ' || c == '\0'; }

// The two outputs differ in two points: a transfer record may carry the 'Z' filler, and a
// setting-file record keeps the i14 key digits unturned when before401 is set.
enum class Target { transfer, setting_file };

// The record of one row (see ConvICmdtoXML_1Rec) without its final ','.
std::string encode_key(char* fld, bool i14, Target target, bool before401) {
    // Changes the caller's buffer: an i92 value with 'D' at 64 and "938" from 66 becomes 'F' with
    // "999". The comma written at 65 also sends it through the one-letter branch below.
    if (!i14 && fld[64] == 'D' && fld[66] == '9' && fld[67] == '3' && fld[68] == '8') std::memcpy(fld + 64, "F,999", 5);

    std::string record;
    std::string number;
    std::size_t key_end = 0;
    // Digits gather in number until a mark uses them: '#' makes them the port, '-' ends the key.
    // An 's', '_', ',' or blank leaves the digits standing, so "1,03" reads as "103"; other
    // characters throw them away. A later '#' replaces an earlier port.
    for (std::size_t i = 20; i < usr_row::value && key_end == 0; ++i) {
        const char c = fld[i];
        if (is_digit(c)) {
            number += c;
        } else if (c == '#') {
            record = number + "_";
            number.clear();
        } else if (c == '-') {
            key_end = i;
        } else if (c != 's' && c != '_' && c != ',' && c != ' ') {
            number.clear();
        }
    }
    // Zero can stand for "no '-' found" because the scan starts at 20. The empty result makes both
    // public encoders return 0.
    if (key_end == 0) return {};

    std::string key = number;
    if (i14) {
        // Brings a two-digit key to three digits and then moves its first digit to the end: "15"
        // becomes "105", then "05_1". With before401 in a setting file it stays "105".
        if (key.size() == 2) key = {key[0], '0', key[1]};
        if (key.size() == 3 && !(target == Target::setting_file && before401)) key = {key[1], key[2], '_', key[0]};
    }
    record += key;
    record += '@';
    // The value begins at 64. A comma at 65 means one letter here and up to four more characters
    // from 66; otherwise 64 to 66 are taken as one piece, where only zero bytes are dropped. For
    // i14 the '_' divides letter and number, as in "A_12"; for i92 an '@' does.
    if (!is_empty_byte(fld[64])) {
        if (fld[65] == ',') {
            record += fld[64];
        } else {
            for (int i = 64; i <= 66; ++i)
                if (fld[i] != '\0') record += fld[i];
        }
        if (i14) record += '_';
    }
    if (!i14) record += '@';
    if (fld[65] == ',')
        for (int i = 66; i <= 69; ++i)
            if (!is_empty_byte(fld[i])) record += fld[i];
    // For an i92 row with a blank value the 'Z' keeps three '@' from standing together. decode_i92
    // skips "101_01@@@", but turns "101_01@@Z@" into the bare command "i92_101_01".
    record += target == Target::transfer && fld[66] == ' ' ? "Z@" : "@";

    // The key text, up to its end mark: a 'c' after a blank.
    for (std::size_t i = key_end + 1; i <= 49; ++i) {
        const char c = fld[i];
        if (c == '\0' || (c == 'c' && fld[i - 1] == ' ')) break;
        // Written as character references, since a bare '<' in the text would start a tag. A '>'
        // also ends the key text, and whatever follows it is left out.
        if (c == '<') {
            record += "&#60;";
        } else if (c == '>') {
            record += "&#62;";
            break;
        } else {
            record += c;
        }
    }
    // Removes the blanks that pad the key text. The '@' before the text stops the search, so the
    // key and value fields stay whole.
    const std::size_t kept = record.find_last_not_of(' ');
    record.erase(kept == std::string::npos ? 0 : kept + 1);
    return record;
}

// Writes no end byte, so callers must use the returned count. The buffer at pszDat needs room for
// the record and one more byte for the comma.
int put_record(const std::string& record, bool with_comma, char* pszDat) {
    std::memcpy(pszDat, record.data(), record.size());
    std::size_t n = record.size();
    if (with_comma) pszDat[n++] = ',';
    return static_cast<int>(n);
}

// The row's first 80 bytes, zero-filled to the size the encoder reads.
std::array<char, 256> row_buffer(const USR_ROW& row) {
    // A copy is needed because encode_key may rewrite the value in its input, and the rows of
    // usr_all must not change while they are being written.
    std::array<char, 256> fld{};
    std::memcpy(fld.data(), row.data(), 80);
    return fld;
}

// The record of a row of usr_all, final ',' included where it belongs.
std::string row_record(const USR_ROW& row, bool i14, bool setting_file, bool before401) {
    std::array<char, 256> fld = row_buffer(row);
    std::array<char, CDataConvert::icmd_rec_max> dat{};
    const int n = setting_file ? CDataConvert::ConvICmdtoXML_1Rec_2(fld.data(), i14 ? 1 : 0, dat.data(), before401)
                               : CDataConvert::ConvICmdtoXML_1Rec(fld.data(), i14 ? 1 : 0, dat.data());
    // The count alone sets the length. A row without a key gives 0 and so an empty string.
    return std::string(dat.data(), static_cast<std::size_t>(n));
}

// A blank first byte marks a row as unused. row_count stops at the first such row, so used rows
// have to stand together at the front.
bool rows_empty() { return usr_all[0][0] == ' '; }
std::size_t row_count() {
    std::size_t n = 0;
    while (n < usr_all_rows && usr_all[n][0] != ' ') ++n;
    return n;
}

// "<i92>" from the tag at the start of the row.
std::string tag_of(const USR_ROW& row) { return std::string(row.data(), 3); }

// The name of the next transfer file: the number before ".txt" replaced.
std::filesystem::path next_file(const std::filesystem::path& current, std::string_view number) {
    // Only the digits at the end of the stem go: "nandemo101.txt" with "201" gives
    // "nandemo201.txt". A name without digits there simply gains the number.
    std::string stem = current.stem().string();
    while (!stem.empty() && is_digit(stem.back())) stem.pop_back();
    return current.parent_path() / (stem + std::string(number) + current.extension().string());
}

void post_step(int progress, int step) {
    if (progress == 1) winmsg::PostToTitle(progress_title, winmsg::WM_PRG_STEP, static_cast<winmsg::WPARAM>(step));
}

// Writes the transfer files of the rendered rows of one kind, starting with
// first. False when a file cannot be written.
bool write_transfer_kind(const std::filesystem::path& first, bool i14) {
    const std::uint8_t size = image_model_size();
    const std::size_t rows = row_count();
    // Needs at least one used row, which the caller checks with rows_empty, because the element
    // name is read from the first row.
    const std::string tag = tag_of(usr_all[0]);
    const std::string opening = "<root>\n\n<" + tag + ">\n\n";
    const std::string closing = "</" + tag + ">\n\n</root>\n";
    std::filesystem::path path = first;
    std::string text = opening;
    int in_group = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        winmsg::PumpMessages(1);
        const std::string record = row_record(usr_all[r], i14, false, false);
        text += record;
        // An i92 record is followed by an empty line each time, an i14 record only after every
        // fourth. The short-circuit leaves in_group untouched for i92.
        if (!i14 || ++in_group == 4) {
            text += "\n\n";
            in_group = 0;
        }
        // The file changes right after the last key of a listed port, and only if a next port is
        // named and rows remain, so no file is opened without a row to put in it. The record
        // already lacks its comma there, as ConvICmdtoXML_1Rec asks the same list.
        const FileEnd* end = file_end_of(record, i14, size);
        if (end != nullptr && !end->next.empty() && r + 1 < rows) {
            text += closing;
            // A failed write stops the run; files written before it stay in place.
            if (!file_replace(path, text)) return false;
            // The new name is built from the current one, so each change replaces the number set
            // by the change before.
            path = next_file(path, end->next);
            text = opening;
            in_group = 0;
        }
    }
    text += closing;
    return file_replace(path, text);
}

// The first i14 transfer file: "nandemo.txt" stands for "nandemo101.txt".
std::filesystem::path first_i14_file(const std::filesystem::path& given) {
    if (given.filename() == "nandemo.txt") return given.parent_path() / "nandemo101.txt";
    return given;
}

// Applies the records of the first element's text with the decoder.
template <typename Decode>
void apply_records(const CXMLNodeList& list, Decode decode) {
    if (list.length() == 0) return;
    std::string text = list.item(0).text();
    // The last record of a file is written without a comma. Adding one here makes it end like the
    // others before the text is split.
    if (text.empty() || text.back() != ',') text += ',';
    std::vector<std::string> fields;
    CDataConvert::StringToken(fields, text, ",");
    for (const std::string& field : fields) {
        // Fields after the first carry the line ends that divide the records, and a piece made of
        // nothing else is passed over.
        const std::string_view trimmed = trim_blanks(field);
        if (trimmed.empty()) continue;
        const std::string command = decode(trimmed);
        // Commands go out one at a time in file order. An empty one is the decoder's sign to skip
        // the record.
        if (!command.empty()) SetiComm(command.c_str());
    }
}

// "101_01@A@1234@text" -> "i92_101_01-A,1234"; empty for a record to skip.
std::string decode_i92(std::string_view field) {
    // Three '@' in a row mean that letter and number are both empty, so there is no setting to
    // apply.
    if (field.find("@@@") != std::string_view::npos) return {};
    std::string command = "i92_";
    std::string token;
    int ats = 0;
    for (const char c : field) {
        // Drops the encoder's 'Z' filler, so that it cannot end up in the number field.
        if (c == 'Z' || c == '-') continue;
        if (c == '_') {
            command += token;
            token.clear();
        } else if (c == '@') {
            // The first '@' ends the key, the second the letter, the third the number. Leaving the
            // loop at the third keeps the key text out of the command. Empty fields add no '-' or
            // ',', so "101_01@D12@@text" gives "i92_101_01-D12".
            ++ats;
            if (ats == 1) {
                command += "_" + token;
            } else if (ats == 2) {
                if (!token.empty()) command += "-" + token;
            } else {
                if (!token.empty()) command += "," + token;
                break;
            }
            token.clear();
        } else {
            token += c;
        }
    }
    return command;
}

// "101_03_4@A_12@text" -> "i14_101_03_4nA_12".
std::string decode_i14(std::string_view field) {
    std::string command = "i14_";
    std::string token;
    int unders = 0;
    int ats = 0;
    for (const char c : field) {
        if (c == 's') continue;
        // Round brackets in the record stand for angle brackets in the command, which would clash
        // with the tags of the file.
        if (c == '(') {
            // The token ends with '<'; the next character starts a new one.
            command += token + '<';
            token.clear();
        } else if (c == ')') {
            token += '>';
        } else if (c == '_') {
            // The meaning of '_' depends on its count: the first ends the port, the second the
            // key, and a later one the value's letter. In the example above they add "101", "_03_"
            // and "A"; the first '@' adds "4n" and the second "_12".
            ++unders;
            if (unders == 1)
                command += token;
            else if (unders == 2)
                command += "_" + token + "_";
            else
                command += token;
            token.clear();
        } else if (c == '@') {
            ++ats;
            if (ats == 1) {
                command += token + "n";
            } else {
                command += "_" + token;
                break;
            }
            token.clear();
        } else {
            token += c;
        }
    }
    return command;
}

}  // namespace

// The comma is left off after the last key of each listed port, since a transfer file can end
// there. Without a key in the row it returns 0 and leaves pszDat untouched.
int CDataConvert::ConvICmdtoXML_1Rec(char* pszFld, int bi14, char* pszDat) {
    const bool i14 = bi14 != 0;
    const std::string record = encode_key(pszFld, i14, Target::transfer, false);
    if (record.empty()) return 0;
    return put_record(record, file_end_of(record, i14, image_model_size()) == nullptr, pszDat);
}

int CDataConvert::ConvICmdtoXML_1Rec_2(char* pszFld, int bi14, char* pszDat, int bBefore401) {
    const bool i14 = bi14 != 0;
    const std::string record = encode_key(pszFld, i14, Target::setting_file, bBefore401 != 0);
    if (record.empty()) return 0;
    // A setting file holds all ports of a kind in one element, so only the last port of the list
    // can end it. Keys that close a transfer file in between keep their comma here.
    const std::vector<FileEnd>& ends = file_ends(i14, image_model_size());
    const std::string head = ends.back().port + (i14 ? "_16_8" : "_36");
    return put_record(record, !record.starts_with(head), pszDat);
}

int CDataConvert::ConvICmdtoXML(const std::filesystem::path& pszFilePath, const std::filesystem::path& pszFilePathi14,
                                int blnProgUpd) {
    post_step(blnProgUpd, 0);
    // Each usr_lcd call puts the rows of one kind into the shared usr_all, so the i92 files must
    // be finished before the i14 rows are loaded.
    usr_lcd(key_rows_i92);
    post_step(blnProgUpd, 1);
    if (rows_empty()) return 0;
    if (!write_transfer_kind(pszFilePath, false)) return 0;
    usr_lcd(key_rows_i14);
    post_step(blnProgUpd, 2);
    // Having no i14 rows counts as success, while having no i92 rows above is a failure.
    if (rows_empty()) return 1;
    return write_transfer_kind(first_i14_file(pszFilePathi14), true) ? 1 : 0;
}

int CDataConvert::ConvICmdtoXML_2(const std::filesystem::path& pszFilePath, int bBefore401, int blnProgUpd,
                                  const std::tm* now) {
    std::string text = setting_file_header(now);
    int step = 0;
    // Both kinds go into one text, which is written once at the end, so an early return leaves the
    // file at pszFilePath as it was. i92 must come first: without its rows nothing is written,
    // without i14 rows the file just ends after the i92 element.
    for (const int kind : {key_rows_i92, key_rows_i14}) {
        post_step(blnProgUpd, step++);
        usr_lcd(kind);
        if (rows_empty()) {
            if (kind == key_rows_i92) return 0;
            break;
        }
        const bool i14 = kind == key_rows_i14;
        const std::string tag = tag_of(usr_all[0]);
        text += "<" + tag + ">\r\n";
        const std::size_t rows = row_count();
        for (std::size_t r = 0; r < rows; ++r) {
            if (r % 256 == 0) winmsg::PumpMessages(1);
            text += row_record(usr_all[r], i14, true, bBefore401 != 0);
            text += xml_crlf;
        }
        text += "</" + tag + ">\r\n";
    }
    text += "</root>";
    return file_replace(pszFilePath, text) ? 1 : 0;
}

void CDataConvert::ConvXMLtoI92(const CXMLNodeList& pNodeList, std::FILE* /*pfile*/) {
    // Only the first node of the list is used; the file argument plays no part.
    apply_records(pNodeList, decode_i92);
}

void CDataConvert::ConvXMLtoI14(const CXMLNodeList& pNodeList, std::FILE* /*pfile*/) {
    apply_records(pNodeList, decode_i14);
}
