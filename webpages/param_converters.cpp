/*
 * Converts parameter fields between stored bytes and form text where a plain integer, bit or text
 * copy is not enough. pt_field_resolve calls a converter once on its walk to the field, and the
 * transfer calls it again in export or import mode; level hooks act only during the walk and swap
 * in another array. For a text, 0 means ctx.length is final and 1 asks for the plain copy; for a
 * number, 0 lets the caller go on with ctx.value and anything else ends the transfer. Some
 * converters rely on fields imported earlier, through stored bytes or a flag word.
 */
#include "webpages/param_converters.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "datastore/speed_dial.h"
#include "engine/codes.h"
#include "engine/handlers/net_ports.h"
#include "engine/port_fields.h"
#include "engine/codes_ports.h"
#include "engine/ports.h"
#include "image/image.h"
#include "platform/settings.h"
#include "webpages/param_format.h"
#include "webpages/text_codec.h"

namespace {

bool resolving(const PtContext& ctx) { return ctx.mode == pt_resolve_export || ctx.mode == pt_resolve_import; }

// The item number of a field whose items are alternatives of one index.
std::uint16_t item_no(const PtContext& ctx) { return ctx.item->lo; }

// Besides the indices of the path, the list holds state words such as pt_word_flags, which one
// field's converter sets for a later field.
std::uint32_t index_word(const PtContext& ctx, std::size_t n) { return (*ctx.idx)[n]; }

// Export: the length written; import: the length taken.
int done(PtContext& ctx, int length) {
    ctx.length = length;
    return 0;
}

// The factory default password of the main unit: four characters (NUL
// padded when the setting is shorter).
void default_password(char out[4]) {
    const std::string pw = setting(settings_key::kUnit, settings_key::kDefaultPassword);
    std::memset(out, 0, 4);
    std::memcpy(out, pw.data(), pw.size() < 4 ? pw.size() : 4);
}

// Exact match, not a prefix match: the text "abc" fails against a stored "abcd". A name that fills
// its field without a NUL still compares, since strnlen stops at size.
bool text_equals(const std::uint8_t* field, std::size_t size, const char* text, std::size_t length) {
    return length <= size && ::strnlen(reinterpret_cast<const char*>(field), size) == length &&
           std::memcmp(field, text, length) == 0;
}

bool is_lower_hex(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (!((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f'))) return false;
    return true;
}

char printable(std::uint8_t c) { return static_cast<char>((c & 0x7F) | 0x20); }

// Dial digits of a field, two per byte; first_high: the first digit of a pair
// in the high nibble. Export stops at the first empty nibble.
int dial_export(PtContext& ctx, bool first_high) {
    // With first_high the bytes 0x12 0x30 give the digits of codes 1, 2 and 3; with the low nibble
    // first, 0x21 0x03 give the same. Too little room cuts the number short.
    int n = 0;
    for (std::uint16_t i = 0; i < ctx.size; ++i) {
        const std::uint8_t b = ctx.addr[i];
        const std::uint8_t first = first_high ? b >> 4 : b & 0x0F;
        const std::uint8_t second = first_high ? b & 0x0F : b >> 4;
        if (first == 0 || n >= ctx.length) break;
        ctx.text[n++] = dial_code_table[first].dial;
        if (second == 0 || n >= ctx.length) break;
        ctx.text[n++] = dial_code_table[second].dial;
    }
    return done(ctx, n);
}

// Packs the text into out (bytes, zero-filled); false for a character that
// is not a dial character or a text longer than max_chars.
bool dial_pack(const PtContext& ctx, bool first_high, std::size_t max_chars, std::uint8_t* out) {
    if (static_cast<std::size_t>(ctx.length) > max_chars) return false;
    std::memset(out, 0, ctx.size);
    for (int i = 0; i < ctx.length; ++i) {
        const std::uint8_t code = ctx.text[i] == ' ' ? 0 : dial_char_to_code(ctx.text[i]);
        // Code 0 is the end mark for dial_export, so storing it would cut the number off there;
        // the whole text is refused instead.
        if (code == 0) return false;
        const bool high = ((i & 1) == 0) == first_high;
        out[i / 2] = static_cast<std::uint8_t>(out[i / 2] | (high ? code << 4 : code));
    }
    return true;
}

constexpr std::size_t pbook_row_size = 128;
std::uint8_t* pbook_row_of(const PtContext& ctx) { return pbook_rows + pbook_row_size * index_word(ctx, 0); }

// The row of a port in the port-row groups: the row of its range plus its
// distance from the range's first port.
std::uint32_t port_row(const PtContext& ctx) {
    // With an offset of 80, elements of 2 bytes and a range that starts at port 101, port 103 is
    // row 40 + 2 = 42.
    const PtItem& it = *ctx.item;
    return it.offset / it.size + (index_word(ctx, ctx.level_index) - it.lo);
}

// A hook acts while a path is resolved, for its own definition only.
bool hook_applies(const PtContext& ctx, const std::uint8_t* base) {
    return resolving(ctx) && ctx.def != nullptr && ctx.def->base == base;
}

// Moves a level of the definition over `own` to the array `to` (elements of
// `size` bytes) when the second index lies in first..last.
int redirect_level(PtContext& ctx, const std::uint8_t* own, std::uint32_t first, std::uint32_t last, std::uint8_t* to,
                   std::uint16_t size) {
    // The new address replaces the start of the range, offset included; the walk then adds the
    // first index's distance times the new size. Outside first..last the path keeps its own array.
    if (!hook_applies(ctx, own)) return -1;
    if (ctx.count >= 2 && index_word(ctx, 1) >= first && index_word(ctx, 1) <= last) {
        ctx.addr = to;
        ctx.size = size;
    }
    return 0;
}

}  // namespace

int cv_closed(PtContext& ctx) { return resolving(ctx) ? 0 : done(ctx, 0); }

int cv_accept(PtContext&) { return 0; }

int cv_option_byte(PtContext& ctx) {
    if (ctx.mode != pt_import) return 0;
    const std::ptrdiff_t at = ctx.addr - sys_m002;
    if (at < 0 || at >= 7) return -1;
    sys_b0_276[at] = static_cast<std::uint8_t>(ctx.value);
    if (at == 6) sys_b0_276[7] |= 0x80;
    if (at == 1) sys_b0_276[7] |= 0x40;
    // 1 keeps the caller from also storing the value in sys_m002.
    return 1;
}

int cv_m015(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    std::uint8_t* e = ctx.addr - ctx.item->offset;
    const bool kind_fixed = e[4] >= 11 && e[4] <= 13;
    switch (item_no(ctx)) {
    case 1:
        if (ctx.mode == pt_export) return e[0] != 0 ? 0 : 1;
        // The length tells "00" from "0": "00" resets the entry and leaves e[0] at 0, so item 1 is
        // no longer exported, while a single 0 is stored as a number and sets e[0].
        if (ctx.length == 2 && ctx.value == 0) {
            std::memset(e, 0, 17);
            e[3] = 127;
            e[6] = 15;
        } else {
            wr16(e + 1, static_cast<std::uint16_t>(ctx.value));
            e[0] = 1;
        }
        return 1;
    case 4:
        if (ctx.mode == pt_export) {
            ctx.value = e[13] * 100u + e[14];
            return ctx.value == 0 ? 1 : 0;
        }
        // Unless e[4] is 99 the value is dropped without an error. 1234 is kept as 12 and 34; from
        // 25600 up the hundreds no longer fit a byte.
        if (e[4] != 99) return 1;
        if (ctx.value / 100 > 255) return -1;
        e[13] = static_cast<std::uint8_t>(ctx.value / 100);
        e[14] = static_cast<std::uint8_t>(ctx.value % 100);
        return 1;
    // Items 5 and 6 exclude each other on import: item 5 is stored only while e[4] is 11 to 13,
    // item 6 only while it is not. So e[4] must hold its final value before either arrives.
    case 5: return ctx.mode == pt_import && !kind_fixed ? 1 : 0;
    case 6:
        if (ctx.mode == pt_export) return ctx.value == 0 ? 1 : 0;
        return kind_fixed ? 1 : 0;
    default: return 0;
    }
}

int cv_m017_code(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    // The table at 318 has a 16-bit code for each combination of three digits from 0 to 10: 1331
    // codes take 2662 bytes and end exactly at 2980.
    constexpr std::size_t owner_size = 2980, rows_at = 18, codes_at = 318, codes_size = 11 * 11 * 11 * 2;
    std::uint8_t* owner = sys_m017 + owner_size * (index_word(ctx, 0) - 1);
    const std::uint32_t row_no = index_word(ctx, 1);
    std::uint8_t* row = owner + rows_at + 3 * (row_no - 1);
    std::uint8_t* codes = owner + codes_at;
    const std::uint8_t d1 = row[0], d2 = row[1], d3 = row[2];
    const bool digits_ok = d1 <= 10 && d2 <= 10 && d3 <= 10;
    // The digits count in base 11: 1, 2, 3 give 121 + 22 + 3 = 146, so the code lies at byte 292.
    // The result is usable only when digits_ok holds.
    const std::size_t at = 2u * (d1 * 121u + d2 * 11u + d3);
    if (ctx.mode == pt_export) {
        if (!digits_ok) return 1;
        ctx.value = rd16(codes + at);
        return 0;
    }
    // Row 1 empties the whole table, which also drops the codes of digit combinations no longer
    // listed. It has to be imported before the other rows, or their new codes are lost.
    if (row_no == 1) std::memset(codes, 0, codes_size);
    // The digits come from the stored row, so they must be imported before the code. Zeros may
    // only follow the other digits: 1,2,0 passes, 1,0,2 and 0,1,2 do not.
    if (!digits_ok || d1 == 0 || (d3 != 0 && d2 == 0)) return -1;
    if (ctx.value == 0) {
        wr16(codes + at, 0);
        std::memset(row, 0, 3);
    } else {
        wr16(codes + at, static_cast<std::uint16_t>(ctx.value));
    }
    return 1;
}

int cv_port_no(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) {
        const std::uint16_t no = ctx.value <= 0xFFFF ? port_index_to_no(static_cast<std::uint16_t>(ctx.value)) : 0;
        if (no == 0) return 1;
        ctx.value = no;
        return 0;
    }
    const std::uint16_t index = ctx.value <= 0xFFFF ? port_no_to_index(static_cast<std::uint16_t>(ctx.value)) : 0;
    if (index == 0 || index == 0xFFFF) return -1;
    ctx.value = index;
    return 0;
}

int cv_dial_hi(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) return dial_export(ctx, true);
    std::uint8_t packed[32];
    // The size is tested first because dial_pack clears ctx.size bytes of packed. Packing aside
    // keeps the old number when the text is refused.
    if (ctx.size > sizeof packed || !dial_pack(ctx, true, 2u * ctx.size, packed)) return -1;
    std::memcpy(ctx.addr, packed, ctx.size);
    return 0;
}

int cv_pbook_number(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) return dial_export(ctx, false);
    // A stored number holds at most 24 dial characters (12 bytes); the rest
    // of the field stays 0 for the readers of the row.
    std::uint8_t packed[32];
    if (ctx.size > sizeof packed || !dial_pack(ctx, false, 24, packed)) return -1;
    // Only a real change sets bit 0 of the flag word, which cv_pbook_group_use takes as the sign
    // that the row was edited.
    if (std::memcmp(ctx.addr, packed, ctx.size) != 0) {
        std::memcpy(ctx.addr, packed, ctx.size);
        (*ctx.idx)[pt_word_flags] |= 1;
    }
    return 0;
}

int cv_pbook_group_use(PtContext& ctx) {
    if (ctx.mode != pt_import) return 0;
    std::uint8_t* row = pbook_row_of(ctx);
    std::uint32_t& flags = (*ctx.idx)[pt_word_flags];
    bool changed = (flags & 1) != 0;
    // A row in use takes the new value and, if anything changed, updates the speed-dial index. An
    // unused row drops the value and is reset if a number was changed.
    if (!pbook_rec_unused(0, row)) {
        if (item_no(ctx) == 13) {
            if (rd16(row + 120) != ctx.value) {
                wr16(row + 120, static_cast<std::uint16_t>(ctx.value));
                changed = true;
            }
        } else if (row[118] <= 20 && row[117] != ctx.value) {
            row[117] = static_cast<std::uint8_t>(ctx.value);
            changed = true;
        }
        if (changed) {
            if (row[75] == 0 && (row[0] != 0 || row[96] != 0)) row[75] = '*';
            if (index_word(ctx, pt_word_no_sdial) == 0) sdial_index_update(static_cast<std::uint16_t>(index_word(ctx, 0)), 0);
        }
    } else if (changed) {
        const std::uint8_t use = row[118];
        std::memset(row, 0, pbook_row_size);
        row[118] = use;
        row[117] = 1;
    }
    // The mark is used up here, so the next row of the form starts without a pending change.
    flags = 0;
    return 1;
}

int cv_pbook_side(PtContext& ctx) {
    if (ctx.mode != pt_import) return 0;
    const std::uint8_t* row = pbook_row_of(ctx);
    // hook_m071 has moved the path to pbook_words, so this is the start of the entry's record
    // there, while row still points into pbook_rows.
    const std::uint8_t* side = ctx.addr - ctx.item->offset;
    // Items 15 and 16 become 0 unless byte 0 of the record is 3, and a 'c' in byte 118 clears item
    // 14 too. The caller then stores the replaced value.
    if (row[118] == 'c' || (item_no(ctx) != 14 && side[0] != 3)) ctx.value = 0;
    return 0;
}

int cv_ipv4(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) {
        if (ctx.length < 12) return done(ctx, 0);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%03d%03d%03d%03d", ctx.addr[0], ctx.addr[1], ctx.addr[2], ctx.addr[3]);
        std::memcpy(ctx.text, buf, 12);
        return done(ctx, 12);
    }
    if (ctx.length != 12) return -1;
    std::uint8_t octets[4];
    // All twelve digits are checked before anything is written, so a 256 in the last group leaves
    // the old address whole.
    for (int k = 0; k < 4; ++k) {
        unsigned v = 0;
        for (int j = 0; j < 3; ++j) {
            const char c = ctx.text[3 * k + j];
            if (c < '0' || c > '9') return -1;
            v = v * 10 + static_cast<unsigned>(c - '0');
        }
        if (v > 255) return -1;
        octets[k] = static_cast<std::uint8_t>(v);
    }
    std::memcpy(ctx.addr, octets, 4);
    return done(ctx, 12);
}

int cv_service_port(PtContext& ctx) {
    if (ctx.mode != pt_import) return 0;
    return ctx.value <= 0xFFFF && service_port_clash(static_cast<std::uint16_t>(ctx.value)) ? -1 : 0;
}

namespace {

// Bytes 0 to 3 of an entry hold the password, 4 to 19 the name, 20 to 51 the digest and 52 to 59
// the number, which fills the 60 bytes.
constexpr std::size_t user_size = 60, user_name_at = 4, user_name_size = 16, user_digest_at = 20,
                      user_digest_size = 32, user_number_at = 52, user_number_size = 8, users = 420;
constexpr std::size_t cache_size = 16;

std::uint8_t* user_entry(const PtContext& ctx) { return web_users + user_size * (index_word(ctx, 0) - 1); }
std::uint8_t* user_cache(const PtContext& ctx) { return web_user_cache + cache_size * (index_word(ctx, 0) - 1); }

}  // namespace

int cv_account_name(PtContext& ctx) {
    // The export is the plain copy of the name.
    if (ctx.mode != pt_import) return resolving(ctx) ? 0 : 1;
    const auto len = static_cast<std::size_t>(ctx.length);
    if (len == 0 || len > user_name_size) return done(ctx, 0);
    std::uint8_t* entry = user_entry(ctx);
    if (text_equals(entry + user_name_at, user_name_size, ctx.text, len)) return done(ctx, ctx.length);
    for (std::size_t a = 0; a < users; ++a) {
        const std::uint8_t* other = web_users + user_size * a;
        if (other != entry && text_equals(other + user_name_at, user_name_size, ctx.text, len)) return -1;
    }
    // Tested before the caller stores the name: an entry without one starts with the factory
    // default password, which cv_account_digest looks for.
    if (entry[user_name_at] == 0) default_password(reinterpret_cast<char*>(entry));
    return 1;
}

int cv_account_digest(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    std::uint8_t* f = ctx.addr;
    if (ctx.mode == pt_export) {
        if (ctx.length <= 40 || f[16] == 0) return done(ctx, 0);
        char buf[48];
        const int n = std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x%.8s", rd32(f), rd32(f + 4), rd32(f + 8),
                                    rd32(f + 12), reinterpret_cast<const char*>(f + 16));
        std::memcpy(ctx.text, buf, static_cast<std::size_t>(n));
        return done(ctx, n);
    }
    std::uint8_t* entry = user_entry(ctx);
    char pw[4];
    default_password(pw);
    // While the password is empty or still the default, an import removes the name, digest and
    // number instead of storing a digest. The password therefore has to be set first.
    if (entry[0] != 0 && std::memcmp(entry, pw, 4) != 0) {
        if (ctx.length < 40) return done(ctx, 0);
        // Each group of eight digits is a 32-bit word, stored little-endian.
        std::uint8_t digest[16];
        // "0a0b0c0d" becomes 0x0a0b0c0d and lies in memory as 0d 0c 0b 0a. A character that is no
        // hexadecimal digit returns before the field is touched.
        for (int w = 0; w < 4; ++w) {
            std::uint32_t v = 0;
            for (int i = 0; i < 8; ++i) {
                const int h = hex_digit_value(ctx.text[8 * w + i]);
                if (h < 0) return -1;
                v = (v << 4) | static_cast<std::uint32_t>(h);
            }
            wr32(digest + 4 * w, v);
        }
        std::memset(f, 0, user_digest_size);
        std::memcpy(f, digest, 16);
        std::memcpy(f + 16, ctx.text + 32, 8);
    } else {
        std::memset(entry + user_name_at, 0, user_name_size);
        std::memset(entry + user_digest_at, 0, user_digest_size);
        std::memset(entry + user_number_at, 0, user_number_size);
    }
    // Both branches drop the user's cache entry, so it does not outlive the old digest. A new
    // cache value has to be imported after the digest.
    std::memset(user_cache(ctx), 0, cache_size);
    return done(ctx, ctx.length);
}

int cv_account_cache(PtContext& ctx) {
    if (ctx.mode != pt_import) return resolving(ctx) ? 0 : 1;
    if (ctx.length == 0 || user_entry(ctx)[user_digest_at] == 0) return done(ctx, 0);
    return 1;
}

namespace {

constexpr std::size_t login_name_size = 16;

// The names of the three built-in login accounts.
const std::uint8_t* const login_names[] = {net_cfg + 750, net_cfg + 766, sys_w019};

bool login_name_refused(const PtContext& ctx) {
    const std::string_view name(ctx.text, static_cast<std::size_t>(ctx.length));
    for (const std::uint8_t* other : login_names)
        if (other != ctx.addr && text_equals(other, login_name_size, name.data(), name.size())) return true;
    if (name == "fieldsupport" || name == "rjadmin" || name == "pcapp") return true;
    // "user7" and "user1234" are refused, while "user" has no digit, "user12345" is too long and
    // "user12a" has a letter, so these pass.
    if (name.size() >= 5 && name.size() <= 8 && name.substr(0, 4) == "user") {
        for (std::size_t i = 4; i < name.size(); ++i)
            if (name[i] < '0' || name[i] > '9') return false;
        return true;
    }
    return false;
}

}  // namespace

int cv_login_name(PtContext& ctx) {
    if (ctx.mode != pt_import) return resolving(ctx) ? 0 : 1;
    // The flag word tells cv_w018_digest whether the name was refused, and an accepted name clears
    // it, so the name has to come before its digest.
    const bool refused = login_name_refused(ctx);
    (*ctx.idx)[pt_word_flags] = refused ? 1 : 0;
    return refused ? -1 : 1;
}

int cv_builtin_digest(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) {
        // An empty slot exports nothing. The first character goes through printable, so the text
        // can differ from the stored bytes there.
        if (ctx.addr[0] == 0) return done(ctx, 0);
        const int n = ctx.length < 32 ? ctx.length : 32;
        std::memcpy(ctx.text, ctx.addr, static_cast<std::size_t>(n));
        ctx.text[0] = printable(ctx.addr[0]);
        return done(ctx, n);
    }
    return ctx.length == 32 ? 1 : done(ctx, 0);
}

int cv_raw_digest(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) {
        const int n = ctx.length < ctx.size ? ctx.length : ctx.size;
        std::memcpy(ctx.text, ctx.addr, static_cast<std::size_t>(n));
        ctx.text[0] = printable(ctx.addr[0]);
        return done(ctx, n);
    }
    if (ctx.length != 32) return done(ctx, 0);
    std::memcpy(ctx.addr, ctx.text, 32);
    return done(ctx, 32);
}

int cv_w018_digest(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) {
        static constexpr char mask[] = "\\f\\f\\f\\f\\f\\f";
        const std::string factory = setting(settings_key::kUnit, settings_key::kRjDigest);
        // The digest itself is not exported: while it equals the 32-character factory setting the
        // mask is sent, six times a backslash and an f, and otherwise nothing.
        if (factory.size() != 32 || std::memcmp(ctx.addr, factory.data(), 32) != 0 || ctx.length < 12)
            return done(ctx, 0);
        std::memcpy(ctx.text, mask, 12);
        return done(ctx, 12);
    }
    // A name refused earlier in the form blocks its digest too, so the old name and digest stay
    // together.
    if (index_word(ctx, pt_word_flags) != 0 || ctx.length != 32 || !is_lower_hex(ctx.text, 32)) return done(ctx, 0);
    std::memcpy(ctx.addr, ctx.text, 32);
    return done(ctx, 32);
}

int cv_escaped(PtContext& ctx) {
    if (resolving(ctx)) return 0;
    if (ctx.mode == pt_export) {
        const bool comma = index_word(ctx, pt_word_settings_text) != 0;
        return done(ctx, text_escape_export(reinterpret_cast<const char*>(ctx.addr), ctx.size, ctx.text, ctx.length, comma));
    }
    const auto len = static_cast<std::size_t>(ctx.length);
    if (!text_escape_import(ctx.text, len)) return -1;
    // sjis_fit_prefix decides how much is kept for the field size; the zero fill removes the tail
    // of a longer old text.
    const std::size_t n = sjis_fit_prefix(ctx.text, len, ctx.size);
    std::memset(ctx.addr, 0, ctx.size);
    std::memcpy(ctx.addr, ctx.text, n);
    return done(ctx, static_cast<int>(n));
}

// ---- level hooks ----

int hook_m069(PtContext& ctx) {
    if (!hook_applies(ctx, port_m070)) return -1;
    if (ctx.count < 2) return 0;
    const std::uint32_t item = index_word(ctx, 1);
    if (ctx.item->lo == 1) {  // virtual extensions 1..96
        if (item == 1) {
            ctx.addr = sys_h044 + 2 * 100;
            ctx.size = 2;
        } else {
            ctx.addr = trunk_labels;
            ctx.size = 40;
        }
    } else if (item == 1) {
        // Offset over size is the row of the range's first port in the old array. The same row of
        // port_ext_no starts at four times that number, so row 10 is at byte 40.
        ctx.addr = port_ext_no + 4 * (ctx.item->offset / ctx.item->size);
        ctx.size = 4;
    }
    return 0;
}

int hook_m071(PtContext& ctx) { return redirect_level(ctx, pbook_rows, 14, 16, pbook_words, 6); }

int hook_m072(PtContext& ctx) { return redirect_level(ctx, key_labels, 1, 1, ext_h044, 2); }

int hook_w010(PtContext& ctx) { return redirect_level(ctx, web_users, 5, 5, web_user_cache, cache_size); }

int hook_w015(PtContext& ctx) {
    if (!hook_applies(ctx, port_ext_no)) return -1;
    if (ctx.count >= 2 && index_word(ctx, 1) == 2) {
        ctx.addr = net_cfg + 878 + 32 * (ctx.item->offset / ctx.item->size);
        ctx.size = 32;
    }
    return 0;
}

int hook_w024(PtContext& ctx) {
    if (!hook_applies(ctx, web_cfg)) return -1;
    // This sets the distance between rows, not the length of the text: the walk multiplies the row
    // by it, then takes the size afresh from the field's own item.
    if (ctx.count >= 2 && index_word(ctx, 1) == 1) ctx.size = 21;
    if (ctx.count >= 2 && index_word(ctx, 1) == 2) ctx.size = 257;
    return 0;
}

int hook_w025(PtContext& ctx) {
    if (!hook_applies(ctx, web_cfg + 15270)) return -1;
    // The rows from 552 (ports 905..928) would reach into port 101's text,
    // the blocks of w021 and w022 and past the end of web_cfg.
    if (port_row(ctx) >= w025_rows) return -1;
    if (ctx.count >= 2 && index_word(ctx, 1) == 2) {
        // Row 1 begins at 16374 + 257 = 16631. This is the range's first row; the walk adds the
        // port's distance from it.
        ctx.addr = web_cfg + 16374 + 257 * (ctx.item->offset / ctx.item->size);
        ctx.size = 257;
    }
    return 0;
}
