// Targets of the files the user chooses or the main unit sends: setting
// files in their XML and CSV forms (through the load of the file dialog),
// the transfer-file readers and the older products' phone books.

#include <string>
#include <string_view>

#include "app/file_select_dlg.h"
#include "datastore/process_globals.h"
#include "files/data_convert.h"
#include "files/old_phone_book.h"
#include "files/setting_files.h"
#include "files/xml_access.h"
#include "framework/headless.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_targets.h"
#include "platform/xml_document.h"

namespace {

// The kinds the load dialog reads, and those with a CSV form.
constexpr int xml_kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11};
constexpr int csv_kinds[] = {1, 2, 3, 4, 5, 7, 8, 11};

// Loads the file as the user would through the file dialog.
void load_setting_file(int kind, const std::filesystem::path& file) {
    SetFileType = kind;
    fuzz_ui().choose_file(file);
    CFileSelectDlg dlg;
    dlg.ReadFile();
}

}  // namespace

int fuzz_setting_xml(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const int kind = xml_kinds[fuzz_take(*in) % std::size(xml_kinds)];
    const std::string ext(setting_file_ext(kind));
    const auto file = fuzz_file("load." + ext, *in);
    // A list file that the XML reader refuses changes nothing.
    const bool refused_list = (kind == 7 || kind == 8) && !XmlDocument().load_text(*in);
    load_setting_file(kind, file);
    if (refused_list) fuzz_require(fuzz_image_unchanged(), "a refused list file changed the image");
    return 0;
}

int fuzz_setting_csv(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const int kind = csv_kinds[fuzz_take(*in) % std::size(csv_kinds)];
    load_setting_file(kind, fuzz_file("load.csv", *in));
    return 0;
}

int fuzz_transfer_file(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const int reader = fuzz_take(*in) % 10;
    const auto path = fuzz_file("received.txt", *in);
    std::string text;
    CXMLAccess xml;
    switch (reader) {
    case 0: CDataConvert::ConvXMLtoSystan(path, text, 1); break;
    case 1: CDataConvert::ConvXMLtoTeltan1(path, text, 0); break;
    case 2:
    case 3:
    case 4: CDataConvert::ConvXMLtoAddInfo(path, text, 1, reader); break;
    case 5: CDataConvert::ReadWirelessFile(path, 1, 0); break;
    default:
        if (xml.LoadFile(path) != 1) break;
        if (reader == 6) CDataConvert::ReadVorn121(xml.GetElementsByTagName("h121"));
        if (reader == 7) CDataConvert::ConvXMLtoHatsu(xml.GetElementsByTagName("m018"), text, 0, 7);
        if (reader == 8) CDataConvert::ConvXMLtoI92(xml.GetElementsByTagName("i92"), nullptr);
        if (reader == 9) CDataConvert::ConvXMLtoI14(xml.GetElementsByTagName("i14"), nullptr);
        break;
    }
    return 0;
}

int fuzz_old_book(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const std::uint8_t choice = fuzz_take(*in);
    const int kind = choice & 8 ? 10 : 9;
    int result = old_book_ok;
    switch (choice % 6) {
    case 0: result = ReadFile_ezd8(fuzz_file("book.ezd8", *in), kind); break;
    case 1: result = ReadFile_ezd3(fuzz_file("book.ezd3", *in), kind); break;
    case 2: result = ReadFile_dat3(fuzz_file("book.dat3", *in), kind); break;
    case 3: result = ReadFile_obdat(fuzz_file("book.obdat", *in)); break;
    case 4: result = ReadFile_uwdat(fuzz_file("book.uwdat", *in)); break;
    default: {
        // The .kod2 form goes through the load dialog as a phone-book setting file.
        SetFileType = kind;
        fuzz_ui().choose_file(fuzz_file("book.kod2", *in));
        CFileSelectDlg dlg;
        dlg.ReadFile_OldFile();
        return 0;
    }
    }
    if (result == old_book_bad_data) fuzz_require(fuzz_image_unchanged(), "a refused phone book changed the image");
    return 0;
}
