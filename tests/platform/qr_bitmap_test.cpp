// The QR bitmap writer: the exact file, the percent-decoding of its text,
// refusals, and symbols that a bar-code reader gives back.

#include "platform/qr_bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/image_fixture.h"
#include "tests/support/qr_reader.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class QrBitmap : public ::testing::Test {
protected:
    void TearDown() override {
        qr_settings = QrEncoderSettings{};
        qr_source.clear();
        qr_source_loaded = false;
    }
    fs::path file(const char* name) const { return work_.path() / name; }
    ScopedWorkFolder work_;
};

TEST_F(QrBitmap, OneCharacterGivesTheSmallestSymbolByteForByte) {
    ASSERT_EQ(SaveImage(file("a.bmp"), "A"), qr_saved);
    const std::vector<unsigned char> b = bytes_of(file("a.bmp"));
    ASSERT_EQ(b.size(), 1918u);
    const std::vector<unsigned char> head = {
        0x42, 0x4D, 0x7E, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x3E, 0x00, 0x00, 0x00,  // file header
        40, 0, 0, 0, 116, 0, 0, 0, 116, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,                    // size, P, P, planes, bits
        0x40, 0x07, 0, 0, 0xC4, 0x0E, 0, 0, 0xC4, 0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,         // 1856, 3780, 3780
        0, 0, 0, 0, 255, 255, 255, 0,                                                      // black, white
    };
    EXPECT_EQ(std::vector<unsigned char>(b.begin(), b.begin() + 62), head);
    // Rows are stored bottom-up, 16 bytes each: the top row is the last.
    auto row_from_top = [&](int y) { return b.data() + 62 + 16 * (115 - y); };
    EXPECT_EQ(row_from_top(0)[0], 0xFF);
    EXPECT_EQ(row_from_top(0)[1], 0xFF);
    const std::vector<unsigned char> finder = {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x0F};
    EXPECT_EQ(std::vector<unsigned char>(row_from_top(16), row_from_top(16) + 6), finder);
    // The quiet zone: the top-left 16 x 16 pixels are white.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(row_from_top(y)[0] & row_from_top(y)[1], 0xFF) << y;
    EXPECT_EQ(qr_read_file(file("a.bmp")), "A");
}

TEST_F(QrBitmap, PercentDecoding) {
    struct Case {
        const char* text;
        std::string bytes;
    };
    const Case cases[] = {
        {"%41", "A"},
        {"x%4a%4Fy", "xJOy"},
        {"%zz", std::string(1, '\0')},     // not hexadecimal: 0
        {"ab%", std::string("ab\0", 3)},    // nothing read past the end
        {"ab%4", "ab@"},
        {"", ""},
    };
    for (const Case& c : cases) {
        DecodeCommandlineText(c.text);
        EXPECT_EQ(qr_source, c.bytes) << c.text;
    }
    EXPECT_EQ(hctoi('f'), 15);
    EXPECT_EQ(hctoi('G'), 0);
}

TEST_F(QrBitmap, ReaderGivesBackThePayload) {
    const std::string full =
        "EXTENSION_NUMBER<2001>,MAIN_EQUIPMENT_IP_ADRESS<192.168.001.101>,MAIN_EQUIPMENT_HOST_NAME<>,"
        "MAIN_EQUIPMENT_TCP_PORT<05060>,PUSH_NOTIFY<1>,ANYWHERE_PHONE_USE<0>,ANYWHERE_PHONE_PORT<05070>,"
        "SERVER_CONTACTS_PORT<8080>,SERVER_CONTACTS_AUTH_ID<ID01>,SERVER_CONTACTS_AUTH_PASSWORD<PW01>";
    std::string long_text;
    for (int i = 0; long_text.size() < 1000; ++i) long_text += static_cast<char>("abcXYZ0123-+ ./"[i % 15]);
    struct Case {
        std::string text, payload;
    };
    const Case cases[] = {
        {"Q", "Q"},
        {full, full},
        {long_text, long_text},
        {"PASS<50%25>", "PASS<50%>"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SaveImage(file("r.bmp"), c.text), qr_saved);
        EXPECT_EQ(qr_read_file(file("r.bmp")), c.payload);
    }
}

TEST_F(QrBitmap, Refusals) {
    // More than version 40 holds at level M: nothing written.
    EXPECT_EQ(SaveImage(file("big.bmp"), std::string(3000, 'a')), qr_not_encodable);
    EXPECT_FALSE(fs::exists(file("big.bmp")));
    EXPECT_EQ(SaveImage(file("empty.bmp"), ""), qr_not_encodable);
    // A symbolic link is never followed.
    std::ofstream(file("target")) << "keep";
    fs::create_symlink(file("target"), file("link.bmp"));
    EXPECT_EQ(SaveImage(file("link.bmp"), "A"), qr_not_created);
    EXPECT_EQ(bytes_of(file("target")).size(), 4u);
    EXPECT_EQ(SaveImage(file("no-folder") / "x.bmp", "A"), qr_not_created);
    // An existing file is replaced.
    std::ofstream(file("old.bmp")) << std::string(5000, 'x');
    EXPECT_EQ(SaveImage(file("old.bmp"), "A"), qr_saved);
    EXPECT_EQ(bytes_of(file("old.bmp")).size(), 1918u);
}

TEST_F(QrBitmap, SwitchParser) {
    for (const char* sw : {"/L9", "/m3", "/S0", "/V41", "/Ox.bmp"}) CheckCommandlineParam(sw);
    EXPECT_EQ(qr_settings.nLevel, 1);
    EXPECT_EQ(qr_settings.nMaskingNo, 3);
    EXPECT_EQ(qr_settings.nModuleSize, 4);
    EXPECT_EQ(qr_settings.nVersion, 0);
    EXPECT_EQ(qr_output_path, "x.bmp");
    // A fixed mask leaves the choice to the encoder: the symbol still reads.
    EXPECT_EQ(SaveImage(file("m.bmp"), "M"), qr_saved);
    EXPECT_EQ(qr_read_file(file("m.bmp")), "M");

    // Version 1 without extension: a text that needs version 2 is refused.
    CheckCommandlineParam("/V1");
    CheckCommandlineParam("/En");
    EXPECT_EQ(SaveImage(file("v.bmp"), std::string(20, 'a')), qr_not_encodable);
    EXPECT_EQ(SaveImage(file("v.bmp"), "abc"), qr_saved);

    // The source comes from the first of /T and /I only.
    CheckCommandlineParam("/Tfirst%21");
    CheckCommandlineParam("/Tsecond");
    EXPECT_EQ(qr_source, "first!");
}

TEST_F(QrBitmap, SourceFileLargerThanASymbolHoldsIsRefused) {
    std::ofstream(file("ok.txt")) << std::string(qr_max_source, '1');
    std::ofstream(file("big.txt")) << std::string(qr_max_source + 1, '1');
    qr_source = "before";
    EXPECT_FALSE(LoadSourceFile(file("big.txt")));
    EXPECT_EQ(qr_source, "before");
    EXPECT_FALSE(LoadSourceFile(file("missing.txt")));
    ASSERT_TRUE(LoadSourceFile(file("ok.txt")));
    EXPECT_EQ(qr_source.size(), qr_max_source);
}

}  // namespace
