// Writes the seed corpus of the fuzz targets into <source root>/fuzz/corpus/:
// small valid inputs made by the program's own writers (setting files, CSV
// texts, rows, dumps, lists) and the test peers (the simulated unit's reply
// and requests, the browser test's pages, the update server's listing).
// Run by hand after a format change: make_fuzz_corpus <source root>.

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_select_dlg.h"
#include "datastore/csv_files.h"
#include "datastore/data_files.h"
#include "datastore/process_globals.h"
#include "datastore/row_files.h"
#include "datastore/text_rows.h"
#include "files/list_text.h"
#include "files/setting_files.h"
#include "framework/headless.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_targets.h"
#include "platform/encode.h"
#include "platform/paths.h"
#include "tests/support/unit_simulator.h"

namespace fs = std::filesystem;

namespace {

// No seed is much larger than this: a longer text is cut at a line end.
constexpr std::size_t kSeedMax = 6 * 1024;

fs::path g_corpus;

// The text cut at the last line end before kSeedMax; a document of
// elements on lines of their own gets the end tags of the elements still
// open, so that it stays well-formed.
std::string cut(std::string_view bytes) {
    if (bytes.size() <= kSeedMax) return std::string(bytes);
    const std::size_t end = bytes.rfind('\n', kSeedMax);
    const std::string_view head = bytes.substr(0, end == std::string_view::npos ? kSeedMax : end + 1);
    std::string out(head);
    if (bytes.find("<?xml") == std::string_view::npos) return out;
    std::vector<std::string> open;
    std::istringstream lines{std::string(head)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 3 || line.front() != '<' || line.back() != '>') continue;
        if (line[1] == '/') {
            if (!open.empty()) open.pop_back();
        } else if (line[1] != '?' && line.find('>') == line.size() - 1 && line.find('/') == std::string::npos) {
            open.push_back(line.substr(1, line.size() - 2));
        }
    }
    while (!open.empty()) {
        out += "</" + open.back() + ">\r\n";
        open.pop_back();
    }
    return out;
}

void seed(std::string_view target, std::string_view label, std::string_view bytes) {
    const fs::path folder = g_corpus / std::string(target);
    fs::create_directories(folder);
    std::ofstream(folder / std::string(label), std::ios::binary) << cut(bytes);
}

std::string prefix(std::uint8_t model, std::initializer_list<std::uint8_t> more = {}) {
    std::string p(1, static_cast<char>(model));
    for (std::uint8_t b : more) p += static_cast<char>(b);
    return p;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The state of a model size's factory image, as each input starts.
void begin(std::uint8_t model) {
    const std::uint8_t b = model;
    fuzz_begin(&b, 1);
}

// A setting file of the kind saved through the file dialog; empty when
// the save failed.
std::string saved_setting_file(int kind, const std::string& name) {
    const fs::path file = fuzz_folder() / name;
    SetFileType = kind;
    fuzz_ui().choose_file(file);
    CFileSelectDlg dlg;
    dlg.WriteFile();
    return read_file(file);
}

// Command lines of the read lists of the build tree: "*" ... "#".
std::vector<std::string> read_list_commands(const char* size, std::size_t max) {
    std::vector<std::string> out;
    for (const char* list : {"000", "100_1"}) {
        std::ifstream in(generated_data_folder() / "Command" / ("_read_" + std::string(list) + "_" + size + ".txt"));
        std::string line;
        while (std::getline(in, line) && out.size() < max) {
            if (line.rfind("2A ", 0) != 0) continue;
            std::string text;
            std::istringstream hex(line);
            unsigned v = 0;
            while (hex >> std::hex >> v && v != 0) text += static_cast<char>(v);
            out.push_back(text);
            if (out.size() % 25 == 0) break;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string t;
    for (const std::string& l : lines) t += l + "\n";
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus <source root>\n");
        return 2;
    }
    g_corpus = fs::path(argv[1]) / "fuzz" / "corpus";
    for (const FuzzTarget& t : fuzz_targets()) fs::remove_all(g_corpus / std::string(t.name));
    std::tm clock{};
    clock.tm_year = 2024 - 1900;
    clock.tm_mon = 2;
    clock.tm_mday = 5;
    user_header_clock_set(&clock);
    CFileSelectDlg::SetClock(&clock);

    const char* const sizes[] = {"S", "M", "L"};
    for (std::uint8_t m = 0; m < 3; ++m) {
        const std::string sz = sizes[m];
        begin(m);
        // Programme lines: the commands of the read lists, and as setting
        // commands the rows of the data-file set rebuilt.
        seed("term_line", "read_" + sz, prefix(m) + joined(read_list_commands(sizes[m], 50)));
        std::string rows;
        write_command_rows(rows);
        std::vector<std::string> settings;
        for (std::size_t at = 0; at + usr_row_len <= rows.size() && settings.size() < 60; at += usr_row_len * 7)
            settings.push_back(command_row_text(std::string_view(rows).substr(at, usr_row_len)));
        seed("set_comm", "rows_" + sz, prefix(m, {24}) + joined(settings));
        seed("term_line", "rows_" + sz, prefix(m) + joined(settings));
        seed("command_rows", "command_" + sz, prefix(m, {0}) + rows.substr(0, usr_row_len * 100));
        seed("command_rows", "list_" + sz, prefix(m, {2, 3}) + rows.substr(0, usr_row_len * 100));
        std::string keys;
        write_key_rows(keys);
        seed("command_rows", "keys_" + sz, prefix(m, {1}) + keys.substr(0, usr_row_len * 100));

        // Setting files of every kind, XML and CSV, and the older phone
        // books' .kod2 form (a phone-book setting file).
        const int xml_kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11};
        for (std::uint8_t k = 0; k < std::size(xml_kinds); ++k) {
            begin(m);
            const int kind = xml_kinds[k];
            const std::string file = saved_setting_file(kind, "save." + std::string(setting_file_ext(kind)));
            if (file.empty()) continue;
            seed("setting_xml", "kind" + std::to_string(kind) + "_" + sz, prefix(m, {k}) + file);
            if (kind == 1) seed("old_book", "kod2_" + sz, prefix(m, {5}) + file);
            if (kind == 0) seed("command_text", "dataset_" + sz, prefix(m) + file);
            if (m == 0) seed("xml_reader", "kind" + std::to_string(kind), prefix(m, {0}) + file);
            // The transfer-file readers take the same elements.
            const int reader = kind == 1 ? 0 : kind == 5 ? 1 : kind >= 2 && kind <= 4 ? kind : kind == 11 ? 5
                               : kind == 7 ? 7 : kind == 6 ? 8 : -1;
            if (reader >= 0)
                seed("transfer_file", "kind" + std::to_string(kind) + "_" + sz,
                     prefix(m, {static_cast<std::uint8_t>(reader)}) + file);
        }
        const int csv_kinds[] = {1, 2, 3, 4, 5, 7, 8, 11};
        for (std::uint8_t k = 0; k < std::size(csv_kinds); ++k) {
            begin(m);
            const std::string file = saved_setting_file(csv_kinds[k], "save.csv");
            if (!file.empty())
                seed("setting_csv", "kind" + std::to_string(csv_kinds[k]) + "_" + sz, prefix(m, {k}) + file);
        }

        // The CSV texts of the imports and the number lists.
        begin(m);
        std::string csv;
        export_tel_csv(csv);
        seed("csv_import", "tel_" + sz, prefix(m, {1}) + csv);
        csv.clear();
        export_icm_csv(csv);
        seed("csv_import", "icm_" + sz, prefix(m, {5}) + csv);
        for (std::uint8_t kind : {2, 3, 4}) {
            csv.clear();
            export_name_csv(kind, csv);
            seed("csv_import", "name" + std::to_string(kind) + "_" + sz, prefix(m, {kind}) + csv);
        }
        csv.clear();
        export_sdial_csv(csv);
        seed("csv_import", "sdial_" + sz, prefix(m, {0}) + csv);
        for (int kind : {7, 8}) {
            const fs::path list = fuzz_folder() / "list.txt";
            write_hatsu_list(kind, list);
            seed("number_list", "list" + std::to_string(kind) + "_" + sz,
                 prefix(m, {static_cast<std::uint8_t>(kind == 7 ? 0 : 1), 0}) + read_file(list));
        }

        // Image dumps: a short start laid over each group's whole dump, and a
        // dump of the wrong length.
        for (std::uint8_t g = 0; g < 3; ++g)
            seed("image_dump", "group" + std::to_string(g) + "_" + sz,
                 prefix(m, {static_cast<std::uint8_t>(4 | g), 0, 0}) + std::string(16, '\0'));
        seed("image_dump", "short_" + sz, prefix(m, {0}) + std::string(64, '\x5a'));

        // The simulated unit's login reply, with its connection.xml.
        SimUnitOptions o;
        static const char* const types[] = {"Qv/S", "Qv/L(PRKA)", "Qv/L(PRKB)"};
        o.dev_type = types[m];
        const std::string doc = SimUnit::document(o);
        seed("unit_login", "reply_" + sz,
             prefix(m) + "HTTP/1.1 200 OK\r\nServer: Qv\r\nContent-Length: " + std::to_string(doc.size()) + "\r\n\r\n" +
                 doc);
        if (m == 0) seed("xml_reader", "connection", prefix(m, {0}) + doc);
    }

    // The simulated unit's requests in a write: without, then with its
    // credentials.
    const std::string auth = "Authorization: Basic " + CEncode::Base64EncodeStr(":1234") + "\r\n";
    for (const char* name : {"file_list.xml", "vorn-010.txt", "sys-tan.txt"}) {
        const std::string line = "GET /" + std::string(name) + " HTTP/1.1\r\nHost: pc\r\n";
        seed("unit_request", name, prefix(0, {1}) + line + "\r\n" + line + auth + "\r\n");
    }
    // The unit's answers in a read: the 401, then the file.
    {
        begin(0);
        const std::string book = saved_setting_file(1, "book.qvd2");
        const std::string body = book.substr(0, 4096);
        seed("unit_reply", "sys-tan",
             prefix(0, {0}) + "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: " +
                 std::to_string(body.size()) + "\r\n\r\n" + body);
    }

    // The browser test's pages: the page, its data script, and a post of
    // its first fields.
    {
        std::ifstream pages(fs::path(argv[1]) / "tests" / "webpages" / "browser" / "pages_S.txt");
        std::string line, page, fields;
        int n = 0;
        auto flush = [&] {
            if (page.empty() || n >= 6) return;
            const std::string base = "/0123456789abcdef0123456789abcdef/";
            const std::string host = "Host: 127.0.0.1:80\r\n";
            const std::string stem = page.substr(0, page.rfind('.'));
            seed("browser_request", "get" + std::to_string(n), prefix(0) + "GET " + base + page + " HTTP/1.1\r\n" + host + "\r\n");
            seed("browser_request", "script" + std::to_string(n),
                 prefix(0) + "GET " + base + stem + ".js HTTP/1.1\r\n" + host + "\r\n");
            seed("browser_request", "post" + std::to_string(n),
                 prefix(0) + "POST " + base + page + " HTTP/1.1\r\n" + host + "Origin: http://127.0.0.1:80\r\n" +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(fields.size()) + "\r\n\r\n" + fields);
            ++n;
        };
        while (std::getline(pages, line)) {
            if (line.rfind("page ", 0) == 0) {
                flush();
                page = line.substr(5);
                fields.clear();
            } else if (line.rfind("field ", 0) == 0 && fields.size() < 200) {
                std::istringstream f(line.substr(6));
                std::string name;
                f >> name;
                fields += (fields.empty() ? "" : "&") + name + "=1";
            }
        }
        flush();
    }

    // The update server's listing, the account file, a signature check.
    seed("update_listing", "listing",
         prefix(0) + "<a href=\"vornqv3101.deb\">vornqv3101.deb</a>\n<a href=\"vornqv3205.deb\">vornqv3205.deb</a>\n");
    seed("update_account", "test", prefix(0) + "[acc]\r\nacc=2\r\n");
    seed("update_account", "normal", prefix(0) + "[other]\nacc=2\n[ACC]\n acc = 1\n");
    seed("update_signature", "package",
         prefix(0) + std::string(64, 'a') + '\0' + std::string(64, 's') + '\0' + "vornqv3205.deb" + '\0' + "package");

    // The older products' phone books.
    const std::string user = "<root>\r\n<USER>\r\n<corp>x</corp>\r\n</USER>\r\n";
    seed("old_book", "ezd8", prefix(0, {0}) + user + "<systanf>\r\n1,0312345678,Name,Yomi,1,0,0,0,a,b,\r\n</systanf>\r\n</root>\r\n");
    seed("old_book", "ezd3", prefix(0, {1}) + user + "<systan>\r\n1,0312345678,Name,Yomi,1,0,0,\r\n</systan>\r\n</root>\r\n");
    seed("old_book", "dat3", prefix(0, {2}) + user + "<systan>\r\n2,0612345678,Name,Yomi,2,0,0,\r\n</systan>\r\n</root>\r\n");
    const std::string group = "\x83\x4f\x83\x8b\x81\x5b\x83\x76\x94\xd4\x8d\x86,a,b,c,d\r\n";
    seed("old_book", "obdat", prefix(0, {3}) + group + "0,0312345678,Yomi,Name,1\r\n1,0612345678,Y,N,0\r\n");
    seed("old_book", "uwdat", prefix(0, {4}) + group + "0,0312345678,Yomi,Name,1\r\n");

    // The text codecs.
    seed("base64", "credentials", prefix(0) + CEncode::Base64EncodeStr(":1234"));
    seed("base64", "unpadded", prefix(0) + "OTk5OQ");
    seed("url_decode", "form", prefix(0) + "h0002=1&h0001_1=%83%65+x%2F%00%zz");
    seed("xml_reader", "utf8", prefix(0, {1}) + "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a x=\"&amp;&#65;\"><b>t</b></a>");
    std::printf("corpus written to %s\n", g_corpus.c_str());
    return 0;
}
