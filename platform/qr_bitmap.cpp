/*
 * Turns percent-encoded text into a QR symbol with libqrencode and writes it as a one-bit BMP.
 * SaveImage runs the whole path: it decodes the text into the global source, encodes that, draws
 * the bitmap in memory and then writes it to disk. The switch parser fills the same globals
 * without locking, so calls must not overlap. The settings outlast a save, while the source is
 * emptied by it.
 */
#include "platform/qr_bitmap.h"

#include <fcntl.h>
#include <unistd.h>

#include <qrencode.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

QrEncoderSettings qr_settings;
std::string qr_source;
bool qr_source_loaded = false;
std::string qr_output_path;

namespace {

constexpr int quiet_modules = 4;
// The BMP file header (14 bytes), the info header (40) and two colour entries of 4 bytes each; the
// pixels start right after them.
constexpr std::size_t header_bytes = 62;
constexpr std::size_t max_output_path = 259;

// The symbol is allocated by libqrencode and has to go back through its own free function.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrPtr = std::unique_ptr<QRcode, QrFree>;

// Text without a NUL goes in mixed segments; other bytes as 8-bit data.
QrPtr encode(const std::string& source, const QrEncoderSettings& s) {
    // The settings are a writable global, so the ranges are checked here again. Version 0 leaves
    // the size to the library.
    const int version = s.nVersion >= 1 && s.nVersion <= 40 ? s.nVersion : 0;
    const auto level = static_cast<QRecLevel>(s.nLevel >= 0 && s.nLevel <= 3 ? s.nLevel : 1);
    if (source.empty()) return nullptr;
    QrPtr code;
    // The string call stops at the first NUL and would drop the rest, so such data goes through
    // the call that takes a length.
    if (source.find('\0') == std::string::npos)
        code.reset(QRcode_encodeString(source.c_str(), version, level, QR_MODE_8, 1));
    else
        code.reset(QRcode_encodeData(static_cast<int>(source.size()),
                                     reinterpret_cast<const unsigned char*>(source.data()), version, level));
    // Without automatic extension the symbol must fit the version asked for.
    if (code && version != 0 && !s.bAutoExtent && code->version > version) code.reset();
    return code;
}

void put16(std::vector<unsigned char>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}
// Stores the value low byte first, as BMP requires, whatever the host's byte order: 3780 becomes
// C4 0E 00 00.
void put32(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// The whole file: headers, colour table (black, white) and the rows
// bottom-up; a set bit is white.
std::vector<unsigned char> bitmap_file(const QRcode& code, int module_size) {
    const int side_modules = code.width + 2 * quiet_modules;
    const int side = side_modules * module_size;
    // BMP rows are padded to whole 32-bit words. A 21-module symbol at 4 pixels has a side of (21
    // + 8) * 4 = 116 pixels, so a row takes 147 / 32 = 4 words, or 16 bytes.
    const std::size_t row = static_cast<std::size_t>((side + 31) / 32) * 4;
    const std::size_t image = row * static_cast<std::size_t>(side);
    // The zero fill matters: header fields not set below stay 0, the first colour stays black and
    // every pixel starts out dark.
    std::vector<unsigned char> b(header_bytes + image, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(header_bytes + image));
    put32(b, 10, header_bytes);
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(side));
    // A positive height tells readers that the rows are stored bottom-up, which the row order
    // below must match.
    put32(b, 22, static_cast<std::uint32_t>(side));
    put16(b, 26, 1);
    put16(b, 28, 1);
    put32(b, 34, static_cast<std::uint32_t>(image));
    // Pixels per metre, about 96 dots per inch.
    put32(b, 38, 3780);
    put32(b, 42, 3780);
    // Blue, green and red of the second colour; its fourth byte is reserved and stays 0.
    b[58] = b[59] = b[60] = 255;

    for (int y = 0; y < side; ++y) {
        unsigned char* out = b.data() + header_bytes + row * static_cast<std::size_t>(side - 1 - y);
        const int my = y / module_size - quiet_modules;
        for (int x = 0; x < side; ++x) {
            // At 4 pixels per module, x = 0..15 gives -4..-1, the quiet zone, and x = 16 gives
            // module 0.
            const int mx = x / module_size - quiet_modules;
            // The bounds are tested before the data is read, because quiet-zone coordinates lie
            // outside the array. The lowest bit of a module byte is its colour.
            const bool dark = mx >= 0 && my >= 0 && mx < code.width && my < code.width &&
                              (code.data[my * code.width + mx] & 1);
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
            if (!dark) out[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
    return b;
}

bool write_new(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
    // Mode 0600 applies to a newly created file; an existing one keeps its mode and loses its
    // content at once.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    // A write may take fewer bytes than asked for, so the loop goes on from where the last one
    // stopped.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // Closing can report a delayed write error, so it counts towards success; after a failure the
    // partial file is removed.
    const bool closed = ::close(fd) == 0;
    if (done == bytes.size() && closed) return true;
    ::unlink(path.c_str());
    return false;
}

int in_range(std::string_view digits, int low, int high, int fallback) {
    // At most three digits keeps the sum below 1000, so it cannot overflow. A sign or a blank
    // gives the fallback.
    if (digits.empty() || digits.size() > 3) return fallback;
    int v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return fallback;
        v = v * 10 + (c - '0');
    }
    return v >= low && v <= high ? v : fallback;
}

}  // namespace

int hctoi(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

void DecodeCommandlineText(std::string_view lpszParam) {
    qr_source.clear();
    for (std::size_t i = 0; i < lpszParam.size(); ++i) {
        if (lpszParam[i] != '%') {
            qr_source += lpszParam[i];
            continue;
        }
        // A character missing at the end reads as NUL, which hctoi turns into 0: a final "%4"
        // becomes the byte 0x40.
        const char hi = i + 1 < lpszParam.size() ? lpszParam[i + 1] : '\0';
        const char lo = i + 2 < lpszParam.size() ? lpszParam[i + 2] : '\0';
        qr_source += static_cast<char>(hctoi(hi) * 16 + hctoi(lo));
        i += 2;
    }
    qr_source_loaded = true;
}

bool LoadSourceFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte more than the limit, so that a file that is too large shows up as a count above it.
    std::string bytes(qr_max_source + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    // A short read sets the end and fail flags as a matter of course, so only bad() signals a real
    // error.
    if (in.bad() || got > qr_max_source) return false;
    bytes.resize(got);
    qr_source = std::move(bytes);
    qr_source_loaded = true;
    return true;
}

void CheckCommandlineParam(std::string_view lpszParam) {
    if (lpszParam.size() < 2 || lpszParam[0] != '/') return;
    // Clearing bit 0x20 folds lower case to upper case: 'm' (0x6D) becomes 'M' (0x4D).
    const char letter = static_cast<char>(lpszParam[1] & ~0x20);
    const std::string_view value = lpszParam.substr(2);
    switch (letter) {
        case 'E':
            if (!value.empty() && (value[0] == 'N' || value[0] == 'n')) qr_settings.bAutoExtent = 0;
            break;
        case 'I':
            if (!qr_source_loaded) LoadSourceFile(std::filesystem::path(value));
            break;
        case 'L':
            qr_settings.nLevel = in_range(value, 0, 3, 1);
            break;
        case 'M':
            qr_settings.nMaskingNo = in_range(value, 0, 7, -1);
            break;
        case 'O':
            qr_output_path = std::string(value.substr(0, max_output_path));
            break;
        case 'S':
            qr_settings.nModuleSize = in_range(value, 1, 20, 4);
            break;
        case 'T':
            if (!qr_source_loaded) DecodeCommandlineText(value);
            break;
        case 'V':
            qr_settings.nVersion = in_range(value, 1, 40, 0);
            break;
        default:
            break;
    }
}

int SaveImage(const std::filesystem::path& path, std::string_view txt) {
    DecodeCommandlineText(txt);
    // The encoder picks the mask by the standard's penalty rule; a fixed mask
    // is not offered by it, so nMaskingNo leaves the choice to it.
    const QrPtr code = encode(qr_source, qr_settings);
    // Cleared before the result is looked at, so a failed encoding leaves no old source behind
    // either.
    qr_source.clear();
    qr_source_loaded = false;
    if (!code) return qr_not_encodable;
    // The range rules out a division by zero in the drawing and bounds the image: the largest
    // symbol, 177 modules, gives (177 + 8) * 20 = 3700 pixels a side.
    const int module_size = qr_settings.nModuleSize >= 1 && qr_settings.nModuleSize <= 20 ? qr_settings.nModuleSize : 4;
    return write_new(path, bitmap_file(*code, module_size)) ? qr_saved : qr_not_created;
}
