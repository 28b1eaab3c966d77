#pragma once
// The percent that the progress windows show beside their bars.

#include <cstdint>

// position / maximum × 100, cut to a whole number, within 0..100. A maximum
// of 0 or less counts as done.
inline int progress_percent(std::int32_t pos, std::int32_t max) {
    if (max <= 0) return 100;
    double percent = static_cast<double>(pos) / max * 100.0;
    if (percent >= 100.0) return 100;
    if (percent <= 0.0) return 0;
    return static_cast<int>(percent);
}
