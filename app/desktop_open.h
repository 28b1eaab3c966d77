#pragma once
// Hands an address or a file to the desktop's opener (xdg-open), started
// without a shell; what it opens may outlive the program and inherits none
// of its files and sockets.

#include <string>

// The opener's exit status; kOpenerNotStarted when it could not be started,
// kOpenerRunning when it has not ended within three seconds (it is left to
// run).
inline constexpr int kOpenerNotStarted = -1;
inline constexpr int kOpenerRunning = -2;
int desktop_open(const std::string& target);
