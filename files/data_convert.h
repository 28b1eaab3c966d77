#pragma once
// The converter between the system data and the transfer and setting files.
//
// CDataConvert is never instantiated: its operations are static and its
// state lives for the process. The transfer files are code page 932 text in
// one folder; each element holds the records of one programme
// ("<h100>", "101_02@3,", "</h100>") or of one table.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/xml_access.h"

// Line end of the command-list transfer files and of the data setting file.
inline constexpr std::string_view xml_crlf = "\r\n";

class CDataConvert {
public:
    CDataConvert() = delete;
    virtual ~CDataConvert() = default;

    // ---- process-wide state ----

    // The last programme of a data set: "9544" on the small model, else
    // "9643"; set by every command-list conversion and command-text read.
    static std::string m_strLastNo;
    // Copies of the blocks of 0084, 0085, 280, 323, 9227 and 9481 taken by
    // the command-list conversion, emitted and emptied with the web files.
    static std::string m_str084_dl, m_str085_dl, m_str280_dl, m_str323_dl, m_str9227_dl, m_str9481_dl;
    // The whole commands of 0084 and 0085 collected while a data set is
    // read, replayed one by one after the block of m_strLastNo.
    static std::vector<std::string> m_str084_ul, m_str085_ul;
    // Digits of the value of the clear records of 0081 (1 to 4), from the
    // last 0080 record encoded.
    static int n080;
    // The web and app setting blocks in the order they are written, ended
    // by an empty entry.
    static const char wcom[23][5];

    // Sets m_strLastNo for the current model size.
    static void SetLastNo();

    // Splits src at every tok: the pieces between them and the rest after the
    // last one (also when empty). No tok in src: dstarr stays empty and the
    // result is 0. Returns the number of pieces.
    static int StringToken(std::vector<std::string>& dstarr, std::string_view src, std::string_view tok);

    // ---- programme records ----

    // 1 when the row (a zero-filled buffer holding the row's first 64
    // bytes) is to be encoded; 0 for a text of at most 20 characters or a
    // refused row ("--P" at bytes 16 to 18).
    static int CheckCmd_1Rec(const char* pszFld, const char* pszComNo);
    // The record 'key@data,' of one row (buffer as above, at least 128
    // bytes; a cleared value may be widened in place). May set n080.
    static std::string ConvCmdtoXML_1Rec(char* pszFld, const char* pszComNo, int nIndex);
    // The clear records of programmes 0081 and 0082, one per line.
    static std::string Make081ClrCmd();
    static std::string Make082ClrCmd();
    // The command text of one record of programme strCmdIndex, applied
    // with SetComm (a text that does not fit SetComm's buffer is not
    // applied) and returned.
    static std::string ConvXMLtoCmd_1Rec(std::string_view strCmdIndex, std::string_view ptcFld);

    // ---- command lists ----

    // Writes the transfer files of command list nCmdIndex (0 to 26) into the
    // folder; blnProgUpd 1 reports progress to the window "ファイル作成中".
    // 1 done; 0 when a list 0 to 25 renders empty (no file is made), or a
    // file cannot be created (the files written so far stay).
    static int ConvCmdtoXML(int nCmdIndex, const std::filesystem::path& pszFilePath, int blnProgUpd);
    // Writes the data setting file: header, lists 0 to 25 and the trailer
    // tables. now is the clock of the header (null: the local time).
    // 1 done; 0 when the file cannot be created or a list before the end of
    // the data renders empty.
    static int ConvCmdtoXML_2(const std::filesystem::path& pszFilePath, const std::tm* now = nullptr);

    // ---- command-text reader and per-key setting files ----

    // Starts the reading of a data set: empties the collected 0084 and 0085
    // commands, so that nothing of an earlier, incomplete data set is
    // replayed into this one. Called before each data setting file and
    // before the first received file of a transfer read.
    static void StartDataSetRead();
    // Applies a file of programme blocks, tables and web blocks to the
    // image line by line. 1 done, 0 when the file cannot be opened.
    static int ConvXMLtoCmd_Text(const std::filesystem::path& path);
    // The block decoding of ConvXMLtoCmd_Text over the text of one element,
    // with the fixes for empty blocks of 0083, 163, 164 and 9464. pfile is
    // not used.
    static void ConvXMLtoCmd(std::string_view strCmdIndex, std::string_view ptcSrc, std::FILE* pfile);

    // Room that pszDat of the per-key encoders must offer.
    static constexpr std::size_t icmd_rec_max = 512;
    // Encodes one i92 or i14 row of usr_all (zero-filled, 256 bytes; an i92
    // value "D938" is rewritten in place) into pszDat, not NUL-terminated,
    // as a transfer-file record. Returns its length.
    static int ConvICmdtoXML_1Rec(char* pszFld, int bi14, char* pszDat);
    // The setting-file variant: never "Z@", the final "," dropped only for
    // the last key of the last port; bBefore401 keeps the i14 key order.
    static int ConvICmdtoXML_1Rec_2(char* pszFld, int bi14, char* pszDat, int bBefore401);
    // Writes the per-key transfer files one-touch*.txt from pszFilePath and
    // nandemo*.txt (the name "nandemo.txt" of pszFilePathi14 read as
    // "nandemo101.txt"). 1 done; 0 when the i92 rendering is empty or a file
    // cannot be created.
    static int ConvICmdtoXML(const std::filesystem::path& pszFilePath, const std::filesystem::path& pszFilePathi14,
                             int blnProgUpd);
    // Writes the button setting file. now is the clock of the header (null:
    // the local time). 1 done; 0 when the i92 rendering is empty or the file
    // cannot be created.
    static int ConvICmdtoXML_2(const std::filesystem::path& pszFilePath, int bBefore401, int blnProgUpd,
                               const std::tm* now = nullptr);
    // Apply the records in the text of the first element of the list with
    // SetiComm; key texts are not applied. pfile is not used.
    static void ConvXMLtoI92(const CXMLNodeList& pNodeList, std::FILE* pfile);
    static void ConvXMLtoI14(const CXMLNodeList& pNodeList, std::FILE* pfile);

    // ---- phone book, directory, number and name lists, wireless names, group uses ----
    // Writers read their intermediate text file (pfin) as raw bytes. The
    // transfer writers create pfout and the files after it in its folder;
    // the setting writers write pfout whole (through a temporary file). The
    // readers append an intermediate text to pfile; their input may end its
    // lines with CR LF or LF. Results: 1 done, 0 when a file cannot be
    // opened or created.

    // Phone book: transfer files sys-tan0000.txt ... (pfout the first), and
    // the setting-file content.
    static int ConvSystantoXML(const std::filesystem::path& pfin, const std::filesystem::path& pfout, int bOldME);
    static int ConvSystantoXML_2(const std::filesystem::path& pfin, const std::filesystem::path& pfout);
    // Extension directory: transfer files naisen101.txt ... (pfout the
    // first), and the setting-file content (bOldME 1: every ',' of a record
    // written as 's').
    static int ConvTeltantoXML(const std::filesystem::path& pfin, const std::filesystem::path& pfout, int bOldME);
    static int ConvTeltantoXML_2(const std::filesystem::path& pfin, const std::filesystem::path& pfout, int bOldME);
    // The phone-book and extension texts of a setting or transfer file.
    // A file without its opening line gives the column line alone and 0.
    static int ConvXMLtoSystan(const std::filesystem::path& pInfile, std::string& pfile, int bOldME);
    static int ConvXMLtoTeltan1(const std::filesystem::path& pInfile, std::string& pfile, int bOldME);
    // Readers of a loaded document's elements and of a file's "<naisen>"
    // element, which nothing calls.
    static int ConvXMLtoSystan(const CXMLNodeList& pNodeList, std::string& pfile, int bOldME);
    static int ConvXMLtoTeltan(const std::filesystem::path& pInfile, std::string& pfile, int bOldME);
    static int ConvXMLtoTeltan(const CXMLNodeList& pNodeList, std::string& pfile, int bOldME);

    // Restriction (SetFileType 7, element m018) or rejection (m014) numbers:
    // bOldME 1 the transfer files hkiseino0000.txt / tkyohino0000.txt ...
    // (pfout the first), 0 the setting-file content.
    static int ConvHatsutoXML_2(const std::filesystem::path& pfin, const std::filesystem::path& pfout, int bOldME,
                                int SetFileType);
    // Name lists: SetFileType 2 m006, 3 m042, 4 m046 (another: 0); bComm 1
    // the transfer file, 0 the setting-file content.
    static int ConvAddInfoToXML_2(const std::filesystem::path& pfin, const std::filesystem::path& pfout, int bOldME,
                                  int SetFileType, int bComm);
    // Wireless call-button names: bCom 1 the transfer files wcbtname101.txt
    // ... (path the first), else a setting file, as CSV when bCsv is 1.
    static int SaveWirelessFile(const std::filesystem::path& path, int bCom, int bCsv);
    // The uses of the 100 speed-dial groups (vorn-121.txt).
    static int MakeVorn121(const std::filesystem::path& pszFilePath);

    // The list text of the first element of the list (the column line, then
    // its rows).
    static int ConvXMLtoHatsu(const CXMLNodeList& pNodeList, std::string& pfile, int bFileRd, int SetFileType);
    // The name-list text of a file's m006, m042 or m046 element, or of the
    // first element of a list (no caller).
    static int ConvXMLtoAddInfo(const std::filesystem::path& pInfile, std::string& pfile, int bFileRd,
                                int SetFileType);
    static int ConvXMLtoAddInfo(const CXMLNodeList& pNodeList, std::string& pfile, int bFileRd, int SetFileType);
    // Applies a wireless names file (bCom 1 a transfer file; bCsv 1 CSV).
    static int ReadWirelessFile(const std::filesystem::path& path, int bCom, int bCsv);
    // Applies the group uses of the first element of the list.
    static int ReadVorn121(const CXMLNodeList& pNodeList);
};

// The header of a setting file: the XML declaration, "<root>", the date
// element and the user-information element, every line ended by CR LF.
// '&' and '<' in the user information are written as blanks.
std::string setting_file_header(const std::tm& now);
// The same at the clock now; when now is null, at the clock fixed with
// setting_file_clock_set, else at the local time.
std::string setting_file_header(const std::tm* now);
// Fixes the clock of every setting-file header written without one (null:
// the local time again), so that a save can be repeated byte for byte.
void setting_file_clock_set(const std::tm* fixed);

// Names of the first transfer file of each command list on a model size.
std::string cmd_list_first_file(int list, std::uint8_t model_size);
