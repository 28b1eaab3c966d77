#pragma once
// The system data as text rows.
//
// all_lcd keys every command of a read list into terminal 1 in programme mode
// and records, one row per command, the command, the reply, the value read
// from the reply and the send template of the command. send_lcd keys the
// send templates back with the values of the rows. Transfers, setting files,
// the data-file set and the prints all start from these rows.
//
// The lists live in the data folder's Command/: "_read_<id>_<S|M|L>.txt" and
// "_send_<id>_<S|M|L>.txt", one per mode and model size. A line is one
// 32-byte record as 32 hexadecimal byte values separated by blanks; a line
// whose first character is '/' is a comment. A list ends at its first record
// whose first byte is 0xFF, or with the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// ---- the rows ----

inline constexpr std::size_t usr_row_len = 192;
inline constexpr std::size_t lcd_all_rows = 73000;
inline constexpr std::size_t usr_all_rows = 55000;

// The columns of a row of either buffer (code page 932 text, blank-padded,
// no terminators). A row whose first byte is a blank is empty; every reader
// stops at the first empty row.
namespace usr_row {
inline constexpr std::size_t command = 0;        // the keys of the command
inline constexpr std::size_t command_len = 16;
inline constexpr std::size_t reply = 16;         // the display line, up to its 'c'
inline constexpr std::size_t reply_len = 48;
inline constexpr std::size_t value = 64;         // the value of the reply
inline constexpr std::size_t value_len = 32;
inline constexpr std::size_t send = 96;          // the send template
inline constexpr std::size_t send_len = 32;
inline constexpr std::size_t sent_reply = 128;   // the display line after send_lcd
inline constexpr std::size_t sent_reply_len = 48;
inline constexpr std::size_t tail = 176;         // blank; CR LF at 190 in files
inline constexpr std::size_t tail_len = 16;
}  // namespace usr_row

using USR_ROW = std::array<char, usr_row_len>;

// The display text of a row as the lists print it: the display line up to
// its first blank.
inline std::string_view usr_row_display_text(const USR_ROW& row) {
    const std::string_view text(row.data() + usr_row::reply, usr_row::reply_len);
    return text.substr(0, text.find(' '));
}

// Static buffers of the store, 14,016,000 and 10,560,000 bytes, all blank
// at start.
extern USR_ROW lcd_all[lcd_all_rows];
extern USR_ROW usr_all[usr_all_rows];

// The display line of terminal 1 after the last key of term_feed_key,
// blank-padded.
inline constexpr std::size_t term_reply_len = 48;
extern char term_reply_line[term_reply_len];

// The first row of lcd_all whose setting the last send_lcd saw refused.
extern std::uint32_t send_err_row;

// ---- keying ----

// Keys one key code into terminal 1 and copies its display line (bytes 49 to
// 96 of its record, up to the first NUL) into term_reply_line. Answers from
// the two result words of the channel: 0 stored, 1 taken (2, 5, 6, 7), 2 any
// other answer of a taken key, 3 the key was not taken.
int term_feed_key(std::uint8_t key);

// ---- the lists ----

inline constexpr std::size_t cmd_record_len = 32;
inline constexpr std::size_t cmd_list_max = 65535;
using CMD_RECORD = std::array<std::uint8_t, cmd_record_len>;

// Modes '0' to 'I' (26 lists).
inline constexpr std::uint32_t cmd_mode_first = '0';
inline constexpr std::uint32_t cmd_mode_last = 'I';
inline constexpr bool cmd_mode_valid(std::uint32_t mode) { return mode >= cmd_mode_first && mode <= cmd_mode_last; }

// The list id of a mode ("cmd", "000", "100_1", ... "9600"); null for any
// other mode.
const char* cmd_list_id(std::uint32_t mode);

// The size letter of the current model: S small, L large with board B, M
// otherwise; and of a model size 0, 1, 2.
char cmd_size_letter();
char cmd_size_letter(std::uint8_t model_size);

// The file name of a list: "_read_" or "_send_", the id, '_', the letter,
// ".txt". Empty for an invalid mode.
std::string cmd_list_name(bool send, std::uint32_t mode, char size_letter);

// The baseline of the changes-only print of a model size ("initdata_s.tmp",
// "_m", "_l"): the display texts of the factory image, one line per row of
// the lists '0' to 'I', kept beside the folder of the lists.
inline std::string changes_baseline_name(std::uint8_t model_size) {
    return model_size == 1 ? "initdata_m.tmp" : model_size == 2 ? "initdata_l.tmp" : "initdata_s.tmp";
}

// The folder the lists are read from: the generated data folder's Command/
// unless another has been set (tests point it at fixture lists; an empty
// path sets it back).
std::filesystem::path cmd_list_folder();
void cmd_list_folder_set(const std::filesystem::path& folder);

// Reads the records of a list file up to its first 0xFF record (which is not
// kept), at most cmd_list_max. Empty when the file cannot be read, or when a
// line that is not a comment does not hold exactly 32 two-digit hexadecimal
// values: a damaged list is treated as missing, never used in part.
std::vector<CMD_RECORD> cmd_list_read(const std::filesystem::path& file);

// Parses one list line into a record; false when it is not 32 two-digit
// hexadecimal values separated by blanks.
bool cmd_list_parse_line(std::string_view line, CMD_RECORD& out);

// ---- rendering and sending ----

// Renders the rows of a mode into lcd_all from the lists of the current model
// size: 3 for a mode outside '0'..'I' (lcd_all is left as it was), else 0;
// with no read list lcd_all is all blank.
int all_lcd(std::uint32_t mode);

// The same over records already read (the lists of one mode): the work of
// all_lcd after the files are read, with no allocation.
void all_lcd_records(std::span<const CMD_RECORD> reads, std::span<const CMD_RECORD> sends);

// Keys the send templates of a mode back with the values of the rows of
// lcd_all: 2 for a mode outside '0'..'I', 1 when a setting was refused (its
// row in send_err_row), else 0.
int send_lcd(std::uint32_t mode);

// The same over the lists of one mode already read. The walk follows the
// rows all_lcd made from the read list: a read record of 16 keys made no
// row, and its send record is skipped with it; a send record without its 0
// byte keys nothing but keeps its row. The walk ends at the first empty row.
// After each setting, a key assignment it asked for is carried out with
// key_assign_check, and the other keys 1..32 of that terminal that now hold
// the same kind and code are emptied. A value of 0080, 0081, 9211 or 9274 has its '*' and '#'
// keyed as the dial keys, as key_input keys them.
int send_lcd_records(std::span<const CMD_RECORD> reads, std::span<const CMD_RECORD> sends);
