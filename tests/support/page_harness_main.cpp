// vq-page-harness SIZE FOLDER: serves the setting pages of one model for the
// browser test. It brings the image to the factory state of model size SIZE
// (0, 1, 2) in a fresh work folder, serves FOLDER (the model's page folder)
// with the browser server, writes "address URL" once it serves, and then
// answers one line of standard output per line of standard input:
//
//   reset             brings the image back to the factory state
//   key TEXT          the reply of the programme line TEXT keyed into terminal 1
//   read HOW NAME     the value of form field NAME read the way HOW names
//                     (programme, list, param, item)
//   reads HOW NAME HOW NAME ...
//                     the values of several fields at once, in order, each
//                     in hexadecimal, separated by ','
//   quit              stops the server and ends
//
// Answers are "ok " followed by the text in hexadecimal (the texts are
// Shift_JIS bytes), or "error" and a reason.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>

#include "datastore/command_driver.h"
#include "tests/support/image_fixture.h"
#include "tools/make_pages/page_read.h"
#include "webpages/easy_http_server.h"
#include "webpages/page_names.h"

namespace {

std::string hex(std::string_view s) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void answer(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] < '0' || argv[1][0] > '2' || argv[1][1] != '\0') {
        std::fputs("usage: vq-page-harness SIZE FOLDER\n", stderr);
        return 2;
    }
    ScopedWorkFolder work;
    const auto size = static_cast<std::uint8_t>(argv[1][0] - '0');
    factory_image(size);

    std::timed_mutex lock;
    CEasyHttpServer server(lock);
    server.SetRoot(std::filesystem::path(argv[2]));
    server.SetIndex("hoshu.html");
    server.SetPort(0);
    for (const std::string& name : html_srctbl) server.SetDynamicContentName(name, "dlltest.dll");
    if (server.StartService() != 1) {
        std::fputs("vq-page-harness: the server did not start\n", stderr);
        return 1;
    }
    answer("address " + server.StartAddress());

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") break;
        std::lock_guard guard(lock);
        if (line == "reset") {
            factory_image(size);
            answer("ok ");
        } else if (line.rfind("key ", 0) == 0) {
            answer("ok " + hex(key_reply(key_input(1, line.substr(4).c_str()))));
        } else if (line.rfind("reads ", 0) == 0) {
            std::istringstream words(line.substr(6));
            std::string word, name, out;
            bool ok = true;
            for (bool first = true; words >> word >> name; first = false) {
                FieldRead how{};
                if (!field_read_from_word(word, how)) {
                    ok = false;
                    break;
                }
                out += (first ? "" : ",") + hex(field_read(name, how));
            }
            answer(ok ? "ok " + out : "error reads needs HOW NAME pairs");
        } else if (line.rfind("read ", 0) == 0) {
            const std::size_t blank = line.find(' ', 5);
            FieldRead how{};
            if (blank == std::string::npos || !field_read_from_word(line.substr(5, blank - 5), how)) {
                answer("error read needs HOW NAME");
                continue;
            }
            answer("ok " + hex(field_read(line.substr(blank + 1), how)));
        } else {
            answer("error unknown request");
        }
    }
    server.StopService();
    return 0;
}
