#pragma once
// The QR bitmap writer: turns a text into a QR Code symbol (model 2) and
// writes it as a monochrome BMP file. The text is percent-decoded first
// ("%41" is the byte 'A'); the symbol has a white quiet zone of four modules
// and each module is nModuleSize pixels square.
//
// The encoder settings and the source bytes are process-wide, as the switch
// parser (which nothing calls) sets them. User-interface thread only.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

struct QrEncoderSettings {
    int nLevel = 1;         // error correction: 0 L, 1 M, 2 Q, 3 H
    int nVersion = 0;       // 1..40, 0 for the smallest that holds the data
    int bAutoExtent = 1;    // 1: a larger version may be taken than nVersion
    int nMaskingNo = -1;    // 0..7, -1 for the encoder's choice
    int nModuleSize = 4;    // pixels per module side, 1..20
};
extern QrEncoderSettings qr_settings;

// The source bytes to encode and whether they have been loaded; the output
// path that the switch "/O" sets.
extern std::string qr_source;
extern bool qr_source_loaded;
extern std::string qr_output_path;

// The largest source that any symbol can hold (numeric text at level L).
inline constexpr std::size_t qr_max_source = 7089;

// Results of SaveImage.
inline constexpr int qr_saved = 0;
inline constexpr int qr_not_encodable = 2;
inline constexpr int qr_not_created = 3;

// The hexadecimal value of a character; 0 for any other character.
int hctoi(char c);

// Percent-decodes the text into qr_source: every '%' with the two
// characters after it becomes one byte (a missing character counts as 0).
void DecodeCommandlineText(std::string_view lpszParam);

// Reads the source from a file; false when it cannot be read or is larger
// than qr_max_source (the source is then left as it was).
bool LoadSourceFile(const std::filesystem::path& path);

// One switch "/" + letter + value: E (N: no automatic extension), I (source
// file), L (level), M (mask), O (output path), S (module size), T (source
// text), V (version). Out-of-range values give the defaults.
void CheckCommandlineParam(std::string_view lpszParam);

// Encodes txt (percent-decoded) and writes the bitmap at path, replacing a
// file there but never following a symbolic link. 0 written, 2 the text
// cannot be encoded (nothing written), 3 the file cannot be created.
int SaveImage(const std::filesystem::path& path, std::string_view txt);
