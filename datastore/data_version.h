#pragma once
// The data version of the image and the upgrade steps that bring data of an
// older version up to date.
//
// data_version (20 bytes of text, cleared with group 0) carries the version
// in characters 0, 1, 3 and 4: four digits ("01.03"), or three digits and an
// upper-case letter in character 4, which is ignored ("01.3A" is 0103).
// image_data_version is the packed-decimal version of the data in the image;
// 0 means none is recorded.

#include <cstdint>
#include <optional>
#include <string_view>

// The packed-decimal version of a version text; none when the characters fit
// neither form.
std::optional<std::uint16_t> parse_data_version(std::string_view text);

// Reads data_version; when image_data_version is set and below it, runs the
// upgrade between them; then records the version read. Returns the version
// read; 0 (and nothing changed) when the text gives none.
std::uint16_t data_version_check();

// Runs the steps above `from` up to `to`: 1 when there was nothing to do,
// 0 when steps ran.
std::uint8_t data_version_upgrade(std::uint16_t from, std::uint16_t to);

struct UpgradeStep {
    std::uint16_t version;  // packed decimal; 0xFFFF ends the table
    std::uint8_t (*run)();
};
// Sets *out to the first step whose version is above `from` and returns 1;
// 0 when there is none.
std::uint8_t find_upgrade_step(std::uint16_t from, const UpgradeStep** out);

// The steps. Each returns 0.
std::uint8_t upgrade_v0101();
std::uint8_t upgrade_v0201();
std::uint8_t upgrade_v0301();

// The versions of the steps run by data_version_upgrade, oldest first, since
// the last call of this function (for tests and diagnostics).
std::uint32_t upgrade_steps_run_take();
