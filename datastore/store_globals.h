#pragma once
// The process-wide values that the store itself reads, part of the
// process-wide state of datastore/process_globals.h. The store's headers
// include only this part.

#include <cstdint>
#include <filesystem>

// Model size: 0 the small model, 1 the large model, 2 the large model with board B.
extern std::uint8_t Size;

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

