#pragma once
// The walk of the wireless names writer over a source of records, so that
// ports without a record can be tried on any model.

#include <filesystem>

#include "datastore/store_records.h"

// Non-zero when the port has a record, which it fills (as sys_Wireless_get).
using WirelessSource = int (*)(int port, T_WIRELESSNAME_APL* rec);

// CDataConvert::SaveWirelessFile over the records of `source`.
int save_wireless_file(const std::filesystem::path& path, int bCom, int bCsv, WirelessSource source);
