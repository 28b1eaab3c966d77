/*
 * Gives a test its own work folder through VORNAP_QV_HOME, and sets the model size before clearing
 * the image or restoring its factory state.
 */
#include "tests/support/image_fixture.h"

#include <cstdlib>
#include <string>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "image/block_list.h"

namespace fs = std::filesystem;

ScopedWorkFolder::ScopedWorkFolder() {
    std::string templ = (fs::temp_directory_path() / "vq-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so templ holds the real folder name afterwards.
    if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = templ;
    setenv("VORNAP_QV_HOME", path_.c_str(), 1);
}

ScopedWorkFolder::~ScopedWorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    unsetenv("VORNAP_QV_HOME");
}

void reset_image(std::uint8_t model_size) {
    set_io_syssize(model_size);
    for (std::uint8_t g = 0; g < 3; ++g) data_group_clear(g);
}

void factory_image(std::uint8_t model_size) {
    set_io_syssize(model_size);
    Crstprc();
}
