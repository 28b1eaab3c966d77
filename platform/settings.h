#pragma once
// The program's settings: values that are built in as defaults (keys,
// default passwords, accounts, host names) and that a site may change in
// settings.ini in config_folder(). The file is an INI file: "[section]"
// lines, "key = value" lines, comment lines starting with ';' or '#';
// sections and keys are compared without regard to case.
//
// Setting values are secrets or may be: they are never logged or shown.

#include <filesystem>
#include <string>
#include <string_view>

// The value of the setting: from settings.ini when the file sets it, else
// the built-in default; empty when neither has it. The file is read on each
// call, so a change takes effect at the next use.
std::string setting(std::string_view section, std::string_view key);

// The built-in default alone; empty when there is none.
std::string setting_default(std::string_view section, std::string_view key);

// The path of settings.ini (it need not exist).
std::filesystem::path settings_file();

// Sections and keys of the settings that the program reads.
namespace settings_key {
inline constexpr std::string_view kTransfer = "transfer";
// The main unit's static X25519 public key: 64 hexadecimal digits.
inline constexpr std::string_view kUnitPublicKey = "unit_public_key";
inline constexpr std::string_view kEngine = "engine";
// The one value that the factory-reset programme 0999 accepts: six decimal
// digits.
inline constexpr std::string_view kResetAcceptance = "reset_acceptance";
inline constexpr std::string_view kUnit = "unit";
// The main unit's factory default password: four digits. The reset stores
// it into the image; the transfer logs in with it until the user types one.
inline constexpr std::string_view kDefaultPassword = "default_password";
// Stored digests (32 lower-case hexadecimal digits) of the built-in login
// account pair "system"/"admin" and of the account "rj" of the main unit's
// web pages.
inline constexpr std::string_view kAccountDigest = "account_digest";
inline constexpr std::string_view kRjDigest = "rj_digest";
// The 32-byte stored value of the account table: 64 hexadecimal digits.
inline constexpr std::string_view kAccountValue = "account_value";
// Hosts of services that the main unit uses: the name server and the time
// server (host names of at most 255 characters), a service address (dotted
// IPv4) and the service host of each model class (at most 31 characters).
inline constexpr std::string_view kNameServer = "name_server";
inline constexpr std::string_view kTimeServer = "time_server";
inline constexpr std::string_view kServiceAddress = "service_address";
inline constexpr std::string_view kServiceHostS = "service_host_s";
inline constexpr std::string_view kServiceHostM = "service_host_m";
inline constexpr std::string_view kServiceHostL = "service_host_l";
inline constexpr std::string_view kQr = "qr";
// The host-name suffix of the main units of each model size (the domain
// under which the name service reaches them), for the QR codes of the
// mobile extension: S, L (PRKA) and L (PRKB).
inline constexpr std::string_view kHostSuffixS = "host_suffix_s";
inline constexpr std::string_view kHostSuffixLA = "host_suffix_l_prka";
inline constexpr std::string_view kHostSuffixLB = "host_suffix_l_prkb";
inline constexpr std::string_view kLog = "log";
// A PEM certificate (authority) trusted for the main units' HTTPS log
// service besides the system's store; empty for none.
inline constexpr std::string_view kCaFile = "ca_file";
inline constexpr std::string_view kUpdate = "update";
// The folder listing of the update server; empty: no server.
inline constexpr std::string_view kListingUrl = "listing_url";
// The update accounts.
inline constexpr std::string_view kNormalUser = "normal_user";
inline constexpr std::string_view kNormalPassword = "normal_password";
inline constexpr std::string_view kTestUser = "test_user";
inline constexpr std::string_view kTestPassword = "test_password";
// The Ed25519 public key (64 hexadecimal digits) that update packages must
// be signed with; empty: every package is refused.
inline constexpr std::string_view kPublicKey = "public_key";
}  // namespace settings_key
