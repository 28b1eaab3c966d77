#pragma once
// The folders the program reads from and writes to.

#include <filesystem>

// Where the program writes beside itself: temporary, intermediate and
// transfer files, the data-file set, QR bitmaps. VORNAP_QV_HOME when set,
// else $XDG_DATA_HOME/vornap-qv, else ~/.local/share/vornap-qv. Created on
// first use; an empty path when it cannot be created.
std::filesystem::path work_folder();

// Installed read-only data (HTML pages, report templates, the manual): the
// installed share/vornap-qv found from the program's own folder, whatever
// the prefix; for a program run from its build tree without one, the source
// tree's data/. An installed program whose data is missing still gets its
// own place (which then does not exist), never another tree's.
std::filesystem::path data_folder();

// Installed data that a generator of the tree derives at build time (the
// command lists): the same installed folder, else, for a program run from
// its build tree, the build tree's data/.
std::filesystem::path generated_data_folder();

// Where settings.ini lives: $XDG_CONFIG_HOME/vornap-qv, else
// ~/.config/vornap-qv. Not created here.
std::filesystem::path config_folder();

// The user's download and documents folders: the XDG user directories
// (user-dirs.dirs in the configuration home), else ~/Downloads and
// ~/Documents. Empty when the home folder is not known. Not created here.
std::filesystem::path download_folder();
std::filesystem::path documents_folder();
