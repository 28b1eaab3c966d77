// Every field of every definition, over its whole index range, on the
// factory image of each model size: its exported text imported back leaves
// the image as it was. The fields whose import is not a plain store are
// listed with the reason and checked on their own.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/block_list.h"
#include "image/image.h"
#include "tests/support/config_fixture.h"
#include "tests/support/image_fixture.h"
#include "tests/webpages/field_io.h"
#include "tests/webpages/image_snapshot.h"
#include "webpages/param_converters.h"
#include "webpages/param_fields.h"

using namespace std::string_literals;

namespace {

class FactoryRoundTripTest : public FactoryImageSizeTest {
protected:
    ScopedConfigFolder config_;
};

// The index ranges of each index of a definition: one list of alternatives
// per array level group, then the field items' own ranges.
using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

std::vector<Ranges> index_ranges(const PtDef& def) {
    std::vector<Ranges> dims;
    const auto items = def.items;
    std::size_t i = 0;
    while (i < items.size() && items[i].is_level()) {
        Ranges r;
        while (i < items.size() && items[i].kind == pt_alt_level) {
            r.emplace_back(items[i].lo, items[i].hi);
            ++i;
        }
        r.emplace_back(items[i].lo, items[i].hi);
        ++i;
        dims.push_back(r);
    }
    Ranges fields;
    for (; i < items.size(); ++i)
        if (items[i].has_range()) fields.emplace_back(items[i].lo, items[i].hi);
    if (!fields.empty()) dims.push_back(fields);
    return dims;
}

void for_each_path(const std::vector<Ranges>& dims, const std::function<void(const PtIndexList&, std::size_t)>& fn) {
    PtIndexList idx{};
    std::function<void(std::size_t)> walk = [&](std::size_t k) {
        if (k == dims.size()) return fn(idx, dims.size());
        for (const auto& [lo, hi] : dims[k])
            for (std::uint32_t v = lo; v <= hi; ++v) {
                idx[k] = v;
                walk(k + 1);
            }
    };
    walk(0);
}

// The settings text undoes the backslash escapes of an exported text before
// it imports it ("\f" stays a form feed, which the import turns into ',').
std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(s[i]);
        if (((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
            continue;
        }
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'f' ? '\f' : c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
    }
    return out;
}

// Fields whose import differs from a plain store of the exported text.
struct Listed {
    char letter;
    std::uint32_t number;
    std::uint32_t item;  // the last index; 0 for every item
    std::uint32_t row;   // m017: the row; 0 for every row
    const char* reason;
};
constexpr Listed listed[] = {
    {'m', 1, 0, 0, "imported into sys_b0_276, not into sys_m002"},
    {'m', 2, 0, 0, "imported into sys_b0_276, not into sys_m002"},
    {'m', 17, 4, 1, "row 1 clears the owner's code table first"},
    {'w', 10, 4, 0, "the digest import clears an account with the factory password, and the cache"},
    {'w', 10, 5, 0, "the cache takes a text only while the account has a digest"},
    {'w', 14, 2, 0, "exported with a printable first character"},
    {'w', 17, 2, 0, "exported with a printable first character"},
    {'w', 15, 2, 0, "exported with a printable first character, a blank for an empty slot"},
    {'w', 18, 2, 0, "exported as a mask when it holds the factory digest"},
};

bool is_listed(char letter, std::uint32_t number, const PtIndexList& idx, std::size_t count) {
    for (const Listed& l : listed) {
        if (l.letter != letter || l.number != number) continue;
        if (l.item != 0 && (count == 0 || idx[count - 1] != l.item)) continue;
        if (l.row != 0 && idx[1] != l.row) continue;
        return true;
    }
    return false;
}

TEST_P(FactoryRoundTripTest, EveryFieldImportsItsExportUnchanged) {
    const auto before = snapshot();
    unsigned fields = 0;
    for (const PtTable* table : {&m_item_defs, &w_item_defs}) {
        for (std::uint32_t n = 0; n <= table->highest; ++n) {
            const PtDef* def = table->find(n);
            if (def == nullptr) continue;
            for_each_path(index_ranges(*def), [&](const PtIndexList& path, std::size_t count) {
                if (is_listed(table->letter, n, path, count)) return;
                PtIndexList idx = path;
                idx[pt_word_settings_text] = count <= pt_word_settings_text ? 1 : idx[pt_word_settings_text];
                PtContext ctx;
                if (pt_field_resolve(*table, n, idx, count, ctx) != 1) return;
                char out[2000];
                const int len = pt_field_export(*table, n, idx, count, out, sizeof out);
                std::string text(out, static_cast<std::size_t>(len));
                if (ctx.item->conv == cv_escaped) text = unescape(text);
                PtIndexList in = path;
                pt_field_import(*table, n, in, count, text.data(), static_cast<int>(text.size()));
                ++fields;
            });
            const std::string diff = first_difference(before);
            ASSERT_EQ(diff, "") << table->letter << n;
        }
    }
    EXPECT_GT(fields, 170000u);
}

// The row of a port in the port-row groups.
std::uint32_t port_row_of(std::uint32_t port) {
    constexpr std::uint32_t first_rows[] = {0, 64, 128, 192, 256, 312, 368};
    return port >= 801 ? 448 + port - 801 : first_rows[port / 100 - 1] + port % 100 - 1;
}

std::string export_text(char letter, std::uint32_t n, std::initializer_list<std::uint32_t> ix) {
    return field_export(letter, n, ix);
}

TEST_P(FactoryRoundTripTest, ListedFieldsDifferOnlyAsTheirConvertersSay) {
    // m001, m002: the value lands in sys_b0_276 with its flag bits.
    sys_m002[1] = 0x21;
    sys_m002[6] = 0x36;
    std::uint8_t saved[18];
    std::memcpy(saved, sys_m002, sizeof saved);
    struct OptionItem {
        std::uint32_t number, item, offset;
    } options[] = {{1, 1, 5}, {1, 2, 4}, {1, 3, 3}, {1, 4, 6}, {2, 1, 2}, {2, 2, 1}};
    for (const OptionItem& o : options) {
        const std::string text = export_text('m', o.number, {o.item});
        EXPECT_GT(field_import('m', o.number, {o.item}, text), 0);
        EXPECT_EQ(sys_b0_276[o.offset], sys_m002[o.offset]);
    }
    EXPECT_EQ(sys_b0_276[7], 0xC0);
    EXPECT_EQ(std::memcmp(saved, sys_m002, sizeof saved), 0);

    // m017 row 1: the owner's code table is cleared, nothing else.
    std::uint8_t* owner = sys_m017 + 2980 * 4;
    wr16(owner + 318 + 2 * 500, 9);
    std::vector<std::uint8_t> rows(owner, owner + 318);
    field_import('m', 17, {5, 1, 4}, export_text('m', 17, {5, 1, 4}));
    EXPECT_EQ(rd16(owner + 318 + 2 * 500), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(owner, owner + 318), rows);

    // w010 items 4 and 5 of the factory accounts: no digest, nothing cached;
    // the import empties what the factory left empty anyway.
    for (std::uint32_t a = 1; a <= 420; ++a) {
        const std::vector<std::uint8_t> entry(web_users + 60 * (a - 1), web_users + 60 * a);
        for (std::uint32_t item : {4u, 5u}) {
            const std::string text = export_text('w', 10, {a, item});
            EXPECT_EQ(text, "") << a;
            field_import('w', 10, {a, item}, text);
        }
        EXPECT_EQ(std::vector<std::uint8_t>(web_users + 60 * (a - 1), web_users + 60 * a), entry) << a;
    }

    // The digests of the built-in accounts are hexadecimal text, printable
    // as they are; an empty one exports nothing.
    const std::vector<std::uint8_t> accounts(net_cfg + 750, net_cfg + 878);
    for (std::uint32_t n : {14u, 17u}) field_import('w', n, {2}, export_text('w', n, {2}));
    EXPECT_EQ(std::vector<std::uint8_t>(net_cfg + 750, net_cfg + 878), accounts);

    // w015: an empty digest slot comes back with a blank first character.
    for (std::uint32_t port : {101u, 164u, 501u, 801u, 928u}) {
        std::uint8_t* slot = net_cfg + 878 + 32 * port_row_of(port);
        const std::vector<std::uint8_t> old(slot, slot + 32);
        field_import('w', 15, {port, 2}, export_text('w', 15, {port, 2}));
        std::vector<std::uint8_t> expect = old;
        expect[0] = static_cast<std::uint8_t>((old[0] & 0x7F) | 0x20);
        EXPECT_EQ(std::vector<std::uint8_t>(slot, slot + 32), expect) << port;
    }

    // w018: the factory digest shows as the mask, which the import ignores.
    const std::vector<std::uint8_t> third(sys_w019, sys_w019 + 48);
    const std::string mask = export_text('w', 18, {2});
    EXPECT_EQ(mask, "\\f\\f\\f\\f\\f\\f");
    field_import('w', 18, {2}, mask);
    EXPECT_EQ(std::vector<std::uint8_t>(sys_w019, sys_w019 + 48), third);
}

VQ_ALL_MODEL_SIZES(FactoryRoundTripTest);

}  // namespace
