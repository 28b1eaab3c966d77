#include "app/desktop_open.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

int desktop_open(const std::string& target) {
    std::string program = "xdg-open";
    std::string arg = target;
    char* argv[] = {program.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0) return kOpenerNotStarted;
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return kOpenerNotStarted;
    // The opener normally hands the target on and ends at once; its status
    // tells whether a program took it. One that stays is left to run.
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(3);
    while (steady_clock::now() < until) {
        int status = 0;
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : kOpenerNotStarted;
        if (done < 0) return kOpenerRunning;
        std::this_thread::sleep_for(milliseconds(10));
    }
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return kOpenerRunning;
}
