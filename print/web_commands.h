#pragma once
// The web and app settings as printed lines: each value line of a "w"
// command block becomes "*W001=..." with a few numeric codes turned into
// words and the escapes of the settings text decoded.

#include <string>
#include <string_view>
#include <vector>

// The printed form of one value line of command `com` ("w001" ...): the
// words of a code (the last character before a record's closing ',', read
// as a digit; any other character reads as 0) for "w001", "w002" and
// "w006"; for "w010" the first four '@' fields of the record, empty
// ones left out, joined with ','; for the others the line without one
// trailing ',' and with every '@' as ','.
std::string ConvWcomData(std::string_view com, std::string_view data);

// The text with the escapes of the settings text decoded ("&#60;" as '<',
// backslash-f as ',', the rest as the page codec reads them); the ','
// between values stay.
std::string web_value_decoded(std::string_view text);

// The printed lines of the commands, in order: "*" + the command in upper
// case + "=" + the decoded word form of each value line, cut to `limit`
// bytes without splitting a two-byte character.
std::vector<std::string> web_command_lines(const std::vector<std::string_view>& commands, std::size_t limit);
