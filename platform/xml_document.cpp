/*
 * Parses XML in CP932, UTF-8 or UTF-16 and hands out names, texts and attributes as CP932 strings.
 * load_file() passes its bytes to load_text(), which picks the encoding, gives pugixml Unicode and
 * then rewrites the tree in place into CP932, decoding entities on the way, so that queries need
 * no conversion. Failures go through fail(), which empties the tree and records the reason. An
 * XmlElement holds only a pointer to a node, so it must not be used after its document is loaded
 * again or destroyed.
 */
#include "platform/xml_document.h"

#include <pugixml.hpp>

#include <fstream>
#include <optional>
#include <system_error>

#include "platform/cp932.h"

namespace {

enum class Encoding { Cp932, Utf8, Utf16Le, Utf16Be };

constexpr std::string_view kXmlBlanks = " \t\r\n";

// Changes only A to Z, whatever the locale; other bytes pass unchanged.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Names of the encodings read as Shift-JIS bytes.
bool is_shift_jis_name(std::string_view name) {
    const std::string n = lower_ascii(name);
    for (std::string_view known : {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms_kanji",
                                   "csshiftjis", "us-ascii", "ascii"}) {
        if (n == known) return true;
    }
    return false;
}

bool is_utf8_name(std::string_view name) {
    const std::string n = lower_ascii(name);
    return n == "utf-8" || n == "utf8";
}

// UTF-8 to CP932; a character that does not convert becomes '?'.
std::string utf8_to_cp932_lenient(std::string_view utf8) {
    // The whole text is tried first; the loop below runs only when something in it does not
    // convert.
    if (TextConversion whole = utf8_to_cp932(utf8)) return std::move(whole.text);
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte gives the length: 0xE3 means 3 bytes, 0xF0 means 4. A stray continuation
        // byte such as 0x81 counts as 1, so the loop still moves forward.
        std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is shortened to what is left.
        if (i + len > utf8.size()) len = utf8.size() - i;
        TextConversion one = utf8_to_cp932(utf8.substr(i, len));
        out += one ? one.text : std::string("?");
        i += len;
    }
    return out;
}

// The gaps between the ranges leave out the control characters other than tab, line feed and
// carriage return, the surrogates 0xD800 to 0xDFFF, and 0xFFFE and 0xFFFF.
bool valid_xml_char(unsigned long cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// Replaces the predefined entities and character references of a UTF-8
// text. False on any other entity, a reference to a character that XML does
// not allow, or an '&' without its ';'.
bool decode_entities(std::string_view in, std::string& out) {
    out.clear();
    std::size_t i = 0;
    while (i < in.size()) {
        const std::size_t amp = in.find('&', i);
        out.append(in.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
        if (amp == std::string_view::npos) break;
        const std::size_t semi = in.find(';', amp);
        // The limit leaves at most 11 characters between '&' and ';'. The longest reference
        // without padding zeros, #x10FFFF, has 8.
        if (semi == std::string_view::npos || semi - amp > 12) return false;
        const std::string_view ref = in.substr(amp + 1, semi - amp - 1);
        if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "amp") out += '&';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() >= 2 && ref[0] == '#') {
            // Only a small x marks hexadecimal; in "#X41" the X fails as a digit and the reference
            // is refused.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) return false;
            unsigned long cp = 0;
            for (char c : digits) {
                int d = c >= '0' && c <= '9' ? c - '0'
                        : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                      : -1;
                if (d < 0) return false;
                // "#x41" runs 4, then 4 * 16 + 1 = 65, which is 'A'.
                cp = cp * (hex ? 16 : 10) + static_cast<unsigned long>(d);
                // Checked after each digit, so cp cannot overflow however many digits follow.
                if (cp > 0x10FFFF) return false;
            }
            if (!valid_xml_char(cp)) return false;
            append_utf8(out, cp);
        } else {
            return false;
        }
        // Continues behind the ';' and never rescans the output: "&amp;lt;" becomes the text
        // "&lt;", not "<".
        i = semi + 1;
    }
    return true;
}

// The encoding named by the declaration at the start of the document.
std::optional<std::string_view> declared_encoding(std::string_view doc) {
    // Nothing may stand before the declaration, not even a blank. A missing or misshapen
    // declaration gives nullopt, and the caller then keeps the encoding it had assumed.
    if (!doc.starts_with("<?xml")) return std::nullopt;
    const std::size_t end = doc.find("?>");
    if (end == std::string_view::npos) return std::nullopt;
    // The search stays inside the declaration, so the word "encoding" in the body is not found.
    const std::string_view decl = doc.substr(0, end);
    std::size_t at = decl.find("encoding");
    if (at == std::string_view::npos) return std::nullopt;
    at = decl.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || decl[at] != '=') return std::nullopt;
    at = decl.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (decl[at] != '"' && decl[at] != '\'')) return std::nullopt;
    // The closing quote must be of the same kind as the opening one. The name returned is a view
    // into doc.
    const std::size_t close = decl.find(decl[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return decl.substr(at + 1, close - at - 1);
}

// Calls f on every node below `start`, in document order, without recursion.
template <typename F>
void walk(pugi::xml_node start, F f) {
    pugi::xml_node cur = start.first_child();
    while (cur) {
        // f runs before the node's links are read: it may change the name and value of the node
        // but must not remove it.
        f(cur);
        // Children come first; a node without any climbs until an ancestor has a next sibling, or
        // ends the walk on reaching start.
        if (pugi::xml_node child = cur.first_child()) {
            cur = child;
            continue;
        }
        while (cur != start && !cur.next_sibling()) cur = cur.parent();
        if (cur == start) break;
        cur = cur.next_sibling();
    }
}

}  // namespace

std::string XmlElement::name() const { return node_ ? pugi::xml_node(node_).name() : std::string(); }

std::string XmlElement::base_name() const {
    std::string n = name();
    // Drops the prefix up to the first colon: "v:item" gives "item". CP932 trail bytes start at
    // 0x40, so the byte 0x3A found here is never half of a character.
    const std::size_t colon = n.find(':');
    return colon == std::string::npos ? n : n.substr(colon + 1);
}

// Joins the text and CDATA of all descendants and trims only the two ends: "<a> x<b>y </b></a>"
// gives "xy".
std::string XmlElement::text() const {
    if (!node_) return {};
    std::string all;
    walk(pugi::xml_node(node_), [&](pugi::xml_node n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) all += n.value();
    });
    const std::size_t b = all.find_first_not_of(kXmlBlanks);
    if (b == std::string::npos) return {};
    const std::size_t e = all.find_last_not_of(kXmlBlanks);
    return all.substr(b, e - b + 1);
}

// Text and CDATA count here too, unlike in children(), which returns elements only.
bool XmlElement::has_children() const { return node_ && pugi::xml_node(node_).first_child(); }

// A missing attribute and an empty one both give an empty string; has_attribute() tells them
// apart. The name is copied because the library needs a terminated string.
std::string XmlElement::attribute(std::string_view name) const {
    if (!node_) return {};
    return pugi::xml_node(node_).attribute(std::string(name).c_str()).value();
}

bool XmlElement::has_attribute(std::string_view name) const {
    return node_ && pugi::xml_node(node_).attribute(std::string(name).c_str());
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> out;
    if (!node_) return out;
    for (pugi::xml_node n : pugi::xml_node(node_).children())
        if (n.type() == pugi::node_element) out.emplace_back(n.internal_object());
    return out;
}

// The tree lives behind a pointer, so moving the XmlDocument leaves its nodes, and the elements
// that point to them, in place.
XmlDocument::XmlDocument() : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

bool XmlDocument::fail(XmlError kind, std::string reason, std::size_t offset) {
    doc_->reset();
    loaded_ = false;
    error_kind_ = kind;
    error_ = std::move(reason);
    error_offset_ = offset;
    return false;
}

bool XmlDocument::load_file(const std::filesystem::path& path, std::size_t max_bytes) {
    // A moved-from document has no tree left; a new one makes it loadable again.
    if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return fail(XmlError::Unreadable, "the file cannot be read");
    // Compared before the buffer is allocated, so an oversized file costs no memory.
    if (size > max_bytes) return fail(XmlError::TooLarge, "the document is larger than the limit");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(XmlError::Unreadable, "the file cannot be opened");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) || in.gcount() != static_cast<std::streamsize>(size)) {
        return fail(XmlError::Unreadable, "the file cannot be read");
    }
    return load_text(bytes, max_bytes);
}

bool XmlDocument::load_text(std::string_view bytes, std::size_t max_bytes) {
    if (!doc_) doc_ = std::make_unique<pugi::xml_document>();
    // The old tree goes before any check, so earlier elements are invalid even when this load
    // fails.
    doc_->reset();
    loaded_ = false;
    error_.clear();
    error_offset_ = 0;
    error_kind_ = XmlError::None;
    if (bytes.size() > max_bytes) return fail(XmlError::TooLarge, "the document is larger than the limit");

    // CP932 is assumed when there is neither a byte order mark nor a declared encoding.
    Encoding enc = Encoding::Cp932;
    std::size_t bom = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) enc = Encoding::Utf8, bom = 3;
    else if (bytes.starts_with("\xFF\xFE")) enc = Encoding::Utf16Le;
    else if (bytes.starts_with("\xFE\xFF")) enc = Encoding::Utf16Be;
    std::string_view body = bytes.substr(bom);

    // A UTF-16 declaration is not examined, as its bytes would not match the ASCII search.
    // Otherwise "utf-8" selects UTF-8 with or without a mark, while a Shift-JIS name behind a
    // UTF-8 mark is a contradiction and is refused.
    if (enc == Encoding::Cp932 || enc == Encoding::Utf8) {
        if (std::optional<std::string_view> name = declared_encoding(body)) {
            if (is_utf8_name(*name)) enc = Encoding::Utf8;
            else if (!is_shift_jis_name(*name) || enc == Encoding::Utf8) {
                return fail(XmlError::Refused, "the encoding is not supported");
            }
        }
    }
    // The parser reads Unicode: a Shift-JIS document is converted first, so
    // that names and texts are split at characters, never inside one.
    std::string converted;
    if (enc == Encoding::Cp932) {
        TextConversion c = cp932_to_utf8(body);
        if (!c) return fail(XmlError::Malformed, "not Shift-JIS text", c.error_offset);
        converted = std::move(c.text);
        // body now points into converted, which is therefore declared outside this block and lives
        // until the parser has read it.
        body = converted;
    }

    const pugi::xml_encoding parse_as = enc == Encoding::Utf16Le   ? pugi::encoding_utf16_le
                                        : enc == Encoding::Utf16Be ? pugi::encoding_utf16_be
                                                                   : pugi::encoding_utf8;
    // Entities are decoded below, not by the parser, so that anything but
    // the predefined ones is refused; the document type is parsed only to
    // be refused.
    const unsigned flags = (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_declaration | pugi::parse_doctype;
    const pugi::xml_parse_result r = doc_->load_buffer(body.data(), body.size(), flags, parse_as);
    if (!r) return fail(XmlError::Malformed, r.description(), static_cast<std::size_t>(r.offset));

    // Everything to CP932.
    std::string reason;
    std::string decoded;
    walk(*doc_, [&](pugi::xml_node n) {
        // walk() cannot be stopped, so after the first refusal the remaining nodes are passed over
        // and the first reason stands.
        if (!reason.empty()) return;
        switch (n.type()) {
            case pugi::node_doctype:
                reason = "a document type declaration is not accepted";
                return;
            case pugi::node_element:
                n.set_name(utf8_to_cp932_lenient(n.name()).c_str());
                for (pugi::xml_attribute a : n.attributes()) {
                    // Decoding comes before conversion because references are written out as
                    // UTF-8: "&#x3042;" becomes three UTF-8 bytes and then the CP932 bytes 0x82
                    // 0xA0.
                    if (!decode_entities(a.value(), decoded)) {
                        reason = "an undefined entity or a bad character reference";
                        return;
                    }
                    a.set_name(utf8_to_cp932_lenient(a.name()).c_str());
                    a.set_value(utf8_to_cp932_lenient(decoded).c_str());
                }
                return;
            case pugi::node_pcdata:
                if (!decode_entities(n.value(), decoded)) {
                    reason = "an undefined entity or a bad character reference";
                    return;
                }
                n.set_value(utf8_to_cp932_lenient(decoded).c_str());
                return;
            case pugi::node_cdata:
                // No decoding in CDATA, where '&' is an ordinary character: "&lt;" stays four
                // characters.
                n.set_value(utf8_to_cp932_lenient(n.value()).c_str());
                return;
            default:
                return;
        }
    });
    if (!reason.empty()) return fail(XmlError::Refused, reason);
    if (!doc_->document_element()) return fail(XmlError::Malformed, "no document element");
    // Set last, so root() and elements_by_tag() never show a tree that is only partly converted.
    loaded_ = true;
    return true;
}

XmlElement XmlDocument::root() const {
    return loaded_ ? XmlElement(doc_->document_element().internal_object()) : XmlElement();
}

std::vector<XmlElement> XmlDocument::elements_by_tag(std::string_view tag) const {
    std::vector<XmlElement> found;
    if (!loaded_) return found;
    const bool all = tag == "*";
    walk(*doc_, [&](pugi::xml_node n) {
        // The tag is compared with the full CP932 name, prefix included: "item" does not find
        // "v:item".
        if (n.type() == pugi::node_element && (all || tag == n.name())) found.emplace_back(n.internal_object());
    });
    return found;
}
