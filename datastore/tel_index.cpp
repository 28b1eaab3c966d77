// The phone-book browse indexes.
//
// The arrays are saved with the data, so a link may hold anything after a
// load: a link beyond the nodes counts as none and every walk is bounded.

#include "datastore/tel_index.h"

#include <cstring>

#include "datastore/text_order.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t node_count = tel_index_entries + 1;  // node 0 unused
constexpr std::size_t node_len = 8;       // reading prev, next; partner prev, next
constexpr std::size_t heads_len = 40;     // 19 class heads, then the count
constexpr std::uint8_t count_word = 19;
constexpr std::size_t reading_at = 75;
constexpr std::size_t partner_at = 117;
constexpr std::uint8_t partner_mask = 0x1F;

static_assert(image_size::pbook_sort_idx == node_len * node_count * tel_index_lists);
static_assert(image_size::pbook_sort_hdr == heads_len * tel_index_lists);
static_assert(image_size::pbook_sort_grp == heads_len * tel_index_partners * tel_index_lists);
static_assert(image_size::pbook_sort_cnt == 2 * (tel_index_partners + 1u) * tel_index_lists);
static_assert(image_count::pbook_rows == tel_index_entries);

const std::uint8_t* reading_of(std::uint16_t node) {
    return pbook_rows + image_rec::pbook_rows * (node - 1u) + reading_at;
}
std::uint8_t partner_of(std::uint16_t node) {
    return pbook_rows[image_rec::pbook_rows * (node - 1u) + partner_at] & partner_mask;
}
std::uint8_t class_of(std::uint16_t node) { return reading_class(reading_of(node)[0]); }

// One order of one list: the reading order (links at 0) or the order of one
// partner class (links at 4), its heads and count, and its first-node word.
struct Order {
    std::uint8_t* nodes;  // node 0 of the list
    std::size_t link;     // 0 or 4
    std::uint8_t* heads;
    std::uint8_t* first_word;

    static std::uint16_t valid(std::uint16_t v) { return v < node_count ? v : 0; }
    std::uint16_t prev(std::uint16_t n) const { return valid(rd16(nodes + node_len * n + link)); }
    std::uint16_t next(std::uint16_t n) const { return valid(rd16(nodes + node_len * n + link + 2)); }
    void set_prev(std::uint16_t n, std::uint16_t v) const { wr16(nodes + node_len * n + link, v); }
    void set_next(std::uint16_t n, std::uint16_t v) const { wr16(nodes + node_len * n + link + 2, v); }
    std::uint16_t head(std::uint8_t c) const { return valid(rd16(heads + 2 * c)); }
    void set_head(std::uint8_t c, std::uint16_t v) const { wr16(heads + 2 * c, v); }
    std::uint16_t count() const { return rd16(heads + 2 * count_word); }
    void set_count(std::uint16_t v) const { wr16(heads + 2 * count_word, v); }
    std::uint16_t first() const { return valid(rd16(first_word)); }

    bool names(std::uint16_t n) const {
        for (std::uint8_t c = 0; c < tel_index_classes; ++c)
            if (head(c) == n) return true;
        return false;
    }

    // The first-node word follows the heads: the head of the lowest class.
    void refresh_first() const {
        std::uint16_t f = 0;
        for (std::uint8_t c = 0; c < tel_index_classes && f == 0; ++c) f = head(c);
        wr16(first_word, f);
    }

    void unlink(std::uint16_t n) const {
        const std::uint16_t p = prev(n);
        const std::uint16_t x = next(n);
        if (p == 0 && x == 0) return;
        const bool alone = p == n || x == n || p == 0 || x == 0;
        for (std::uint8_t c = 0; c < tel_index_classes; ++c)
            if (head(c) == n) set_head(c, !alone && class_of(x) == c ? x : 0);
        if (!alone) {
            set_next(p, x);
            set_prev(x, p);
        }
        set_prev(n, 0);
        set_next(n, 0);
        if (count() > 0) set_count(static_cast<std::uint16_t>(count() - 1));
        refresh_first();
    }

    void insert_before(std::uint16_t node, std::uint16_t n) const {
        std::uint16_t p = prev(node);
        if (p == 0) p = node;
        set_next(p, n);
        set_prev(n, p);
        set_next(n, node);
        set_prev(node, n);
    }

    void insert(std::uint16_t n) const {
        const std::uint8_t c = class_of(n);
        const std::uint16_t h = head(c);
        if (h != 0) {
            // Before the first node of the class or after it that sorts after
            // n; behind the last node of the order when none does.
            const std::uint16_t f = first();
            std::uint16_t node = h;
            for (std::uint16_t steps = 0;; ++steps) {
                if (reading_less(reading_of(n), reading_of(node))) {
                    insert_before(node, n);
                    if (node == h) set_head(c, n);
                    break;
                }
                const std::uint16_t x = next(node);
                if (x == 0 || x == f || x == h || steps == node_count) {
                    insert_before(x != 0 ? x : node, n);
                    break;
                }
                node = x;
            }
        } else {
            // The first of its class: before the head of the next class that
            // has one (cyclically), or alone.
            set_head(c, n);
            std::uint16_t after = 0;
            for (std::uint8_t d = 1; d < tel_index_classes && after == 0; ++d)
                after = head(static_cast<std::uint8_t>((c + d) % tel_index_classes));
            if (after != 0) {
                insert_before(after, n);
            } else {
                set_prev(n, n);
                set_next(n, n);
            }
        }
        set_count(static_cast<std::uint16_t>(count() + 1));
        refresh_first();
    }
};

Order reading_order(std::uint8_t list) {
    const std::size_t l = list - 1u;
    return {pbook_sort_idx + node_len * node_count * l, 0, pbook_sort_hdr + heads_len * l,
            pbook_sort_cnt + 2 * (tel_index_partners + 1u) * l};
}

Order partner_order(std::uint8_t list, std::uint8_t p) {
    const std::size_t l = list - 1u;
    return {pbook_sort_idx + node_len * node_count * l, 4,
            pbook_sort_grp + heads_len * (tel_index_partners * l + (p - 1u)),
            pbook_sort_cnt + 2 * ((tel_index_partners + 1u) * l + p)};
}

bool partner_ok(std::uint8_t p) { return p >= 1 && p <= tel_index_partners; }

// The partner class whose order holds n. The row may already carry a new
// class, so the order is known by its heads when n is one, else by n's
// neighbour, whose row has not changed.
std::uint8_t partner_holding(std::uint8_t list, std::uint16_t n) {
    for (std::uint8_t p = 1; p <= tel_index_partners; ++p)
        if (partner_order(list, p).names(n)) return p;
    const std::uint16_t x = partner_order(list, 1).next(n);
    if (x != 0 && x != n && partner_ok(partner_of(x))) return partner_of(x);
    return partner_of(n);
}

}  // namespace

void tel_index_update(std::uint16_t entry, std::uint8_t l) {
    if (entry == tel_index_entries) {
        tel_index_clear();
        return;
    }
    if (entry > tel_index_entries || l < 1 || l > tel_index_lists) return;
    const auto n = static_cast<std::uint16_t>(entry + 1);

    const Order reading = reading_order(l);
    reading.unlink(n);
    const std::uint8_t held = partner_holding(l, n);
    if (partner_ok(held)) partner_order(l, held).unlink(n);

    if (reading_of(n)[0] == 0) return;
    reading.insert(n);
    const std::uint8_t p = partner_of(n);
    if (partner_ok(p)) partner_order(l, p).insert(n);
}

void tel_index_clear() {
    std::memset(pbook_sort_idx, 0, image_size::pbook_sort_idx);
    std::memset(pbook_sort_hdr, 0, image_size::pbook_sort_hdr);
    std::memset(pbook_sort_grp, 0, image_size::pbook_sort_grp);
    std::memset(pbook_sort_cnt, 0, image_size::pbook_sort_cnt);
    std::memset(pbook_sort_keyset, 0, image_size::pbook_sort_keyset);
    std::memset(pbook_sort_pos, 0, image_size::pbook_sort_pos);
}
