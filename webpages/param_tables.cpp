// The definitions of the parameter field table, one per command number.
//
// Items are walked in order (see pt_field_resolve): array levels first, each
// consuming one index, then the field. Alternatives of one index stand side
// by side: kind-1 levels closed by a kind-0 level, or fields that each hold
// one item number (range n..n).

#include <array>

#include "image/image.h"
#include "webpages/param_converters.h"
#include "webpages/param_fields.h"

// The handler list is included three times, each time with another PT_HANDLER: here to declare the
// functions, then to build their definitions, and last to fill their slots in m_defs. One entry in
// the list thus serves all three.
#define PT_HANDLER(n, fn) int fn(PtContext& ctx);
#include "webpages/param_handlers.inc"
#undef PT_HANDLER

int pt_not_built(PtContext& ctx) {
    ctx.length = 0;
    return 0;
}

namespace {

// The default has lo above hi, which PtItem::has_range reads as no range check.
struct Range {
    std::uint16_t lo = 1, hi = 0;
};
constexpr Range none{};  // no index of its own
// With lo equal to hi the index only selects the item and adds nothing to the address.
constexpr Range only(std::uint16_t n) { return {n, n}; }
constexpr Range from(std::uint16_t lo, std::uint16_t hi) { return {lo, hi}; }

// size is the stride from one element to the next, counted from r.lo: in a level of 1..60 with
// stride 17, index 2 lies 17 bytes after offset.
constexpr PtItem level(Range r, std::uint32_t offset, std::uint16_t size, PtConverter hook = nullptr) {
    return {pt_level, r.lo, r.hi, offset, size, 0, nullptr, hook};
}
// An index outside this range passes on to the next item instead of failing, so a run of these
// must be closed by a level(). Port 205 misses 101-164, matches 201-264 and gets row 64 + 4 = 68;
// port 265 fits no group and is refused at the closing level.
constexpr PtItem alt(Range r, std::uint32_t offset, std::uint16_t size, PtConverter hook = nullptr) {
    return {pt_alt_level, r.lo, r.hi, offset, size, 0, nullptr, hook};
}
// size is the room of one text in bytes and, when the range spans several numbers, also the stride
// between them.
constexpr PtItem text(Range r, std::uint32_t offset, std::uint16_t size, PtConverter conv = nullptr) {
    return {pt_text, r.lo, r.hi, offset, size, 0, nullptr, conv};
}
// size counts bytes and need not be a power of two: m015 has integers of 3 bytes.
constexpr PtItem integer(Range r, std::uint32_t offset, std::uint16_t size, const char* format,
                         PtConverter conv = nullptr) {
    return {pt_int, r.lo, r.hi, offset, size, 0, format, conv};
}
// width bits at bit position pos of the byte at offset.
constexpr PtItem bits(Range r, std::uint32_t offset, std::uint8_t pos, std::uint8_t width, const char* format,
                      PtConverter conv = nullptr) {
    // The width is carried in the kind: 2 bits give kind 5, and bit_width() takes the 3 off again.
    // Widths above 32 would run into the bit-array kinds. The cast is needed because the sum is an
    // int, which braces do not narrow to a byte.
    return {static_cast<std::uint8_t>(3 + width), r.lo, r.hi, offset, 1, pos, format, conv};
}
// Elements of width bits from bit 0 of the byte at offset, by index.
constexpr PtItem bit_array(Range r, std::uint32_t offset, std::uint8_t width, const char* format,
                           PtConverter conv = nullptr) {
    // Width 4 gives kind 39, from which bit_width() subtracts 35. In m030 the two elements of 4
    // bits therefore share the one byte at offset 1.
    return {static_cast<std::uint8_t>(35 + width), r.lo, r.hi, offset, 1, 0, format, conv};
}

// The port-row group: ports 101-164, 201-264, 301-364, 401-464, 501-556,
// 601-656 and 701-756 as alternatives, closed by 801-928, at rows 0, 64,
// 128, 192, 256, 312, 368 and 448 of records of rec bytes.
#define PORT_ROWS(rec, hook)                                                                           \
    alt(from(101, 164), 0 * (rec), rec, hook), alt(from(201, 264), 64 * (rec), rec, hook),            \
        alt(from(301, 364), 128 * (rec), rec, hook), alt(from(401, 464), 192 * (rec), rec, hook),     \
        alt(from(501, 556), 256 * (rec), rec, hook), alt(from(601, 656), 312 * (rec), rec, hook),     \
        alt(from(701, 756), 368 * (rec), rec, hook), level(from(801, 928), 448 * (rec), rec, hook)

// A definition over the items of an array.
#define DEF(name, base, ...)                                \
    constexpr PtItem name##_items[] = {__VA_ARGS__};        \
    constexpr PtDef name{base, name##_items, nullptr};

// ---- 'm' ----

DEF(m001, sys_m002, integer(only(1), 5, 1, "%02X", cv_option_byte), integer(only(2), 4, 1, "%02X", cv_option_byte),
    integer(only(3), 3, 1, "%02X", cv_option_byte), integer(only(4), 6, 1, "%02X", cv_option_byte))
DEF(m002, sys_m002, integer(only(1), 2, 1, "%02X", cv_option_byte), integer(only(2), 1, 1, "%02X", cv_option_byte))
DEF(m006, trunk_grp_name, text(from(1, 16), 0, 13, cv_closed))
DEF(m012, names10_a, text(from(1, 13), 0, 10, cv_closed))
DEF(m013, names10_b, text(from(1, 20), 0, 10, cv_closed))
DEF(m014, pbook_m015, text(from(0, 9999), 0, 8, cv_closed))
DEF(m015, sys_m016, level(from(1, 60), 0, 17),
    integer(only(1), 1, 2, "%04X", cv_m015), integer(only(2), 3, 1, "%d"), integer(only(3), 4, 1, "%d"),
    integer(only(4), 13, 2, "%03d", cv_m015), integer(only(5), 5, 1, "%d", cv_m015),
    integer(only(6), 16, 1, "%d", cv_m015), integer(only(7), 6, 1, "%d"), integer(only(8), 7, 3, "%d"),
    integer(only(9), 10, 3, "%d"))
DEF(m016, sys_m017, level(from(1, 48), 0, 2980))
DEF(m017, sys_m017, level(from(1, 48), 0, 2980), level(from(1, 100), 18, 3),
    integer(only(1), 0, 1, "%d"), integer(only(2), 1, 1, "%d"), integer(only(3), 2, 1, "%d"),
    integer(only(4), 0, 2, "%04d", cv_m017_code), text(only(5), 0, 21, cv_closed))
DEF(m018, pbook_m019, text(from(0, 9999), 0, 12, cv_closed))
DEF(m019, sys_m020, text(from(1, 48), 0, 12, cv_closed))
DEF(m020, sys_m021, level(from(1, 99), 0, 18), text(only(1), 2, 16),
    integer(only(2), 0, 2, "%d", cv_port_no))
DEF(m027, sys_m028, level(from(0, 48), 0, 34), bits(none, 32, 6, 1, "%1d", cv_accept))
DEF(m028, sys_m028, level(from(0, 48), 0, 34), bits(none, 32, 0, 2, "%1d", cv_accept))
DEF(m029, sys_m030, level(from(0, 48), 0, 175), integer(none, 0, 1, "%02d", cv_accept))
DEF(m030, sys_m030, level(from(0, 48), 0, 175), bit_array(from(1, 2), 1, 4, "%02d", cv_accept))
DEF(m031, sys_m030, level(from(0, 48), 0, 175), integer(none, 174, 1, "%1d", cv_accept))
DEF(m032, sys_m030, level(from(0, 48), 0, 175), integer(none, 171, 1, "%1d", cv_accept))
DEF(m033, sys_m030, level(from(0, 48), 0, 175), integer(none, 172, 1, "%1d", cv_accept))
DEF(m034, sys_m035, integer(from(1, 48), 0, 1, "%1d", cv_accept))
DEF(m035, sys_m036, integer(from(1, 48), 0, 1, "%1d", cv_accept))
DEF(m036, sys_m037, text(from(1, 3), 0, 8, cv_closed))
DEF(m037, sys_m038, integer(from(0, 48), 100, 1, "%1d"))
DEF(m040, sys_m041, level(from(0, 48), 0, 6), bits(none, 0, 3, 1, "%1d", cv_accept))
DEF(m042, partner_class_name, level(from(1, 30), 0, 15), text(none, 0, 14, cv_closed))
DEF(m043, sys_m044, level(from(1, 20), 0, 96), level(from(1, 2), 0, 30), integer(from(1, 30), 0, 1, "%02d"))
DEF(m044, sys_m044, level(from(1, 20), 0, 96), integer(from(1, 30), 60, 1, "%1d"))
DEF(m045, sys_m044, level(from(1, 20), 0, 96), alt(only(1), 93, 3), level(only(2), 90, 3),
    integer(from(1, 3), 0, 1, "%02d"))
DEF(m046, addinfo_text, text(from(1, 999), 0, 21, cv_closed))
DEF(m048, tenant_name, text(from(1, 48), 0, 17, cv_closed))
DEF(m050, port_m051, PORT_ROWS(18, nullptr), bits(none, 5, 0, 1, "%1d"))
DEF(m054, port_m051, PORT_ROWS(18, nullptr), integer(none, 4, 1, "%1d"))
DEF(m057, keyset_m058, PORT_ROWS(24, nullptr))
DEF(m058, keyset_m058, PORT_ROWS(24, nullptr))
DEF(m059, port_m060, PORT_ROWS(24, nullptr), integer(none, 20, 2, "%03d"))
DEF(m061, port_m062, PORT_ROWS(20, nullptr), integer(none, 10, 2, "%03d"))
DEF(m062, port_m060, PORT_ROWS(24, nullptr), integer(none, 16, 1, "%1d"))
DEF(m063, port_m062, PORT_ROWS(20, nullptr), bits(none, 9, 0, 2, "%1d"))
// Virtual extensions 1..96 first, then the ports; the hook moves the number
// item to port_ext_no or sys_h044 and the virtual extensions to trunk_labels.
DEF(m069, port_m070, alt(from(1, 96), 0, 40, hook_m069), PORT_ROWS(40, hook_m069),
    text(only(1), 0, 2, cv_dial_hi), text(only(2), 20, 20, cv_closed), text(only(3), 0, 20, cv_closed))
DEF(m071, pbook_rows, level(from(0, 9999), 0, 128, hook_m071),
    text(only(1), 96, 21, cv_closed), text(only(2), 75, 21, cv_closed),
    text(only(3), 0, 25, cv_pbook_number), integer(only(4), 122, 1, "%02d"), integer(only(5), 125, 1, "%d"),
    text(only(6), 25, 25, cv_pbook_number), integer(only(7), 123, 1, "%02d"), integer(only(8), 126, 1, "%d"),
    text(only(9), 50, 25, cv_pbook_number), integer(only(10), 124, 1, "%02d"), integer(only(11), 127, 1, "%d"),
    integer(only(12), 117, 1, "%02d", cv_pbook_group_use), integer(only(13), 120, 2, "%d", cv_pbook_group_use),
    integer(only(14), 0, 1, "%1d", cv_pbook_side), integer(only(15), 2, 2, "%03d", cv_pbook_side),
    integer(only(16), 4, 2, "%03d", cv_pbook_side))
DEF(m072, key_labels, level(from(0, 999), 0, 40, hook_m072),
    text(only(1), 0, 2, cv_dial_hi), text(only(2), 20, 20, cv_closed), text(only(3), 0, 20, cv_closed))
DEF(m073, sys_m030, level(from(0, 48), 0, 175), text(from(1, 14), 2, 12, cv_closed))
DEF(m074, sys_m038, level(from(1, 48), 149, 56))

#define PT_HANDLER(n, fn) constexpr PtDef m0##n{nullptr, {}, fn};
#include "webpages/param_handlers.inc"
#undef PT_HANDLER

// ---- 'w' ----

DEF(w000, net_cfg, integer(none, 200, 1, "%01d"))
DEF(w001, net_cfg, integer(only(1), 38, 1, "%01d"), integer(only(2), 35, 1, "%01d"))
DEF(w002, net_cfg, integer(none, 41, 1, "%01d"))
DEF(w003, net_cfg, integer(none, 48, 1, "%01d"))
DEF(w004, net_cfg, text(from(1, 10), 52, 4, cv_ipv4))
DEF(w005, net_cfg, integer(none, 44, 2, "%d", cv_service_port))
DEF(w006, net_cfg, integer(none, 104, 1, "%01d"))
DEF(w007, net_cfg, text(none, 232, 256))
DEF(w008, net_cfg, text(none, 96, 4, cv_ipv4))
DEF(w009, net_cfg, text(none, 488, 256))
DEF(w010, web_users, level(from(1, 420), 0, 60, hook_w010),
    text(only(1), 0, 4), text(only(2), 52, 8, cv_dial_hi), text(only(3), 4, 16, cv_account_name),
    text(only(4), 20, 32, cv_account_digest), text(only(5), 0, 16, cv_account_cache))
DEF(w011, sys_w012, integer(none, 0, 1, "%1d"))
DEF(w012, net_cfg, integer(none, 48, 1, "%1d"))
DEF(w013, net_cfg, text(none, 846, 32))
DEF(w014, net_cfg, text(only(1), 750, 16, cv_login_name), text(only(2), 782, 32, cv_builtin_digest))
DEF(w015, port_ext_no, PORT_ROWS(4, hook_w015), text(only(1), 0, 2, cv_dial_hi), text(only(2), 0, 32, cv_raw_digest))
DEF(w016, net_cfg, integer(none, 21620, 1, "%1d"))
DEF(w017, net_cfg, text(only(1), 766, 16, cv_login_name), text(only(2), 814, 32, cv_builtin_digest))
DEF(w018, sys_w019, text(only(1), 0, 16, cv_login_name), text(only(2), 16, 32, cv_w018_digest))
DEF(w019, sys_w020, text(from(1, 9), 0, 20, cv_escaped))
DEF(w020, web_cfg, text(only(1), 4, 257, cv_escaped), text(only(2), 261, 257), integer(only(3), 0, 2, "%d"),
    integer(only(4), 518, 1, "%d"), text(only(5), 519, 41, cv_escaped), text(only(6), 560, 41, cv_escaped),
    text(only(7), 601, 257), integer(only(8), 2, 2, "%d"), integer(only(9), 973, 1, "%d"))
DEF(w021, web_cfg + 158238, integer(only(1), 0, 1, "%1d"), text(only(2), 1, 257, cv_escaped),
    text(only(3), 258, 257, cv_escaped), text(only(4), 515, 257, cv_escaped), text(only(5), 772, 257, cv_escaped),
    text(only(6), 1029, 257, cv_escaped), text(only(7), 1286, 33, cv_escaped), text(only(8), 1319, 257, cv_escaped))
DEF(w022, web_cfg, text(only(1), 858, 17, cv_escaped), text(only(2), 908, 65), text(only(3), 875, 33, cv_escaped),
    text(only(4), 159814, 33, cv_escaped), text(only(5), 159913, 129, cv_escaped),
    text(only(6), 159847, 33, cv_escaped), text(only(7), 160042, 129, cv_escaped),
    text(only(8), 159880, 33, cv_escaped), text(only(9), 160171, 129, cv_escaped))
DEF(w023, web_cfg, level(from(1, 48), 974, 2), integer(only(1), 0, 1, "%1d"), integer(only(2), 1, 1, "%1d"))
// Rows of 6 bytes for the three words; the hook makes the stride that of
// the text of item 1 or 2.
DEF(w024, web_cfg, level(from(1, 50), 0, 6, hook_w024), text(only(1), 14220, 21, cv_escaped),
    text(only(2), 1370, 257, cv_escaped), integer(only(3), 1070, 2, "%d"), integer(only(4), 1072, 2, "%d"),
    integer(only(5), 1074, 2, "%d"))
// Two bytes per port row from 15270; the hook moves item 2 to the texts of
// 257 bytes from 16374.
DEF(w025, web_cfg + 15270, PORT_ROWS(2, hook_w025), integer(only(1), 0, 1, "%1d"),
    text(only(2), 0, 257, cv_escaped), integer(only(3), 1, 1, "%1d"))
DEF(w029, net_cfg, integer(none, 32, 1, "%01d"))
DEF(w033, sys_w034, text(none, 0, 12))

#undef DEF
#undef PORT_ROWS

constexpr std::array<const PtDef*, 92> m_defs = [] {
    // Slots not assigned below stay null, so find() returns null for those numbers and the field
    // is not resolved.
    std::array<const PtDef*, 92> a{};
    // m001 and m002 divide one small block between them, and their item numbers do not follow the
    // byte order. The same holds for the 17-byte rows of m015: indices 2, 4 lead to 17 + 13, bytes
    // 30 and 31.
    a[1] = &m001, a[2] = &m002, a[6] = &m006, a[12] = &m012, a[13] = &m013, a[14] = &m014, a[15] = &m015;
    // In m017 indices 3, 10, 2 lead to 2 * 2980 + 18 + 9 * 3 + 1 = byte 6006. Its item 4 starts
    // from the same two bytes as items 1 and 2, taken as one number.
    a[16] = &m016, a[17] = &m017, a[18] = &m018, a[19] = &m019, a[20] = &m020;
    // m027 and m028 use separate bits of one byte. m029 to m033 share their 175-byte records with
    // m073, whose 14 texts of 12 bytes fill bytes 2 to 169; a longer text there would run into the
    // single bytes from 171 on.
    a[27] = &m027, a[28] = &m028, a[29] = &m029, a[30] = &m030, a[31] = &m031, a[32] = &m032, a[33] = &m033;
    // m037 counts from 0, so index 48 is byte 148, just before the records of m074 at 149.
    a[34] = &m034, a[35] = &m035, a[36] = &m036, a[37] = &m037, a[40] = &m040;
    // m043, m044 and m045 together fill a 96-byte record: two lists of 30 bytes, 30 single bytes,
    // then two groups of 3. The groups of m045 lie in reverse order, which one stride cannot
    // express, hence an alternative for each: indices 1, 2, 3 give byte 92 and 1, 1, 3 give byte
    // 95.
    a[42] = &m042, a[43] = &m043, a[44] = &m044, a[45] = &m045, a[46] = &m046, a[48] = &m048, a[50] = &m050;
    // m059 shares its rows with m062, and m061 with m063, so the record size must stay the same in
    // both definitions of a pair. For m061, port 205 gives 68 * 20 + 10 = byte 1370.
    a[54] = &m054, a[57] = &m057, a[58] = &m058, a[59] = &m059, a[61] = &m061, a[62] = &m062, a[63] = &m063;
    // pt_import_guarded picks out 69, 71 and 72 by number, so moving one of these definitions
    // means changing the guard too. A phone-book entry is full: three numbers of 25 bytes, two
    // texts of 21, then small fields up to byte 127.
    a[69] = &m069, a[71] = &m071, a[72] = &m072, a[73] = &m073, a[74] = &m074;
// n is both the slot and part of the definition's name, so a number that already has a DEF fails
// to compile as a redefinition. A slot beyond the array fails too, since the table is built in a
// constant expression.
#define PT_HANDLER(n, fn) a[n] = &m0##n;
#include "webpages/param_handlers.inc"
#undef PT_HANDLER
    return a;
}();

constexpr std::array<const PtDef*, 39> w_defs = [] {
    std::array<const PtDef*, 39> a{};
    // w003 here and w012 below name the same byte, so a change through one shows in the other. The
    // ten 4-byte entries of w004 start at 52; entry 3 is at 60.
    a[0] = &w000, a[1] = &w001, a[2] = &w002, a[3] = &w003, a[4] = &w004, a[5] = &w005, a[6] = &w006;
    // The 256-byte texts of w007 and w009 adjoin: 232 + 256 = 488. In w010 items 1, 3, 4 and 2, in
    // that order, fill the 60-byte row.
    a[7] = &w007, a[8] = &w008, a[9] = &w009, a[10] = &w010, a[11] = &w011, a[12] = &w012, a[13] = &w013;
    // w014 and w017 interleave: names at 750 and 766, digests at 782 and 814, then w013 at 846. No
    // gap is left, so none of them can grow in place.
    a[14] = &w014, a[15] = &w015, a[16] = &w016, a[17] = &w017, a[18] = &w018, a[19] = &w019, a[20] = &w020;
    // The web_cfg offsets form one packed layout across these definitions. The 48 pairs of w023
    // end at 974 + 96 = 1070, where the rows of w024 begin; w021 ends at 158238 + 1576 = 159814,
    // where item 4 of w022 begins. Resizing one field means moving what follows it.
    a[21] = &w021, a[22] = &w022, a[23] = &w023, a[24] = &w024, a[25] = &w025, a[29] = &w029, a[33] = &w033;
    return a;
}();

}  // namespace

// The second value is the highest number, one less than the array size. The extern declaration in
// the header gives this const object external linkage, and its constant initialiser makes it
// usable before dynamic initialisation starts.
const PtTable m_item_defs{'m', 91, m_defs};
const PtTable w_item_defs{'w', 38, w_defs};
