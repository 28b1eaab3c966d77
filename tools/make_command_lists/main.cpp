// make_command_lists FOLDER: writes the read and send lists of the 26 modes
// for the three model sizes into FOLDER (created when missing), and beside
// FOLDER the baselines of the changes-only print: the factory image of each
// size rendered through those lists.

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "tools/make_command_lists/command_lists.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_command_lists FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "make_command_lists: cannot create %s\n", folder.c_str());
        return 1;
    }
    cmd_list_folder_set(folder);
    for (std::uint8_t size = 0; size < 3; ++size) {
        command_lists_image(size);
        for (const ModeList& list : command_lists_make()) {
            if (!command_list_write(folder, list, cmd_size_letter(size), "make_command_lists")) {
                std::fprintf(stderr, "make_command_lists: cannot write the lists into %s\n", folder.c_str());
                return 1;
            }
        }
        command_lists_image(size);
        const std::filesystem::path baseline = folder.parent_path() / changes_baseline_name(size);
        if (!changes_baseline_write(baseline, changes_baseline())) {
            std::fprintf(stderr, "make_command_lists: cannot write %s\n", baseline.c_str());
            return 1;
        }
    }
    return 0;
}
