// The command-text reader: programme blocks, name tables and web blocks of
// a data setting file or a received command-list file, applied to the image.

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/name_lists.h"
#include "datastore/print_queries.h"
#include "files/data_convert.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_start(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    return s;
}

std::string_view trim(std::string_view s) {
    s = trim_start(s);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The number that makes up the whole of text; -1 when it is not one.
int whole_number(std::string_view text) {
    if (text.empty() || text.size() > 6) return -1;
    int n = 0;
    for (char c : text) {
        if (!is_digit(c)) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Reads lines of any length, without their CR LF or LF.
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in) {}
    bool next(std::string& line) {
        if (!std::getline(in_, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

private:
    std::istream& in_;
};

// Applies one whole command with SetComm (a command longer than its buffer
// is not applied, as the record decoder does).
void apply_command(std::string_view command) {
    std::array<char, 64> buffer{};
    if (command.size() >= buffer.size()) return;
    std::memcpy(buffer.data(), command.data(), command.size());
    SetComm(buffer.data(), buffer.size());
}

// The list that collects the commands of the programme, if any.
std::vector<std::string>* replay_list(std::string_view programme) {
    if (programme == "0084") return &CDataConvert::m_str084_ul;
    if (programme == "0085") return &CDataConvert::m_str085_ul;
    return nullptr;
}

// Decodes the records of one block line (a line without a final ',' reads
// as one with it) and collects the commands of 0084 and 0085. last is set
// to the last decoded command.
void decode_line(std::string_view programme, std::string_view line, std::string& last) {
    std::string text(line);
    if (text.empty() || text.back() != ',') text += ',';
    std::vector<std::string> fields;
    CDataConvert::StringToken(fields, text, ",");
    std::vector<std::string>* collect = replay_list(programme);
    for (const std::string& field : fields) {
        if (field.empty()) continue;
        last = CDataConvert::ConvXMLtoCmd_1Rec(programme, field);
        if (collect != nullptr) collect->push_back(last);
    }
}

// After the block of the last programme of a data set, 0084 and 0085 are
// applied once more, now that everything they depend on has been set.
void finish_block(std::string_view programme) {
    if (programme.empty() || programme != CDataConvert::m_strLastNo) return;
    for (const std::string& c : CDataConvert::m_str084_ul) apply_command(c);
    for (const std::string& c : CDataConvert::m_str085_ul) apply_command(c);
    CDataConvert::StartDataSetRead();
}

// A name table line "number,name,": the number and the name, or false.
bool name_entry(std::string_view line, int& number, std::string& name) {
    std::string text(line);
    if (text.empty() || text.back() != ',') text += ',';
    std::vector<std::string> fields;
    CDataConvert::StringToken(fields, text, ",");
    if (fields.size() < 2) return false;
    number = whole_number(fields[0]);
    if (number < 0) return false;
    name = fields[1];
    return true;
}

// The reader of the lines of a name table into its setter.
auto names_into(int (*set)(int, const char*)) {
    return [set](std::string_view l) {
        int n = 0;
        std::string name;
        if (name_entry(l, n, name)) set(n, name.c_str());
    };
}

// A service name line "group_number@name,": false when it is not one.
bool service_entry(std::string_view line, int& group, int& number, std::string& name) {
    const std::size_t sep = line.find('_');
    const std::size_t at = line.find('@');
    if (sep == std::string_view::npos || at == std::string_view::npos || at < sep) return false;
    group = whole_number(line.substr(0, sep));
    number = whole_number(line.substr(sep + 1, at - sep - 1));
    if (group < 0 || number < 0) return false;
    std::string_view rest = line.substr(at + 1);
    if (!rest.empty() && rest.back() == ',') rest.remove_suffix(1);
    name = rest;
    return true;
}

// The tag of a web block opening line "<wNNN>", or empty.
std::string web_tag(std::string_view line) {
    if (line.size() != 6 || !line.starts_with("<w") || line[5] != '>') return {};
    for (std::size_t i = 2; i < 5; ++i)
        if (!is_digit(line[i])) return {};
    return std::string(line.substr(1, 4));
}

// Reads the lines of a table up to its closing line; false when the file
// ends first.
template <typename F>
bool read_table(LineReader& in, std::string_view closing, F&& each) {
    std::string line;
    while (in.next(line)) {
        const std::string_view l = trim_start(line);
        if (l.starts_with(closing)) return true;
        each(l);
    }
    return false;
}

}  // namespace

void CDataConvert::StartDataSetRead() {
    m_str084_ul.clear();
    m_str085_ul.clear();
}

int CDataConvert::ConvXMLtoCmd_Text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) return 0;
    SetLastNo();
    LineReader in(file);
    std::string raw;
    while (in.next(raw)) {
        const std::string_view line = trim(raw);
        if (line.starts_with("</root>")) break;

        if (line.starts_with("<h")) {
            const std::size_t close = line.find('>');
            if (close == std::string_view::npos) continue;
            const std::string programme(line.substr(2, close - 2));
            std::string last;
            bool closed = false;
            std::string record;
            while (in.next(record)) {
                if (record.starts_with("</h")) {
                    closed = true;
                    break;
                }
                decode_line(programme, record, last);
            }
            if (!closed) break;
            finish_block(programme);
        } else if (line == "<m092>") {
            if (!read_table(in, "</m092>", names_into(SetAnsmsgName))) break;
        } else if (line == "<m048>") {
            if (!read_table(in, "</m048>", names_into(SetTenantName))) break;
        } else if (line == "<m017>") {
            const bool closed = read_table(in, "</m017>", [](std::string_view l) {
                int group = 0;
                int n = 0;
                std::string name;
                if (service_entry(l, group, n, name)) SetServiceName(group, n, name.c_str());
            });
            if (!closed) break;
        } else if (const std::string tag = web_tag(line); !tag.empty()) {
            std::string text;
            const bool closed = read_table(in, "</w", [&text](std::string_view l) {
                text += l;
                text += xml_crlf;
            });
            if (!closed) break;
            setWdata(tag, text);
        }
    }
    return 1;
}

void CDataConvert::ConvXMLtoCmd(std::string_view strCmdIndex, std::string_view ptcSrc, std::FILE* /*pfile*/) {
    std::string last;
    while (!ptcSrc.empty()) {
        const std::size_t end = ptcSrc.find('\n');
        std::string_view line = ptcSrc.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!trim(line).empty()) decode_line(strCmdIndex, line, last);
        if (end == std::string_view::npos) break;
        ptcSrc.remove_prefix(end + 1);
    }
    // A block left empty still clears the programme's value.
    if (last.size() <= 5) {
        if (strCmdIndex == "0083") apply_command("*008300#");
        if (strCmdIndex == "163") apply_command("*1630#");
        if (strCmdIndex == "164") apply_command("*16400000#");
    }
    if (strCmdIndex == "9464" && last.size() <= 1) apply_command("*94640#");
    finish_block(strCmdIndex);
}
