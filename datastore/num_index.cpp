// The two member orders of the directories: by name (ties by number) and by
// number. Each is a doubly linked ring of member numbers 1..1736 threaded
// through a table of (prev, next) words, entry m at byte 4 m, with a word
// naming the first member. A member without links is in no ring.
//
// The tables are saved with the data, so a link may hold anything after a
// load: a link beyond the table counts as none and every walk is bounded.

#include <cstring>

#include "datastore/text_order.h"
#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t member_last = 1736;
constexpr std::uint16_t port_last = 640;
constexpr std::uint16_t virt_last = 736;
constexpr std::size_t links_bytes = 4 * (member_last + 1u);
constexpr std::size_t name_rec = 40;
constexpr std::size_t virt_first_entry = 100;  // sys_h044 entry of virtual extension 1

static_assert(image_size::ext_numtbl == 2 * links_bytes);
static_assert(image_size::name_sort_links_b == links_bytes);
static_assert(image_size::port_m070 == port_last * name_rec);
static_assert(image_size::trunk_labels == (virt_last - port_last) * name_rec);
static_assert(image_size::key_labels == (member_last - virt_last) * name_rec);

struct Ring {
    std::uint8_t* links;
    std::uint8_t* head;

    std::uint16_t first() const { return valid(rd16(head)); }
    void set_first(std::uint16_t m) const { wr16(head, m); }
    std::uint16_t prev(std::uint16_t m) const { return valid(rd16(links + 4 * m)); }
    std::uint16_t next(std::uint16_t m) const { return valid(rd16(links + 4 * m + 2)); }
    void set_prev(std::uint16_t m, std::uint16_t v) const { wr16(links + 4 * m, v); }
    void set_next(std::uint16_t m, std::uint16_t v) const { wr16(links + 4 * m + 2, v); }

    static std::uint16_t valid(std::uint16_t v) { return v <= member_last ? v : 0; }
};

Ring name_ring() { return {ext_numtbl, sys_p0081}; }
Ring number_ring() { return {name_sort_links_b, name_sort_head_b}; }

const std::uint8_t* member_name(std::uint16_t m) {
    if (m <= port_last) return port_m070 + name_rec * (m - 1u);
    if (m <= virt_last) return trunk_labels + name_rec * (m - port_last - 1u);
    return key_labels + name_rec * (m - virt_last - 1u);
}

const std::uint8_t* member_number(std::uint16_t m) {
    if (m <= port_last) return port_ext_no + image_rec::port_ext_no * (m - 1u);
    if (m <= virt_last) return sys_h044 + 2 * (virt_first_entry + m - port_last - 1u);
    return ext_h044 + 2 * (m - virt_last - 1u);
}

// Rank of a number nibble: none, '0', '1'..'9', then the codes above '0'.
unsigned nibble_rank(unsigned v) {
    if (v == 0) return 0;
    if (v == 10) return 1;
    if (v <= 9) return v + 1;
    return v;
}

bool number_less(const std::uint8_t* a, const std::uint8_t* b) {
    for (unsigned i = 0; i < 4; ++i) {
        const unsigned shift = (i % 2 == 0) ? 4 : 0;
        const unsigned ra = nibble_rank((a[i / 2] >> shift) & 0x0Fu);
        const unsigned rb = nibble_rank((b[i / 2] >> shift) & 0x0Fu);
        if (ra != rb) return ra < rb;
    }
    return false;
}

// Takes m out of its ring and clears its links.
void unlink(const Ring& r, std::uint16_t m) {
    const std::uint16_t p = r.prev(m);
    const std::uint16_t n = r.next(m);
    if (p != 0 && n != 0 && p != m && n != m) {
        r.set_next(p, n);
        r.set_prev(n, p);
        if (r.first() == m) r.set_first(n);
    } else if (r.first() == m) {
        // The only node, or a node whose links are broken.
        r.set_first(n != m ? n : 0);
    }
    r.set_prev(m, 0);
    r.set_next(m, 0);
}

void insert_before(const Ring& r, std::uint16_t node, std::uint16_t m) {
    std::uint16_t p = r.prev(node);
    if (p == 0) p = node;
    r.set_next(p, m);
    r.set_prev(m, p);
    r.set_next(m, node);
    r.set_prev(node, m);
}

// Puts m before the first node, walking from the head, that sorts after it;
// behind the last node when none does.
template <typename SortsAfter>
void insert(const Ring& r, std::uint16_t m, SortsAfter sorts_after) {
    const std::uint16_t head = r.first();
    if (head == 0) {
        r.set_first(m);
        r.set_prev(m, m);
        r.set_next(m, m);
        return;
    }
    std::uint16_t node = head;
    for (std::uint16_t steps = 0; steps <= member_last; ++steps) {
        if (sorts_after(node)) {
            insert_before(r, node, m);
            if (node == head) r.set_first(m);
            return;
        }
        node = r.next(node);
        if (node == 0 || node == head || node == m) break;
    }
    insert_before(r, head, m);
}

}  // namespace

void num_index_update(std::uint16_t m) {
    if (m > member_last) return;
    const Ring r = name_ring();
    if (m == 0) {
        std::memset(r.links, 0, links_bytes);
        r.set_first(0);
        return;
    }
    unlink(r, m);
    const std::uint8_t* name = member_name(m);
    if (name[0] == 0) return;
    const std::uint8_t* number = member_number(m);
    insert(r, m, [&](std::uint16_t node) {
        const std::uint8_t* other = member_name(node);
        if (reading_less(name, other)) return true;
        if (reading_less(other, name)) return false;
        return number_less(number, member_number(node));
    });
}

void num_index_update_b(std::uint16_t m) {
    if (m > member_last) return;
    const Ring r = number_ring();
    if (m == 0) {
        std::memset(r.links, 0, links_bytes);
        r.set_first(0);
        return;
    }
    unlink(r, m);
    const std::uint8_t* number = member_number(m);
    insert(r, m, [&](std::uint16_t node) { return number_less(number, member_number(node)); });
}
