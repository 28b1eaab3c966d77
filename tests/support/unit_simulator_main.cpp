// vq-unit-sim: the simulated main unit as a program of its own, for tests
// that run the transfer against a separate process and for trying the
// program by hand. It listens on 127.0.0.1, writes "port N" on a line of
// its own to standard output once it listens, serves the sessions asked for
// (without a limit until it is ended by a signal), then writes each event
// as "event: ..." and ends with 0.
//
//   vq-unit-sim [--port N] [--fw-ver TEXT] [--dev-type TEXT]
//               [--password TEXT] [--log-port TEXT] [--no-content-length]
//               [--no-keep-alive] [--lower-case] [--authorization]
//               [--fault NAME] [--piece BYTES] [--piece-pause MS]
//               [--connect-back PORT] [--delay MS] [--sessions N]
//               [--file-phase] [--serve-folder DIR]
//
// Faults: none, silence, no-reason, not-found, stalled-body, blank-line,
// not-xml, close (see tests/support/unit_simulator.h).

#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "tests/support/unit_simulator.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq-unit-sim [--port N] [--fw-ver TEXT] [--dev-type TEXT] [--password TEXT]\n"
        "                   [--log-port TEXT] [--no-content-length] [--no-keep-alive] [--lower-case]\n"
        "                   [--authorization] [--fault NAME] [--piece BYTES] [--piece-pause MS]\n"
        "                   [--connect-back PORT] [--delay MS] [--sessions N]\n"
        "                   [--file-phase] [--serve-folder DIR]\n",
        stderr);
    return 2;
}

bool number(const char* text, long max, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 0 || v > max) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    SimUnitOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long n = 0;
        auto take_number = [&](long max) {
            if (value == nullptr || !number(value, max, n)) return false;
            ++i;
            return true;
        };
        auto take_text = [&](std::optional<std::string>& field) {
            if (value == nullptr) return false;
            field = value;
            ++i;
            return true;
        };
        bool ok = true;
        if (arg == "--port") ok = take_number(65535) && (o.port = static_cast<std::uint16_t>(n), true);
        else if (arg == "--fw-ver") ok = take_text(o.fw_ver);
        else if (arg == "--dev-type") ok = take_text(o.dev_type);
        else if (arg == "--password") ok = take_text(o.password);
        else if (arg == "--log-port") ok = take_text(o.log_port);
        else if (arg == "--no-content-length") o.content_length = false;
        else if (arg == "--no-keep-alive") o.keep_alive_header = false;
        else if (arg == "--lower-case") o.lower_case_names = true;
        else if (arg == "--authorization") o.authorization_header = true;
        else if (arg == "--fault") ok = value != nullptr && sim_fault_from_name(argv[++i], o.fault);
        else if (arg == "--piece") ok = take_number(1 << 20) && (o.piece = static_cast<std::size_t>(n), true);
        else if (arg == "--piece-pause") ok = take_number(60000) && (o.piece_pause_ms = static_cast<int>(n), true);
        else if (arg == "--connect-back")
            ok = take_number(65535) && (o.connect_back_port = static_cast<std::uint16_t>(n), true);
        else if (arg == "--delay") ok = take_number(60000) && (o.connect_back_delay_ms = static_cast<int>(n), true);
        else if (arg == "--sessions") ok = take_number(1000000) && (o.sessions = static_cast<int>(n), true);
        else if (arg == "--file-phase") o.file_phase = true;
        else if (arg == "--serve-folder") ok = value != nullptr && (o.serve_folder = argv[++i], true);
        else ok = false;
        if (!ok) return usage();
    }

    // Ended by a signal when no count of sessions is given.
    sigset_t ends;
    sigemptyset(&ends);
    sigaddset(&ends, SIGINT);
    sigaddset(&ends, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &ends, nullptr);

    SimUnit unit;
    const int sessions = o.sessions;
    if (!unit.start(o)) {
        std::fputs("vq-unit-sim: cannot listen\n", stderr);
        return 1;
    }
    std::printf("port %u\n", static_cast<unsigned>(unit.port()));
    std::fflush(stdout);

    if (sessions > 0) {
        while (!unit.wait_for("session end", 1000, sessions)) {
        }
    } else {
        int sig = 0;
        sigwait(&ends, &sig);
    }
    unit.stop();
    for (const std::string& e : unit.events()) std::printf("event: %s\n", e.c_str());
    for (const std::string& f : unit.file_log()) std::printf("file: %s\n", f.c_str());
    return 0;
}
