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
#include <cstdio>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_messages.h"
#include "transfer/easy_socket.h"

class CXMLAccess;
class CXMLNodeList;

// The pauses of the file phase, in milliseconds, and the sleep that takes
// them; tests shorten them and count the sleeps. The waits per byte are in
// "seconds" of socket_waits().
struct TransferWaits {
    int before_second_request_ms = 100;  // each of the 30 pauses before a second request (3 s)
    int before_body_ms = 100;            // each of the ten pauses before a body is received (1 s)
    int after_large_file_ms = 500;       // each of the 30 pauses after a file of 62,464 bytes or more (15 s)
    int after_medium_file_ms = 500;      // after a file of 41,984 to 61,440 bytes
    int end_of_write_ms = 5000;          // after the last file of a write
    int end_of_read_ms = 200;            // each of the ten pauses after the last file of a read
    int file_making_pump_ms = 100;       // each of the ten pauses after the transfer files are made
    int file_making_end_ms = 1000;       // then once more
    void (*sleep)(int ms) = nullptr;     // nullptr: netio::sleep_ms
};

// The pauses in force (process-wide); set_transfer_waits changes them.
TransferWaits transfer_waits();
void set_transfer_waits(const TransferWaits& waits);
// Sleeps `ms` with the sleep of the pauses in force.
void transfer_sleep(int ms);
// `times` times: dispatches one waiting window message, then sleeps `ms`.
void transfer_pump_and_sleep(int times, int ms);

// The converters of a full read, in one place so that tests can put a
// recorder in front of them.
struct FullReadConverters {
    int (*text)(const std::filesystem::path& path);             // the vorn files
    void (*i92)(const CXMLNodeList& list, std::FILE* pfile);    // one-touch.txt
    void (*i14)(const CXMLNodeList& list, std::FILE* pfile);    // nandemo.txt
};
// The converters in force; nullptr puts CDataConvert's back. Returns the
// table in force before (never nullptr).
const FullReadConverters* set_full_read_converters(const FullReadConverters* converters);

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
    // The longest length that a Content-Length header can carry.
    static constexpr int kMaxLength = 999999999;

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

    // ---- the course of a transfer ----

    // Connects the PC's socket to the main unit (the socket objects created
    // when missing) and notes the local address. 1, or 0 after its message.
    int ConnectDevice();
    // Listens on m_nLocalPort only, for the main unit's connection back. 1,
    // or 0 (the socket layer has shown why; the socket is closed).
    int ListenDevice();
    // One transfer over the names in m_lstFiles: a read (main unit to PC)
    // when blnUpload is 1, a write otherwise. 0, or -1 after its message.
    int DoFileTransferMain(int blnUpload);
    // The login probe: model and password of the main unit. 0, or -1 after
    // its message (owned by wnd). Leaves both sockets closed.
    int CheckKisyuPass(winmsg::WindowId wnd);
    // Connect, listen and the login exchange, without checks; then closes.
    // 1 or 0.
    int GetMEInfo();
    // Closes the PC's connection; both sockets.
    void DisconnectDeviceCl();
    void DisconnectDeviceSv();
    // The step range of the bar of the window titled "データ通信実行中",
    // and of the one titled "ファイル作成中".
    static void SetProgBarRange(int nStartPos, int nEndPos, long long lRange);
    static void SetProgDtConvBarRange(int nStartPos, int nEndPos, long long lRange);

    // ---- the operations of the installer menu ----
    // Reads (main unit to PC) and writes (PC to main unit) of one kind of
    // data each; 0, or another value after the transfer's message. bRemote
    // is not used. Both socket objects are gone afterwards.
    int DoAllFileUpload(int bRemote = 0);
    int DoTanFileUpload();
    int DoHatsuFileUpload();
    int DoKyohiFileUpload();
    int DoAllFileDownload(int bRemote = 0);
    int DoTanFileDownload();
    int DoHatsuFileDownload();
    int DoKyohiFileDownload();
    // A read or write of the one named file.
    int DoFileUpload(std::string_view szRemFilePath);
    int DoFileDownload(std::string_view szRemFilePath);
    // The transfer files of a write, made from the intermediate text files
    // in the root folder. 0, or -1 when an input is missing or an output
    // cannot be made (the other files are still made). cnt is not used.
    int CreateDLFile(int cnt = 0);
    int CreateDLFile_SysTan();
    int CreateDLFile_TelTan();
    int CreateDLFile_Hatsu();
    int CreateDLFile_Kyohi();
    int CreateDLFile_AddInfo();
    int CreateDLFile_Wless();

    // ---- the file phase ----

    // Writes the file list of m_lstFiles into a new temporary file
    // (m_szFileListPath): UPLOAD and the PC's address for a write (blnUp 0),
    // DOWNLOAD and the main unit's address for a read. 1 written; 0 for an
    // empty list (nothing written) or a file that cannot be made.
    int CreateDateSetXML(int blnUp);
    // Serves one request of the main unit on its connection back, accepting
    // that connection first when m_bAccepted is 0 (only from the main
    // unit's address). 1 served, 0 failed.
    int ServiceProcess(int blnUpload);
    // Collects the first name of m_lstFiles from the main unit and converts
    // it; 1 or 0.
    int FileUpLoadProc();
    // Converts the files of a full read in the order received: the vorn
    // files as command text, one-touch.txt as key settings, the rest as
    // button settings. 1 or 0.
    int ConvertFullRead();
    // Empties m_lstRecvFiles and m_lstRecvNames (before a full read).
    void ClearRecvFiles();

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
    // The names of the files in m_lstRecvFiles, in the same order.
    std::list<std::string> m_lstRecvNames;

protected:
    // Shows an error message (CP932) owned by m_hMsgWnd.
    void ShowError(std::string_view text) const;

private:
    // The folder of the transfer files: the root, else the work folder.
    std::filesystem::path RootFolder() const;
    // Reads the header lines up to the blank line, each byte awaited at
    // most `wait` seconds: 1 done, -1 when a wait ran out, 0 for a line too
    // long, too many lines or an error.
    int ReadHeaders(int wait);
    // Reads a request line and its headers; false when none came or it
    // cannot be parsed.
    bool ReadRequest();
    // Reads a status line and its headers (the content length anew); 1, or
    // 0 with `timed_out` set when a wait ran out.
    int ReadResponse(bool& timed_out);
    // Sends an answer without body; 0.
    int Refuse(int nCode);
    // Lets only the main unit's address connect back. False when that
    // address is not known.
    bool RestrictToUnit();
    // The file of a requested name (lower case), with what is done before
    // it is served; 0 when the answer has been sent instead.
    int ServedFile(const std::string& name, std::filesystem::path& file);
    // Sends a request for m_strCurFile and reads the response's head; 1, or
    // 0 after its message.
    int RequestFile(int nKind);
    // Receives `length` bytes of body into the open file; false when fewer came.
    bool ReceiveBody(std::FILE* file, int length);
    // Converts the collected file by its name; false when it failed.
    bool ConvertCollected(const std::string& name, const std::string& path, const CXMLAccess& xml);
    // Shows the time-out of a response, owned by the progress window when open.
    void ShowTimedOut() const;
    // The rest of a transfer after the login: the file list and the files.
    int RunFilePhase(int blnUpload);
    // Runs one transfer over the names, the bar counting a step per name
    // and `extra_steps` more, then deletes both socket objects.
    int RunOperation(const std::vector<std::string>& names, int blnUpload, int extra_steps = 0);
    // Connects and listens; on failure closes what was opened. False then.
    bool ConnectAndListen();
    // The login exchange with a fresh transfer key: true when the unit is of
    // the size's model (exact_model) or of the family, and has the PC's
    // password; false after its message otherwise.
    bool LogIn(bool exact_model);
    // Closes the sockets and destroys the transfer key after a failed login step.
    void EndLogin();

    enum class Body { Done, Failed, TimedOut };
    // The body of the login reply into `body`.
    Body ReadReplyBody(std::string& body);
    // Takes the fields of the loaded reply document.
    void TakeReply(const CXMLAccess& xml);
};
