#pragma once
// Small queries behind the prints and the QR codes, and the wrappers of the
// web and app settings text.
//
// The queries key a GET line into terminal 1 as the command-text driver
// does and copy from the line it leaves, even when the line was refused.
// Each copy stops at the reply's end mark 'c' or at its limit.
//
// The settings text is made and applied by the page codec, a layer above
// the store. The codec installs a provider at start (wdata_install); until
// then getWdata leaves the caller's text as it was and setWdata answers 0.

#include <cstddef>
#include <string>
#include <string_view>

// The extension number of port number `port`: up to 4 characters from
// position 9 of the reply to "*0082ppp#", NUL-terminated into dst (at least
// 5 bytes). Returns dst.
char* getNaisenNo(int port, char* dst);

// The texts of a QR code, each NUL-terminated into a buffer of
// qr_field_size bytes: the extension number of the port (as getNaisenNo),
// the main unit's address as ddd.ddd.ddd.ddd, its TCP port, the push
// notification setting and the mobile extension port.
inline constexpr std::size_t qr_field_size = 20;
void getQRData(int port, char* ext_no, char* ip, char* tcp_port, char* push, char* anywhere_port);

// The provider of the settings text.
struct WdataProvider {
    // The text of the named blocks ("w010", or all blocks).
    std::string (*text_of)(std::string_view names);
    // Applies one block; its result.
    int (*apply)(std::string_view name, std::string_view text);
};

// Installs the provider (null: none) and returns the one installed before.
// The provider must stay alive while installed.
const WdataProvider* wdata_install(const WdataProvider* provider);

// The text of the named blocks into text, cut at the first 0xFF byte;
// without a provider the text is left as it was.
void getWdata(std::string_view names, std::string& text);
// Applies one settings block; 0 without a provider.
int setWdata(std::string_view name, std::string_view text);
