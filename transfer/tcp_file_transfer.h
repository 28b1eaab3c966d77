#pragma once
// The PC's side of the main-unit protocol: the transfer object, the
// messages it builds and parses, and the login exchange.
//
// The protocol is HTTP/1.1 in form over two TCP connections: the PC
// connects to the main unit's port 9000 (m_pClientSock) and listens on its
// own port 9000 (m_pListenSock), where the main unit connects back
// (m_pDataSock). The login is one request in clear on the PC's connection;
// it carries the key material of the transfer key, and every later byte in
// both directions on both connections is enciphered (transfer/easy_socket.h).
//
// Everything that comes from the main unit is outside input: lines are
// bounded, a length is taken only as one to nine decimal digits, the login
// reply is at most 1 MiB, and no buffer is sized from a header before the
// bytes have arrived. Passwords are never logged or shown.
//
// The application keeps one transfer object for the whole run; it
// remembers host, password, firmware version and log port between
// operations. Message boxes have the caption "エラー" and the exclamation
// icon and are owned by m_hMsgWnd.

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window_messages.h"
#include "transfer/easy_socket.h"

class CXMLAccess;

// The header record of one message: the header values as received (the
// Authorization value decoded), and the content length.
class CHttpData {
public:
    virtual ~CHttpData() = default;

    // No Content-Length header was read.
    static constexpr int kNoLength = -1;
    // A Content-Length header was read whose value is not one to nine
    // decimal digits.
    static constexpr int kBadLength = -2;

    std::string m_strDate;
    std::string m_strTitle;
    std::string m_strConnection;
    std::string m_strAuthorization;
    std::string m_strAcceptEncoding;
    std::string m_strHost;
    std::string m_strServer;
    std::string m_strContentLength;
    // The content length: 0..999999999, kNoLength or kBadLength. The PC
    // also writes the length of a body it sends here before the header.
    int m_lContentLength = kNoLength;
};

class CTCPFileTransfer {
public:
    // The requests that CreateReqCommandStr builds.
    enum ReqKind {
        REQ_LOGIN = 0,      // GET /connection.xml with the key material
        REQ_FILE = 1,       // GET /<name> with Host
        REQ_FILE_AUTH = 2,  // the same with the unit's password
    };

    // The states of a transfer (m_nState).
    enum State { STATE_IDLE = 0, STATE_LOGIN = 1, STATE_FILE_LIST = 2, STATE_FILES = 3 };

    // The port of the main unit and of the PC's listening socket.
    static constexpr int kProtocolPort = 9000;
    // The largest login reply taken.
    static constexpr int kMaxReplyBytes = 1 << 20;
    // Lines of a header block are at most this long (without CR LF); a
    // longer one ends the exchange.
    static constexpr int kLineBytes = 1024;
    // The most header lines of one message.
    static constexpr int kMaxHeaderLines = 100;

    explicit CTCPFileTransfer(winmsg::WindowId hParentWnd = 0);
    virtual ~CTCPFileTransfer();
    CTCPFileTransfer(const CTCPFileTransfer&) = delete;
    CTCPFileTransfer& operator=(const CTCPFileTransfer&) = delete;

    // The main unit's host and port.
    void SetConnectInfo(std::string_view szRemoteHost, int uiPort);
    // The same, and the PC's address and the port on which it listens.
    void SetConnectInfo(std::string_view szRemoteHost, int uiPort, std::string_view szLocalIP, int uiLocalPort);
    void SetPassword(std::string_view edtPass) { m_strPassword = std::string(edtPass); }

    // The root folder of the transfer files; one trailing separator is
    // removed.
    void SetRoot(std::string_view root);
    const std::string& GetRootPath() const { return m_strRoot; }
    // A new, empty file with a unique name ending in .tmp in the folder Qv
    // under the root (the work folder when the root is empty), the folder
    // created when missing; empty when it cannot be created.
    std::string GetTempFileName() const;

    // The 16-bit value with its two bytes swapped.
    static int ChgPortNoHL(int nPort);

    // The text of a request: the request line and its headers, each with
    // its CR LF; SendLine adds the blank line that ends the block. Building
    // the login request sets FirstSendflg to 1: it goes out in clear.
    std::string CreateReqCommandStr(int nKind, std::string_view szFileName = {});
    // Appends "name: value" CR LF to the block.
    static void AddHeader(std::string& block, std::string_view szName, std::string_view szValue);

    // Sends the response header of the code on the main unit's connection,
    // with the content length of m_pHttpData for 200. 1 when all of it went.
    int SendRespHeader(int nCode);
    // The header block that SendRespHeader sends.
    std::string RespHeaderText(int nCode) const;

    // A status line: m_nResCode the number between the first and the
    // second blank, -1 when the line cannot be read. 1 or 0.
    int AnalyzeResponse(std::string_view szLine);
    // The class of a status code: 1..5, -1 for any other value.
    static int GetResCodeClass(int nCode);
    // A header line into m_pHttpData (created when missing); which names
    // are taken depends on m_nState. 1 when the line was taken.
    int AnalyzeHeader(std::string_view szLine);
    // A request line: m_nMethod and m_strReqPath. 1 or 0.
    int AnalyzeRequest(std::string_view szLine);
    // 1 when the text without its ':' equals the unit's password.
    int CheckPassword(std::string_view szPassword) const;

    // The login exchange on the PC's connection; 1 or 0 after its message.
    int GetRemoteHostInfo();

    // The first IPv4 address of the PC's host name; empty when none.
    static std::string GetLocalIP();
    // Receives the body of the current response (its content length) from
    // the main unit's connection, each wait at most 20 seconds. 1 when all
    // of it came.
    int RecvDataBody(std::string& body);

    // Fields (the later steps of a transfer and the operations read them).
    std::string m_strLocalIP;
    std::string m_strRemoteHost = "Localhost";
    int m_nRemotePort = kProtocolPort;
    int m_nLocalPort = kProtocolPort;
    std::string m_strPassword;
    int m_nLogPort = 0;
    float m_fFwVer = 0.0F;
    winmsg::WindowId m_hParentWnd = 0;
    std::unique_ptr<CDSASock> m_pClientSock;
    std::unique_ptr<CDSASock> m_pListenSock;
    std::unique_ptr<CDSASock> m_pDataSock;
    int m_nState = STATE_IDLE;
    int m_nMethod = 0;
    int m_nResCode = -1;
    std::string m_strRoot;
    std::string m_strReqPath;
    std::string m_szRecvXmlPath;
    std::string m_szFileListPath;
    std::string m_szTempPath;
    std::string m_strFwVer;
    std::string m_strDevType;
    std::string m_strUnitPassword;
    std::string m_strLogPort;
    std::unique_ptr<CHttpData> m_pHttpData;
    std::list<std::string> m_lstFiles;
    int m_nFileCount = 0;
    std::string m_strCurFile;
    int m_nStepStart = 0;
    int m_nStepSize = 0;
    int m_bAccepted = 0;
    int m_bOldME = 0;
    int m_nVorn600Count = 0;
    winmsg::WindowId m_hMsgWnd = 0;
    std::array<unsigned char, 64> m_abKeyBlob{};
    std::list<std::string> m_lstRecvFiles;

protected:
    // Shows an error message (CP932) owned by m_hMsgWnd.
    void ShowError(std::string_view text) const;

private:
    enum class Body { Done, Failed, TimedOut };
    // The body of the login reply into `body`.
    Body ReadReplyBody(std::string& body);
    // Takes the fields of the loaded reply document.
    void TakeReply(const CXMLAccess& xml);
};
