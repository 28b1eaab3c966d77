/*
 * Finds the phone book entries that may hold a given number without scanning all rows. Each row
 * has three packed numbers, and each number is a place, 3 * entry + number, filed in a hash chain.
 * Writers of a row call pbook_numbers_update afterwards or invalidate the index; a load of data
 * blocks also forces a rebuild. A reader constructs PbookNumberPlaces and calls next until it
 * answers false.
 */
#include "datastore/pbook_numbers.h"

#include <cstring>

#include "datastore/chain_index.h"
#include "image/dump.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t entries = 10000;
constexpr std::int32_t places = 3 * entries;
constexpr std::size_t number_step = 25;
constexpr std::size_t packed_len = 12;
constexpr std::uint32_t bucket_count = 1u << 16;
constexpr std::int32_t none = -1;

static_assert(image_count::pbook_rows == entries);

struct Places {
    ChainIndex<places, bucket_count> chains;
    bool valid = false;
    std::uint32_t loads = 0;  // data_blocks_loaded() when last built
};

Places& state() {
    static Places p;
    return p;
}

const std::uint8_t* number_at(std::int32_t place) {
    return pbook_rows + image_rec::pbook_rows * static_cast<std::size_t>(place / 3) + number_step * (place % 3);
}

// The chain of a number: a hash of its codes up to the first empty nibble;
// none for an empty number.
std::int32_t bucket_of(const std::uint8_t* packed) {
    std::uint32_t h = 2166136261u;
    std::size_t n = 0;
    for (; n < 2 * packed_len; ++n) {
        const std::uint8_t b = packed[n / 2];
        // The low nibble comes first: bytes 0x21 0x03 give the codes 1, 2, 3 and then stop at the
        // empty nibble.
        const std::uint8_t code = static_cast<std::uint8_t>(n % 2 == 0 ? b & 0x0F : b >> 4);
        if (code == 0) break;
        h = (h ^ code) * 16777619u;
    }
    if (n == 0) return none;
    return static_cast<std::int32_t>((h ^ (h >> 16)) & (bucket_count - 1));
}

void rebuild(Places& p) {
    p.chains.clear();
    // From the last place down, each at the front of its chain: ascending.
    for (std::int32_t place = places - 1; place >= 0; --place) p.chains.push_front(place, bucket_of(number_at(place)));
    p.valid = true;
    p.loads = data_blocks_loaded();
}

Places& ready() {
    Places& p = state();
    if (!p.valid || p.loads != data_blocks_loaded()) rebuild(p);
    return p;
}

}  // namespace

// Call it after the row has changed, since the new chains are computed from the stored bytes.
void pbook_numbers_update(std::uint16_t entry) {
    if (entry >= entries) return;
    Places& p = ready();
    for (std::int32_t k = 0; k < 3; ++k) {
        const std::int32_t place = 3 * entry + k;
        p.chains.unfile(place);
        p.chains.file(place, bucket_of(number_at(place)));
    }
}

void pbook_numbers_invalidate() { state().valid = false; }

PbookNumberPlaces::PbookNumberPlaces(const std::uint8_t* packed) {
    const std::int32_t b = bucket_of(packed);
    at_ = ready().chains.first(b);
}

// Yields places whose hash matches, so the caller must still compare the number. Place 23 gives
// entry 7, number 2.
bool PbookNumberPlaces::next(std::uint16_t& entry, std::uint8_t& number) {
    if (at_ == none) return false;
    entry = static_cast<std::uint16_t>(at_ / 3);
    number = static_cast<std::uint8_t>(at_ % 3);
    // Uses state and not ready, so the index is not rebuilt in the middle of a walk.
    at_ = state().chains.next(at_);
    return true;
}
