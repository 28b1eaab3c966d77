/*
 * Clears an extension or feature number from the tables that hold it and compares stored numbers
 * with one- and two-digit codes. keyfunc_purge walks the tables chosen by mode, and purge_at
 * reports each entry it cleared so that the number index is updated for that entry alone. The
 * comparison functions check the index first and then read the two number bytes without changing
 * anything.
 */
#include "engine/ext_numbers.h"

#include "engine/store_services.h"
#include "image/image.h"

namespace {

constexpr std::uint16_t feature_count = 1000;
constexpr std::uint16_t port_count = 640;
constexpr std::uint16_t virt_first = 100;  // first entry of sys_h044 holding a number
constexpr std::uint16_t virt_count = 96;
// The index keys form one unbroken range: ports 1..640, virtual extensions 641..736, features
// 737..1736. A change to one table's size would shift the keys after it.
constexpr std::uint16_t feature_key = 737;
constexpr std::uint16_t port_key = 1;
constexpr std::uint16_t virt_key = 641;

static_assert(image_count::ext_h044 == feature_count && image_rec::ext_h044 == 2);
static_assert(image_count::port_ext_no == port_count);
static_assert(image_count::port_ext_no_b == port_count);
static_assert(image_count::sys_h044 == virt_first + virt_count && image_rec::sys_h044 == 2);

// Clears the two bytes at p when they hold b0, b1; true when it did.
bool purge_at(std::uint8_t* p, std::uint8_t b0, std::uint8_t b1) {
    // Both bytes must match, so a number sharing only its first two digits stays.
    if (p[0] != b0 || p[1] != b1) return false;
    p[0] = 0;
    p[1] = 0;
    return true;
}

// Code 0x35 matches a first byte of 0x30; byte 1 is not looked at.
bool num1_eq(const std::uint8_t* p, std::uint8_t code) { return p[0] == (code & 0xF0); }
// Code 0x35 matches the bytes 0x35, 0x00 only.
bool num2_eq(const std::uint8_t* p, std::uint8_t code) { return p[0] == code && p[1] == 0; }

const std::uint8_t* port_no(std::uint16_t i) { return port_ext_no + image_rec::port_ext_no * i; }
const std::uint8_t* port_no_b(std::uint16_t i) { return port_ext_no_b + image_rec::port_ext_no_b * i; }
const std::uint8_t* virt_no(std::uint8_t i) { return sys_h044 + 2 * (virt_first + i); }

}  // namespace

void keyfunc_purge(std::uint8_t b0, std::uint8_t b1, std::uint8_t /*digits*/, std::uint8_t mode) {
    // A mode other than 1, 2 or 3 changes nothing. Each entry is cleared before its index update
    // is called.
    if (mode == 1 || mode == 3) {
        for (std::uint16_t i = 0; i < feature_count; ++i)
            if (purge_at(ext_h044 + 2 * i, b0, b1)) num_index_update_b(static_cast<std::uint16_t>(i + feature_key));
    }
    if (mode == 2 || mode == 3) {
        for (std::uint16_t i = 0; i < port_count; ++i)
            if (purge_at(port_ext_no + image_rec::port_ext_no * i, b0, b1))
                num_index_update_b(static_cast<std::uint16_t>(i + port_key));
        for (std::uint16_t i = 0; i < virt_count; ++i)
            if (purge_at(sys_h044 + 2 * (virt_first + i), b0, b1))
                num_index_update_b(static_cast<std::uint16_t>(i + virt_key));
    }
}

// The range test runs first, so no pointer is formed for an index outside the table.
bool num1_eq_port(std::uint16_t i, std::uint8_t code) { return i < port_count && num1_eq(port_no(i), code); }
bool num2_eq_port(std::uint16_t i, std::uint8_t code) { return i < port_count && num2_eq(port_no(i), code); }
bool num1_eq_portb(std::uint16_t i, std::uint8_t code) { return i < port_count && num1_eq(port_no_b(i), code); }
bool num2_eq_portb(std::uint16_t i, std::uint8_t code) { return i < port_count && num2_eq(port_no_b(i), code); }
bool num1_eq_h044(std::uint8_t i, std::uint8_t code) { return i < virt_count && num1_eq(virt_no(i), code); }
bool num2_eq_h044(std::uint8_t i, std::uint8_t code) { return i < virt_count && num2_eq(virt_no(i), code); }
