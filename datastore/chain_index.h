#pragma once
// Places (0..Places-1) filed in hash chains, each chain in ascending place
// order, for the duplicate checks of the store's number tables: a write
// visits the places whose number has the same hash instead of the whole
// table. The caller computes the chains (the hash of the number a place now
// holds) and compares the places of a chain with the table itself, since a
// chain may hold places whose number changed behind the index.

#include <array>
#include <cstdint>

template <std::int32_t Places, std::uint32_t Buckets>
class ChainIndex {
public:
    static constexpr std::int32_t none = -1;
    static_assert((Buckets & (Buckets - 1)) == 0, "a power of two");

    // Empties every chain.
    void clear() {
        head_.fill(none);
        next_.fill(none);
        bucket_.fill(none);
    }
    // Takes a place out of its chain.
    void unfile(std::int32_t place) {
        const std::int32_t b = bucket_[place];
        if (b == none) return;
        std::int32_t* link = &head_[b];
        while (*link != none && *link != place) link = &next_[*link];
        if (*link == place) *link = next_[place];
        next_[place] = none;
        bucket_[place] = none;
    }
    // Files an unfiled place in chain b (none: nowhere), keeping the order.
    void file(std::int32_t place, std::int32_t b) {
        if (b == none) return;
        std::int32_t* link = &head_[b];
        while (*link != none && *link < place) link = &next_[*link];
        next_[place] = *link;
        *link = place;
        bucket_[place] = b;
    }
    // Puts an unfiled place at the front of chain b: a rebuild files the
    // places from the last down.
    void push_front(std::int32_t place, std::int32_t b) {
        if (b == none) return;
        next_[place] = head_[b];
        head_[b] = place;
        bucket_[place] = b;
    }
    std::int32_t first(std::int32_t b) const { return b == none ? none : head_[b]; }
    std::int32_t next(std::int32_t place) const { return next_[place]; }
    std::int32_t chain_of(std::int32_t place) const { return bucket_[place]; }

private:
    std::array<std::int32_t, Buckets> head_;
    std::array<std::int32_t, Places> next_;
    std::array<std::int32_t, Places> bucket_;
};
