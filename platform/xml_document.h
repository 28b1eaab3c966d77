#pragma once
// A read-only XML document for the files of the system: documents received
// from the main unit and setting files chosen by the user, so the input is
// not trusted.
//
// - The text is Shift-JIS (code page 932) unless a byte-order mark or the
//   declaration says UTF-8 or UTF-16; a document without a declaration is
//   Shift-JIS. Other declared encodings are refused. The document is read
//   as characters (bytes that are not Shift-JIS make it malformed), and
//   names and texts come back as CP932 bytes whatever its encoding (a
//   character that CP932 lacks becomes '?').
// - A document type declaration is refused, and with it every entity
//   besides the five predefined ones and character references. Nothing is
//   ever fetched from outside.
// - A document larger than the size limit is refused before it is parsed.
// - A document that is not well-formed is refused with the reason and the
//   byte offset.
// Line ends are normalised to LF as XML reads them.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

// The default size limit of a document.
inline constexpr std::size_t kXmlMaxBytes = std::size_t{16} << 20;

// Why a load failed.
enum class XmlError {
    None,
    Unreadable,   // the file cannot be opened or read
    TooLarge,     // larger than the size limit
    Malformed,    // not well-formed XML
    Refused,      // a document type, an undefined entity, a bad character reference, an unknown encoding
};

// An element of a loaded document; valid while its document lives.
class XmlElement {
public:
    XmlElement() = default;
    explicit XmlElement(pugi::xml_node_struct* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }

    // The tag as written, with its prefix.
    std::string name() const;
    // The tag without its prefix.
    std::string base_name() const;
    // The text of all its descendants, in order, without the white space
    // around it.
    std::string text() const;
    bool has_children() const;
    // The value of an attribute (CP932); empty when it is missing, which
    // has_attribute tells apart from an empty value.
    std::string attribute(std::string_view name) const;
    bool has_attribute(std::string_view name) const;
    // The child elements, in document order.
    std::vector<XmlElement> children() const;

private:
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    // Loads a file or a text; on failure the document is empty and error()
    // tells why.
    bool load_file(const std::filesystem::path& path, std::size_t max_bytes = kXmlMaxBytes);
    bool load_text(std::string_view bytes, std::size_t max_bytes = kXmlMaxBytes);

    bool loaded() const { return loaded_; }
    // The reason of the last failure (ASCII), and where in the input it was
    // found (0 when not known).
    const std::string& error() const { return error_; }
    std::size_t error_offset() const { return error_offset_; }
    XmlError error_kind() const { return error_kind_; }

    // The document element; empty when nothing is loaded.
    XmlElement root() const;

    // Every element whose tag (with prefix) is `tag`, in document order;
    // "*" gives every element.
    std::vector<XmlElement> elements_by_tag(std::string_view tag) const;

private:
    bool fail(XmlError kind, std::string reason, std::size_t offset = 0);

    std::unique_ptr<pugi::xml_document> doc_;
    bool loaded_ = false;
    std::string error_;
    std::size_t error_offset_ = 0;
    XmlError error_kind_ = XmlError::None;
};
