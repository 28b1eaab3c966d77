/*
 * Puts the network block, the web login accounts and the mail settings into their factory state in
 * the image, and gives access to single fields of the network block. Texts and addresses come from
 * the unit settings, where a malformed value is swapped for its built-in default before it is
 * copied. The two block resets clear first and run their step of the value table last, since a
 * later clear would wipe what the table wrote. The login reset needs the port numbers in place,
 * because it derives a digest from each. The accessors return live pointers, plain values or
 * copies in static buffers.
 */
#include "datastore/net_defaults.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "datastore/factory_defaults.h"
#include "engine/model.h"
#include "engine/port_fields.h"
#include "engine/sysquery.h"
#include "engine/sysquery_screens.h"
#include "image/image.h"
#include "platform/digest.h"
#include "platform/settings.h"

namespace {

static_assert(image_size::net_cfg == 21624);
static_assert(image_size::web_cfg == 160300 && image_rec::web_users == 60 && image_count::web_users == 420);
static_assert(image_size::sys_w019 == 48);

// The account table of net_cfg.
constexpr std::size_t account_first = 750;
constexpr std::size_t account_second = 766;
// Two 32-character digest slots fill 782..845, so the second one ends right where the password
// begins at 846.
constexpr std::size_t account_digest = 782;
constexpr std::size_t password_at = 846;
constexpr std::size_t port_digests = 878;
constexpr std::size_t account_value = 21582;
constexpr std::uint16_t digest_ports = 646;
constexpr std::size_t digest_len = 32;
constexpr const char* realm = "Qv system";

std::string unit_setting(std::string_view key) { return setting(settings_key::kUnit, key); }

bool all_of_class(const std::string& s, std::size_t n, int (*cls)(int)) {
    return s.size() == n && std::all_of(s.begin(), s.end(), [cls](char c) { return cls(static_cast<unsigned char>(c)) != 0; });
}
int is_lower_hex(int c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
int is_hex(int c) { return is_lower_hex(c) || (c >= 'A' && c <= 'F'); }
int is_digit(int c) { return c >= '0' && c <= '9'; }

// A setting that must match its form; otherwise its built-in default.
template <typename Check>
std::string checked_setting(std::string_view key, Check ok) {
    // The default is returned without a check, so it has to meet the form itself: callers copy
    // fixed lengths out of the result.
    std::string v = unit_setting(key);
    return ok(v) ? v : setting_default(settings_key::kUnit, key);
}

bool is_password(const std::string& s) { return all_of_class(s, 4, is_digit); }

// Upper-case hex digits fail the check and select the default; put_hex writes lower case as well.
std::string stored_digest(std::string_view key) {
    return checked_setting(key, [](const std::string& s) { return all_of_class(s, digest_len, is_lower_hex); });
}

// max leaves out the NUL, so callers pass one less than the field size. An embedded NUL is refused
// because it would end the text early in the field.
std::string host_setting(std::string_view key, std::size_t max) {
    return checked_setting(key, [max](const std::string& s) { return s.size() <= max && s.find('\0') == std::string::npos; });
}

// Dotted IPv4 to four bytes, first octet first; false when malformed.
bool parse_ipv4(const std::string& s, std::uint8_t out[4]) {
    unsigned a[4];
    char tail = 0;
    // The trailing %c catches leftovers: four octets followed by an x convert five items, three
    // octets alone convert three, and only exactly four is accepted.
    if (std::sscanf(s.c_str(), "%3u.%3u.%3u.%3u%c", &a[0], &a[1], &a[2], &a[3], &tail) != 4) return false;
    for (int i = 0; i < 4; ++i) {
        if (a[i] > 255) return false;
        // Octets are stored as they pass, so after a false result out may hold the first few of a
        // bad address.
        out[i] = static_cast<std::uint8_t>(a[i]);
    }
    return true;
}

// Adds no NUL and clears nothing; the field must be zeroed beforehand for a shorter text to end
// properly.
void put_text(std::size_t at, const std::string& text, std::size_t max) {
    std::memcpy(net_cfg + at, text.data(), std::min(text.size(), max));
}

void put_hex(std::uint8_t* at, const std::uint8_t digest[16]) {
    static const char hex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        at[2 * i] = static_cast<std::uint8_t>(hex[digest[i] >> 4]);
        at[2 * i + 1] = static_cast<std::uint8_t>(hex[digest[i] & 0x0F]);
    }
}

}  // namespace

void net_service_defaults(std::uint32_t) {
    // Name part: the name, the port word and byte 48 come from the value table.
    net_cfg[33] = 0;
    std::memset(net_cfg + 6, 0, 6);
    net_cfg[41] = 0;
    std::memset(net_cfg + 42, 0, 2);
    // Address part.
    std::memset(net_cfg + 48, 0, 56);
    net_cfg[92] = 0;
    std::uint8_t address[4] = {};
    if (!parse_ipv4(unit_setting(settings_key::kServiceAddress), address))
        parse_ipv4(setting_default(settings_key::kUnit, settings_key::kServiceAddress), address);
    // Byte 96 lies inside the range 48..103 cleared above, so the address can only be written
    // after that clear.
    std::memcpy(net_cfg + 96, address, 4);
    // Server part.
    std::memset(net_cfg + 104, 0, 640);
    // The range 104..743 cleared above spans both host fields, 232..487 and 488..743, as well as
    // the service host at 112, and stops short of the account table at 750.
    std::memset(net_cfg + 232, 0, net_host_name_size);
    put_text(232, host_setting(settings_key::kNameServer, net_host_name_size - 1), net_host_name_size);
    std::memset(net_cfg + 108, 0, 4);
    net_cfg[200] = 0;
    std::memset(net_cfg + 488, 0, net_host_name_size);
    put_text(488, host_setting(settings_key::kTimeServer, net_host_name_size - 1), net_host_name_size);
    std::memset(net_cfg + 196, 0, 4);
    // Has to stay last: byte 48, which this step supplies, was zeroed by the clears above.
    factory_apply_step(20);
}

std::uint8_t net_model_index() {
    // The result indexes the S, M and L host keys in get_service_host, so it must stay within 0..2
    // and in that order.
    if (get_model_class() == 0) return 0;
    return is_board_b() != 0 ? 2 : 1;
}

char* get_service_host() {
    static constexpr std::string_view keys[] = {settings_key::kServiceHostS, settings_key::kServiceHostM,
                                                settings_key::kServiceHostL};
    // The field has 32 bytes and at most 31 characters are copied, so its last byte stays NUL.
    std::memset(net_cfg + 112, 0, 32);
    put_text(112, host_setting(keys[net_model_index()], 31), 31);
    return reinterpret_cast<char*>(net_cfg + 112);
}

std::string factory_password() { return checked_setting(settings_key::kDefaultPassword, is_password); }

void web_login_defaults() {
    // The password that the reset stored at 846, else the setting.
    std::string password(reinterpret_cast<const char*>(net_cfg + password_at), 4);
    // The four bytes are taken raw, so a zeroed or partly filled field fails the digit test and
    // the configured password is used instead.
    if (!is_password(password)) password = factory_password();
    // 1: the built-in account pair and its stored digest.
    std::memset(net_cfg + account_first, 0, 32);
    // Both names are copied without a NUL; the 32 zero bytes laid down just before end them in
    // their 16-byte fields.
    std::memcpy(net_cfg + account_first, "system", 6);
    std::memcpy(net_cfg + account_second, "admin", 5);
    const std::string pair_digest = stored_digest(settings_key::kAccountDigest);
    std::memcpy(net_cfg + account_digest, pair_digest.data(), digest_len);
    std::memset(net_cfg + account_digest + digest_len, 0, digest_len);
    // 2: a digest and an extension-number code for each numbered port.
    for (std::uint16_t n = 1; n <= digest_ports; ++n) {
        const std::uint16_t no = port_index_to_no(n);
        // A port without a number is skipped whole: neither a digest nor a code is written in its
        // round.
        if (no == 0) continue;
        char text[64];
        // The number is padded with blanks to three places and the blanks count in the digest:
        // port number 7 gives "user  7:Qv system:" and the password. With five digits and a
        // four-digit password the text has 24 characters, well within the buffer.
        const int len = std::snprintf(text, sizeof text, "user%3u:%s:%s", static_cast<unsigned>(no), realm,
                                      password.c_str());
        std::uint8_t digest[16];
        md5_digest(text, static_cast<std::size_t>(len), digest);
        // Ports count from 1, slots from 0: the digest of port 1 goes to byte 878, that of port 2
        // to 910.
        put_hex(net_cfg + port_digests + digest_len * (n - 1u), digest);
        wr16(net_cfg + port_digests + digest_len * (digest_ports - n / 16u) + 2u * (n % 16u), port_ext_no_get(n));
    }
    // 3: the stored value, the password, the account "rj" and the web users.
    const std::string value = checked_setting(settings_key::kAccountValue,
                                              [](const std::string& s) { return all_of_class(s, 64, is_hex); });
    // Each pair of hex digits gives one byte, so 64 digits fill 32 bytes; "0a" becomes 10. The
    // form check above keeps stoul from throwing on a character that is not hex.
    for (std::size_t i = 0; i < 32; ++i)
        net_cfg[account_value + i] = static_cast<std::uint8_t>(std::stoul(value.substr(2 * i, 2), nullptr, 16));
    // The fifth byte cleared here is the NUL behind the four digits.
    std::memset(net_cfg + password_at, 0, 5);
    std::memcpy(net_cfg + password_at, password.data(), 4);
    std::memset(sys_w019, 0, image_size::sys_w019);
    std::memcpy(sys_w019, "rj", 2);
    const std::string rj_digest = stored_digest(settings_key::kRjDigest);
    // The name has the first 16 of the 48 bytes and the digest the other 32.
    std::memcpy(sys_w019 + 16, rj_digest.data(), digest_len);
    // Only the first four bytes of each 60-byte entry change; the rest is left as it stands.
    for (std::size_t e = 0; e < image_count::web_users; ++e)
        std::memcpy(web_users + image_rec::web_users * e, password.data(), 4);
}

// max counts the NUL: a text of three letters fits 4 but not 3.
bool str_fits(const char* text, std::size_t max) { return text != nullptr && std::memchr(text, 0, max) != nullptr; }
bool str_nonempty_fits(const char* text, std::size_t max) { return str_fits(text, max) && text[0] != '\0'; }

std::uint8_t* net_remote_name() { return net_cfg; }
std::uint8_t* net_service_host() { return net_cfg + 112; }
std::uint8_t* net_text_152() { return net_cfg + 152; }
std::uint8_t* net_text_176() { return net_cfg + 176; }
std::uint8_t* net_name_server() { return net_cfg + 232; }
std::uint8_t* net_time_server() { return net_cfg + 488; }
// The pointer leads into net_cfg itself, so writing through it changes the block.
std::uint8_t* net_ipv4_field(std::uint8_t which) {
    static constexpr std::size_t at[] = {12, 16, 20};
    return which < 3 ? net_cfg + at[which] : nullptr;
}
// A 0 may be the stored byte or the answer for an offset not listed; the result does not tell
// which.
std::uint8_t net_byte(std::size_t offset) {
    static constexpr std::size_t known[] = {34, 35, 38, 41, 48, 104, 200};
    return std::find(std::begin(known), std::end(known), offset) != std::end(known) ? net_cfg[offset] : 0;
}
std::uint16_t net_service_port() { return rd16(net_cfg + 44); }
std::size_t net_host_field_size() { return net_host_name_size; }
int net_entry_at(unsigned i, std::uint8_t** out) {
    // A negative argument arrives as a huge unsigned value and is refused too. Entry 9, the last,
    // lies at bytes 88..91.
    if (i >= 10) return -1;
    *out = net_cfg + 52 + 4 * i;
    return 0;
}
// The copy does not follow later changes of net_cfg, and the next call overwrites it.
const std::uint8_t* net_ipv4_copy_16() {
    static std::array<std::uint8_t, 4> buf;
    std::memcpy(buf.data(), net_cfg + 16, 4);
    return buf.data();
}
const std::uint8_t* net_ipv4_copy_20() {
    static std::array<std::uint8_t, 4> buf;
    std::memcpy(buf.data(), net_cfg + 20, 4);
    return buf.data();
}
// Each entry has its own buffer, so the copies of entries 0, 1 and 2 can be held at the same time.
const std::uint8_t* net_board_ipv4_copy(std::uint8_t entry) {
    static std::array<std::array<std::uint8_t, 4>, 3> buf;
    if (entry > 2) return nullptr;
    std::memcpy(buf[entry].data(), net_h195 + 5168 + 6 * entry, 4);
    return buf[entry].data();
}
std::uint8_t net_opt_bit1() { return sysopt_bit1_get(); }
std::uint32_t net_ipv4_3() {
    std::uint8_t error = 0;
    return net_ipv4_get(3, &error);
}
std::uint32_t net_ipv4_4() {
    std::uint8_t error = 0;
    return net_ipv4_get(4, &error);
}

void web_block_defaults() {
    // Clearing comes first, or it would wipe the rows that step 21 writes.
    std::memset(web_cfg, 0, image_size::web_cfg);
    // Rows of step 21 of the value table (its words and the mail texts).
    factory_apply_step(21);
}
