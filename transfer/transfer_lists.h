#pragma once
// The transfer files that each operation of the installer menu lists, by
// model size (0, 1, 2) and the firmware version of the last login. The
// lists of writes end with their last name repeated: the main unit asks for
// the last file twice.

#include <span>
#include <string>
#include <vector>

// Write of the data and button settings.
std::vector<std::string> all_write_names(int size, float fw_ver);
// Write of the phone-book data by the 25 flags of the selection; empty when
// no flag is set.
std::vector<std::string> phone_book_write_names(int size, std::span<const int> flags);
// Write of the restriction numbers (stem "hkiseino") or the rejection
// numbers ("tkyohino").
std::vector<std::string> number_list_write_names(const char* stem);

// Reads: the names the PC requests, in order.
std::vector<std::string> all_read_names(float fw_ver);
std::vector<std::string> phone_book_read_names(float fw_ver);

// The vorn files of a model size, in the order of their families.
std::vector<std::string> vorn_write_names(int size);
