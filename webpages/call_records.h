#pragma once
// The views of the parameter field table that are no place in the image:
// the call records of the main unit's three logs, the state of a port, the
// model, the counters and whole name tables. Each handler writes a row of
// values joined by the value separator of the page scripts and stores
// nothing on an import.

#include <cstdint>
#include <string_view>

struct PtContext;

// Between two values of a row: double quote, comma, double quote.
inline constexpr std::string_view pt_value_separator = "\",\"";

// With group 0 or more: 100 for every phone-book block (sys_p121) whose group
// byte equals it. With a negative group: the entries of the My-phone-book
// blocks (group 'c', 99) whose terminal is use, at most 30.
int pbook_block_count(int group, std::uint16_t use = 0);

int cr_log_internal(PtContext& ctx);       // m077
int cr_log_second(PtContext& ctx);         // m078
int cr_log_third(PtContext& ctx);          // m079
int cr_reserved(PtContext& ctx);           // m080
int cr_port_state(PtContext& ctx);         // m081
int cr_model(PtContext& ctx);              // m082
int cr_page_third(PtContext& ctx);         // m083, m087
int cr_counters(PtContext& ctx);           // m084
int cr_page_internal(PtContext& ctx);      // m085
int cr_page_second(PtContext& ctx);        // m086
int cr_message_names(PtContext& ctx);      // m090
int cr_service_table(PtContext& ctx);      // m091
