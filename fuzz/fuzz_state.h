#pragma once
// One state per input. Before every input the image (block groups and loose
// arrays) is put back to the factory state of the chosen model size from a
// copy taken once per size, the parsers' process-wide state is reset, the
// work folder is emptied, and the headless window layer answers and records
// every message box.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace fw {
class HeadlessBackend;
}

// Prepares the state for an input and returns the input after its model
// byte (that byte modulo 3 is the model size); nullopt for an empty input.
std::optional<std::string_view> fuzz_begin(const std::uint8_t* data, std::size_t size);

// The same for a target whose parser touches neither the image nor the
// store (a codec, the XML reader, the update metadata): the image is left
// as it is, which makes the reset much lighter.
std::optional<std::string_view> fuzz_begin_no_image(const std::uint8_t* data, std::size_t size);

// Takes one byte off the front of the input; 0 when it is empty.
std::uint8_t fuzz_take(std::string_view& in);

// The work folder (also VORNAP_QV_HOME), empty at the start of every input.
const std::filesystem::path& fuzz_folder();
// The config folder (XDG_CONFIG_HOME/vornap-qv), empty at the start of every input.
std::filesystem::path fuzz_config_folder();
// Writes the bytes to a file of that name in the work folder; its path.
std::filesystem::path fuzz_file(std::string_view name, std::string_view bytes);

// True when the image is byte for byte the factory state it was reset to.
// A true answer lets the next input skip the comparison of its reset, so a
// target that asks before the end of its parsing says afterwards that the
// image may have changed again.
bool fuzz_image_unchanged();
void fuzz_image_may_change();
// Ends the process with the message when ok is false: a parser broke a
// promise.
void fuzz_require(bool ok, const char* what);

// The window layer of the targets.
fw::HeadlessBackend& fuzz_ui();
