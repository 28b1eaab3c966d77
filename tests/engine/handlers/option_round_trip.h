#pragma once
// Round trips of programme lines checked against the option arrays
// (option_image.h), with the keys written without the '*' and '#' of the line
// and the replies without their 'P' or 'c': a SET, the line it leaves, the
// bytes it changes from a cleared image (and no others), then a GET and its
// reply. And refused lines, which must leave the option arrays as they were.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/keyin.h"
#include "tests/engine/handlers/option_image.h"

// A byte that a SET leaves changed (from the cleared image).
struct OptByte {
    const char* array;
    std::size_t at;
    std::uint8_t after;
};

struct OptRoundTrip {
    const char* set;    // the keys of the SET line between '*' and '#'
    const char* line;   // the line it leaves, without 'P'
    const char* get;    // the keys of the GET line
    const char* shown;  // the GET reply, without 'c'
    std::vector<OptByte> bytes;
};

inline std::string key_opt_line(const char* keys) { return term_key_line(std::string("*") + keys + "#"); }

inline void expect_opt_round_trip(const OptRoundTrip& c) {
    SCOPED_TRACE(c.set);
    std::vector<OptDiff> want;
    for (const OptByte& b : c.bytes) want.push_back({b.array, b.at, 0, b.after});
    const OptSnapshot before;
    EXPECT_EQ(key_opt_line(c.set), std::string(c.line) + "P");
    EXPECT_EQ(before.changes(), want);
    EXPECT_EQ(key_opt_line(c.get), std::string(c.shown) + "c");
}

// Keys a line (between '*' and '#') that must be refused and checks that no
// byte of the option arrays changed.
inline void expect_opt_refused(const char* keys) {
    SCOPED_TRACE(keys);
    const OptSnapshot before;
    EXPECT_EQ(key_opt_line(keys), "--P");
    EXPECT_EQ(before.changes(), std::vector<OptDiff>{});
}
