#pragma once
// The names of the transfer files that the file list may name, and which of
// them the PC serves to the main unit. Names are compared without regard to
// case; the lists hold them in lower case.

#include <string>
#include <string_view>
#include <vector>

// The names that the PC serves to the main unit (every other name is
// answered with 404), in the order of their rules.
const std::vector<std::string>& served_file_names();
// The names that occur only in reads: the PC requests them, never serves them.
const std::vector<std::string>& read_only_file_names();

// True when the PC serves the name.
bool is_served_file_name(std::string_view name);
// The tag of the name in the file list: the name without ".txt" in upper
// case, or the tag of one of the six names with a tag of their own; empty
// for a name that is not known.
std::string file_list_tag(std::string_view name);

// The name in lower case (ASCII letters only).
std::string lower_name(std::string_view name);
