/*
 * Turns the stored records of web commands into printable lines such as "*W006=" and a value.
 * web_command_lines fetches each command's block, splits it at CRLF and drops the tag lines. Each
 * record then passes through ConvWcomData, web_value_decoded and the cut to the limit. Decoding
 * follows the replacement of the '@' separators, so an '@' that decoding produces stays in the
 * value.
 */
#include "print/web_commands.h"

#include <array>
#include <cctype>

#include "datastore/print_queries.h"
#include "framework/text.h"
#include "webpages/wdata_text.h"

namespace {

// The code of a value: its last character as a digit, 0 otherwise.
int line_code(std::string_view data) {
    if (data.empty()) return 0;
    const char c = data.back();
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

// Names other than w001 and w002 fall to the w006 words, so the caller must filter them. A code
// beyond the table, such as 5 for w002, gives an empty text. The words are static, which keeps the
// returned reference valid.
const std::string& code_word(std::string_view com, int code) {
    static const std::string none;
    static const std::array<std::string, 6> w001 = {
        fw::sjis("LAN2,自動"),           fw::sjis("LAN2,10Mbps 半二重"),  fw::sjis("LAN2,10Mbps 全二重"),
        fw::sjis("LAN2,100Mbps 半二重"), fw::sjis("LAN2,100Mbps 全二重"), fw::sjis("LAN2,1Gbps 全二重")};
    static const std::array<std::string, 2> w002 = {fw::sjis("IPｱﾄﾞﾚｽ指定"), fw::sjis("IPｱﾄﾞﾚｽ+UPnP")};
    static const std::array<std::string, 2> w006 = {fw::sjis("なし"), fw::sjis("あり")};
    const auto pick = [&](const auto& words) -> const std::string& {
        return code >= 0 && static_cast<std::size_t>(code) < words.size() ? words[static_cast<std::size_t>(code)] : none;
    };
    if (com == "w001") return pick(w001);
    if (com == "w002") return pick(w002);
    return pick(w006);
}

}  // namespace

std::string ConvWcomData(std::string_view com, std::string_view data) {
    // The ',' that ends every record but the last is not part of the value.
    if (!data.empty() && data.back() == ',') data.remove_suffix(1);
    if (com == "w001" || com == "w002" || com == "w006") return code_word(com, line_code(data));
    std::string out;
    if (com == "w010") {
        // Of the record's '@' fields only the first four are printed (the
        // later ones hold the digest and the password).
        for (int taken = 0; taken < 4; ++taken) {
            const std::size_t at = data.find('@');
            const std::string_view field = data.substr(0, at);
            // Empty fields are left out but still count towards the four: "a@@b@c@d" prints as
            // "a,b,c".
            if (!field.empty()) {
                if (!out.empty()) out += ',';
                out += field;
            }
            if (at == std::string_view::npos) break;
            data.remove_prefix(at + 1);
        }
        return out;
    }
    out.assign(data);
    for (char& c : out)
        if (c == '@') c = ',';
    return out;
}

// Each pass decodes up to a byte the decoder stops at, copies that byte and steps over it, so the
// loop advances even when nothing was decoded. A form feed in a decoded value is printed as a
// comma.
std::string web_value_decoded(std::string_view text) {
    std::string out;
    std::string value;
    while (true) {
        const std::size_t used = query_value_unescape(text, value);
        for (char c : value) out += c == '\f' ? ',' : c;
        text.remove_prefix(used);
        if (text.empty()) break;
        // A separator or a byte the decoder stops at is kept as it is.
        out += text.front();
        text.remove_prefix(1);
    }
    return out;
}

std::vector<std::string> web_command_lines(const std::vector<std::string_view>& commands, std::size_t limit) {
    std::vector<std::string> lines;
    std::string block;
    for (std::string_view com : commands) {
        std::string key(com);
        // The cast matters because toupper is undefined for negative char values.
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        block.clear();
        getWdata(com, block);
        std::string_view rest = block;
        while (!rest.empty()) {
            std::size_t end = rest.find("\r\n");
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
            if (line.empty()) continue;
            // The closing tag ends the block, so later lines are ignored; an opening tag is just
            // skipped.
            if (line.find("</w") != std::string_view::npos) break;
            if (line.find("<w") != std::string_view::npos) continue;
            std::string printed = "*" + key + "=" + web_value_decoded(ConvWcomData(com, line));
            // The limit covers the prefix too: of 28 bytes, "*W006=" takes 6 and leaves 22 for the
            // value.
            printed.resize(fw::cp932_fit(printed, limit));
            lines.push_back(std::move(printed));
        }
    }
    return lines;
}
