// The phone-book browse indexes: after inserts, changes and deletes every
// order holds exactly the entries it should, sorted, with its heads, count
// and first node in step.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datastore/tel_index.h"
#include "datastore/text_order.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using u8 = std::uint8_t;

// Phone-book rows are 128 bytes each, with the reading at offset 75 and the partner class at 117.
u8* row(unsigned entry) { return pbook_rows + 128 * entry; }
// Clearing 21 bytes first removes the tail of a longer old reading, and copying at most 20 keeps
// the final NUL.
void set_reading(unsigned entry, const std::string& text) {
    std::memset(row(entry) + 75, 0, 21);
    std::memcpy(row(entry) + 75, text.data(), std::min<std::size_t>(text.size(), 20));
}
void set_partner(unsigned entry, u8 p) { row(entry)[117] = p; }
// Nodes are numbered one above their entry, which leaves 0 free to mean no node: entry 49 is node
// 50.
const u8* reading(unsigned node) { return row(node - 1) + 75; }
std::uint16_t word(const u8* base, std::size_t i) { return rd16(base + 2 * i); }

// Locates one order within the shared index arrays, so that walk() can check reading and partner
// orders alike. The heads are 19 words, one per class, followed by the entry count as word 19.
struct View {
    std::size_t link;  // 0 reading order, 4 partner order
    const u8* heads;
    const u8* first;
};
// Lists count from 1. Each has 40 bytes of heads and 62 bytes of first nodes: word 0 for the
// reading order, words 1 to 30 for the partner classes.
View reading_view(unsigned l) { return {0, pbook_sort_hdr + 40 * (l - 1), pbook_sort_cnt + 62 * (l - 1)}; }
// A list has 30 partner classes of 40 bytes, hence 1200. For list 2, class 5 the heads start at
// 1200 + 160 = 1360 and the first node at 62 + 10 = 72.
View partner_view(unsigned l, unsigned p) {
    return {4, pbook_sort_grp + 1200 * (l - 1) + 40 * (p - 1), pbook_sort_cnt + 62 * (l - 1) + 2 * p};
}
// A node is four words: previous and next in the reading order, then previous and next in the
// partner order. Each list has 10001 nodes because node 0 is not used for an entry.
const u8* node_links(unsigned l, unsigned n) { return pbook_sort_idx + 8 * (10001 * (l - 1) + n); }

// The entries of an order from its first node, checking the ring's links,
// its sort order, its class heads and its count.
std::vector<unsigned> walk(unsigned l, const View& v) {
    std::vector<unsigned> entries;
    const unsigned first = word(v.first, 0);
    if (first == 0) {
        for (unsigned c = 0; c < 19; ++c) EXPECT_EQ(word(v.heads, c), 0) << "head " << c;
        EXPECT_EQ(word(v.heads, 19), 0) << "count";
        return entries;
    }
    std::vector<unsigned> heads(19, 0);
    unsigned n = first;
    do {
        const unsigned c = reading_class(reading(n)[0]);
        // The first node met of a class is the one its head must name.
        if (heads[c] == 0) heads[c] = n;
        if (!entries.empty()) {
            // Asks only that the later reading is not less than the one before, so equal readings
            // may stand in either order.
            EXPECT_FALSE(reading_less(reading(n), reading(entries.back() + 1))) << "order at " << n;
        }
        entries.push_back(n - 1);
        const unsigned next = rd16(node_links(l, n) + v.link + 2);
        // On the last node, next is the first one again, so this also checks that the first node
        // points back to the last.
        EXPECT_EQ(rd16(node_links(l, next) + v.link), n) << "prev of " << next;
        n = next;
    } while (n != first && n != 0 && entries.size() <= 10000);
    // A class that was not met expects head 0, so a stale head is caught as well.
    for (unsigned c = 0; c < 19; ++c) EXPECT_EQ(word(v.heads, c), heads[c]) << "head " << c;
    EXPECT_EQ(word(v.heads, 19), entries.size()) << "count";
    return entries;
}
std::vector<unsigned> reading_order(unsigned l = 1) { return walk(l, reading_view(l)); }
std::vector<unsigned> partner_order(unsigned p, unsigned l = 1) { return walk(l, partner_view(l, p)); }

using TelIndex = ImageTest;

TEST_F(TelIndex, ReadingOrderByClassThenText) {
    const struct {
        unsigned entry;
        const char* reading;
    } rows[] = {
        {40, "\xB6\xB7"},  // ka ki
        {41, "\xB1"},      // a
        {42, "1"},         // digits after kana and letters
        {43, "abc"},
        {44, "ABC"},
        {45, "Abc"},
        {46, "\xDC"},      // wa
        {47, "\xA7"},      // small a
        {48, "DEF"},
        {49, ""},          // no reading: in no order
    };
    // The readings are in place before the first update, and the updates do not come in sorted
    // order, so each insert has to find its own place.
    for (const auto& r : rows) set_reading(r.entry, r.reading);
    for (const auto& r : rows) tel_index_update(static_cast<std::uint16_t>(r.entry), 1);
    // Letter case does not split a class: "abc" comes before "DEF" although 'D' is the smaller
    // byte. Within the class bytes decide, so "ABC" precedes "Abc".
    EXPECT_EQ(reading_order(), (std::vector<unsigned>{47, 41, 40, 46, 44, 45, 43, 48, 42}));
    EXPECT_TRUE(reading_order(2).empty());  // only list 1 was updated
    EXPECT_EQ(rd16(node_links(1, 50)), 0);
}

TEST_F(TelIndex, PartnerOrdersHoldTheirClassOnly) {
    set_reading(1, "B");
    set_reading(2, "A");
    set_reading(3, "C");
    set_reading(4, "\xB1");
    set_partner(1, 5);
    set_partner(2, 5);
    set_partner(3, 7);
    set_partner(4, 0);  // no partner class: reading order only
    for (std::uint16_t e : {1, 2, 3, 4}) tel_index_update(e, 1);
    EXPECT_EQ(reading_order(), (std::vector<unsigned>{4, 2, 1, 3}));
    EXPECT_EQ(partner_order(5), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(partner_order(7), (std::vector<unsigned>{3}));
    for (unsigned p : {1u, 6u, 30u}) EXPECT_TRUE(partner_order(p).empty()) << p;

    // An entry that changes class leaves the old one whole.
    set_partner(2, 7);
    // The row already holds class 7 here and the call does not pass the old class, yet the entry
    // must leave class 5.
    tel_index_update(2, 1);
    EXPECT_EQ(partner_order(5), (std::vector<unsigned>{1}));
    EXPECT_EQ(partner_order(7), (std::vector<unsigned>{2, 3}));
    set_partner(1, 7);
    tel_index_update(1, 1);
    EXPECT_TRUE(partner_order(5).empty());
    EXPECT_EQ(partner_order(7), (std::vector<unsigned>{2, 1, 3}));

    // Class 31 fits in the byte but has no order: the entry is only read.
    set_partner(3, 31);
    tel_index_update(3, 1);
    EXPECT_EQ(partner_order(7), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(reading_order(), (std::vector<unsigned>{4, 2, 1, 3}));
    // In list 1, a first node for class 31 would lie at 2 * 31 = 62, which is where list 2 keeps
    // the first node of its reading order.
    EXPECT_EQ(rd16(pbook_sort_cnt + 62), 0);  // list 2 untouched
}

TEST_F(TelIndex, RandomInsertsChangesAndDeletesKeepEveryOrder) {
    // The fixed seed makes a failing sequence repeat.
    std::mt19937 rng(11);
    const char* const starts[] = {"\xB1", "\xB6", "\xDC", "A", "b", "Z", "1", "\xA7", "\xCA", "s"};
    std::vector<unsigned> entries;
    // Sixty different entries spread from 0 to 9617, few enough that 600 rounds keep changing the
    // same ones.
    for (unsigned i = 0; i < 60; ++i) entries.push_back(i * 163 % 10000);
    for (int round = 0; round < 600; ++round) {
        const unsigned e = entries[rng() % entries.size()];
        if (rng() % 5 == 0) {
            // An empty reading is a delete. The entry may still get a partner class below, but
            // must then be in no order.
            set_reading(e, "");
        } else {
            std::string text = starts[rng() % 10];
            // Up to three more characters from a set of five, so equal readings and shared
            // beginnings are likely.
            for (unsigned k = rng() % 4; k > 0; --k) text += static_cast<char>("AbC\xB1\xB2"[rng() % 5]);
            set_reading(e, text);
        }
        set_partner(e, static_cast<u8>(rng() % 4));
        tel_index_update(static_cast<std::uint16_t>(e), 1);
    }
    std::vector<unsigned> expect;
    std::vector<std::vector<unsigned>> expect_p(4);
    // The expected members come from the final rows alone, whatever the path of updates was.
    for (unsigned e : entries) {
        if (row(e)[75] == 0) continue;
        expect.push_back(e);
        if (row(e)[117] != 0) expect_p[row(e)[117]].push_back(e);
    }
    // Compares membership only; walk() has already checked the sorting.
    auto sorted = [](std::vector<unsigned> v) {
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
        return v;
    };
    EXPECT_EQ(sorted(reading_order()), sorted(expect));
    for (unsigned p = 1; p <= 3; ++p) EXPECT_EQ(sorted(partner_order(p)), sorted(expect_p[p])) << p;
}

TEST_F(TelIndex, Entry10000ClearsEveryIndex) {
    set_reading(5, "A");
    set_partner(5, 1);
    tel_index_update(5, 1);
    // List 20 is the last valid one, and filling it shows that the clear below reaches past the
    // list it is called with.
    tel_index_update(5, 20);
    // Filled with non-zero bytes so that the clear can be seen in these two arrays too.
    std::memset(pbook_sort_keyset, 3, image_size::pbook_sort_keyset);
    std::memset(pbook_sort_pos, 4, image_size::pbook_sort_pos);

    const std::vector<u8> before(pbook_sort_hdr, pbook_sort_hdr + image_size::pbook_sort_hdr);
    tel_index_update(10001, 1);  // nothing
    // Lists 0 and 21 lie just outside the valid range and must leave the heads as they were.
    tel_index_update(5, 0);
    tel_index_update(5, 21);
    EXPECT_EQ(std::vector<u8>(pbook_sort_hdr, pbook_sort_hdr + image_size::pbook_sort_hdr), before);
    EXPECT_EQ(reading_order(20), (std::vector<unsigned>{5}));

    // Entry 10000 is no row but the request to clear, and it empties the other lists as well as
    // list 1.
    tel_index_update(10000, 1);
    const std::pair<const u8*, std::size_t> arrays[] = {
        {pbook_sort_idx, image_size::pbook_sort_idx}, {pbook_sort_hdr, image_size::pbook_sort_hdr},
        {pbook_sort_grp, image_size::pbook_sort_grp}, {pbook_sort_cnt, image_size::pbook_sort_cnt},
        {pbook_sort_keyset, image_size::pbook_sort_keyset}, {pbook_sort_pos, image_size::pbook_sort_pos}};
    for (const auto& [base, size] : arrays)
        EXPECT_TRUE(std::all_of(base, base + size, [](u8 b) { return b == 0; }));
}

TEST_F(TelIndex, LoadedNonsenseLinksStayInsideTheNodes) {
    // Links become 65535 and heads, counts and first nodes 61166, far above the highest node,
    // 10000.
    std::memset(pbook_sort_idx, 0xFF, 8 * 10001);  // list 1
    std::memset(pbook_sort_hdr, 0xEE, 40);
    std::memset(pbook_sort_cnt, 0xEE, 62);
    set_reading(0, "A");
    set_reading(1, "B");
    for (std::uint16_t e : {0, 1, 9999}) tel_index_update(e, 1);  // must not run off the tables
    // Clearing makes the list usable again, so the two inserts after it must give a proper order.
    tel_index_update(10000, 1);
    for (std::uint16_t e : {1, 0}) tel_index_update(e, 1);
    EXPECT_EQ(reading_order(), (std::vector<unsigned>{0, 1}));
}

TEST(TextOrderVariants, ThreeValuedAndKeypad) {
    // Gives each text the 21 zero-padded bytes of a reading field.
    auto bytes = [](const char* s) {
        std::vector<u8> v(21, 0);
        std::memcpy(v.data(), s, std::strlen(s));
        return v;
    };
    EXPECT_EQ(reading_compare(bytes("A").data(), bytes("B").data()), -1);
    EXPECT_EQ(reading_compare(bytes("b").data(), bytes("A").data()), 1);
    EXPECT_EQ(reading_compare(bytes("AB").data(), bytes("AB").data()), 0);
    // By keypad group, A and C rank together: the next byte decides.
    EXPECT_TRUE(reading_less(bytes("AD").data(), bytes("CA").data()));
    // 'A' and 'C' tie, then 'D' ranks after 'A', so "CA" comes first, the reverse of the plain
    // order.
    EXPECT_FALSE(reading_less_keypad(bytes("AD").data(), bytes("CA").data()));
    EXPECT_TRUE(reading_less_keypad(bytes("CA").data(), bytes("AD").data()));
    EXPECT_TRUE(reading_less_keypad(bytes("AB").data(), bytes("AC").data()));  // equal by group: as reading_less
    // Digits stay behind letters here too, as in the reading order.
    EXPECT_TRUE(reading_less_keypad(bytes("Z").data(), bytes("1").data()));
}

}  // namespace
