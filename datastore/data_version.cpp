/*
 * Compares the version text in data_version with the packed version in image_data_version and
 * patches older image data until the two agree. The check parses the text, the search finds the
 * first table step above the recorded version, and the steps run in ascending order up to the new
 * one; the version read is recorded afterwards. Packed decimal keeps the order of the numbers, so
 * versions compare as plain integers. The steps that ran stay noted in steps_run until a caller
 * takes them.
 */
#include "datastore/data_version.h"

#include <cstring>

#include "engine/bitfield.h"
#include "image/image.h"

namespace {

// Step versions run since the last take, packed 8 bits each (the low two
// digits of each version would not tell 0x0201 from 0x0301, so the high
// byte is kept: 0x01, 0x02, 0x03).
std::uint32_t steps_run = 0;

std::uint8_t note_run(std::uint16_t version, std::uint8_t (*run)()) {
    // The newest step lands in the low byte: after 0x0201 and 0x0301 the word is 0x0203. It has
    // room for four steps.
    steps_run = (steps_run << 8) | (version >> 8);
    return run();
}

// Versions must ascend and the 0xFFFF row must stay last, since both the search and the run loop
// walk the table in order.
const UpgradeStep upgrade_table[] = {
    {0x0101, upgrade_v0101},
    {0x0201, upgrade_v0201},
    {0x0301, upgrade_v0301},
    {0xFFFF, nullptr},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::uint16_t> parse_data_version(std::string_view text) {
    if (text.size() < 5) return std::nullopt;
    const char c0 = text[0], c1 = text[1], c3 = text[3], c4 = text[4];
    if (!is_digit(c0) || !is_digit(c1) || !is_digit(c3)) return std::nullopt;
    unsigned number = 0;
    // "01.03" gives 103 here and 0x0103 below; the number is at most 9999, so four nibbles hold
    // it. Character 2 is not examined.
    if (is_digit(c4)) number = (c0 - '0') * 1000u + (c1 - '0') * 100u + (c3 - '0') * 10u + (c4 - '0');
    else if (c4 >= 'A' && c4 <= 'Z') number = (c0 - '0') * 1000u + (c1 - '0') * 100u + (c3 - '0');
    else return std::nullopt;
    // Packed decimal, the units in the low nibble.
    std::uint16_t bcd = 0;
    for (unsigned shift = 0; number != 0; shift += 4, number /= 10)
        bcd = static_cast<std::uint16_t>(bcd | (number % 10) << shift);
    return bcd;
}

std::uint16_t data_version_check() {
    const auto read = parse_data_version({reinterpret_cast<const char*>(data_version), image_size::data_version});
    if (!read) return 0;
    const std::uint16_t current = rd16(image_data_version);
    // When the recorded version is above the text's, no step runs, yet the lower version is still
    // recorded below.
    if (current != 0 && current < *read) data_version_upgrade(current, *read);
    wr16(image_data_version, *read);
    return *read;
}

std::uint8_t find_upgrade_step(std::uint16_t from, const UpgradeStep** out) {
    for (const UpgradeStep& s : upgrade_table) {
        // Tested first, because 0xFFFF would otherwise pass as a version above `from`.
        if (s.version == 0xFFFF) return 0;
        if (s.version > from) {
            *out = &s;
            return 1;
        }
    }
    return 0;
}

std::uint8_t data_version_upgrade(std::uint16_t from, std::uint16_t to) {
    if (from == 0 || to == 0 || from >= to) return 1;
    const UpgradeStep* step = nullptr;
    if (find_upgrade_step(from, &step) == 0) return 1;
    // From 0x0103 to 0x0301 this runs 0x0201 and 0x0301, and 0x0101 is left out.
    for (; step->version != 0xFFFF && step->version <= to; ++step) note_run(step->version, step->run);
    return 0;
}

std::uint32_t upgrade_steps_run_take() {
    const std::uint32_t v = steps_run;
    steps_run = 0;
    return v;
}

std::uint8_t upgrade_v0101() { return 0; }

std::uint8_t upgrade_v0201() {
    static_assert(image_rec::port_h049 == 32 && image_count::port_h049 == 640);
    for (std::size_t i = 0; i < 640; ++i) port_h049[32 * i + 30] |= 0x50;
    static_assert(image_rec::port_h068_e == 5 && image_count::port_h068_e == 640);
    // p counts from 1, so the records at index 255 to 638 change, each at its byte 2.
    for (std::size_t p = 256; p <= 639; ++p) bf_set_hi4(6, port_h068_e + 5 * (p - 1) + 2);
    static_assert(image_rec::sys_p9297_b == 13 && image_count::sys_p9297_b == 168);
    for (std::size_t i = 0; i < 168; ++i) sys_p9297_b[13 * i + 12] |= 0x3F;
    // The option byte of each line port 257..424.
    static_assert(image_size::port_h149_l == 168);
    for (std::size_t i = 0; i < 168; ++i) port_h149_l[i] |= 0x22;
    // The 4-byte per-port records 256..423.
    static_assert(image_rec::port_h068_g == 4 && image_count::port_h068_g >= 424);
    for (std::size_t r = 256; r <= 423; ++r) port_h068_g[4 * r] |= 0x08;
    return 0;
}

std::uint8_t upgrade_v0301() {
    static_assert(image_rec::trunk_h138 == 2 && image_count::trunk_h138 == 96);
    std::memset(trunk_h138, 'c', image_size::trunk_h138);
    static_assert(image_rec::sys_h192 == 4 && image_count::sys_h192 == 49);
    // Record 0 is left as it is.
    for (std::size_t n = 1; n <= 48; ++n) sys_h192[4 * n] |= 0x04;
    // The 48 words of programme 9176.
    static_assert(image_size::sys_p9176 == 96);
    for (std::size_t i = 0; i < 48; ++i) wr16(sys_p9176 + 2 * i, 900);
    static_assert(image_size::slot_h043 == 224);
    // The 112 words form two runs of 56: 56010 to 56560, then 57010 to 57560 from word 56 on.
    for (std::size_t i = 0; i < 56; ++i) {
        wr16(slot_h043 + 2 * i, static_cast<std::uint16_t>(56010 + 10 * i));
        wr16(slot_h043 + 2 * (56 + i), static_cast<std::uint16_t>(57010 + 10 * i));
    }
    // The further service port.
    wr16(sys_p9457, 65530);
    return 0;
}
