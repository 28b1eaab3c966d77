#pragma once
// Round trips of programme lines through the key entry: a SET line, its
// reply, the bytes of the image it changes (and no others), then a GET line
// and its reply. And refused lines, which must leave the whole image as it
// was.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/keyin.h"
#include "tests/engine/handlers/image_snapshot.h"

struct RoundTrip {
    const char* set_keys;
    const char* set_reply;
    const char* get_keys;
    const char* get_reply;
    std::vector<ImageByte> bytes;  // every byte the SET changes, with its new value, by array name
    void (*setup)() = nullptr;     // run before the SET, if any, outside the comparison
};

inline void expect_round_trip(const RoundTrip& c) {
    SCOPED_TRACE(c.set_keys);
    if (c.setup != nullptr) c.setup();
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line(c.set_keys), c.set_reply);
    EXPECT_EQ(before.changes(), c.bytes);
    EXPECT_EQ(term_key_line(c.get_keys), c.get_reply);
}

// Keys a line that must be refused with reply (normally "--P") and checks
// that no byte of the image changed.
inline void expect_refused(const std::string& keys, const std::string& reply = "--P") {
    SCOPED_TRACE(keys);
    const ImageSnapshot before;
    EXPECT_EQ(term_key_line(keys), reply);
    EXPECT_EQ(before.changes(), std::vector<ImageByte>{});
}
