#pragma once
// The fuzz targets of the program's parsers of outside input. Each target
// takes one input: its first byte chooses the model size (its value modulo
// 3), the rest is what the parser reads. The state before each input is
// always the same (fuzz_state.h), so an input reproduces a finding alone.
// A target aborts when a parser breaks a promise that can be checked
// cheaply (a refused input leaving the image as it was).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#define FUZZ_TARGET(name) int fuzz_##name(const std::uint8_t* data, std::size_t size);
#include "fuzz/targets.inc"
#undef FUZZ_TARGET

using FuzzFunction = int (*)(const std::uint8_t* data, std::size_t size);

struct FuzzTarget {
    std::string_view name;
    FuzzFunction run;
};

// Every target, in the order of targets.inc.
std::span<const FuzzTarget> fuzz_targets();
// The target of that name; null when there is none.
const FuzzTarget* fuzz_target(std::string_view name);
