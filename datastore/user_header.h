#pragma once
// The user information: fixed-width, blank-padded CP932 texts, each followed
// by a NUL, written by the user information dialog and copied into the
// user-header line at the head of setting files, intermediate text files and
// transferred files. All zero at process start.

inline constexpr int corp_width = 40;      // user (company) name
inline constexpr int name_width = 24;      // person in charge
inline constexpr int shigai_width = 10;    // area code (6 characters are typed)
inline constexpr int tel_width = 16;       // telephone number without the area code
inline constexpr int date_width = 24;      // installation date, free text
inline constexpr int memo_width = 72;      // installation memo

extern char corp_data[corp_width + 1];
extern char name_data[name_width + 1];
extern char tel_shigai[shigai_width + 1];
extern char tel_data[25];
extern char date_data[date_width + 1];
extern char memo_data[memo_width + 1];

// Sets every byte of every field (its NUL included) to `c`: 0 to clear the
// user information, ' ' to blank it.
void user_information_fill(char c);
