// Targets of the engine, the store and the text codecs: programme lines,
// command texts, the row and CSV imports, the number lists, image dumps,
// the XML reader, Base64 and URL decoding.

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/csv_files.h"
#include "datastore/row_files.h"
#include "engine/keyin.h"
#include "files/data_convert.h"
#include "files/list_text.h"
#include "files/xml_access.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_targets.h"
#include "image/block_list.h"
#include "image/dump.h"
#include "platform/encode.h"
#include "platform/xml_document.h"

namespace {

// The lines of the input (LF ends a line, a CR before it is kept), at most `max`.
std::vector<std::string_view> lines_of(std::string_view in, std::size_t max) {
    std::vector<std::string_view> lines;
    while (!in.empty() && lines.size() < max) {
        const auto lf = in.find('\n');
        lines.push_back(in.substr(0, lf));
        if (lf == std::string_view::npos) break;
        in.remove_prefix(lf + 1);
    }
    return lines;
}

}  // namespace

int fuzz_term_line(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin(data, size);
    if (!in) return 0;
    for (std::string_view line : lines_of(*in, 64)) term_key_line(line);
    return 0;
}

int fuzz_set_comm(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    // The buffer size the caller offers: SetComm may complete a value in it.
    const std::size_t room = 8 + fuzz_take(*in) % 57;
    for (std::string_view line : lines_of(*in, 64)) {
        std::array<char, 64> buffer{};
        const std::size_t n = std::min(line.size(), room - 1);
        std::memcpy(buffer.data(), line.data(), n);
        // A text longer than '*' and the 30 line characters changes nothing
        // (checked while no line before it has changed the image).
        const bool check = strnlen(buffer.data(), room) > command_text_max && fuzz_image_unchanged();
        SetComm(buffer.data(), room);
        if (check) fuzz_require(fuzz_image_unchanged(), "SetComm applied a text that is too long");
        fuzz_image_may_change();
    }
    return 0;
}

int fuzz_command_text(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const auto path = fuzz_file("vorn-010.txt", *in);
    CDataConvert::StartDataSetRead();
    CDataConvert::ConvXMLtoCmd_Text(path);
    return 0;
}

int fuzz_command_rows(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    switch (fuzz_take(*in) % 3) {
    case 0:
        if (command_rows_valid(*in)) import_command_rows(*in);
        break;
    case 1:
        if (key_rows_valid(*in)) read_key_rows(*in, 146);
        break;
    default:
        // The command-list files of the data-file set, in one of the modes.
        read_command_rows(*in, fuzz_take(*in) % 20);
        break;
    }
    return 0;
}

int fuzz_csv_import(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const int kind = fuzz_take(*in) % 6;
    bool valid = true;
    switch (kind) {
    case 0:
        import_sdial_csv_text(*in);
        return 0;
    case 1:
        valid = tel_csv_valid(*in);
        import_tel_csv_text(*in);
        break;
    case 5:
        valid = icm_csv_valid(*in);
        import_icm_csv_text(*in);
        break;
    default:
        valid = name_csv_valid(kind, *in);
        import_name_csv_text(kind, *in);
        break;
    }
    // A text that is not of its kind is refused before anything is stored.
    if (!valid) fuzz_require(fuzz_image_unchanged(), "a refused CSV text changed the image");
    return 0;
}

int fuzz_number_list(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const int kind = fuzz_take(*in) % 2 == 0 ? 7 : 8;
    read_hatsu_list(kind, fuzz_file(kind == 7 ? "hkisei.txt" : "tkyohi.txt", *in), fuzz_take(*in) % 2 == 1);
    return 0;
}

namespace {

// The complete dump of a group of the factory image of a model size, made
// once.
const std::vector<std::uint8_t>& factory_dump(std::uint8_t model, std::uint8_t group) {
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> dumps;
    auto [it, made] = dumps.try_emplace({model, group});
    if (made) {
        std::vector<std::uint8_t>& out = it->second;
        out.resize(data_dump_size(group));
        const DumpRange r = data_dump_range(group);
        std::size_t at = 0;
        for (std::uint16_t i = r.first; i < r.end; ++i) {
            std::uint32_t n = 0;
            data_block_put(group, i, std::span(out).subspan(at), n);
            at += n;
        }
    }
    return it->second;
}

}  // namespace

int fuzz_image_dump(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin(data, size);
    if (!in) return 0;
    const std::uint8_t choice = fuzz_take(*in);
    const auto group = static_cast<std::uint8_t>(choice % 4);
    std::vector<std::uint8_t> dump(in->begin(), in->end());
    if (choice & 4 && group < 3) {
        // The input laid over the start of a whole dump of the factory image,
        // at a place the next two bytes choose.
        const std::uint8_t model = static_cast<std::uint8_t>(data[0] % 3);
        std::vector<std::uint8_t> whole = factory_dump(model, group);
        std::size_t at = (static_cast<std::size_t>(fuzz_take(*in)) << 8 | fuzz_take(*in)) * 64;
        if (whole.empty()) at = 0;
        else at %= whole.size();
        for (std::size_t i = 0; i < in->size() && at + i < whole.size(); ++i)
            whole[at + i] = static_cast<std::uint8_t>((*in)[i]);
        dump = std::move(whole);
    }
    const bool loaded = data_dump_load(group, dump);
    if (!loaded) fuzz_require(fuzz_image_unchanged(), "a refused dump changed the image");
    return 0;
}

int fuzz_xml_reader(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin_no_image(data, size);
    if (!in) return 0;
    const std::size_t limit = fuzz_take(*in) % 2 == 0 ? kXmlMaxBytes : 256;
    XmlDocument doc;
    if (!doc.load_text(*in, limit)) {
        fuzz_require(doc.root() ? false : true, "a refused document has a root");
        fuzz_require(!doc.error().empty(), "a refused document has no reason");
        return 0;
    }
    // Walk every element as the readers do.
    std::size_t seen = 0;
    for (const XmlElement& e : doc.elements_by_tag("*")) {
        seen += e.name().size() + e.base_name().size() + e.text().size();
        seen += e.attribute("name").size() + (e.has_children() ? 1 : 0);
        if (seen > (std::size_t{64} << 20)) break;
    }
    CXMLAccess xml;
    xml.LoadText(*in);
    xml.GetElementsByTagName("h100");
    return 0;
}

int fuzz_base64(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin_no_image(data, size);
    if (!in) return 0;
    const std::string bytes = CEncode::Base64DecodeStr(*in);
    fuzz_require(bytes.size() <= in->size(), "Base64 decoding grew the text");
    // What the encoder writes, the decoder gives back.
    fuzz_require(CEncode::Base64DecodeStr(CEncode::Base64EncodeStr(*in)) == *in, "Base64 round trip");
    return 0;
}

int fuzz_url_decode(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin_no_image(data, size);
    if (!in) return 0;
    const std::string text = CEncode::UrlDecode(*in);
    fuzz_require(text.size() <= in->size(), "URL decoding grew the text");
    fuzz_require(CEncode::UrlDecode(CEncode::UrlEncode(*in)) == *in, "URL round trip");
    CEncode::hex2bin(*in);
    CEncode::SJIStoJISstr(*in);
    return 0;
}
