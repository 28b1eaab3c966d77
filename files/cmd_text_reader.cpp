// The command-text reader: programme blocks, name tables and web blocks of
// a data setting file or a received command-list file, applied to the image.

#include "files/data_convert.h"

void CDataConvert::StartDataSetRead() {
    m_str084_ul.clear();
    m_str085_ul.clear();
}

int CDataConvert::ConvXMLtoCmd_Text(const std::filesystem::path&) { return 0; }

void CDataConvert::ConvXMLtoCmd(std::string_view, std::string_view, std::FILE*) {}
