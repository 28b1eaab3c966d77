/*
 * Keeps one fixed list of named image arrays, takes copies of them in list order, and later
 * compares the live bytes with those copies by index. A test constructs an OptSnapshot before it
 * keys a line and calls changes() afterwards; the result gives the name, offset, old and new value
 * of each differing byte, ready for comparison with an expected list. Nothing is restored, so a
 * snapshot can be asked again after further lines and still measures from its own start. A write
 * to an array outside the list is not reported, so an array that a handler starts to write has to
 * be added there.
 */
#pragma once
// A copy of every image array that the option handlers may write, and the
// bytes in which two copies differ.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "image/image.h"

// Refers to an array without owning it: data points at the live image, so reading through it gives
// the current bytes and not a copy.
struct OptArray {
    const char* name;
    std::uint8_t* data;
    std::size_t size;
};

// One identifier supplies the text for messages, the pointer and the matching image_size constant,
// so the three cannot drift apart. An array without an image_size entry of the same name does not
// compile.
#define VQ_OPT_ARRAY(name) OptArray{#name, name, image_size::name}
inline const std::vector<OptArray>& option_arrays() {
    // Built once, on the first call, and then shared by reference. The order matters to callers:
    // changes() reports in this order and then by offset, so an expected list must name a
    // sys_opt_a byte before a port_cfg byte, whichever was written first.
    static const std::vector<OptArray> arrays = {
        VQ_OPT_ARRAY(sys_opt_a),  VQ_OPT_ARRAY(sys_opt_b),   VQ_OPT_ARRAY(sys_opt_c),   VQ_OPT_ARRAY(sys_opt_d),
        VQ_OPT_ARRAY(sys_opt_e),  VQ_OPT_ARRAY(sys_opt_f),   VQ_OPT_ARRAY(sys_opt_g),   VQ_OPT_ARRAY(sys_opt_h),
        VQ_OPT_ARRAY(sys_opt_i),  VQ_OPT_ARRAY(sys_opt_j),   VQ_OPT_ARRAY(sys_opt_k),   VQ_OPT_ARRAY(sys_opt_l),
        VQ_OPT_ARRAY(sys_opt_x),  VQ_OPT_ARRAY(sys_h002),    VQ_OPT_ARRAY(sys_h003),    VQ_OPT_ARRAY(sys_h004),
        VQ_OPT_ARRAY(sys_h008),   VQ_OPT_ARRAY(sys_h008_b),  VQ_OPT_ARRAY(sys_h010),    VQ_OPT_ARRAY(sys_h017),
        VQ_OPT_ARRAY(sys_h080),   VQ_OPT_ARRAY(sys_h083_words), VQ_OPT_ARRAY(sys_h138_b), VQ_OPT_ARRAY(sys_h180),
        VQ_OPT_ARRAY(net_cfg),    VQ_OPT_ARRAY(port_cfg),    VQ_OPT_ARRAY(port_m051),   VQ_OPT_ARRAY(sys_p0008),
        VQ_OPT_ARRAY(sys_p0020),  VQ_OPT_ARRAY(sys_p0029),   VQ_OPT_ARRAY(sys_p650),    VQ_OPT_ARRAY(sys_p852),
        VQ_OPT_ARRAY(sys_p9159),  VQ_OPT_ARRAY(sys_p9339),   VQ_OPT_ARRAY(sys_b0_42),   VQ_OPT_ARRAY(sys_b0_355),
        // per-port option bits, outside-line settings and port assignments
        VQ_OPT_ARRAY(port_b0_50),   VQ_OPT_ARRAY(port_h068),    VQ_OPT_ARRAY(port_h068_b),  VQ_OPT_ARRAY(port_h068_c),
        VQ_OPT_ARRAY(port_h068_d),  VQ_OPT_ARRAY(port_h068_e),  VQ_OPT_ARRAY(port_h068_g),  VQ_OPT_ARRAY(sys_m017),
        VQ_OPT_ARRAY(keyset_h068),  VQ_OPT_ARRAY(port_h049),    VQ_OPT_ARRAY(port_ext_no_b), VQ_OPT_ARRAY(trunk_cfg),
        VQ_OPT_ARRAY(trunk_h083),   VQ_OPT_ARRAY(trunk_h083_b), VQ_OPT_ARRAY(trunk_h083_c), VQ_OPT_ARRAY(trunk_h083_d),
        VQ_OPT_ARRAY(trunk_h120),   VQ_OPT_ARRAY(trunk_h087),   VQ_OPT_ARRAY(trunk_p161),   VQ_OPT_ARRAY(trunk_p410),
        VQ_OPT_ARRAY(trunk_pair_p0601), VQ_OPT_ARRAY(sys_b0_607), VQ_OPT_ARRAY(sys_h102),   VQ_OPT_ARRAY(sys_p287),
        VQ_OPT_ARRAY(sys_h129_b),   VQ_OPT_ARRAY(trunk_h143),
        // per-port fields over port ranges and per-port one-digit settings
        VQ_OPT_ARRAY(port_p113),    VQ_OPT_ARRAY(sys_h039_d),   VQ_OPT_ARRAY(port_h149),    VQ_OPT_ARRAY(port_h149_w),
        VQ_OPT_ARRAY(port_h149_l),  VQ_OPT_ARRAY(unit_h149),    VQ_OPT_ARRAY(unit_h149_b),  VQ_OPT_ARRAY(sys_h049),
        VQ_OPT_ARRAY(sys_h072),     VQ_OPT_ARRAY(sys_m028),     VQ_OPT_ARRAY(port_ext_no),
        // port references, number entries, one-value settings, small tables
        VQ_OPT_ARRAY(sys_h002_b), VQ_OPT_ARRAY(sys_h016),    VQ_OPT_ARRAY(sys_p0101),   VQ_OPT_ARRAY(sys_p0103),
        VQ_OPT_ARRAY(sys_h015),   VQ_OPT_ARRAY(sys_h018),    VQ_OPT_ARRAY(sys_p0080),   VQ_OPT_ARRAY(sys_h023),
        VQ_OPT_ARRAY(sys_p351),   VQ_OPT_ARRAY(sys_p0205),   VQ_OPT_ARRAY(port_p0205_b),
        // group records and the tables of slots 162 to 168
        VQ_OPT_ARRAY(sys_h043_b), VQ_OPT_ARRAY(sys_h163),    VQ_OPT_ARRAY(sys_m030),    VQ_OPT_ARRAY(sys_h110_b),
        VQ_OPT_ARRAY(sys_p608),   VQ_OPT_ARRAY(sys_p9415),   VQ_OPT_ARRAY(sys_p9282),   VQ_OPT_ARRAY(sys_p9283),
        VQ_OPT_ARRAY(sys_h039_b), VQ_OPT_ARRAY(sys_p121),    VQ_OPT_ARRAY(sys_h132_c),  VQ_OPT_ARRAY(sys_h166),
        VQ_OPT_ARRAY(sys_h166_b), VQ_OPT_ARRAY(sys_p745),    VQ_OPT_ARRAY(sys_p9203),   VQ_OPT_ARRAY(sys_p260),
    };
    return arrays;
}
#undef VQ_OPT_ARRAY

struct OptDiff {
    std::string array;
    std::size_t at;
    std::uint8_t before;
    std::uint8_t after;
    // Compares the old value as well as the new one. An expectation built with before = 0
    // therefore matches just where the byte was zero when the snapshot was taken.
    bool operator==(const OptDiff&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const OptDiff& d) {
    // The casts print numbers; a uint8_t sent to the stream directly would appear as a character.
    // Byte 17 of sys_opt_h going from 0 to 8 reads "sys_opt_h[17] 0->8".
    return os << d.array << "[" << d.at << "] " << int(d.before) << "->" << int(d.after);
}

class OptSnapshot {
public:
    OptSnapshot() {
        // Pushes the copies in list order, which is what lets changes() pair copy_[i] with
        // arrays[i].
        for (const OptArray& a : option_arrays()) copy_.emplace_back(a.data, a.data + a.size);
    }
    // Bytes that differ now from the copy.
    std::vector<OptDiff> changes() const {
        std::vector<OptDiff> out;
        const auto& arrays = option_arrays();
        // Compares end states, not writes: a byte that was changed and then put back does not show
        // up, and an empty result means that the listed arrays equal the copy.
        for (std::size_t i = 0; i < arrays.size(); ++i)
            for (std::size_t k = 0; k < arrays[i].size; ++k)
                if (arrays[i].data[k] != copy_[i][k])
                    out.push_back({arrays[i].name, k, copy_[i][k], arrays[i].data[k]});
        return out;
    }

private:
    std::vector<std::vector<std::uint8_t>> copy_;
};

// The name of the option array that holds p, with p's offset in it.
inline std::pair<std::string, std::size_t> option_byte_name(const std::uint8_t* p) {
    // The range is half open, so a pointer just past the end of one array is not taken for a byte
    // of it. For p == data + 5 the answer is the array's name and 5.
    for (const OptArray& a : option_arrays())
        if (p >= a.data && p < a.data + a.size) return {a.name, static_cast<std::size_t>(p - a.data)};
    // A pointer outside the listed arrays still yields a printable pair, so a failing check can
    // show it without a special case.
    return {"?", 0};
}
