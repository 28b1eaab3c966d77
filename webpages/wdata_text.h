#pragma once
// The settings text: the tables of the setting pages as text blocks, the
// form in which setting files, transfer files, prints and QR codes carry the
// web and app settings.
//
//   <w010>\r\n001@1@...@...,\r\n002@...\r\n</w010>\r\n
//
// A block is opened by its tag, one record a line (every line but the last
// ending in ','), and closed by its end tag. A record is its index part and
// its values, each after the block's separator ('@', or ',' for the lists
// and the "w02x" blocks). Values escape '<', '>' and '"' ('&' in "w" blocks)
// as "&#NN;" and texts escape ',' as backslash-'f'.

#include <string>
#include <string_view>

#include "webpages/param_fields.h"

// The blocks that selector names: empty for all, shorter than 4 characters
// the pages whose first field begins with it, else the fields beginning with
// it. The number of descriptors visited is stored in visited when given.
std::string wdata_export(std::string_view selector, int* visited = nullptr);

// Applies one block (its text from after the opening tag); the number of
// values imported.
int wdata_import(std::string_view name, std::string_view text);

// The block parser: mode is the most values a ',' separates within a record
// (0: one). The number of values imported, -1 for a name that does not
// begin with 'm' or 'w'.
int wblock_apply(const PtTable& table, std::string_view name, std::string_view text, int mode);

// Decodes one value from the start of src into dst (replacing it); the
// number of bytes of src it used.
std::size_t query_value_unescape(std::string_view src, std::string& dst);

// Installs the settings-text provider behind getWdata and setWdata.
void wdata_text_install();
