#pragma once
// The process-wide state that the dialogs hand to each other: written by one
// dialog, read by the next, alive as long as the process. Every value is
// zero (or empty) at process start unless stated; the application object
// sets the start values of its own.

#include <cstdint>
#include <filesystem>
#include <string>

#include "datastore/user_header.h"

// 1 online (work with a main unit), 0 offline (file creation).
extern int MODE;
// Model size: 0 the small model, 1 the large model, 2 the large model with board B.
extern std::uint8_t Size;
// Data kind of the running operation: 1 data and button settings, 2
// phone-book data, 3 outgoing-call restriction numbers, 4 incoming-call
// rejection numbers, 5 main-unit log.
extern int SetType;
// Direction: 1 log download, 2 read from the unit or load from a file,
// 3 write to the unit or save to a file.
extern int ReadWrite;
// Kind of setting file being saved or loaded (0..11).
extern int SetFileType;
// 0 when the per-kind menu of the data and button settings opens.
extern int DISPMODE;
// 0: the setting-file dialog loads; 1: it saves.
extern int DISPMODE1;

inline constexpr std::size_t host_name_size = 65;
// The host part last used in the QR dialog: empty or 12 lower-case
// hexadecimal characters, NUL-terminated.
extern char HostName[host_name_size];
// 1 while HostName holds the QR dialog's last host part (which may be empty).
extern int HostNameSaved;

// The current folder at start: the root of the transfer files, the
// intermediate text files and the report templates.
extern std::filesystem::path gApplicationPath;

inline constexpr int den_chkbox_count = 25;
// Phone-book write selection, 1 = selected.
extern int den_chkbox[den_chkbox_count];

// The folder into which the main unit's log files are saved.
extern std::filesystem::path strLogSavePath;

// Browser chosen at start and browser actually started.
extern int g_nBrowser;
extern int g_nIE;

// Width of the company field when a user-information header is read: 40, or
// 24 for the older layout (a 192-byte header). 40 at start.
extern std::uint8_t corp_length;

// The folder and the file name of the caller's file of the store's file
// entry points (all_file, all_read).
extern std::filesystem::path path01;
extern std::filesystem::path pFilename0;

// 1 while intermediate text files are written or read for a transfer.
extern int g_nConv;
// 1 while a phone-book text from a setting or received file is read.
extern std::uint8_t g_ULTelData;

// 1 after Cancel of the update progress dialog was pressed.
extern int updateCancel;
