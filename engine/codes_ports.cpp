/*
 * Maps printed port numbers to port indices and back through one table of number ranges. Number to
 * index picks the range ends by configuration on each call. Index to number uses the large ends
 * whatever the configuration and leaves its result in the shared digit scratch, to be read before
 * the next split.
 */
#include "engine/codes_ports.h"

#include "engine/codes.h"
#include "engine/model.h"

namespace {

struct PortRow {
    std::uint16_t first_no;
    std::uint16_t last_no_large;
    std::uint16_t last_no_small;  // 0: no such numbers on the small configuration
    std::uint16_t first_index;
};

// One row per shelf; the index of number n is first_index + n - first_no.
constexpr PortRow port_rows[] = {
    {101, 164, 156, 1},   {201, 264, 256, 65},  {301, 364, 356, 129}, {401, 464, 0, 193},
    {501, 556, 556, 257}, {601, 656, 656, 313}, {701, 756, 0, 369},   {801, 928, 896, 449},
};

}  // namespace

std::uint16_t port_no_to_index(std::uint16_t number) {
    if (number == 0) return 65535;
    const bool large = is_board_b() != 0;
    for (const PortRow& row : port_rows) {
        // With the small ends, 210 gives 65 + 210 - 201 = 74, while 260 lies past 256 and ends as
        // 0.
        const std::uint16_t last = large ? row.last_no_large : row.last_no_small;
        if (last != 0 && number >= row.first_no && number <= last)
            return static_cast<std::uint16_t>(row.first_index + number - row.first_no);
    }
    return 0;
}

// A 0 passes through and still comes back as 65535.
std::uint16_t port_no_to_index_ext(std::uint16_t number) {
    if (number >= 1 && number <= 96) return static_cast<std::uint16_t>(640 + number);
    return port_no_to_index(number);
}

std::uint8_t port_index_to_no_b(std::uint16_t index) {
    for (const PortRow& row : port_rows) {
        const std::uint16_t last_index = static_cast<std::uint16_t>(row.first_index + row.last_no_large - row.first_no);
        if (index >= row.first_index && index <= last_index) {
            // Index 449 splits 801, so scratch digits 0..2 become 1, 0, 8.
            dec_split_digits(static_cast<std::uint32_t>(index - row.first_index + row.first_no));
            return 1;
        }
    }
    return 0;
}
