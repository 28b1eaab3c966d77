/*
 * Reads and stores directory entries and wireless button names in image rows, after checking the
 * entry number against gap tables chosen by the model size. A store cleans the texts in the
 * caller's record first and then copies them into a zeroed row. A read takes the texts from the
 * row but asks the command-text driver for the number, so the number written by a store is not
 * what a later read returns. The wireless read builds on the directory read for the same port and
 * adds the button names from its own rows.
 */
#include "datastore/directory.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "datastore/command_driver.h"
#include "datastore/model_size.h"
#include "datastore/sjis_text.h"
#include "datastore/terminal_ranges.h"
#include "image/image.h"

namespace {

struct Range {
    int first, last;
};

bool in_any(int n, std::span<const Range> ranges) {
    for (const Range& r : ranges)
        if (n >= r.first && n <= r.last) return true;
    return false;
}

// Function numbers outside 0..990 and these ranges are valid.
constexpr int function_last = 990;
// Used for model sizes other than model_size_s. Both ends of a range are excluded: 15 and 100 are
// valid, 16 and 99 are not.
constexpr Range functions_not_large[] = {
    {16, 99},    {116, 199}, {202, 204}, {206, 209}, {212, 214}, {217, 219}, {222, 224}, {227, 229}, {232, 234},
    {238, 239},  {246, 279}, {282, 299}, {303, 304}, {307, 309}, {312, 314}, {317, 319}, {322, 329}, {350, 378},
    {384, 389},  {391, 394}, {396, 399}, {410, 419}, {421, 429}, {438, 440}, {447, 499}, {502, 509}, {512, 579},
    {582, 589},  {592, 594}, {597, 599}, {649, 679}, {685, 688}, {690, 699}, {749, 779}, {785, 799}, {813, 899},
    {948, 989}};
// Used for model_size_s alone.
constexpr Range functions_not_small[] = {
    {16, 99},   {116, 199}, {202, 204}, {206, 209}, {212, 214}, {217, 219}, {222, 224}, {227, 234},
    {238, 239}, {246, 299}, {303, 304}, {307, 309}, {312, 314}, {317, 319}, {322, 329}, {334, 378},
    {380, 399}, {410, 419}, {421, 429}, {438, 440}, {447, 499}, {502, 509}, {512, 599}, {649, 679},
    {685, 688}, {690, 699}, {749, 779}, {785, 799}, {805, 899}, {948, 989}};

// Port numbers from 1 to the model's last, except these ranges.
struct PortTable {
    // The highest valid port, itself included; the gaps below it are taken out separately.
    int last;
    std::span<const Range> gaps;
};
constexpr Range ports_not_board_b[] = {{97, 100},  {165, 200}, {265, 300}, {365, 400},
                                       {465, 500}, {557, 600}, {657, 700}, {757, 800}};
constexpr Range ports_not_large[] = {{97, 100}, {157, 200}, {257, 300}, {357, 500}, {557, 600}, {657, 800}};
constexpr Range ports_not_small[] = {{97, 100}, {113, 116}, {121, 124}, {129, 132}, {135, 500}, {521, 800}};

// A size that is neither model_size_l nor model_size_m gets the last table, so there is no failing
// case.
PortTable port_table() {
    switch (image_model_size()) {
    case model_size_l: return {928, ports_not_board_b};
    case model_size_m: return {896, ports_not_large};
    default: return {820, ports_not_small};
    }
}

// Ports end at 928 and function rows start at 1000, so the two kinds cannot share a row; function
// 990 lands in row 1990 of 2000.
constexpr int function_row = 1000;
constexpr std::size_t number_len = 4;
constexpr std::size_t text_width = 20;
constexpr std::size_t buttons = 8;
constexpr std::size_t button_width = 8;

// The rows are raw image bytes read through these structs, so a change in a struct's size would
// shift each row after the first.
static_assert(image_rec::icm_rows == sizeof(T_ICMNAME_APL) && image_count::icm_rows == 2000);
static_assert(image_rec::wireless_rows == sizeof(T_WIRELESSNAME_APL) && image_count::wireless_rows == 757);

// No check is made here: callers must pass entry_valid first.
T_ICMNAME_APL* icm_row(int kind, int n) {
    return reinterpret_cast<T_ICMNAME_APL*>(icm_rows) + (kind == 0 ? function_row + n : n);
}

T_WIRELESSNAME_APL* wireless_row(int port) { return reinterpret_cast<T_WIRELESSNAME_APL*>(wireless_rows) + port; }

// Valid numbers stay inside the rows; the checks are the only guard.
bool entry_valid(int kind, int n) {
    if (kind == 0) return icm_no_check(n) == 0 && function_row + n < static_cast<int>(image_count::icm_rows);
    return icm_no_check_b(n) == 0 && n < static_cast<int>(image_count::icm_rows);
}

bool wireless_valid(int port) {
    // The range is tested before the cast, since 65537 would turn into port 1. wl_no_check answers
    // non-zero for a valid port, while icm_no_check answers 0 for one.
    return port >= 0 && port < static_cast<int>(image_count::wireless_rows) &&
           wl_no_check(static_cast<std::uint16_t>(port));
}

// A text field copied with ',' as a blank and NUL-filled to width + 1.
void copy_text(char* dst, const char* src, std::size_t width) {
    // dst must hold width + 1 bytes; src may fill its whole width without a NUL.
    std::memset(dst, 0, width + 1);
    for (std::size_t i = 0; i < width && src[i] != 0; ++i) dst[i] = src[i] == ',' ? ' ' : src[i];
}

// A name as the directory stores it: cleaned in place, then a lead byte
// without its second byte at the end of the field dropped.
void clean_name(char* name, std::size_t width) {
    sjis_blank_replaced(name, width, sjis_lead_clean);
    // A text with no NUL in its first width + 1 bytes is ended here, before the dangling lead byte
    // is looked for at the end of the field.
    if (strnlen(name, width + 1) > width) name[width] = 0;
    sjis_cut_dangling(name, width, sjis_lead_cp932);
}

// The reading: a double-byte character empties it, a byte 0x80 or 0xA0 puts
// the stored reading back, the five replaced characters become blanks.
void clean_reading(char* reading, const char* old) {
    // The first byte that empties or restores the reading decides, and blanks put in before it are
    // lost with the rest.
    for (std::size_t i = 0; i < text_width && reading[i] != 0; ++i) {
        const auto b = static_cast<std::uint8_t>(reading[i]);
        if (sjis_lead_cp932.holds(b)) {
            std::memset(reading, 0, text_width + 1);
            return;
        }
        if (b == 0x80 || b == 0xA0) {
            std::memcpy(reading, old, text_width);
            reading[text_width] = 0;
            return;
        }
        if (b >= 0x20 && b <= 0x5D && sjis_is_replaced(b)) reading[i] = ' ';
    }
}

}  // namespace

int icm_no_check(int n) {
    if (n < 0 || n > function_last) return -1;
    // The other sizes share one table, unlike the port check, which has three.
    const bool small = image_model_size() == model_size_s;
    return in_any(n, small ? std::span<const Range>(functions_not_small) : std::span<const Range>(functions_not_large))
               ? -1
               : 0;
}

int icm_no_check_b(int n) {
    const PortTable t = port_table();
    // With model_size_l, port 96 passes, 97 to 100 fail, 101 passes, and 929 is past the last
    // port.
    return n >= 1 && n <= t.last && !in_any(n, t.gaps) ? 0 : -1;
}

int eah_tel_get_ko(int kind, int n, T_ICMNAME_APL* rec) {
    if (rec == nullptr) return -1;
    // Cleared before the check, so a refused number leaves an empty record rather than the
    // caller's old one.
    std::memset(rec, 0, sizeof *rec);
    if (!entry_valid(kind, n)) return -1;
    char text[32];
    // Valid numbers have at most three digits, so the text is nine characters long, and the value
    // in the reply is read from just behind them.
    std::snprintf(text, sizeof text, kind == 0 ? "*0081%03d#" : "*0082%03d#", n);
    // Without a reply the number stays empty, and the call still answers 1.
    if (const char* line = key_input(1, text); line != nullptr) {
        constexpr std::size_t from = 9;
        for (std::size_t i = 0; i < number_len && line[from + i] != 'c' && line[from + i] != 0; ++i)
            rec->ext_no[i] = line[from + i];
    }
    const T_ICMNAME_APL* row = icm_row(kind, n);
    // The length is bounded because a stored text may lack its NUL; the zeroed record supplies
    // one.
    std::memcpy(rec->reading, row->reading, strnlen(row->reading, text_width));
    std::memcpy(rec->name, row->name, strnlen(row->name, text_width));
    return 1;
}

int eah_tel_set_ko(int kind, int n, T_ICMNAME_APL* rec) {
    if (rec == nullptr || !entry_valid(kind, n)) return -1;
    T_ICMNAME_APL* row = icm_row(kind, n);
    // Kept from before the row is zeroed, because clean_reading may have to put the stored reading
    // back. For the same reason rec must not point at the row itself.
    const T_ICMNAME_APL old = *row;
    std::memset(row, 0, sizeof *row);
    clean_name(rec->name, text_width);
    rec->reading[text_width] = 0;
    clean_reading(rec->reading, old.reading);
    // The loop goes on past a blank: "12 4" is stored as '1', '2', NUL, '4', so a string reader
    // sees "12".
    for (std::size_t i = 0; i < number_len && rec->ext_no[i] != 0; ++i)
        row->ext_no[i] = rec->ext_no[i] == ',' ? ' ' : rec->ext_no[i] == ' ' ? '\0' : rec->ext_no[i];
    copy_text(row->name, rec->name, text_width);
    copy_text(row->reading, rec->reading, text_width);
    return 1;
}

int sys_Wireless_get(int port, T_WIRELESSNAME_APL* rec) {
    // Unlike eah_tel_get_ko, a refused port leaves rec untouched.
    if (rec == nullptr || !wireless_valid(port)) return 0;
    std::memset(rec, 0, sizeof *rec);
    rec->port_no = static_cast<std::uint32_t>(port);
    T_ICMNAME_APL entry{};
    // The answer is not needed: if the port fails the directory check, entry stays zeroed and
    // number and name come out empty.
    eah_tel_get_ko(1, port, &entry);
    std::memcpy(rec->ext_no, entry.ext_no, number_len);
    std::memcpy(rec->name, entry.name, text_width);
    const T_WIRELESSNAME_APL* row = wireless_row(port);
    // Eight bytes are copied; the ninth stays NUL from the clearing above.
    for (std::size_t b = 0; b < buttons; ++b) std::memcpy(rec->button_name[b], row->button_name[b], button_width);
    return 1;
}

int sys_Wireless_set(int port, T_WIRELESSNAME_APL* rec, int /*unused*/) {
    if (rec == nullptr || !wireless_valid(port)) return 0;
    T_WIRELESSNAME_APL* row = wireless_row(port);
    // The port number, extension number and name of the row stay zero, since only the button names
    // are filled in below.
    std::memset(row, 0, sizeof *row);
    for (std::size_t b = 0; b < buttons; ++b) {
        clean_name(rec->button_name[b], button_width);
        // The extra byte carries the NUL that clean_name puts behind a name of full width.
        std::memcpy(row->button_name[b], rec->button_name[b], button_width + 1);
    }
    return 1;
}
