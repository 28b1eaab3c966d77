// The converter's process-wide state, the shared splitter and the header of
// the setting files.

#include "files/data_convert.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "datastore/model_size.h"
#include "datastore/user_header.h"

// Empty until SetLastNo runs. finish_block compares each programme with it, so without that call
// the collected 0084 and 0085 commands are not replayed.
std::string CDataConvert::m_strLastNo;
std::string CDataConvert::m_str084_dl;
std::string CDataConvert::m_str085_dl;
std::string CDataConvert::m_str280_dl;
std::string CDataConvert::m_str323_dl;
std::string CDataConvert::m_str9227_dl;
std::string CDataConvert::m_str9481_dl;
std::vector<std::string> CDataConvert::m_str084_ul;
std::vector<std::string> CDataConvert::m_str085_ul;
int CDataConvert::n080 = 0;
// Each row is four characters and a NUL. A loop must stop at the empty 23rd entry and keep this
// order, which is not numeric: w025 follows w033.
const char CDataConvert::wcom[23][5] = {"w001", "w002", "w004", "w005", "w006", "w009", "w010", "w011",
                                        "w012", "w013", "w014", "w015", "w016", "w017", "w020", "w021",
                                        "w022", "w023", "w024", "w029", "w033", "w025", ""};

// The size is read at the call, so a later model change shows only after the next call.
// ConvXMLtoCmd does not make this call itself.
void CDataConvert::SetLastNo() { m_strLastNo = image_model_size() == model_size_s ? "9544" : "9643"; }

// "101,ABC," split at "," gives "101", "ABC" and "", so 3. Since dstarr is cleared first, src must
// not view one of its strings.
int CDataConvert::StringToken(std::vector<std::string>& dstarr, std::string_view src, std::string_view tok) {
    dstarr.clear();
    // An empty tok would be found at every start without moving it on, and the loop would never
    // end.
    if (tok.empty() || src.find(tok) == std::string_view::npos) return 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = src.find(tok, start);
        if (at == std::string_view::npos) {
            dstarr.emplace_back(src.substr(start));
            break;
        }
        dstarr.emplace_back(src.substr(start, at - start));
        start = at + tok.size();
    }
    return static_cast<int>(dstarr.size());
}

namespace {

// A field of the user information: its text up to the NUL, with '&' and '<'
// as blanks so that the element stays well formed.
std::string user_field(const char* data, std::size_t size) {
    // strnlen stops at the array's size, so a field that fills it without a NUL is not read past
    // its end.
    std::string s(data, strnlen(data, size));
    // Going byte by byte is enough in Shift_JIS: both characters lie below 0x40, where no second
    // byte of a double-byte character falls.
    for (char& c : s)
        if (c == '&' || c == '<') c = ' ';
    return s;
}

}  // namespace

std::string setting_file_header(const std::tm& now) {
    const int year = now.tm_year + 1900;
    const int month = now.tm_mon + 1;
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, now.tm_mday);
    const std::string corp = user_field(corp_data, sizeof corp_data);
    const std::string name = user_field(name_data, sizeof name_data);
    const std::string tel = user_field(tel_data, sizeof tel_data);
    const std::string area = user_field(tel_shigai, sizeof tel_shigai);
    const std::string inst = user_field(date_data, sizeof date_data);
    const std::string memo = user_field(memo_data, sizeof memo_data);
    char user[320];
    // Each column is padded and cut to a fixed width in bytes. With a four-digit year the line is
    // 206 bytes, which fits the buffer.
    std::snprintf(user, sizeof user, "%04d%02d%02d%02d%02d,%-40.40s,%-24.24s,%-16.16s%-6.6s  ,%-24.24s,%-72.72s,    ",
                  year, month, now.tm_mday, now.tm_hour, now.tm_min, corp.c_str(), name.c_str(), tel.c_str(),
                  area.c_str(), inst.c_str(), memo.c_str());
    std::string out;
    const auto line = [&out](std::string_view s) {
        out += s;
        out += xml_crlf;
    };
    line("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>");
    line("<root>");
    line("<CHECK>");
    line(date);
    line("</CHECK>");
    line("<USER>");
    line(user);
    line("</USER>");
    // "<root>" is still open here; the caller's content and the closing tag must follow.
    return out;
}

namespace {
std::optional<std::tm> fixed_header_clock;
}

void setting_file_clock_set(const std::tm* fixed) {
    // The time is copied, so the caller's tm need not outlive the call.
    fixed_header_clock = fixed != nullptr ? std::optional<std::tm>(*fixed) : std::nullopt;
}

std::string setting_file_header(const std::tm* now) {
    std::tm clock{};
    if (now != nullptr) {
        clock = *now;
    } else if (fixed_header_clock) {
        clock = *fixed_header_clock;
    } else {
        const std::time_t t = std::time(nullptr);
        localtime_r(&t, &clock);
    }
    // clock is an object, not a pointer, so this picks the reference overload and does not
    // recurse.
    return setting_file_header(clock);
}
