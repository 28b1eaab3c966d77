#pragma once
// The small XML reader of the data files and the transfer: loads a file and
// picks elements out of it by tag name. Received transfer files, the
// protocol documents of the main unit and the user's setting files pass
// through it, so it takes the safe reading of platform/xml_document.h: no
// document type, no entities beyond the predefined ones, a size limit, and
// Shift-JIS text unless the document says otherwise. Names and texts are
// CP932 bytes.
//
// Callers take element text through the node list:
//   CXMLNodeList list = xml.GetElementsByTagName("fw_ver");
//   if (list.length() > 0) value = list.item(0).text();
// The text of an element comes without the white space around it and with
// its line ends as LF.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xml_document.h"

// The elements of one tag, in document order.
class CXMLNodeList {
public:
    CXMLNodeList() = default;
    explicit CXMLNodeList(std::vector<XmlElement> nodes) : nodes_(std::move(nodes)) {}

    int length() const { return static_cast<int>(nodes_.size()); }
    // Element i; an empty element outside 0..length()-1.
    XmlElement item(int i) const {
        return i >= 0 && i < length() ? nodes_[static_cast<std::size_t>(i)] : XmlElement();
    }

private:
    std::vector<XmlElement> nodes_;
};

class CXMLAccess {
public:
    // Loads the file; 1 done, 0 failed (no message: the callers report it).
    // A failed load leaves no document.
    int LoadFile(const std::filesystem::path& szFileName);
    // Loads a document held in memory; 1 or 0 as LoadFile.
    int LoadText(std::string_view bytes);

    // Every element with the tag (at most 1000 characters are compared;
    // "*" gives all), in document order; empty before a load.
    CXMLNodeList GetElementsByTagName(std::string_view szTagName) const;

    XmlElement GetRootElement() const { return m_doc.root(); }
    // The node's tag without its prefix.
    std::string GetBaseName(const XmlElement& pDomNode) const { return pDomNode.base_name(); }
    // 1 when the node has children.
    int HasChildNodes(const XmlElement& pDomNode) const { return pDomNode.has_children() ? 1 : 0; }

    // Documents larger than this are refused (kXmlMaxBytes unless set).
    void SetMaxBytes(std::size_t bytes) { m_maxBytes = bytes; }

    const std::filesystem::path& GetFileName() const { return m_strFileName; }
    // What the last load found (XmlError::None after a load that worked).
    XmlError GetErrorCode() const { return m_lErrCode; }
    // The file or "memory", and the reason with its byte offset (ASCII).
    const std::string& GetErrorSource() const { return m_strErrSrc; }
    const std::string& GetErrorMessage() const { return m_strErrMsg; }

private:
    int Finish(bool ok, std::string source);

    std::filesystem::path m_strFileName;
    XmlDocument m_doc;
    XmlError m_lErrCode = XmlError::None;
    std::string m_strErrSrc;
    std::string m_strErrMsg;
    std::size_t m_maxBytes = kXmlMaxBytes;
};
