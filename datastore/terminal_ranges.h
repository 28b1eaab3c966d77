#pragma once
// Terminals that may hold a My phone book, which are also the terminals that
// may be wireless extensions, by model.

#include <cstdint>
#include <vector>

// True when port number `port` (101..) is such a terminal of the model the
// image is set up for.
bool wl_no_check(std::uint16_t port);

// Those terminals of the model the image is set up for, ascending.
std::vector<std::uint16_t> wl_terminal_ports();
