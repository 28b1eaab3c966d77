/*
 * Defines the process-wide variables and their start values: the numbers start at 0 and the texts
 * and paths empty, except corp_length, which starts at 40.
 */
#include "datastore/process_globals.h"

int MODE = 0;
std::uint8_t Size = 0;
int SetType = 0;
int ReadWrite = 0;
int SetFileType = 0;
int DISPMODE = 0;
int DISPMODE1 = 0;
char HostName[host_name_size] = {};
int HostNameSaved = 0;
std::filesystem::path gApplicationPath;
int den_chkbox[den_chkbox_count] = {};
std::filesystem::path strLogSavePath;
int g_nBrowser = 0;
int g_nIE = 0;
std::uint8_t corp_length = 40;
std::filesystem::path path01;
std::filesystem::path pFilename0;
int g_nConv = 0;
std::uint8_t g_ULTelData = 0;
int updateCancel = 0;
