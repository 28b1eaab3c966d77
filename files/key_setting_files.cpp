// The per-key setting files: the i92 buttons and the i14 any-function keys
// of every terminal, written from the rows of usr_all and applied back.

#include "files/data_convert.h"
#include "files/xml_access.h"

int CDataConvert::ConvICmdtoXML_1Rec(char*, int, char*) { return 0; }
int CDataConvert::ConvICmdtoXML_1Rec_2(char*, int, char*, int) { return 0; }
int CDataConvert::ConvICmdtoXML(const std::filesystem::path&, const std::filesystem::path&, int) { return 0; }
int CDataConvert::ConvICmdtoXML_2(const std::filesystem::path&, int, int, const std::tm*) { return 0; }
void CDataConvert::ConvXMLtoI92(const CXMLNodeList&, std::FILE*) {}
void CDataConvert::ConvXMLtoI14(const CXMLNodeList&, std::FILE*) {}
