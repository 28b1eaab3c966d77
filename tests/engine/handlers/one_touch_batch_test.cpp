// Extension one-touch key requests (728, 9602), the console batch 0013 and
// the batch programmes of slot 233 (0011, 0012 and the label reset).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/handlers/key_assign.h"
#include "engine/handlers/one_touch_batch.h"
#include "engine/keyin.h"
#include "engine/model.h"
#include "engine/term.h"
#include "image/image.h"
#include "tests/engine/handlers/image_snapshot.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

std::string key(const std::string& text) { return term_key_line(text); }

std::uint8_t* row() { return chan_row(); }

// The posted request: first and last port, key, extension, key_result and
// the storage indexes marked in the bitmap.
struct Request {
    int first, last, key, extension, result;
    std::vector<int> marked;
    // The comparison includes the marked indexes, so a wrong or leftover bit in the bitmap fails a
    // test even when all the numbers agree.
    bool operator==(const Request&) const = default;
};
// GoogleTest finds this operator next to the type and prints both requests in readable form when
// they differ.
std::ostream& operator<<(std::ostream& os, const Request& r) {
    os << "{" << r.first << ".." << r.last << " key " << r.key << " ext " << r.extension << " result " << r.result
       << " marked";
    for (int s : r.marked) os << " " << s;
    return os << "}";
}
Request request() {
    Request r{rd16(row() + chan_assign_first), rd16(row() + chan_assign_last), row()[chan_assign_key],
              rd16(row() + chan_assign_code), rd16(row() + chan_key_result), {}};
    // Storage index s is bit (s - 1) % 8 of byte (s - 1) / 8, so port 201, index 65, is bit 0 of
    // byte 8. The 80 bytes cover indexes 1 to 640.
    for (int s = 1; s <= 640; ++s)
        if (row()[chan_port_bitmap + (s - 1) / 8] & (1 << ((s - 1) % 8))) r.marked.push_back(s);
    return r;
}
// The part of the row that a request fills (the key entry's own words before
// it, key_result among them, change with every key).
std::vector<std::uint8_t> request_bytes() { return {row() + chan_assign_first, row() + chan_port_bitmap + 80}; }

// Both numbers count from 1: 848 bytes for a telephone and 4 for a key. In an entry byte 0 is the
// kind and the word at 2 the value. Index 65, key 5 is at 64 * 848 + 16 = 54288.
std::uint8_t* key_entry(int s, int k) { return keyset_buttons + 848 * (s - 1) + 4 * (k - 1); }
// Consoles begin at storage index 257, port 501. The button number is not reduced by one, so
// button 1 lies at offset 4 and entry 0 of each console is not a button that the programmes
// accept.
std::uint8_t* button_entry(int s, int b) { return keyset_buttons_b + 1172 * (s - 257) + 4 * b; }

class OneTouch : public ImageSizeTest {
protected:
    void SetUp() override {
        // The base set-up runs first so that nothing it does can overwrite the two fills below.
        ImageSizeTest::SetUp();
        std::memset(keyset_buttons_b, 0, image_size::keyset_buttons_b);
        // Bits of an earlier request, which a new one must not keep.
        std::memset(row() + chan_port_bitmap, 0xFF, 80);
    }
    // The board is asked at run time, as the same test body runs for each model size and must pick
    // its highest ports to match.
    static bool large() { return is_board_b() != 0; }
};
VQ_ALL_MODEL_SIZES(OneTouch);

// ---- 728 ----

TEST_P(OneTouch, TelephoneKeyRequestsArePostedNotStored) {
    // The highest port and extension depend on the size. Telephone 656 is storage index 368 and
    // 756 is 424, while extension 801 is 449, which makes 896 index 544 and 928 index 576.
    const std::string last = large() ? "756" : "656";
    const int last_storage = large() ? 424 : 368;
    const std::string ext = large() ? "928" : "896";
    const int ext_storage = large() ? 576 : 544;
    const struct {
        std::string keys, reply;
        Request posted;
    } cases[] = {
        {"*728201#05000#", "728=201,,05-000P", {65, 65, 5, 0, 9, {65}}},
        {"*72810110301201#", "728=101,103,01-201P", {1, 3, 1, 65, 9, {1, 2, 3}}},
        {"*728" + last + "#36" + ext + "#", "728=" + last + ",,36-" + ext + "P",
         {last_storage, last_storage, 36, ext_storage, 9, {last_storage}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const ImageSnapshot before;
        EXPECT_EQ(key(c.keys), c.reply);
        // The snapshot stays empty although the request row has changed: a SET of 728 leaves the
        // image alone and only fills the row.
        EXPECT_EQ(before.changes(), Bytes{});
        EXPECT_EQ(request(), c.posted);
        // The bitmap is filled again so that each case has to clear the old bits itself, not just
        // the first one.
        std::memset(row() + chan_port_bitmap, 0xFF, 80);
    }
    // A range over the ports that the ordinary configuration lacks.
    EXPECT_EQ(key("*72815620101000#").back(), 'P');
    // Ports 156 to 201 are storage indexes 56 to 65. The range runs over indexes with both ends
    // included, which makes ten marks whether or not a telephone exists at each of them.
    EXPECT_EQ(request().marked.size(), 10u);
}

TEST_P(OneTouch, RefusedTelephoneRequestsPostNothing) {
    const std::vector<std::uint8_t> before = request_bytes();
    // Each line breaks one rule: key 37, key 00, extension 929, port 801, port 000, a range that
    // runs backwards, and extension 057.
    for (const char* k : {"*728201#37000#", "*728201#00000#", "*728201#05929#", "*728801#05000#", "*728000#05000#",
                          "*72820310105000#", "*728201#05057#"})
        expect_refused(k);
    EXPECT_EQ(request_bytes(), before);
}

TEST_P(OneTouch, TelephoneKeyShowsTheExtensionOfKindTen) {
    key_entry(65, 5)[0] = key_kind_port;
    wr16(key_entry(65, 5) + 2, 1);
    // Same value, different kind: key 6 must show 000, because the word is read as an extension
    // only when the kind is key_kind_port.
    key_entry(65, 6)[0] = 12;
    wr16(key_entry(65, 6) + 2, 1);
    key_entry(1, 36)[0] = key_kind_port;
    wr16(key_entry(1, 36) + 2, 65);
    EXPECT_EQ(key("*728201#05#"), "728=201,,05-101c");
    EXPECT_EQ(key("*728201#06#"), "728=201,,06-000c");
    EXPECT_EQ(key("*728101#36#"), "728=101,,36-201c");
    for (const char* k : {"*728201#37#", "*728801#05#", "*728000#05#"}) EXPECT_EQ(key(k), "--P") << k;
}

// ---- 9602 ----

TEST_P(OneTouch, ConsoleButtonRequests) {
    EXPECT_EQ(key("*9602501#130202#"), "9602=501,,130-202P");
    // Console buttons share the key field with the 36 telephone keys and follow them: button 130
    // is posted as 130 + 36 = 166, and button 001 as 37.
    EXPECT_EQ(request(), (Request{257, 257, 166, 66, 9, {257}}));
    EXPECT_EQ(key("*9602501504001000#"), "9602=501,504,001-000P");
    EXPECT_EQ(request(), (Request{257, 260, 37, 0, 9, {257, 258, 259, 260}}));
    const std::vector<std::uint8_t> before = request_bytes();
    // Refused are a telephone port, console 505 alone or as the end of a range, a range that runs
    // backwards, buttons 000 and 131, and extension 929.
    for (const char* k : {"*9602201#130202#", "*9602505#001000#", "*9602501505001000#", "*9602502501001000#",
                          "*9602501#000202#", "*9602501#131202#", "*9602501#001929#"})
        expect_refused(k);
    EXPECT_EQ(request_bytes(), before);
}

TEST_P(OneTouch, ConsoleButtonShowsTheExtensionOfKindTen) {
    button_entry(258, 130)[0] = key_kind_port;
    // The word is a storage index and not a port number: 65 is shown as 201, and 449 as 801.
    wr16(button_entry(258, 130) + 2, 65);
    button_entry(257, 1)[0] = key_kind_port;
    wr16(button_entry(257, 1) + 2, 449);
    EXPECT_EQ(key("*9602502#130#"), "9602=502,,130-201c");
    EXPECT_EQ(key("*9602501#001#"), "9602=501,,001-801c");
    EXPECT_EQ(key("*9602504#050#"), "9602=504,,050-000c");
    for (const char* k : {"*9602505#001#", "*9602501#131#", "*9602201#001#"}) EXPECT_EQ(key(k), "--P") << k;
}

// ---- 0013 ----

TEST_P(OneTouch, ConsoleBatchLaysPortNumbersOnButtons) {
    // Unlike 728 and 9602 this programme writes the entries at once. Ports 101 to 103 go to
    // consecutive buttons from 001, so button b holds storage index b here.
    EXPECT_EQ(key("*0013501#001101103#"), "0013=501,,001-101,103P");
    for (int b = 1; b <= 3; ++b) {
        EXPECT_EQ(button_entry(257, b)[0], key_kind_port) << b;
        EXPECT_EQ(rd16(button_entry(257, b) + 2), b) << b;
    }
    EXPECT_EQ(key("*9602501#002#"), "9602=501,,002-102c");
    expect_refused("*0013201#001101103#");
    // 0013 has no stored value of its own to show, so its GET is refused; the 9602 GET above reads
    // the result instead.
    EXPECT_EQ(key("*0013501#001#"), "--P");
}

TEST_P(OneTouch, OtherVariantsAnswerInvalid) {
    // The result starts as prog_ok, so the GET handler has to write prog_invalid itself to pass.
    PROG_SET_RESULT r = prog_ok;
    EXPECT_EQ(line_set(one_touch_set, variant_rec(228, 3), "728=201,,05-000"), prog_invalid);
    line_get(one_touch_get, variant_rec(228, 3), "728=201,,05-", r);
    EXPECT_EQ(r, prog_invalid);
}

// ---- slot 233 ----

class Batch : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(Batch);

// Runs a line through the dispatch, as a direct call does.
PROG_SET_RESULT dispatch(const std::string& line) {
    T_TERM_REC* rec = term_rec_of(1);
    prog_line_set_text(rec, line);
    // prog_set finds the handler from the number in the line. The key entry is not involved, so
    // the fields arrive as written, without its checks or its question.
    return prog_set(rec);
}

TEST_P(Batch, HotelCommandsAndGuestRoomsThroughTheKeyEntry) {
    // The first # ends the line and raises a question; the 1 and the second # answer it. The batch
    // runs only after that.
    EXPECT_EQ(key("*00110102#1#"), "0011=01,02P");
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(sys_p0080[i] & 3, 2) << i;
    EXPECT_EQ(sys_opt_d[659] & 0x10, 0x10);
    EXPECT_EQ(key("*001210110201#1#"), "0012=101,102,0,1P");
    // Port entries are 8 bytes long and counted from 0, so ports 101 and 102 are entries 0 and 1.
    // Entry 2 must stay 0, which shows that the range stops at its last port.
    for (int p : {0, 1}) EXPECT_EQ(port_b0_50[8 * p + 3], 31) << p;
    EXPECT_EQ(port_b0_50[8 * 2 + 3], 0);
}

// The handler checks the fields again: a line that skipped the key entry's
// question runs no range on unchecked fields.
TEST_P(Batch, DirectLinesAreCheckedAgain) {
    for (const char* line : {"0011=01,01", "0011=31,02", "0011=01,", "0012=102,101,0,1", "0012=000,101,0,1",
                             "0012=101,102,2,1", "0012=101,929,0,1"}) {
        SCOPED_TRACE(line);
        // The snapshot is taken for each line, so a batch that starts and then answers
        // prog_invalid would still be caught.
        const ImageSnapshot before;
        EXPECT_EQ(dispatch(line), prog_invalid);
        EXPECT_EQ(before.changes(), Bytes{});
    }
    EXPECT_EQ(dispatch("0011=00,00"), prog_ok);
    EXPECT_EQ(sys_p0080[0] & 3, 2);
}

TEST_P(Batch, LabelResetNeedsTheDataVersion) {
    const T_PROG_REC r = variant_rec(233, 0);
    const struct {
        const char* version;
        const char* line;
        PROG_SET_RESULT result;
        bool refilled;
    } cases[] = {
        {"12", "999=01,12", prog_ok, true},       {"12", "999=02,12", prog_ok, false},
        {"12", "999=01,11", prog_invalid, false}, {"12", "999=12,12", prog_invalid, false},
        {"12", "999=00,12", prog_invalid, false}, {"12", "999=01,13", prog_invalid, false},
        {"1A", "999=01,20", prog_ok, true},       {"1A", "999=01,10", prog_invalid, false},
        {"", "999=01,02", prog_invalid, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.line);
        // The old version is cleared first, because the copy below brings no terminator and a
        // shorter text would keep the tail of the one before.
        std::memset(data_version, 0, image_size::data_version);
        std::memcpy(data_version, c.version, std::strlen(c.version));
        std::memset(key_labels, 0x41, 40);
        EXPECT_EQ(line_set(batch_set, r, c.line), c.result);
        EXPECT_EQ(key_labels[0] != 0x41, c.refilled);
    }
    // The last case has left an empty version, with which variant 0 refuses this kind of line.
    // Variant 3 answers prog_ok all the same.
    EXPECT_EQ(line_set(batch_set, variant_rec(233, 3), "999=01,02"), prog_ok);
}

}  // namespace
