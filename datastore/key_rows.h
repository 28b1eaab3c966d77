#pragma once
// The per-key settings of the telephones as text rows of usr_all, one row per
// key (columns as usr_row): the command, the command followed by the display
// text, the value, and the template a setting line is rebuilt from.
//
//   kind 20,  i14: "i14=" port '#' row 1..8 key 1..16 '-' (i14=101#11- ... i14=101#816-),
//                  template: the command and 5 blanks
//   kind 146, i92: "i92=" port '#' button 01..36 '-', template: the command and 6 blanks
//
// The value is a letter, ',' and its parameters; an i92 feature key is three
// hexadecimal digits without a letter (kind = first digit x 16 + 12, code =
// the other two). A locked key has a blank value, and a blank value locks
// the key when it is read back.

#include <cstddef>
#include <cstdint>
#include <span>

#include "datastore/text_rows.h"

inline constexpr int key_rows_i14 = 20;
inline constexpr int key_rows_i92 = 146;

// The work buffers: the command followed by the display text, and the value.
inline constexpr std::size_t key_work_len = 48;
extern char key_work_line[key_work_len];
extern char key_value_text[key_work_len];

// The command and template records of a kind (20 or 146) and model size (0
// S, 1 M, 2 L), built from the port lists on first use: 32-byte records
// ended by 0x10, closed by a record whose first byte is 0xFF (included).
// Empty for another kind or size.
std::span<const CMD_RECORD> icmd_cmd_table(int kind, std::uint8_t model_size);
std::span<const CMD_RECORD> icmd_tmpl_table(int kind, std::uint8_t model_size);

// Renders every key of the kind for the current model into usr_all (all
// 55,000 rows blanked first): 3 for another kind (usr_all untouched), else 0.
int usr_lcd(int kind);

// Renders the key named by the command in key_work_line: the display text
// after the command, the value into key_value_text. A port without a
// terminal renders nothing. The kind is taken from the command.
void key_text_render(int kind);

// Writes the display text of a key of this kind and code after the command
// in key_work_line, ended by 'c' 18 columns after its start: 1 for the code
// 65535 ("変更あり"), else 0.
int key_display_text(std::uint8_t kind, std::uint16_t code);

// Applies the rows of usr_all to the keys of the kind for the current model,
// up to the first empty row: 3 for another kind, else 0. send_err_row is set
// to 0.
int key_setting_apply_all(int kind);

// Applies the setting line in key_work_line (the command and the value).
void key_setting_render(int kind);
