#pragma once
// What the setting files of each data kind need besides their converters:
// extensions, file-dialog filters, the free space a save asks for, and the
// lines by which a loaded file is taken apart.
//
//   kind  data                             extension  CSV
//   0     data settings (data set)         qvd1       no
//   1     system speed dial (phone book)   qvd2       yes
//   2     outside-line group names         qvd3       yes
//   3     partner class names              qvd4       yes
//   4     additional-information phrases   qvd5       yes
//   5     extension directory              qvd6       yes
//   6     button settings                  qvd7       no
//   7     outgoing-call restriction list   qvd8       yes
//   8     incoming-call rejection list     qvd9       yes
//   9, 10 older products' phone books (load only)
//   11    wireless call-button names       qvda       yes

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr int setting_kind_count = 12;

// The kind's extension without the dot; empty for kinds 9, 10 and others.
std::string_view setting_file_ext(int kind);
// True for the kinds that may also be saved and loaded as CSV.
bool setting_file_has_csv(int kind);
// The file-dialog filter of the kind (CP932), e.g.
// " qvd2ﾌｧｲﾙ(*.qvd2)|*.qvd2|csvﾌｧｲﾙ(*.csv)|*.csv|".
std::string setting_file_filter(int kind);
// True when the file's extension is exactly ".csv".
bool setting_file_is_csv(const std::filesystem::path& file);

// The free bytes that a save of the kind asks for; kinds 1 and 5 measure
// their table first (dial_sct), which sets dial_max.
std::uintmax_t setting_file_space_needed(int kind);

// The free bytes on the volume of a folder: the volume's own answer, or that
// of a probe put in by a test (null puts the volume's own back).
using FreeSpaceProbe = std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>;
void setting_file_free_space_probe(FreeSpaceProbe probe);
std::optional<std::uintmax_t> setting_file_free_space(const std::filesystem::path& folder);

// The name of the intermediate text file of a save of kinds 1 to 5, 7 and 8
// ("sys-tan.txt", "group.txt", ..., "hkiseino.txt"); empty for the others.
std::string_view setting_file_intermediate(int kind);

// True when a line opens the data of a loaded file of kinds 1 to 5 ("<systan>",
// "<naisen>", "<m046>", ...) or of kinds 7 and 8 ("<m018>", "<m014>", ...).
bool setting_file_data_line(int kind, std::string_view line);

// A setting file read line by line up to its data. Its first user block
// ("<USER>" ... "</USER>") sets corp_length and the user information as it
// is read, and its text is kept (its lines joined with CR LF, a CR LF after
// the last); then a data line of the kind must follow.
struct SettingFileHead {
    bool opened = false;
    bool user_block = false;
    std::string user_text;
    bool data_follows = false;  // a data line of the kind came after the user block
};
// The head of a file of kinds 0 to 5, 7 or 8; for kind 6 the reading ends
// after the user block.
SettingFileHead setting_file_head(const std::filesystem::path& file, int kind);
