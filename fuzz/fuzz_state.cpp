/*
 * Gives fuzz inputs a repeatable starting point inside one long-lived process. A single State,
 * built on first use, makes a private folder tree, points the environment at it and keeps a byte
 * copy of the image for each of the three model sizes. fuzz_begin restores the image, resets the
 * globals, empties the folders and clears the window layer's record, in that order. The flag
 * known_clean links inputs: a target that finds the image unchanged spares the next input of the
 * same size the comparison.
 */
#include "fuzz/fuzz_state.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "datastore/process_globals.h"
#include "datastore/store_records.h"
#include "files/data_convert.h"
#include "framework/headless.h"
#include "framework/messages.h"
#include "image/dump.h"
#include "image/image.h"
#include "transfer/easy_socket.h"
#include "webpages/easy_http_server.h"

namespace fs = std::filesystem;

namespace {

struct Area {
    std::uint8_t* at;
    std::size_t size;
};

// Every array of the image with its padding.
std::vector<Area> image_areas() {
    std::vector<Area> areas;
// sizeof gives the whole size in bytes only because each name is a true array; a pointer here
// would shrink the area to the pointer's size.
#define IMAGE_BLOCK(name, elem, count, pad) areas.push_back({name, sizeof name});
#define IMAGE_ARRAY(name, elem, count, pad) IMAGE_BLOCK(name, elem, count, pad)
#define IMAGE_AGAIN(name)
#define IMAGE_LOOSE(name, elem, count) IMAGE_BLOCK(name, elem, count, 0)
#include "image/arrays.inc"
#include "image/loose_arrays.inc"
#undef IMAGE_BLOCK
#undef IMAGE_ARRAY
#undef IMAGE_AGAIN
#undef IMAGE_LOOSE
    return areas;
}

// The areas lie end to end in bytes without separators, so an offset is found only by adding up
// the sizes in the order of State::areas.
struct Snapshot {
    std::vector<std::uint8_t> bytes;
    std::uint16_t grp_base = 0;
    std::uint16_t grp_cnt = 0;
    std::array<T_MYTEL_USE, mytel_terminals> my_books{};
};

struct State {
    fs::path root;
    fs::path work;
    fs::path config;
    std::vector<Area> areas;
    std::array<Snapshot, 3> factory;
    // The value 3 matches no size, so the first restore() copies every area. It is no index into
    // factory either, so unchanged() needs a restore() before it.
    std::uint8_t model = 3;  // none restored yet
    bool known_clean = false;  // the image was compared equal after the last input's parse
    fw::HeadlessBackend ui;

    State() {
        std::string templ = (fs::temp_directory_path() / "vq-fuzz-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in place, hence the mutable string.
        if (mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = templ;
        work = root / "work";
        config = root / "config";
        fs::create_directories(work);
        fs::create_directories(config);
        setenv("VORNAP_QV_HOME", work.c_str(), 1);
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        fw::set_backend(&ui);
        fw::detail::install_platform_hooks();
        gApplicationPath = work;
        areas = image_areas();
        // Each round builds the factory state in the live image and copies it out, so the image
        // holds size 2 when the loop ends.
        for (std::uint8_t m = 0; m < 3; ++m) {
            set_io_syssize(m);
            Crstprc();
            Snapshot& s = factory[m];
            for (const Area& a : areas) s.bytes.insert(s.bytes.end(), a.at, a.at + a.size);
            s.grp_base = grp_no_base;
            s.grp_cnt = grp_count;
            s.my_books = use_cnt;
        }
    }
    ~State() {
        // The backend is a member about to be destroyed, so the window layer must let go of it
        // first.
        fw::set_backend(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Copies back only the arrays that differ (most inputs touch few), and
    // moves the dump counter on only then, so that derived indexes are
    // rebuilt only when the image changed.
    void restore(std::uint8_t m) {
        // The target found the image unchanged after the last input.
        const bool clean = m == model && known_clean;
        // The flag serves one restore only, since the input about to run may change the image.
        known_clean = false;
        if (clean) return;
        const bool other_model = m != model;
        model = m;
        const Snapshot& s = factory[m];
        const std::uint8_t* from = s.bytes.data();
        bool changed = other_model;
        for (const Area& a : areas) {
            if (other_model || std::memcmp(a.at, from, a.size) != 0) {
                std::memcpy(a.at, from, a.size);
                changed = true;
            }
            // Moves on for equal areas too; otherwise the later areas would be compared with the
            // wrong bytes.
            from += a.size;
        }
        grp_no_base = s.grp_base;
        grp_count = s.grp_cnt;
        use_cnt = s.my_books;
        if (changed) data_blocks_replaced();
    }

    bool unchanged() {
        const std::uint8_t* from = factory[model].bytes.data();
        for (const Area& a : areas) {
            if (std::memcmp(a.at, from, a.size) != 0) return known_clean = false;
            from += a.size;
        }
        return known_clean = true;
    }

    // Removes the contents but keeps the folder, whose path stays in use. A folder that cannot be
    // opened counts as having no entries.
    static void empty(const fs::path& folder) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) fs::remove_all(e.path(), ec);
    }
};

State& state() {
    static State s;
    return s;
}

// The parsers' and the dialogs' process-wide values at their start values.
void reset_process_values(std::uint8_t model) {
    Size = model;
    corp_length = 40;
    path01.clear();
    pFilename0.clear();
    g_nConv = 0;
    g_ULTelData = 0;
    SetFileType = 0;
    std::memset(HostName, 0, sizeof HostName);
    HostNameSaved = 0;
    std::fill(std::begin(den_chkbox), std::end(den_chkbox), 0);
    updateCancel = 0;
    store_results_reset();
    g_nTelNumChk = 1;
    CDataConvert::StartDataSetRead();
    CDataConvert::SetLastNo();
    CommandErrInfo = 0;
    FirstSendflg = 0;
}

}  // namespace

// A first byte of 7 picks size 7 % 3 = 1. A one-byte input gives an empty view, not nullopt. The
// view points into data, so it lasts only as long as that buffer.
std::optional<std::string_view> fuzz_begin(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return std::nullopt;
    State& s = state();
    const std::uint8_t model = static_cast<std::uint8_t>(data[0] % 3);
    s.restore(model);
    reset_process_values(model);
    State::empty(s.work);
    State::empty(s.config);
    // Messages still queued run before the record is cleared, so what they record is not counted
    // for this input.
    fw::PumpMessages(1 << 20);
    s.ui.clear_record();
    s.ui.take_errors();
    return std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
}

std::optional<std::string_view> fuzz_begin_no_image(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return std::nullopt;
    State& s = state();
    State::empty(s.work);
    State::empty(s.config);
    s.ui.clear_record();
    s.ui.take_errors();
    return std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1);
}

std::uint8_t fuzz_take(std::string_view& in) {
    if (in.empty()) return 0;
    // The cast keeps the byte 0xFF at 255 where char is signed.
    const auto c = static_cast<std::uint8_t>(in.front());
    in.remove_prefix(1);
    return c;
}

const fs::path& fuzz_folder() { return state().work; }

fs::path fuzz_config_folder() {
    const fs::path folder = state().config / "vornap-qv";
    // Needed on each call, because the reset of an input deletes this subfolder with the rest of
    // the config folder.
    fs::create_directories(folder);
    return folder;
}

// The stream closes on return, so the caller can open the file at once. An existing file of that
// name is overwritten.
fs::path fuzz_file(std::string_view name, std::string_view bytes) {
    const fs::path path = state().work / fs::path(std::string(name));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

bool fuzz_image_unchanged() { return state().unchanged(); }

void fuzz_image_may_change() { state().known_clean = false; }

void fuzz_require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz target: %s\n", what);
    // libFuzzer treats the abort as a crash and saves the input that led to it.
    std::abort();
}

fw::HeadlessBackend& fuzz_ui() { return state().ui; }
