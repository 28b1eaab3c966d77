// The places of the phone-book numbers: every place that holds a number is
// among its candidates, in entry then number order, through updates, clears
// and a rebuild after the rows changed behind the writers' back.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "datastore/dial_text.h"
#include "datastore/pbook_numbers.h"
#include "engine/store_services.h"
#include "image/block_list.h"
#include "image/dump.h"
#include "image/image.h"
#include "tests/support/image_fixture.h"

namespace {

using Place = std::pair<unsigned, unsigned>;

std::uint8_t* number_at(unsigned entry, unsigned k) { return pbook_rows + 128 * entry + 25 * k; }

std::string text_at(unsigned entry, unsigned k) {
    char t[25] = {};
    telno_to_ascii(number_at(entry, k), t);
    return t;
}

// The places whose number equals the text, found by reading every row.
std::vector<Place> literal(const std::string& text) {
    std::vector<Place> found;
    for (unsigned e = 0; e < 10000; ++e)
        for (unsigned k = 0; k < 3; ++k)
            if (!text.empty() && text_at(e, k) == text) found.emplace_back(e, k);
    return found;
}

// The candidates that re-read as the text.
std::vector<Place> indexed(const std::string& text) {
    std::uint8_t packed[12];
    EXPECT_TRUE(telno_pack(text.c_str(), packed));
    std::vector<Place> found;
    PbookNumberPlaces places(packed);
    std::uint16_t e = 0;
    std::uint8_t k = 0;
    Place last{0, 0};
    bool first = true;
    while (places.next(e, k)) {
        const Place p{e, k};
        if (!first) {
            EXPECT_LT(last, p) << "order";
        }
        first = false;
        last = p;
        if (text_at(e, k) == text) found.push_back(p);
    }
    return found;
}

class PbookNumbersTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        pbook_numbers_invalidate();
    }
};

TEST_F(PbookNumbersTest, CandidatesCoverEveryPlaceInOrder) {
    std::mt19937 rng(36);
    auto number = [&rng] { return "0" + std::to_string(rng() % 300); };
    for (unsigned e = 0; e < 10000; ++e)
        for (unsigned k = 0; k < 3; ++k)
            if (rng() % 2 == 0) {
                ASSERT_TRUE(telno_pack(number().c_str(), number_at(e, k)));
            }
    pbook_numbers_invalidate();  // rows written behind the writers' back

    for (int step = 0; step < 3000; ++step) {
        const unsigned e = rng() % 10000;
        for (unsigned k = 0; k < 3; ++k) {
            if (rng() % 3 == 0) {
                std::memset(number_at(e, k), 0, 12);
            } else {
                ASSERT_TRUE(telno_pack(number().c_str(), number_at(e, k)));
            }
        }
        pbook_numbers_update(static_cast<std::uint16_t>(e));
    }
    for (const char* text : {"00", "0150", "0299", "07", "0-1"}) EXPECT_EQ(indexed(text), literal(text)) << text;

    // Cleared rows leave stale places, which the re-read drops.
    std::memset(pbook_rows, 0, image_size::pbook_rows);
    EXPECT_TRUE(indexed("0150").empty());
    ASSERT_TRUE(telno_pack("0150", number_at(9999, 2)));
    pbook_numbers_update(9999);
    EXPECT_EQ(indexed("0150"), (std::vector<Place>{{9999, 2}}));
}

// Rows loaded from a dump are found without a word from the loader.
TEST_F(PbookNumbersTest, LoadedRowsAreFound) {
    const auto list = data_block_list(0);
    std::uint16_t index = 0;
    while (index < list.size() && list[index].addr != pbook_rows) ++index;
    ASSERT_LT(index, list.size());
    ASSERT_TRUE(telno_pack("0471", number_at(77, 1)));
    std::vector<std::uint8_t> dump(image_size::pbook_rows);
    std::uint32_t size = 0;
    ASSERT_EQ(data_block_put(0, index, dump, size), 1u);

    std::memset(pbook_rows, 0, image_size::pbook_rows);
    EXPECT_TRUE(indexed("0471").empty());
    ASSERT_EQ(data_block_get(0, index, dump, size), 1u);
    EXPECT_EQ(indexed("0471"), (std::vector<Place>{{77, 1}}));
}

TEST_F(PbookNumbersTest, EmptyNumberHasNoPlaces) {
    std::uint8_t empty[12] = {};
    PbookNumberPlaces places(empty);
    std::uint16_t e = 0;
    std::uint8_t k = 0;
    EXPECT_FALSE(places.next(e, k));
    pbook_numbers_update(10000);  // outside the book: nothing
}

}  // namespace
