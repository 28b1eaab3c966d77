// Call records, port state, model, counters and name tables as rows of the
// page scripts.

#include "webpages/call_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/codes_ports.h"
#include "engine/hooks.h"
#include "engine/model.h"
#include "engine/ports.h"
#include "engine/schedules.h"
#include "engine/sysquery_screens.h"
#include "image/image.h"
#include "webpages/param_fields.h"

namespace {

// ---- call records ----

// One record of a log as the engine's readers fill it.
struct CallRecord {
    std::uint8_t date[4];  // BCD: century, year, month, day
    char weekday[2];
    std::uint8_t start[3];  // BCD h, m, s
    std::uint8_t end[3];
    // The internal log shows only the first 4 characters, the other two logs up to 16.
    char ext[16];
    char name[20];
    std::uint16_t count;
    char number[8];
    char name2[20];
    std::uint16_t count2;
    char name3[20];
    std::uint16_t count3;
    std::uint8_t time2[3];
    std::uint8_t time3[3];
    std::uint8_t code;
    char text2[2];
    std::uint8_t type;    // 0, 1, 2: the layout
    std::uint8_t marker;  // 255: the end of the list
};

enum class Log : std::uint8_t { internal, second, third };

constexpr std::uint8_t end_marker = 255;
constexpr int single_room = 1840;
// Only a first bound: the longest layout has 17 fields, columns 0 to 16, so one_record checks the
// column against the real field count as well.
constexpr std::uint32_t column_max = 17;
constexpr std::uint32_t page_size = 100;

// The engine's reader of one record; false when it filled nothing (always on
// this system: the main unit's logs are not kept here).
bool read_record(Log log, std::uint32_t number, CallRecord& r) {
    // Clearing first leaves whatever the reader does not fill as zero or empty text.
    r = CallRecord{};
    std::uint8_t not_filled = 1;
    switch (log) {
    case Log::internal: not_filled = hook_ret1_01(&r, number, 1); break;
    case Log::second: not_filled = hook_ret1_02(&r, number, 1); break;
    case Log::third: not_filled = hook_ret1_03(&r, number, 1); break;
    }
    return not_filled == 0 && r.marker != end_marker;
}

// The record count of a log; the third log's count comes from the engine's
// reader as well and is none here.
std::uint32_t record_count(Log log) {
    switch (log) {
    case Log::internal: return get_sys_param_a();
    case Log::second: return get_sys_param_b();
    // With a count of 0, both the single-record and the page view of the third log write nothing.
    default: return 0;
    }
}

std::string fmt(const char* format, auto... args) {
    char buf[64];
    // snprintf returns the length the text would have needed, or a negative value on error; the
    // clamp to 0..63 keeps the copy inside buf. Longer text is cut, so names are not passed
    // through here.
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
}

// Stops at the first zero byte or after n characters, so a field that fills its whole room needs
// no terminator.
std::string text_of(const char* s, std::size_t n) { return std::string(s, ::strnlen(s, n)); }

// BCD digits read correctly when printed as hex: the byte 0x09 gives "09".
std::string time_of(const std::uint8_t* t) { return fmt("%02x:%02x:%02x", t[0], t[1], t[2]); }

// The fields of a record in the layout of its log; empty for an unknown type.
std::vector<std::string> record_fields(Log log, const CallRecord& r) {
    std::vector<std::string> f;
    // The internal log knows types 0 to 2, the other two only 0 and 1.
    if (r.type > 2 || (log != Log::internal && r.type > 1)) return f;
    // The bytes 20 26 12 17 (hex) give "2026/12/17".
    f.push_back(fmt("%02x%02x/%02x/%02x", r.date[0], r.date[1], r.date[2], r.date[3]));
    f.push_back(text_of(r.weekday, 2));
    f.push_back(time_of(r.start));
    f.push_back(time_of(r.end));
    f.push_back(text_of(r.ext, log == Log::internal ? 4 : 16));
    f.push_back(text_of(r.name, 20));
    f.push_back(fmt("%d", r.count));
    // The third log has no such column, so its later columns stand one place lower.
    if (log != Log::third) f.push_back(text_of(r.number, 8));
    f.push_back(text_of(r.name2, 20));
    f.push_back(fmt("%d", r.count2));
    // Type 1 ends with 17 fields and the other types with 14; the third log has one fewer in each
    // case.
    if (r.type == 1) {
        // Keeps column 10 empty in this layout; the other layout has name3 there.
        f.emplace_back();
        f.push_back(text_of(r.name3, 20));
        f.push_back(fmt("%d", r.count3));
        f.push_back(time_of(r.time2));
        f.push_back(time_of(r.time3));
        f.push_back(fmt("%02d", r.code));
        f.push_back(text_of(r.text2, log == Log::internal ? 2 : 8));
    } else {
        f.push_back(text_of(r.name3, 20));
        f.emplace_back();
        f.emplace_back();
        // Type 2 shows a fixed "3" and ignores the record's code.
        f.push_back(r.type == 2 ? std::string("3") : fmt("%02d", r.code));
    }
    return f;
}

// Copies s into the room if it fits whole; false otherwise.
bool put(PtContext& ctx, int& len, std::string_view s) {
    // Whole or nothing, so a full room never holds half a row. No terminator is written; the
    // handlers return the length instead.
    if (len + static_cast<int>(s.size()) > ctx.length) return false;
    std::memcpy(ctx.text + len, s.data(), s.size());
    len += static_cast<int>(s.size());
    return true;
}

bool exporting(const PtContext& ctx) { return ctx.mode == pt_export && ctx.text != nullptr && ctx.length > 0; }

std::uint32_t index_at(const PtContext& ctx, std::size_t k) {
    // A missing index reads as 0: the first page for record_page, but an invalid owner for
    // cr_service_table.
    return ctx.idx != nullptr && k < ctx.count ? (*ctx.idx)[k] : 0;
}

// One record by number: the field of the column.
int one_record(PtContext& ctx, Log log, std::uint32_t limit) {
    if (!exporting(ctx) || ctx.length < single_room || record_count(log) == 0) return 0;
    const std::uint32_t number = index_at(ctx, 0), column = index_at(ctx, 1);
    // A limit of 0 means none; 15 allows the numbers 0 to 14.
    if (column > column_max || (limit != 0 && number >= limit)) return 0;
    CallRecord r;
    if (!read_record(log, number, r)) return 0;
    const std::vector<std::string> f = record_fields(log, r);
    if (column >= f.size()) return 0;
    int len = 0;
    return put(ctx, len, f[column]) ? len : 0;
}

// A page of 100 records, every field followed by the separator.
int record_page(PtContext& ctx, Log log) {
    if (!exporting(ctx)) return 0;
    const std::uint32_t page = index_at(ctx, 0);
    // Pages count from 0 and records from 1: with 250 records, page 2 covers 201 to 250.
    const std::uint32_t last = std::min<std::uint32_t>(page * page_size + page_size, record_count(log));
    int len = 0;
    for (std::uint32_t n = page * page_size + 1; n <= last; ++n) {
        CallRecord r;
        if (!read_record(log, n, r)) break;
        const std::vector<std::string> f = record_fields(log, r);
        std::string row;
        // A record of unknown type has no fields and adds an empty row; the loop goes on.
        for (const std::string& s : f) row.append(s).append(pt_value_separator);
        if (!put(ctx, len, row)) break;
    }
    return len;
}

// ---- name tables ----

constexpr std::size_t name_size = 21;
constexpr std::uint16_t message_names = 300;
// Code 1001 stands for message 1, and 1300 for message 300.
constexpr std::uint16_t message_code_first = 1001;
// The parts of an owner's record meet exactly: 100 paths of 3 bytes from 18 end at 318, and 11 x
// 11 x 11 codes of 2 bytes from there end at 2980.
constexpr std::size_t owner_size = 2980, owner_name_at = 14, paths_at = 18, codes_at = 318;
constexpr std::uint8_t service_owners = 48;
constexpr std::uint8_t service_entries = 100;

std::string_view message_name(std::uint32_t n) {
    // Numbers start at 1; 0 or one past the table gives an empty name. The result is a view into
    // the table, not a copy.
    if (n < 1 || n > message_names) return {};
    const char* s = reinterpret_cast<const char*>(ansmsg_name + name_size * (n - 1));
    return {s, ::strnlen(s, name_size - 1)};
}

}  // namespace

int pbook_block_count(int group, std::uint16_t use) {
    constexpr int blocks = 100;
    constexpr std::uint8_t kept_group = 'c';
    constexpr int count_max = 30;
    constexpr std::size_t mytel_terminal_at = 120;  // u16 of a row: its My-phone-book terminal
    int n = 0;
    if (group >= 0) {
        // Counts whole blocks, filled or not: three matching blocks give 300. The parameter use
        // plays no part here.
        for (int b = 0; b < blocks; ++b)
            if (sys_p121[b] == group) n += 100;
        return n;
    }
    for (int b = 0; b < blocks && n < count_max; ++b) {
        if (sys_p121[b] != kept_group) continue;
        // Entry i of block b is row 100 * b + i, so block 12, entry 5 is row 1205. Both loops stop
        // once 30 are found.
        for (int i = 0; i < 100 && n < count_max; ++i)
            if (rd16(tel_row(static_cast<std::uint16_t>(100 * b + i)) + mytel_terminal_at) == use) ++n;
    }
    return n;
}

int cr_log_internal(PtContext& ctx) { return one_record(ctx, Log::internal, 0); }
int cr_log_second(PtContext& ctx) { return one_record(ctx, Log::second, 15); }
int cr_log_third(PtContext& ctx) { return one_record(ctx, Log::third, 13); }
int cr_page_internal(PtContext& ctx) { return record_page(ctx, Log::internal); }
int cr_page_second(PtContext& ctx) { return record_page(ctx, Log::second); }
int cr_page_third(PtContext& ctx) { return record_page(ctx, Log::third); }

int cr_reserved(PtContext& ctx) {
    // The only handler here that changes the room's length in the context.
    ctx.length = 0;
    return 0;
}

int cr_port_state(PtContext& ctx) {
    // The range is checked before the cast to 16 bits; otherwise 65537 would pass as port number
    // 1.
    if (!exporting(ctx) || ctx.count < 1 || index_at(ctx, 0) > 0xFFFF) return 0;
    const auto number = static_cast<std::uint16_t>(index_at(ctx, 0));
    const std::uint16_t port = port_no_to_index(number);
    if (port == 0) return 0;
    const std::uint8_t reported = hook_ret_ff(port);
    // A reported 255 is shown as state 0.
    const int state = reported == 255 ? 0 : reported;
    const std::uint8_t kind = ext_kind_of(port);
    const std::uint8_t attr = line_attr_of(kind);
    // Both counts stay -1 when the number is not in the table of its kind, which differs from a
    // count of 0.
    int own = -1, common = -1;
    if (in_u16_table(kind, number) != 0) {
        own = pbook_block_count(attr);
        common = pbook_block_count(0);
    }
    const std::string row = fmt("%02d", state) + std::string(pt_value_separator) + fmt("%d", attr) +
                            std::string(pt_value_separator) + fmt("%d", own) + std::string(pt_value_separator) +
                            fmt("%d", common);
    int len = 0;
    return put(ctx, len, row) ? len : 0;
}

int cr_model(PtContext& ctx) {
    if (!exporting(ctx)) return 0;
    const std::uint8_t cls = get_model_class();
    std::string row = cls == 0 ? "Qv/S" : is_board_b() != 0 ? "Qv/L(PRKB)" : "Qv/L(PRKA)";
    // Classes 0 and 1 both give 0 here; only the model text tells them apart.
    row.append(pt_value_separator).append(fmt("%d", cls == 0 ? 0 : cls - 1));
    int len = 0;
    return put(ctx, len, row) ? len : 0;
}

int cr_counters(PtContext& ctx) {
    if (!exporting(ctx)) return 0;
    std::string row = fmt("%d", get_sys_param_a());
    // Only the internal log's count is real; the other two values are fixed zeros.
    row.append(pt_value_separator).append("0").append(pt_value_separator).append("0");
    int len = 0;
    return put(ctx, len, row) ? len : 0;
}

int cr_message_names(PtContext& ctx) {
    if (!exporting(ctx)) return 0;
    int len = 0;
    // An unused name still writes its separator, so the n-th value of the row is message n.
    for (std::uint16_t n = 1; n <= message_names; ++n)
        if (!put(ctx, len, std::string(message_name(n)).append(pt_value_separator))) break;
    return len;
}

int cr_service_table(PtContext& ctx) {
    if (!exporting(ctx)) return 0;
    const std::uint32_t owner = index_at(ctx, 0);
    if (owner < 1 || owner > service_owners) return 0;
    const std::uint8_t* rec = sys_m017 + owner_size * (owner - 1);
    const std::uint16_t selected = rd16(rec + owner_name_at);
    std::string row = fmt("%03d", selected);
    row.append(pt_value_separator).append(message_name(selected)).append(pt_value_separator);
    int len = 0;
    // Without room for the owner's own number and name, no entries are written either.
    if (!put(ctx, len, row)) return 0;
    const char* names = reinterpret_cast<const char*>(service_name + image_rec::service_name * (owner - 1));
    for (std::uint8_t i = 0; i < service_entries; ++i) {
        const std::uint8_t* path = rec + paths_at + 3u * i;
        const std::uint8_t x = path[0], y = path[1], z = path[2];
        // Skips an entry with no first digit, with a gap (second digit 0 but a third set), or with
        // a digit above 10, which would index outside the code table.
        if (x == 0 || (y == 0 && z != 0) || x > 10 || y > 10 || z > 10) continue;
        // The path is a base-11 number: 1, 2, 3 gives 121 + 22 + 3 = 146, so the code lies at 318
        // + 292 = 610.
        const std::uint16_t code = rd16(rec + codes_at + 2u * (x * 121u + y * 11u + z));
        const std::string_view own(names + name_size * i, ::strnlen(names + name_size * i, name_size - 1));
        // The number is the entry's place in the table, so skipped entries leave gaps in the
        // numbering.
        row = fmt("%03d", i + 1);
        // Hex keeps each digit to one character: 10 is written as "a".
        row.append(pt_value_separator).append(fmt("%1x%1x%1x", x, y, z));
        row.append(pt_value_separator).append(fmt("%04d", code));
        // A code below 1001 maps to message 0 and one above 1300 to a number past the table; both
        // give an empty name.
        row.append(pt_value_separator).append(message_name(code >= message_code_first ? code - message_code_first + 1 : 0));
        row.append(pt_value_separator).append(own).append(pt_value_separator);
        if (!put(ctx, len, row)) break;
    }
    return len;
}
