/*
 * Resets the phone-book tables in the image to their cold-start state: the tables are zeroed
 * whole, then a mark byte is set in the phone-book rows.
 */
#include "engine/bigtables.h"

#include <cstring>

#include "image/image.h"

namespace {
constexpr std::size_t pbook_row_mark_at = 117;
}

// These pin the byte sizes that the clears below rely on; a change to the image layout stops the
// build here.
static_assert(image_size::pbook_rows == 1'280'000);
static_assert(image_size::pbook_sort_pos == 20'002);
static_assert(image_size::pbook_sort_hdr == 800);
static_assert(image_size::pbook_sort_grp == 24'000);
static_assert(image_size::pbook_sort_cnt == 1'240);
static_assert(image_size::pbook_sort_idx == 1'600'160);
static_assert(image_size::pbook_ext40 == 400'000);
static_assert(image_size::pbook_sort_keyset == 26'880);
static_assert(image_size::sys_b1_21 == 2'000);

void bigtables_clear(std::uint32_t /*unused*/) {
    std::memset(pbook_rows, 0, image_size::pbook_rows);
    std::memset(pbook_sort_pos, 0, image_size::pbook_sort_pos);
    std::memset(pbook_sort_hdr, 0, image_size::pbook_sort_hdr);
    std::memset(pbook_sort_grp, 0, image_size::pbook_sort_grp);
    std::memset(pbook_sort_cnt, 0, image_size::pbook_sort_cnt);
    std::memset(pbook_sort_idx, 0, image_size::pbook_sort_idx);
    std::memset(pbook_ext40, 0, image_size::pbook_ext40);
    std::memset(pbook_sort_keyset, 0, image_size::pbook_sort_keyset);
    // This must follow the clearing of pbook_rows, which would wipe the marks. Rows lie back to
    // back, so row 2 is marked at twice the record length plus 117.
    for (std::size_t row = 0; row < image_count::pbook_rows; ++row)
        pbook_rows[row * image_rec::pbook_rows + pbook_row_mark_at] = 1;
    std::memset(sys_b1_21, 0, image_size::sys_b1_21);
}
