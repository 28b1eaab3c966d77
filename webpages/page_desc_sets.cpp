// The three table sets of the page descriptors, built from the list that
// make_pages writes from webpages/page_defs.txt.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/model.h"
#include "webpages/page_script.h"

namespace {

// The generated list is read three times in this file, each time with other macro bodies. This
// pass gives every descriptor and item array a named constexpr object, because the tables further
// down refer to them by name.
#define PAGE_ITEMS(set, ...)
#define DESC(id, fmt, count, dims, repeat, n0, n1, n2, n3, ...)        \
    constexpr std::uint16_t id##_r[] = {__VA_ARGS__};                   \
    constexpr field_desc id{fmt, "", count, dims, repeat, {n0, n1, n2, n3}, id##_r};
#define ITEM(id, sets, page, item, ...) constexpr const field_desc* id[] = {__VA_ARGS__};
#include "webpages/page_desc_gen.inc"
#undef PAGE_ITEMS
#undef DESC
#undef ITEM

// Stands in for each slot that a page counts but no ITEM fills in the chosen set.
constexpr field_desc d_m999{"m999", "", 0, 0, 1, {0, 0, 0, 0}, {}};
constexpr const field_desc* i_m999[] = {&d_m999};

struct ListedItem {
    int sets, page, item;
    page_item descs;
};
struct PageCounts {
    int set;
    int counts[page_count];
};

#define PAGE_ITEMS(set, ...)
#define DESC(...)
#define ITEM(id, sets, page, item, ...) {sets, page, item, id},
constexpr ListedItem listed[] = {
#include "webpages/page_desc_gen.inc"
};
#undef ITEM
#undef PAGE_ITEMS
#define PAGE_ITEMS(set, ...) {set, {__VA_ARGS__}},
#define ITEM(...)
constexpr PageCounts page_counts[] = {
#include "webpages/page_desc_gen.inc"
};
#undef PAGE_ITEMS
#undef DESC
#undef ITEM

struct BuiltSet {
    std::vector<page_item> items[page_count];
};

// The order matters: every slot first gets the placeholder, then listed items overwrite theirs, a
// later entry winning over an earlier one for the same slot. The sets field is a bit mask, so an
// entry with sets 5 goes into builds 0 and 2 but not 1. Pages and items count from 1, and an item
// beyond its page's count is dropped.
BuiltSet build(int which) {
    BuiltSet b;
    for (const PageCounts& pc : page_counts)
        if (pc.set == which)
            for (int p = 0; p < page_count; ++p)
                b.items[p].assign(static_cast<std::size_t>(pc.counts[p]), page_item(i_m999));
    for (const ListedItem& s : listed) {
        if ((s.sets & (1 << which)) == 0) continue;
        auto& items = b.items[s.page - 1];
        if (s.item >= 1 && static_cast<std::size_t>(s.item) <= items.size())
            items[static_cast<std::size_t>(s.item) - 1] = s.descs;
    }
    return b;
}

const BuiltSet& built(int which) {
    static const BuiltSet sets[3] = {build(0), build(1), build(2)};
    return sets[which];
}

}  // namespace

// Copies the built sets once, on the first call; a set outside 0 to 2 gets set 0.
const page_desc_set& page_desc_tables(int set) {
    static const std::array<page_desc_set, 3> sets = [] {
        std::array<page_desc_set, 3> a{};
        for (int s = 0; s < 3; ++s)
            for (int p = 0; p < page_count; ++p) a[static_cast<std::size_t>(s)].pages[p] = built(s).items[p];
        return a;
    }();
    return sets[static_cast<std::size_t>(set < 0 || set > 2 ? 0 : set)];
}

// The board test comes first, so the model class only matters when is_board_b() is 0.
const page_desc_set& page_desc_current() {
    if (is_board_b() != 0) return page_desc_tables(page_set_board_b);
    return page_desc_tables(get_model_class() == 0 ? page_set_small : page_set_large);
}
