#pragma once
// The ranges of the editor's directory pages by model: the extension (and
// virtual extension) ranges, the wireless terminal ranges, the special
// number candidates and the ports of the overview table. Each range is a
// list of inclusive spans.

#include <cstdint>
#include <vector>

struct NumberSpan {
    int first;
    int last;
};
using NumberRange = std::vector<NumberSpan>;

// The extension ranges of a model size; the last is the virtual extensions
// 1..96.
const std::vector<NumberRange>& naisen_number_ranges(std::uint8_t size);
// The wireless terminal ranges of a model size.
std::vector<NumberRange> wireless_number_ranges(std::uint8_t size);
// The candidate function numbers of the special-number ranges 0..4.
std::vector<NumberRange> tokuban_number_ranges(std::uint8_t size);
// Every port of a model size, ascending (the overview table).
std::vector<int> overview_ports(std::uint8_t size);
// The numbers of a range, in order.
std::vector<int> range_numbers(const NumberRange& range);
