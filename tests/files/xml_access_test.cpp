/*
 * Feeds small XML documents to CXMLAccess, from memory through LoadText or from a scratch folder
 * through LoadFile, and checks the elements, text and error codes that come back. Text is compared
 * in CP932 whatever encoding the document arrived in. The fixture holds one reader per test, and
 * several tests load into it repeatedly, so they also show that a load replaces the previous
 * document and error state. Refused input is told apart by kind: malformed, refused, unreadable or
 * too large.
 */
#include "files/xml_access.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/image_fixture.h"

namespace fs = std::filesystem;

namespace {

// 日本 and 表 (whose second byte is a backslash) in CP932; あ in CP932 and UTF-8.
constexpr char kNihon[] = "\x93\xfa\x96\x7b";
constexpr char kHyo[] = "\x95\x5c";
constexpr char kA932[] = "\x82\xa0";
constexpr char kAUtf8[] = "\xe3\x81\x82";

class XmlAccessTest : public ::testing::Test {
protected:
    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = work_.path() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed to LoadFile.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // The text of the first element of the tag; "<none>" when there is none.
    std::string first(const char* tag) {
        CXMLNodeList list = xml.GetElementsByTagName(tag);
        return list.length() > 0 ? list.item(0).text() : "<none>";
    }

    ScopedWorkFolder work_;
    CXMLAccess xml;
};

TEST_F(XmlAccessTest, ReadsTheLoginReplyOfTheMainUnit) {
    const fs::path p = write("reply.xml",
                             "<root>\r\n"
                             "  <fw_ver> 5.00 </fw_ver>\r\n"
                             "  <dev_type>Qv/L(PRKA)</dev_type>\r\n"
                             "  <info><password>1234</password></info>\r\n"
                             "  <log_port>8080</log_port>\r\n"
                             "</root>\r\n");
    ASSERT_EQ(xml.LoadFile(p), 1) << xml.GetErrorMessage();
    EXPECT_EQ(xml.GetFileName(), p);
    EXPECT_EQ(first("fw_ver"), "5.00");
    EXPECT_EQ(first("dev_type"), "Qv/L(PRKA)");
    EXPECT_EQ(first("password"), "1234") << "wherever it stands";
    EXPECT_EQ(first("log_port"), "8080");
    EXPECT_EQ(xml.GetElementsByTagName("missing").length(), 0);
    EXPECT_FALSE(xml.GetElementsByTagName("missing").item(0));
    // The wildcard counts the root and nested elements too: root, fw_ver, dev_type, info, password
    // and log_port make six.
    EXPECT_EQ(xml.GetElementsByTagName("*").length(), 6);
}

TEST_F(XmlAccessTest, ShiftJisWithAndWithoutDeclaration) {
    const std::string body = std::string("<root><name>") + kNihon + kHyo + "</name><" + kNihon + ">x</" + kNihon +
                             "></root>";
    // The last two heads name no encoding, and the body is not valid UTF-8, so these cases pass
    // only if the reader falls back to CP932 by itself.
    for (const std::string& head : {std::string("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n"),
                                    std::string("<?xml version=\"1.0\" encoding=\"windows-31j\"?>"),
                                    std::string("<?xml version=\"1.0\"?>"), std::string()}) {
        ASSERT_EQ(xml.LoadText(head + body), 1) << head << xml.GetErrorMessage();
        EXPECT_EQ(first("name"), std::string(kNihon) + kHyo) << head;
        EXPECT_EQ(first(kNihon), "x") << "tags in CP932 too";
    }
}

TEST_F(XmlAccessTest, UnicodeDocumentsComeBackInCp932) {
    // The same letter comes three ways, as UTF-8 bytes, as hexadecimal 3042 and as decimal 12354,
    // which is the same number. The four-byte sequence after it is an emoji, giving three CP932
    // letters and one question mark.
    const std::string body = std::string("<root><a>") + kAUtf8 + "&#x3042;&#12354;\xf0\x9f\x98\x80</a></root>";
    ASSERT_EQ(xml.LoadText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body), 1) << xml.GetErrorMessage();
    EXPECT_EQ(first("a"), std::string(kA932) + kA932 + kA932 + "?") << "a character CP932 lacks becomes '?'";
    ASSERT_EQ(xml.LoadText("\xEF\xBB\xBF" + body), 1) << "a byte-order mark";
    EXPECT_EQ(first("a"), std::string(kA932) + kA932 + kA932 + "?");
    // UTF-16LE with its mark: <r>あ</r>
    static constexpr char kUtf16[] = "\xFF\xFE<\0r\0>\0\x42\x30<\0/\0r\0>\0";
    // The length is passed explicitly because the text is full of zero bytes and a plain C string
    // would end at the first one. Subtracting 1 drops the literal's own terminator but keeps the
    // written zero that is the high byte of the last '>'.
    const std::string utf16(kUtf16, sizeof kUtf16 - 1);
    ASSERT_EQ(xml.LoadText(utf16), 1) << xml.GetErrorMessage();
    EXPECT_EQ(first("r"), kA932);
}

TEST_F(XmlAccessTest, ElementTextIsTrimmedJoinedAndHasLfLineEnds) {
    ASSERT_EQ(xml.LoadText("<root><m>\r\n  line 1\r\nline 2 &lt;&amp;&gt;&quot;&apos; &#65;&#x3042;\r\n"
                           "<b>in</b><![CDATA[ <raw> &amp;]]>\r\n</m></root>"),
              1)
        << xml.GetErrorMessage();
    // Trimming applies to the ends of the joined text, not to each piece: the line end before the
    // nested element survives as LF, and the blank that opens the CDATA section still separates
    // "in" from "<raw>". Inside CDATA "&amp;" is literal and stays undecoded.
    EXPECT_EQ(first("m"), std::string("line 1\nline 2 <&>\"' A") + kA932 + "\nin <raw> &amp;");
    EXPECT_EQ(first("b"), "in");
}

TEST_F(XmlAccessTest, RootBaseNameAndChildren) {
    ASSERT_EQ(xml.LoadText("<p:root xmlns:p=\"urn:x\"><p:item/><empty></empty></p:root>"), 1);
    XmlElement root = xml.GetRootElement();
    ASSERT_TRUE(root);
    EXPECT_EQ(root.name(), "p:root");
    EXPECT_EQ(xml.GetBaseName(root), "root");
    EXPECT_EQ(xml.HasChildNodes(root), 1);
    EXPECT_EQ(xml.HasChildNodes(xml.GetElementsByTagName("empty").item(0)), 0);
    EXPECT_EQ(xml.GetElementsByTagName("p:item").length(), 1) << "tags are compared with their prefix";
    EXPECT_EQ(xml.GetElementsByTagName("item").length(), 0);
}

TEST_F(XmlAccessTest, RefusesWhatIsNotAWellFormedDocument) {
    // A good document goes in first, so that the lookup of "a" in the loop would find a stale
    // element if a failed load kept the old tree.
    ASSERT_EQ(xml.LoadText("<root><a>1</a></root>"), 1);
    // Broken structure and a cut-off CP932 character count as Malformed. Refused covers a bare
    // ampersand, an unknown entity, references to characters XML does not allow (zero, a
    // surrogate, a number above 10FFFF hexadecimal), an encoding that is not accepted, and a
    // byte-order mark that contradicts the declaration.
    const struct {
        const char* text;
        XmlError kind;
    } cases[] = {
        {"", XmlError::Malformed},
        {"just text", XmlError::Malformed},
        {"<root><a>1</b></root>", XmlError::Malformed},
        {"<root>", XmlError::Malformed},
        {"<root a=1/>", XmlError::Malformed},
        {"<root>&unknown;</root>", XmlError::Refused},
        {"<root>a & b</root>", XmlError::Refused},
        {"<root a=\"&#0;\"/>", XmlError::Refused},
        {"<root>&#xD800;</root>", XmlError::Refused},
        {"<root>&#99999999;</root>", XmlError::Refused},
        {"<?xml version=\"1.0\" encoding=\"EUC-JP\"?><root/>", XmlError::Refused},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><root/>", XmlError::Refused},
        {"<root>\x82</root>", XmlError::Malformed},  // a lead byte without its second byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xml.LoadText(c.text), 0) << c.text;
        EXPECT_EQ(xml.GetErrorCode(), c.kind) << c.text;
        EXPECT_FALSE(xml.GetErrorMessage().empty());
        EXPECT_EQ(xml.GetElementsByTagName("a").length(), 0) << "a failed load leaves no document";
        EXPECT_FALSE(xml.GetRootElement());
    }
}

TEST_F(XmlAccessTest, RefusesDocumentTypesAndExternalEntities) {
    // The file really exists, so the cases that point at it cannot fail merely because their
    // target is missing.
    const std::string secret = write("secret.txt", "top secret").string();
    // The first case is harmless apart from its DOCTYPE, which shows that the declaration alone is
    // enough for refusal. The last has no DOCTYPE and fails on the undeclared entity.
    const std::string cases[] = {
        "<!DOCTYPE root><root/>",
        "<!DOCTYPE root [<!ENTITY e \"x\">]><root>&e;</root>",
        "<!DOCTYPE root [<!ENTITY e SYSTEM \"file://" + secret + "\">]><root>&e;</root>",
        "<!DOCTYPE root SYSTEM \"file://" + secret + "\"><root/>",
        "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;\">]><r>&c;</r>",
        "<root>&e;</root>",
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(xml.LoadText(text), 0) << text;
        EXPECT_EQ(xml.GetErrorCode(), XmlError::Refused) << text;
    }
}

TEST_F(XmlAccessTest, FilesThatCannotBeReadOrAreTooLarge) {
    EXPECT_EQ(xml.LoadFile(work_.path() / "missing.xml"), 0);
    EXPECT_EQ(xml.GetErrorCode(), XmlError::Unreadable);
    EXPECT_EQ(xml.LoadFile(work_.path()), 0) << "a folder";

    const fs::path big = write("big.xml", "<root>" + std::string(200, 'x') + "</root>");
    // The document is 6 + 200 + 7 = 213 bytes, over this limit. The limit stays with the reader
    // across loads and applies to files and memory alike, so it has to be raised again before the
    // same file can load.
    xml.SetMaxBytes(100);
    EXPECT_EQ(xml.LoadFile(big), 0);
    EXPECT_EQ(xml.GetErrorCode(), XmlError::TooLarge);
    EXPECT_EQ(xml.LoadText("<root>" + std::string(200, 'x') + "</root>"), 0);
    xml.SetMaxBytes(kXmlMaxBytes);
    EXPECT_EQ(xml.LoadFile(big), 1);
    EXPECT_EQ(xml.GetErrorCode(), XmlError::None);
}

TEST_F(XmlAccessTest, DeepNestingIsReadWithoutRecursion) {
    std::string text;
    // One stack frame per level would risk exhausting the stack at this depth, in parsing, in
    // collecting the text or in freeing the tree. The first "a" is the outermost, so its text has
    // to be gathered from the innermost level.
    for (int i = 0; i < 100000; ++i) text += "<a>";
    text += "deep";
    for (int i = 0; i < 100000; ++i) text += "</a>";
    ASSERT_EQ(xml.LoadText(text), 1) << xml.GetErrorMessage();
    EXPECT_EQ(xml.GetElementsByTagName("a").length(), 100000);
    EXPECT_EQ(first("a"), "deep");
}

}  // namespace
