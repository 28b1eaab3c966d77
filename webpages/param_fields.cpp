/*
 * Finds the stored bytes behind a parameter number and its indices, and moves values between them
 * and text. query_apply splits a form into fields, decodes each and hands it to pt_import_guarded,
 * which sets locks or import marks where needed and calls pt_field_import. Export and import both
 * start with pt_field_resolve, which walks the table's items to an address and size; hooks and
 * converters run during this walk, converters again in the transfer. One index list serves a whole
 * form and carries state between its fields, so their order matters.
 */
#include "webpages/param_fields.h"

#include <algorithm>
#include <cstring>

#include "engine/codes_ports.h"
#include "engine/hooks.h"
#include "image/image.h"
#include "webpages/param_format.h"
#include "webpages/text_codec.h"

namespace {

// Texts longer than this are refused whole by an import.
constexpr int import_text_max = 2048;

// The first item after the group of alternatives that item i belongs to.
std::size_t after_group(std::span<const PtItem> items, std::size_t i) {
    // A group is a run of pt_alt_level items plus the one item that closes it. With alternatives
    // at 0 and 1 and the closing level at 2, a match at any of them leads to 3.
    if (items[i].kind != pt_alt_level) return i + 1;
    ++i;
    while (i < items.size() && items[i].kind == pt_alt_level) ++i;
    return i + 1;
}

// A field that can be read and written: integers of 1 to 4 bytes, bit
// fields inside their bytes (at most 4).
bool field_usable(const PtContext& ctx) {
    const PtItem& it = *ctx.item;
    if (it.kind == pt_text) return true;
    if (it.kind == pt_int) return ctx.size >= 1 && ctx.size <= 4;
    return ctx.size >= 1 && ctx.size <= 4 && ctx.width >= 1 && ctx.bitpos + ctx.width <= 8u * ctx.size;
}

std::uint32_t read_le(const std::uint8_t* p, std::uint16_t n) {
    std::uint32_t v = 0;
    for (std::uint16_t i = n; i-- > 0;) v = (v << 8) | p[i];
    return v;
}

void write_le(std::uint8_t* p, std::uint16_t n, std::uint32_t v) {
    for (std::uint16_t i = 0; i < n; ++i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

// A shift by 32 would be undefined, so the full width has its own case.
std::uint32_t mask_of(std::uint16_t bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u; }

}  // namespace

// Gives 1 with address, size and bits filled in, 0 for a definition with its own handler, and -1
// when no field matches. A level adds its offset and the index's distance from lo times the size:
// with offset 100, lo 1 and size 8, index 3 adds 116.
int pt_field_resolve(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                     PtContext& ctx, std::uint8_t mode) {
    ctx = PtContext{};
    ctx.mode = mode;
    ctx.idx = &idx;
    ctx.count = count;
    ctx.number = static_cast<std::uint8_t>(number);
    if (count > pt_max_indices) return -1;
    const PtDef* def = table.find(number);
    if (def == nullptr) return -1;
    ctx.def = def;
    if (def->is_handler()) return 0;

    const std::span<const PtItem> items = def->items;
    ctx.addr = def->base;
    std::size_t i = 0;
    std::size_t k = 0;
    std::uint32_t cur = count > 0 ? idx[0] : 0;
    for (;;) {
        if (i >= items.size()) return -1;
        const PtItem& it = items[i];
        // An index outside an alternative or a field just moves on to the next item. A pt_level is
        // the last choice for its index, so a miss there ends the walk.
        if (count > 0 && it.has_range() && (cur < it.lo || cur > it.hi)) {
            if (it.kind == pt_level) return -1;
            ++i;
            continue;
        }
        ctx.item = &it;
        ctx.level_index = k;
        ctx.level_start = ctx.addr;
        ctx.addr += it.offset;
        ctx.size = it.size;
        ctx.width = it.bit_width();
        ctx.bitpos = it.bitpos;
        ctx.format = it.format;
        // This runs after the offset is added and before the index is applied, so a hook can
        // replace address and size and the index still counts from there.
        if (it.conv != nullptr && it.conv(ctx) != 0) return -1;
        const std::uint32_t rel = it.has_range() && count > 0 ? cur - it.lo : cur;
        const bool last = count == 0 || k + 1 == count;
        if (!it.is_level()) {
            // A field ends the walk, at the last index only.
            if (!last) return -1;
            if (it.kind == pt_text || it.kind == pt_int) {
                if (it.lo < it.hi) ctx.addr += static_cast<std::size_t>(rel) * ctx.size;
            } else if (it.kind >= pt_bit_array_first) {
                // Elements follow each other bit by bit: with a width of 2, element 3 starts 6
                // bits further on. field_usable then refuses one that leaves the field's bytes.
                ctx.bitpos = static_cast<std::uint16_t>(ctx.bitpos + ctx.width * rel);
            }
            return field_usable(ctx) ? 1 : -1;
        }
        if (count == 0) return -1;
        ctx.addr += static_cast<std::size_t>(rel) * ctx.size;
        i = after_group(items, i);
        // After the last index cur keeps its value, and the walk goes on to find the field below
        // this level.
        if (!last) cur = idx[++k];
    }
}

int pt_field_export(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                    char* text, int room) {
    if (text == nullptr || room <= 0) return 0;
    PtContext ctx;
    const int r = pt_field_resolve(table, number, idx, count, ctx, pt_resolve_export);
    if (r < 0) return 0;
    ctx.mode = pt_export;
    ctx.text = text;
    ctx.length = room;
    if (r == 0) {
        if (ctx.def->handler == nullptr) return 0;
        return std::clamp(ctx.def->handler(ctx), 0, room);
    }
    const PtItem& it = *ctx.item;
    if (it.kind == pt_text) {
        if (it.conv != nullptr) {
            const int c = it.conv(ctx);
            if (c == 0) return std::clamp(ctx.length, 0, room);
            if (c < 0) return 0;
        }
        int n = std::min<int>(ctx.size, room);
        std::memcpy(text, ctx.addr, static_cast<std::size_t>(n));
        // The length is shortened only when the last copied byte is NUL, so a text that fills its
        // field is exported whole.
        if (n > 0 && text[n - 1] == '\0') n = static_cast<int>(::strnlen(text, static_cast<std::size_t>(n)));
        return n;
    }
    std::uint32_t v = read_le(ctx.addr, ctx.size);
    // With a width of 3 at bit 2, 0x34 gives 13 after the shift and 5 after the mask.
    if (it.is_bits()) v = (v >> ctx.bitpos) & mask_of(ctx.width);
    ctx.value = v;
    if (it.conv != nullptr && it.conv(ctx) != 0) return 0;
    if (ctx.format == nullptr) return 0;
    return pt_format_print(ctx.format, ctx.value, text, room);
}

// Returns the characters taken, or a negative result for a refusal; 0 also stands for a number
// that cannot be read or is too large. A converter's nonzero result for a number is passed on, and
// nothing more is stored.
int pt_field_import(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                    const char* text, int length) {
    if (length < 0 || length > import_text_max || (text == nullptr && length > 0)) return -1;
    PtContext ctx;
    const int r = pt_field_resolve(table, number, idx, count, ctx, pt_resolve_import);
    if (r < 0) return -1;
    // Converters may change the text in place, so they get a copy that ends in NUL.
    char buf[import_text_max + 1] = {};
    if (length > 0) std::memcpy(buf, text, static_cast<std::size_t>(length));
    ctx.mode = pt_import;
    ctx.text = buf;
    ctx.length = length;
    if (r == 0) return ctx.def->handler != nullptr ? ctx.def->handler(ctx) : 0;

    const PtItem& it = *ctx.item;
    if (it.kind == pt_text) {
        if (it.conv != nullptr) {
            const int c = it.conv(ctx);
            if (c == 0) return ctx.length;
            if (c < 0) return c;
        }
        const std::size_t n = sjis_fit_prefix(buf, static_cast<std::size_t>(ctx.length), ctx.size);
        std::memset(ctx.addr, 0, ctx.size);
        std::memcpy(ctx.addr, buf, n);
        return static_cast<int>(n);
    }
    std::uint32_t v = 0;
    if (ctx.format == nullptr || !pt_format_scan(ctx.format, buf, static_cast<std::size_t>(length), v)) return 0;
    const std::uint16_t bits = it.is_bits() ? ctx.width : static_cast<std::uint16_t>(8 * ctx.size);
    if (v > mask_of(bits)) return 0;
    ctx.value = v;
    if (it.conv != nullptr) {
        const int c = it.conv(ctx);
        if (c != 0) return c;
    }
    v = ctx.value;
    // Checked again because the converter may have replaced the value, as cv_port_no does.
    if (v > mask_of(bits)) return 0;
    if (it.is_bits()) {
        // The neighbouring bits must survive: writing 5 with width 3 at bit 2 into 0xFF uses the
        // mask 0x1C and gives 0xE3 | 0x14 = 0xF7.
        const std::uint32_t m = mask_of(ctx.width) << ctx.bitpos;
        const std::uint32_t old = read_le(ctx.addr, ctx.size);
        write_le(ctx.addr, ctx.size, (old & ~m) | ((v << ctx.bitpos) & m));
    } else {
        write_le(ctx.addr, ctx.size, v);
    }
    return length;
}

int pt_import_guarded(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                      const char* text, int length) {
    if (table.letter != 'm') return pt_field_import(table, number, idx, count, text, length);
    if (number == 71) {
        if (count < 2 || idx[0] >= image_count::pbook_lock) return 0;
        std::uint8_t* lock = pbook_lock + 2u * idx[0];
        // A nonzero lock turns the import away. The result is kept in r, so the lock is cleared
        // after a failure as well.
        if (rd16(lock) != 0) return 0;
        wr16(lock, pt_importing_terminal);
        const int r = pt_field_import(table, number, idx, count, text, length);
        wr16(lock, 0);
        return r;
    }
    if (number == 69 || number == 72) {
        if (count < 2) return 0;
        std::uint32_t terminal = 0;
        if (number == 72)
            terminal = 737 + idx[0];
        else if (idx[0] <= 0xFFFF)
            terminal = port_no_to_index_ext(static_cast<std::uint16_t>(idx[0]));
        // A port number over 16 bits leaves terminal at 0 and ends here. term_importing is set
        // only after the busy test, so a refusal does not touch it.
        if (terminal == 0 || terminal > 0xFFFF) return 0;
        if (hook_ret1_08(terminal) != 0) return 0;  // the main unit's terminal is busy
        wr16(term_importing, static_cast<std::uint16_t>(terminal));
        const int r = pt_field_import(table, number, idx, count, text, length);
        wr16(term_importing, 0);
        return r;
    }
    return pt_field_import(table, number, idx, count, text, length);
}

const PtTable* pt_table_of(char letter) {
    if (letter == 'm') return &m_item_defs;
    if (letter == 'w') return &w_item_defs;
    return nullptr;
}

namespace {

// Reads the digits at field[p...] into v; false when there are none or the
// number exceeds 32 bits.
bool read_number(std::string_view field, std::size_t& p, std::uint32_t& v) {
    const std::size_t start = p;
    std::uint64_t n = 0;
    while (p < field.size() && field[p] >= '0' && field[p] <= '9') {
        n = n * 10 + static_cast<unsigned>(field[p++] - '0');
        if (n > 0xFFFFFFFFu) return false;
    }
    v = static_cast<std::uint32_t>(n);
    return p > start;
}

// Decodes a posted value: "%" and two hexadecimal digits give that byte,
// "+" a blank. False for a broken escape or a value over pt_value_max bytes.
bool decode_value(std::string_view in, char* out, int& length) {
    int n = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (n >= static_cast<int>(pt_value_max)) return false;
        char c = in[i];
        if (c == '%') {
            const int hi = i + 1 < in.size() ? hex_digit_value(in[i + 1]) : -1;
            const int lo = i + 2 < in.size() ? hex_digit_value(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+') {
            c = ' ';
        }
        out[n++] = c;
    }
    length = n;
    return true;
}

}  // namespace

std::size_t query_apply(const PtTable& table, std::string_view form, [[maybe_unused]] std::uint32_t& result) {
    // Declared outside the loop because words such as pt_word_flags must last from one field to
    // the next; a field's own indices overwrite only the first count entries.
    PtIndexList idx{};
    std::size_t pos = 0;
    while (pos < form.size()) {
        if (form[pos] == '&') {
            ++pos;
            continue;
        }
        // A field of another table ends the work, and the returned position tells the caller where
        // it starts.
        if (form[pos] != table.letter) return pos;
        std::size_t end = form.find('&', pos);
        if (end == std::string_view::npos) end = form.size();
        const std::string_view field = form.substr(pos, end - pos);
        pos = end;

        const std::size_t eq = field.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view name = field.substr(0, eq);
        std::size_t p = 1;
        std::uint32_t number = 0;
        if (!read_number(name, p, number)) continue;
        std::size_t count = 0;
        bool good = true;
        // "m71_5_3" gives number 71 and the indices 5 and 3; "n" separates like "_". The count is
        // tested before a number is read, so idx is not overrun.
        while (good && p < name.size()) {
            std::uint32_t v = 0;
            good = (name[p] == '_' || name[p] == 'n') && count < pt_max_indices && read_number(name, ++p, v);
            if (good) idx[count++] = v;
        }
        char value[pt_value_max];
        int length = 0;
        if (!good || !decode_value(field.substr(eq + 1), value, length)) continue;
        // The result is not looked at, so a refused field does not stop those after it.
        pt_import_guarded(table, number, idx, count, value, length);
    }
    return form.size();
}
