// The speed-dial services that report through the store's result variables
// or read the terminal: the measure of a table and the extension rows.

#include <cstdio>
#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "engine/store_services.h"
#include "image/image.h"

namespace {

// Half of the 20-byte field, so the rest of name and reading stays zero in the record.
constexpr std::size_t ext_text_len = 10;
// The keyed text, such as *0082101#, is nine characters long, and the number is read from the
// position just after that length.
constexpr std::size_t reply_number_at = 9;
constexpr std::size_t reply_number_len = 4;

const std::uint8_t* row_b(int at) { return tan_rows_b + tan_row_len * static_cast<std::size_t>(at); }

}  // namespace

// The range test stands before the cast because 65537 would otherwise wrap to 1 and measure the
// wrong table. The result variables are written only after success.
int dial_sct(int n) {
    DialMeasure m{};
    if (n < 0 || n > 0xFFFF || !dial_measure(static_cast<std::uint16_t>(n), m)) return 0;
    dial_max = m.max;
    dial_free_count = m.free_count;
    dial_first_free = m.first_free;
    return 1;
}

bool tan_get_rec_use(std::uint16_t row, std::uint16_t port, char* rec) {
    const int at = tan_block_row(row, port);
    if (at < 0) return false;
    std::memset(rec, 0, tan_text_len);
    char text[16];
    std::snprintf(text, sizeof text, "*0082%03u#", static_cast<unsigned>(port));
    // With no reply the number stays empty, but name and reading are still filled and the answer
    // is true.
    if (const char* reply = key_input(1, text)) {
        for (std::size_t i = 0; i < reply_number_len && reply[reply_number_at + i] != 'c'; ++i)
            rec[tan_at::number + i] = reply[reply_number_at + i];
    }
    const std::uint8_t* r = tan_rows + tan_row_len * static_cast<std::size_t>(at);
    for (std::size_t field : {tan_at::name, tan_at::reading})
        std::memcpy(rec + field, r + field, strnlen(reinterpret_cast<const char*>(r + field), ext_text_len));
    return true;
}

bool tan_get_rec_ext_b(std::uint16_t row, std::uint16_t port, char* rec) {
    const int at = tan_block_row(row, port);
    if (at < 0 || !tan_get_rec_tel(static_cast<std::uint16_t>(at), rec)) return false;
    if (row_b(at)[tan_at::number] == 0) return true;
    char mine[24];
    char other[24];
    telno_to_ascii(row_b(at), mine);
    // Taking the row off again gives the block's first row: row 3 at 603 gives 600. g_nerrTel is
    // added to and not cleared here, so the caller must zero it first.
    const int first = at - row;
    for (int r = first; r < first + sdial_block_rows(); ++r) {
        if (r == at || row_b(r)[tan_at::number] == 0) continue;
        telno_to_ascii(row_b(r), other);
        if (telno_cmp(other, mine) == 0) ++g_nerrTel;
    }
    return true;
}
