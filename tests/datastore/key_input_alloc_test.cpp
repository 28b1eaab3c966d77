// key_input allocates nothing: the phone-book duplicate check keys 10,000
// queries per written entry. Counts the allocations of this thread.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "datastore/command_driver.h"
#include "tests/support/image_fixture.h"

namespace {
thread_local long allocations = 0;
}  // namespace

// Replaces the global operator for the whole program. It takes memory from malloc, so the matching
// deletes must use free. Size 0 becomes 1 because malloc(0) may return null, which operator new
// must not.
void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, so an array allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST_F(ImageTest, KeyInputAndTheGroupQueriesAllocateNothing) {
    ASSERT_EQ(SetUse(3, 5), 5);
    char text[64] = "*94998013#";
    // Taken after the setup, so that only the loop is measured. The numbers 300 to 399 all answer
    // with the value set for 3.
    const long before = allocations;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(GetUse(300 + i), 5);
        EXPECT_NE(key_input(1, "*0030101#05423#"), nullptr);
        SetComm(text, sizeof text);
    }
    EXPECT_EQ(allocations, before);
}

}  // namespace
