#pragma once
// The factory state of the network-service block net_cfg, of the login
// accounts of the main unit's web pages and of the mail settings web_cfg,
// and small accessors of the fields of net_cfg.
//
// Values that point to the maker's own services or are installation
// constants of the main unit are settings ([unit] in settings.ini, see
// platform/settings.h); a malformed setting falls back to its default.

#include <cstddef>
#include <cstdint>
#include <string>

// Lays down the name, address and server parts of net_cfg. `flag` is not used.
void net_service_defaults(std::uint32_t flag);

// 0 for model class 0, else 2 for the large configuration, else 1.
std::uint8_t net_model_index();

// Writes the service host name of the model (setting) into the field at 112
// and returns its address.
char* get_service_host();

// The factory password of the main unit: four digits ([unit]
// default_password; a malformed setting gives the default).
std::string factory_password();

// Fills the login account table of net_cfg (from byte 750), sys_w019 and the
// password of every web_users entry.
void web_login_defaults();
// Fills web_cfg: two words and the notification-mail texts.
void web_block_defaults();

// True when text is not null and has a NUL within its first max bytes; the
// second also wants it not empty.
bool str_fits(const char* text, std::size_t max);
bool str_nonempty_fits(const char* text, std::size_t max);

// ---- field accessors of net_cfg ----
std::uint8_t* net_remote_name();  // 0
std::uint8_t* net_service_host();  // 112
std::uint8_t* net_text_152();
std::uint8_t* net_text_176();
std::uint8_t* net_name_server();  // 232
std::uint8_t* net_time_server();  // 488
std::uint8_t* net_ipv4_field(std::uint8_t which);  // 0: 12, 1: 16, 2: 20; null otherwise
std::uint8_t net_byte(std::size_t offset);  // the bytes at 34, 35, 38, 41, 48, 104, 200; 0 otherwise
std::uint16_t net_service_port();  // the word at 44
inline constexpr std::size_t net_host_name_size = 256;
std::size_t net_host_field_size();
// Address of the 32-bit entry i at 52 + 4i into *out: 0, or -1 for i of 10
// or more (*out untouched).
int net_entry_at(unsigned i, std::uint8_t** out);
// Copies of the IPv4 fields at 16 and 20 and of the IP-addressing entries
// 0..2 of net_h195 (from byte 5168) in small static buffers.
const std::uint8_t* net_ipv4_copy_16();
const std::uint8_t* net_ipv4_copy_20();
const std::uint8_t* net_board_ipv4_copy(std::uint8_t entry);
// Option bit 1 of sys_opt_a; IPv4 address 3 or 4 of the block.
std::uint8_t net_opt_bit1();
std::uint32_t net_ipv4_3();
std::uint32_t net_ipv4_4();
