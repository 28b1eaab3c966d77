// make_pages [--check] SOURCE_ROOT: reads SOURCE_ROOT/webpages/page_defs.txt
// and writes the descriptor sets, the page folders of the three models and
// the lists of the browser test below SOURCE_ROOT; with --check it writes
// nothing and fails when any of those files differs from what it would write.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tools/make_pages/page_source.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF and CP932 bytes unchanged, so the comparison with the generated bytes is
// exact. The writing pass treats a false return as a file that differs.
bool read_file(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_pages [--check] SOURCE_ROOT\n");
        return 2;
    }
    const fs::path root(argv[argc - 1]);
    std::string text, error;
    if (!read_file(root / "webpages/page_defs.txt", text)) {
        std::fprintf(stderr, "make_pages: cannot read %s\n", (root / "webpages/page_defs.txt").c_str());
        return 1;
    }
    PageSource src;
    PageFiles files;
    // The steps run in this order and stop at the first failure, so error holds the message of the
    // step that failed, and no output file has been touched yet.
    if (!page_source_parse(text, src, error) || !page_source_expand(src, error) ||
        !page_source_check_models(src, error) ||
        !page_source_outputs(src, files, error)) {
        std::fprintf(stderr, "make_pages: page_defs.txt %s\n", error.c_str());
        return 1;
    }
    int differences = 0;
    std::error_code ec;
    // Looks for leftovers before writing: regular files in an output folder that are not among the
    // keys of files. A missing folder sets ec, which skips the loop and is cleared before the next
    // folder.
    for (const std::string& folder : page_output_folders()) {
        for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            // The keys of files are relative to the root with forward slashes, so the path is
            // brought into that form before the lookup.
            const std::string rel = fs::relative(it->path(), root).generic_string();
            if (files.count(rel) != 0) continue;
            ++differences;
            if (check) std::fprintf(stderr, "make_pages: %s is not written from the table\n", rel.c_str());
            else fs::remove(it->path());
        }
        ec.clear();
    }
    for (const auto& [rel, bytes] : files) {
        std::string now;
        // A file that already holds the right bytes is not rewritten and keeps its time stamp; a
        // missing one counts as a difference.
        if (read_file(root / rel, now) && now == bytes) continue;
        ++differences;
        if (check) {
            std::fprintf(stderr, "make_pages: %s differs from what the table gives\n", rel.c_str());
            continue;
        }
        fs::create_directories((root / rel).parent_path(), ec);
        std::ofstream out(root / rel, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_pages: cannot write %s\n", rel.c_str());
            return 1;
        }
    }
    // Without --check the count has no effect on the exit status.
    if (check && differences > 0) {
        std::fprintf(stderr, "make_pages: %d files differ; run make_pages on the source tree\n", differences);
        return 1;
    }
    return 0;
}
