/*
 * Reads settings by keying programme commands into terminal 1 and cutting the answer out of the
 * line this leaves, and passes named text data to and from an installed provider. The queries
 * share that one programme line, so each reply is copied out before the next command is keyed.
 */
#include "datastore/print_queries.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/keyin.h"
#include "engine/term.h"

namespace {

constexpr std::uint16_t query_terminal = 1;
constexpr std::size_t ext_limit = 4;
constexpr std::size_t field_limit = qr_field_size - 5;  // 15 characters

// Keys `text` into terminal 1 and answers the line it leaves, refused or not.
const char* query_line(const char* text) {
    T_TERM_REC* rec = term_rec_of(query_terminal);
    const std::string_view t(text);
    // The line is set to the command without its first character before the keys are fed.
    prog_line_set_text(rec, t.substr(1));
    term_key_feed(query_terminal, t);
    return rec->prog_line;
}

// Up to `limit` characters of the line from `from`, up to a 'c'.
void copy_reply(const char* line, std::size_t from, std::size_t limit, char* dst) {
    // The destination needs limit + 1 bytes, as the NUL comes on top.
    std::size_t n = 0;
    for (std::size_t i = from; n < limit && i < prog_text_len && line[i] != 'c'; ++i) dst[n++] = line[i];
    dst[n] = 0;
}

// The address digits of the reply with a '.' after the 3rd, 6th and 9th.
void copy_address(const char* line, std::size_t from, char* dst) {
    std::size_t n = 0;
    std::size_t digits = 0;
    for (std::size_t i = from; n < field_limit && i < prog_text_len && line[i] != 'c'; ++i) {
        dst[n++] = line[i];
        ++digits;
        if ((digits == 3 || digits == 6 || digits == 9) && n < field_limit) dst[n++] = '.';
    }
    dst[n] = 0;
}

std::atomic<const WdataProvider*> provider{nullptr};

}  // namespace

char* getNaisenNo(int port, char* dst) {
    if (dst == nullptr) return dst;
    char text[32];
    std::snprintf(text, sizeof text, "*0082%03d#", port);
    copy_reply(query_line(text), 9, ext_limit, dst);
    return dst;
}

void getQRData(int port, char* ext_no, char* ip, char* tcp_port, char* push, char* anywhere_port) {
    // A null destination skips its query, so nothing is keyed for it.
    if (ext_no != nullptr) getNaisenNo(port, ext_no);
    if (ip != nullptr) copy_address(query_line("*94000#"), 7, ip);
    if (tcp_port != nullptr) copy_reply(query_line("*9402#"), 5, field_limit, tcp_port);
    if (push != nullptr) copy_reply(query_line("*9490#"), 5, field_limit, push);
    if (anywhere_port != nullptr) copy_reply(query_line("*9457#"), 5, field_limit, anywhere_port);
}

// Returns the provider it replaces, so a caller can put it back. The pointer is not owned and must
// stay valid while installed.
const WdataProvider* wdata_install(const WdataProvider* p) { return provider.exchange(p); }

void getWdata(std::string_view names, std::string& text) {
    // Loaded once, so the null test and the call see the same provider even if another is
    // installed meanwhile.
    const WdataProvider* p = provider.load();
    if (p == nullptr || p->text_of == nullptr) return;
    std::string made = p->text_of(names);
    // The text ends before the first 0xFF byte. Without a provider the caller's text stays
    // unchanged.
    if (const std::size_t end = made.find('\xFF'); end != std::string::npos) made.resize(end);
    text = std::move(made);
}

int setWdata(std::string_view name, std::string_view text) {
    const WdataProvider* p = provider.load();
    if (p == nullptr || p->apply == nullptr) return 0;
    return p->apply(name, text);
}
