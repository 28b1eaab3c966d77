// Targets of the update metadata: the server's folder listing, the account
// file and the signature check of a downloaded package.

#include <fstream>
#include <string>
#include <string_view>

#include "app/program_update.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_targets.h"
#include "platform/signature.h"

int fuzz_update_listing(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin_no_image(data, size);
    if (!in) return 0;
    const std::string name = GetExeName(fuzz_file("listing.html", *in));
    // A name is offered only for a build above ours.
    if (!name.empty()) {
        fuzz_require(name.rfind("vornqv", 0) == 0 && name.size() > 10, "listing gave a malformed name");
        const long build = std::stol(name.substr(6));
        fuzz_require(build > kOwnBuild, "listing offered an older build");
        // The build's digits stand in the listing (after leading zeros).
        fuzz_require(in->find(std::to_string(build)) != std::string_view::npos, "listing offered a build it does not name");
    }
    return 0;
}

int fuzz_update_account(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz_begin_no_image(data, size);
    if (!in) return 0;
    std::ofstream(fuzz_config_folder() / "acc.ini", std::ios::binary) << *in;
    const int account = update_account_choice();
    fuzz_require(account == 1 || account == 2, "account choice out of range");
    return 0;
}

int fuzz_update_signature(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz_begin_no_image(data, size);
    if (!in) return 0;
    // Key digits, the signature and the file's name, each ended by a NUL,
    // then the file.
    auto field = [&in]() {
        const auto nul = in->find('\0');
        const std::string_view f = in->substr(0, nul);
        in->remove_prefix(nul == std::string_view::npos ? in->size() : nul + 1);
        return f;
    };
    const std::string_view key = field();
    const std::string_view signature = field();
    const std::string_view name = field();
    verify_file_signature(key, name, fuzz_file("package.deb", *in), signature);
    return 0;
}
