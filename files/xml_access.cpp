/*
 * Loads XML from a file or from memory into one document, with both ways ending in Finish, which
 * turns the outcome into the returned 1 or 0 and the stored error details.
 */
#include "files/xml_access.h"

#include <system_error>

namespace {

constexpr std::size_t kMaxTagLength = 1000;

}  // namespace

int CXMLAccess::Finish(bool ok, std::string source) {
    if (ok) {
        m_lErrCode = XmlError::None;
        m_strErrSrc.clear();
        m_strErrMsg.clear();
        return 1;
    }
    m_lErrCode = m_doc.error_kind();
    m_strErrSrc = std::move(source);
    m_strErrMsg = m_doc.error();
    // Offset 0 is taken as no position, so the message then stands without one.
    if (m_doc.error_offset() != 0) m_strErrMsg += " at byte " + std::to_string(m_doc.error_offset());
    return 0;
}

int CXMLAccess::LoadFile(const std::filesystem::path& szFileName) {
    m_strFileName = szFileName;
    return Finish(m_doc.load_file(szFileName, m_maxBytes), szFileName.string());
}

int CXMLAccess::LoadText(std::string_view bytes) { return Finish(m_doc.load_text(bytes, m_maxBytes), "memory"); }

CXMLNodeList CXMLAccess::GetElementsByTagName(std::string_view szTagName) const {
    return CXMLNodeList(m_doc.elements_by_tag(szTagName.substr(0, kMaxTagLength)));
}
