#pragma once
// The process-wide state that the dialogs hand to each other: written by one
// dialog, read by the next, alive as long as the process. Every value is
// zero (or empty) at process start unless stated; the application object
// sets the start values of its own. The values that the store itself reads
// are declared in datastore/store_globals.h, which comes with this header.

#include <cstdint>
#include <filesystem>
#include <string>

#include "datastore/store_globals.h"
#include "datastore/user_header.h"

// 1 online (work with a main unit), 0 offline (file creation).
extern int MODE;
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

// 1 after Cancel of the update progress dialog was pressed.
extern int updateCancel;
