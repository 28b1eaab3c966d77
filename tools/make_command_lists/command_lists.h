#pragma once
// The content of the command lists: for one model size, the read and send
// records of each of the 26 modes, made from the programme table and the
// engine over the image of that size.
//
// A list holds the data programmes of its mode that the programme step keys
// reach, in ascending order (a preset load before the programme whose
// records it presets). A programme's addresses follow the engine's NEXT-key
// stepping, first stepped field outermost, with line fields cut to the
// model's lines; an address is kept when its GET answers.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/text_rows.h"

// One command of a list: the read keys and the send template.
struct CommandPair {
    std::string read;  // '*', the number, the address keys, '#'
    std::string send;  // keyed back by send_lcd; blanks take the value
};

struct ModeList {
    std::uint32_t mode = 0;
    std::vector<CommandPair> commands;
};

// Puts the image into the state the lists are made from: the factory image
// of a model size.
void command_lists_image(std::uint8_t model_size);

// The 26 lists of the current image, modes '0' to 'I'.
std::vector<ModeList> command_lists_make();

// A data programme of the lists and its addresses whose GET answers on the
// current image, in list order: the values of its address fields, -1 for a
// range end (keyed as '#').
struct ProgrammeAddresses {
    std::string number;
    std::uint16_t index = 0;
    std::uint32_t mode = 0;
    std::vector<std::vector<long>> addresses;
};
std::vector<ProgrammeAddresses> command_list_addresses();

// The mode that holds a programme number ("0000", "100", "9100"), 0 when
// no list holds it (left out, past the end of the data, or no data
// programme). For the programmes split over two modes, the first.
std::uint32_t command_list_mode(const std::string& number, std::uint8_t model_size);

// True when the first address field of a programme is an outside line that
// its handler bounds at the configuration's lines, without a step function
// that says so.
bool outside_line_programme(std::string_view number);

// Keys a read record into terminal 1: true when its GET answers with a
// value.
bool command_answers(const std::string& keys);

// True when a list of programme numbers separated by blanks names number.
bool number_listed(std::string_view number, std::string_view list);

// Writes the two files of a list into folder; false when one cannot be
// written. `origin` names the program for the leading comment.
bool command_list_write(const std::filesystem::path& folder, const ModeList& list, char size_letter,
                        const char* origin);

// The record of a key text: the bytes, then 0 bytes.
CMD_RECORD command_record(const std::string& keys);

// The baseline of the changes-only print for the current image: the display
// text of every row of the lists '0' to 'I' rendered from the lists in
// cmd_list_folder(), in order, one line each, CR LF ended.
std::string changes_baseline();

// Writes the baseline file atomically; false when it cannot be written.
bool changes_baseline_write(const std::filesystem::path& file, const std::string& text);
