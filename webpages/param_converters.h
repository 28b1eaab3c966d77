#pragma once
// The converters and level hooks of the parameter field table. Each takes
// the context of the field (see webpages/param_fields.h for the results).

#include "webpages/param_fields.h"

// Text fields whose table the data store reads and writes through its own
// functions: nothing is exported or imported.
int cv_closed(PtContext& ctx);
// Integer and bit fields that take the plain format and scan.
int cv_accept(PtContext& ctx);

// m001, m002: exported from sys_m002, imported into sys_b0_276.
int cv_option_byte(PtContext& ctx);
// m015 items 1, 4, 5 and 6.
int cv_m015(PtContext& ctx);
// m017 item 4: the code of a row's three digits.
int cv_m017_code(PtContext& ctx);
// m020 item 2: stored port index <-> printed port number.
int cv_port_no(PtContext& ctx);
// Dial digits, first digit of each pair in the high nibble (m069, m072,
// w010 item 2, w015 item 1).
int cv_dial_hi(PtContext& ctx);
// m071 items 3, 6, 9: a phone-book number, first digit in the low nibble.
int cv_pbook_number(PtContext& ctx);
// m071 items 12 and 13: group and use, and the entry's change bookkeeping.
int cv_pbook_group_use(PtContext& ctx);
// m071 items 14 to 16: the entry's side record.
int cv_pbook_side(PtContext& ctx);
// w004, w008: an IPv4 address as twelve digits.
int cv_ipv4(PtContext& ctx);
// w005: the service port.
int cv_service_port(PtContext& ctx);
// w010 items 3, 4 and 5: the login account's name, digest and cache entry.
int cv_account_name(PtContext& ctx);
int cv_account_digest(PtContext& ctx);
int cv_account_cache(PtContext& ctx);
// w014, w017, w018 item 1: the names of the three built-in login accounts.
int cv_login_name(PtContext& ctx);
// w014, w017 item 2: the stored digests of the first two built-in accounts.
int cv_builtin_digest(PtContext& ctx);
// w015 item 2: a port's 32-byte digest slot.
int cv_raw_digest(PtContext& ctx);
// w018 item 2: the third built-in account's digest.
int cv_w018_digest(PtContext& ctx);
// Texts with backslash escapes.
int cv_escaped(PtContext& ctx);

// Level hooks: redirect a path to the array that holds its field.
int hook_m069(PtContext& ctx);
int hook_m071(PtContext& ctx);
int hook_m072(PtContext& ctx);
int hook_w010(PtContext& ctx);
int hook_w015(PtContext& ctx);
int hook_w024(PtContext& ctx);
int hook_w025(PtContext& ctx);

// The first row of the w025 texts that lies beyond their area (ports 905
// and above of the large configuration): those rows have no w025 fields.
inline constexpr std::uint16_t w025_rows = 552;
