// Single system settings of slots 187 (349), 205 (9270) and 231 (9627),
// keyed through the emulated terminal on every model size.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/handlers/system_choices.h"
#include "engine/keyin.h"
#include "image/image.h"
#include "tests/engine/handlers/line_call.h"
#include "tests/engine/handlers/round_trip.h"
#include "tests/support/image_fixture.h"

namespace {

using Bytes = std::vector<ImageByte>;

class SystemChoices : public ImageSizeTest {};
VQ_ALL_MODEL_SIZES(SystemChoices);

// Bit 6 marks a stored extension and the bits below it hold the number, so 05 is stored as 64 + 5
// = 69 and 48 as 64 + 48 = 112. The refused lines try a single digit 5, the number 00 and the
// number 49.
TEST_P(SystemChoices, RemoteOperationExtension) {
    expect_round_trip({"*34905#", "349=05P", "*349#", "349=05c", {{"sys_opt_a", 0, 69}}});
    expect_round_trip({"*34948#", "349=48P", "*349#", "349=48c", {{"sys_opt_a", 0, 112}}});
    // The lone '0' clears bits 6-0 and keeps bit 7.
    sys_opt_a[0] = 0xC5;
    expect_round_trip({"*3490#", "349=0P", "*349#", "349=0c", {{"sys_opt_a", 0, 0x80}}});
    for (const char* k : {"*3495#", "*34900#", "*34949#"}) expect_refused(k);
}

// Entry n uses byte 109 + 58 * (n - 1), so entry 20 lies at 1211. A lone 0 clears the byte, but 00
// is refused, as are the single digit 5, the value 49 and the entries 21 and 00.
TEST_P(SystemChoices, NightSwitchingBySensorPerEntry) {
    expect_round_trip({"*92700148#", "9270=01-48P", "*927001#", "9270=01-48c", {{"sys_opt_a", 109, 48}}});
    expect_round_trip({"*92702005#", "9270=20-05P", "*927020#", "9270=20-05c", {{"sys_opt_a", 109 + 58 * 19, 5}}});
    expect_round_trip({"*9270200#", "9270=20-0P", "*927020#", "9270=20-0c", {{"sys_opt_a", 109 + 58 * 19, 0}}});
    for (const char* k : {"*92700300#", "*9270035#", "*92700349#", "*92702105#", "*92700005#"}) expect_refused(k);
    EXPECT_EQ(term_key_line("*927021#"), "--P");
}

TEST_P(SystemChoices, NightSwitchingAnswersOnlyItsOwnVariant) {
    // Starts as prog_ok so that the refused read has to overwrite it.
    PROG_SET_RESULT r = prog_ok;
    EXPECT_EQ(line_set(sensor_night_set, variant_rec(205, 0), "927=01-05"), prog_invalid);
    line_get(sensor_night_get, variant_rec(205, 0), "927=01-", r);
    EXPECT_EQ(r, prog_invalid);
    EXPECT_EQ(line_set(sensor_night_set, variant_rec(205, 1), "927=01-05"), prog_ok);
    EXPECT_EQ(sys_opt_a[109], 5);
}

// The four flags fill bits 0 to 3 in order: 1,0,1,0 gives 5 and 0,0,0,1 gives 8. The high nibble A
// is preset to show that a write keeps it.
TEST_P(SystemChoices, PrintingChoicesInTheLowNibble) {
    sys_opt_d[670] = 0xA0;
    expect_round_trip({"*96271010#", "9627=1,0,1,0P", "*9627#", "9627=1,0,1,0c", {{"sys_opt_d", 670, 0xA5}}});
    expect_round_trip({"*96270001#", "9627=0,0,0,1P", "*9627#", "9627=0,0,0,1c", {{"sys_opt_d", 670, 0xA8}}});
    for (const char* k : {"*96272000#", "*96270002#"}) expect_refused(k);
}

}  // namespace
