// Small services of the data store that the engine reads: member and
// accommodation numbers, the flags of programme 0221 and the values of
// programme 0217.

#include "engine/model.h"
#include "engine/store_services.h"
#include "image/image.h"

// Closes the gaps between the number ranges: with board B, 424 gives 423, 449 gives 424, 576 gives
// 551 and 1001 gives 552. The other models use the same offsets and leave holes, so a number valid
// in both has one index. Any other number gives -1.
std::int16_t member_no_check(std::uint16_t number) {
    auto in = [number](unsigned first, unsigned last) { return number >= first && number <= last; };
    std::int32_t index = -1;
    if (is_board_b() != 0) {
        if (in(1, 424)) index = number - 1;
        else if (in(449, 576)) index = number - 25;
        else if (in(1001, 1096)) index = number - 449;
    } else {
        if (in(1, 56) || in(65, 120) || in(129, 184) || in(257, 368)) index = number - 1;
        else if (in(449, 544)) index = number - 25;
        else if (in(1001, 1096)) index = number - 449;
    }
    return static_cast<std::int16_t>(index);
}

// The four ranges join without a gap: 160 gives 60, 201 gives 85, 256 gives 140, 301 gives 141 and
// 456 gives 252. 0 means no port.
std::uint8_t acc_no_to_port(std::uint16_t number) {
    struct Range {
        std::uint16_t first, last, port;
    };
    static constexpr Range ranges[] = {{101, 160, 1}, {201, 256, 85}, {301, 356, 141}, {401, 456, 197}};
    for (const Range& r : ranges)
        if (number >= r.first && number <= r.last) return static_cast<std::uint8_t>(r.port + number - r.first);
    return 0;
}

std::int8_t get_sys_flag_a(std::uint8_t /*ignored*/) { return static_cast<std::int8_t>(sys_flag_bytes[0]); }

// Byte 2 is passed over because get_sys_flag_c answers it: n = 1 reads byte 1, n = 2 reads byte 3.
// Beyond the array the answer is -1, which a stored 255 also gives.
std::int8_t get_sys_flag_b(std::uint8_t n) {
    const unsigned at = n < 2 ? n : n + 1u;
    if (at >= image_size::sys_flag_bytes) return -1;
    return static_cast<std::int8_t>(sys_flag_bytes[at]);
}

std::int8_t get_sys_flag_c(std::uint8_t /*ignored*/) { return static_cast<std::int8_t>(sys_flag_bytes[2]); }

// Counts from 1; 0 or a number past the table gives 255.
std::uint8_t get_sys_byte_e(std::uint8_t n) {
    if (n == 0 || n > image_size::sys_p0217) return 255;
    return sys_p0217[n - 1];
}
