#pragma once
// The download of the main unit's log files into a folder of the PC. The
// unit serves them over HTTP when it is addressed by an IPv4 address and
// over HTTPS (on its log port) when it is addressed by a host name, and asks
// for the user "pcapp" with the unit's password. The files are named from
// the unit's address and the PC's date.

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CTCPFileTransfer;
namespace fw {
class Dialog;
}

// The user agent of the program's HTTP sessions.
inline constexpr char kHttpUserAgent[] = "VORNAP-QV";

// The unit as the log download needs it (from the transfer object).
struct LogUnit {
    std::string host;      // host name or dotted IPv4 address
    std::string password;  // the unit's password
    int log_port = 0;      // HTTPS port of the log service (host names)
    float fw_ver = 0.0F;   // firmware version
};

struct LogFile {
    std::string name;  // e.g. "001100_240305.qvl1"
    std::string url;
};

// True for a dotted IPv4 address (four numbers 0..255).
bool is_dotted_ipv4(std::string_view host);
// True when the port must be asked: a host name and firmware below 5.0.
bool log_needs_port_dialog(const LogUnit& unit);
// The files to fetch, in order: .qvd0, .qvl1 to .qvl6, and .qvl7 from
// firmware 5.0; named for the local date `date`.
std::vector<LogFile> log_files(const LogUnit& unit, const std::tm& date);

// Fetches the files into `folder`, posting 10, 20, … to the window titled
// "主装置ログ取得中" after each. 1 when all were fetched, 0 at the first
// that fails (those before it stay).
int GetLogfile(const LogUnit& unit, const std::filesystem::path& folder, const std::tm& date);

// The steps of the log button that belong to the installer menu.
struct LogDownloadSteps {
    std::function<bool()> ask_port;       // the port dialog; false on Cancel
    std::function<bool()> choose_folder;  // the save-location dialog; false unless OK
    std::function<bool()> ask_start;      // the start question; false on Cancel
    std::function<void()> tell_done;      // the end message
    std::function<void(bool)> enable_buttons;
};

// The course of the log button: questions, progress window, download,
// messages. Reads the unit from `transfer` (and its log port back after
// the port dialog) and the folder from strLogSavePath. Returns the result
// of the download, or -1 when the user stopped before it.
int RunLogDownload(fw::Dialog* parent, CTCPFileTransfer& transfer, const LogDownloadSteps& steps);
