// Every kind saved and loaded again, as XML and (where the kind has it) as
// CSV, on each model size: after save, reset and load the kind's data are
// as before, nothing is left behind, and saving twice gives the same bytes.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "datastore/command_driver.h"
#include "datastore/directory.h"
#include "datastore/key_texts.h"
#include "datastore/name_lists.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "files/list_text.h"
#include "platform/cp932.h"
#include "tests/app/setting_files_fixture.h"
#include "tests/datastore/file_bytes.h"

namespace fs = std::filesystem;

namespace {

// The store holds its texts as CP932, so literals written here in UTF-8 go through this before
// they are copied into a record.
std::string cp(const char* utf8) { return utf8_to_cp932(utf8).text; }

// The first port that takes wireless call-button names, 0 when none.
int first_wireless_port() {
    // A return of 1 from sys_Wireless_get marks a port that has a record. The scan goes upwards
    // and stops at the first such port.
    for (int port = 101; port <= 756; ++port) {
        T_WIRELESSNAME_APL rec{};
        if (sys_Wireless_get(port, &rec) == 1) return port;
    }
    return 0;
}

// Puts data that the factory image does not hold into the kind's tables.
void change_kind(int kind, std::uint8_t size) {
    // The highest port that the button commands of kind 6 use on this model size, so that both
    // ends of the port range are covered.
    const std::string last_port = size == 0 ? "520" : size == 1 ? "656" : "756";
    switch (kind) {
    case 0: {
        // A programme value and a name table change what the data set holds.
        char line[] = "*0030101#02#005#";
        // sizeof counts the terminating NUL as well, so SetComm is given 17 for these 16
        // characters.
        SetComm(line, sizeof line);
        T_CONAME g{};
        std::strcpy(g.name, cp("本社回線").c_str());
        sys_OutSideGroup_set(3, &g, 1);
        break;
    }
    case 1: {
        T_PHONEBOOK_APL r{};
        std::strcpy(r.tel_no1, "0312345678");
        std::strcpy(r.name, cp("山田商店").c_str());
        std::strcpy(r.reading, "\xD4\xCF\xC0\xDE");
        r.group[0] = 3;
        r.kind[0] = 2;
        r.partner_class = 7;
        sys_tel_set_use_chk_ko(4321, &r, 0);
        // The same record goes in again at entry 0 with another number, so that a load which mixes
        // up the two entries shows.
        std::strcpy(r.tel_no1, "0459876543");
        sys_tel_set_use_chk_ko(0, &r, 0);
        break;
    }
    case 2: {
        T_CONAME g{};
        std::strcpy(g.name, cp("本社回線").c_str());
        sys_OutSideGroup_set(15, &g, 1);
        break;
    }
    case 3: {
        T_AITENAME_APL p{};
        std::strcpy(p.name, cp("取引先").c_str());
        sys_PartnerClassification_set(29, &p, 1);
        break;
    }
    case 4: {
        T_ADDINFO_MESSAGE m{};
        std::strcpy(m.text, cp("折り返し電話").c_str());
        sys_addinfo_set(998, &m, 1);
        sys_addinfo_set(0, &m, 1);
        break;
    }
    case 5: {
        T_ICMNAME_APL icm{};
        std::strcpy(icm.name, cp("受付").c_str());
        std::strcpy(icm.reading, "\xB3\xB9\xC2\xB9");
        eah_tel_set_ko(1, 101, &icm);
        break;
    }
    case 6:
        // Two ports with four commands each, two i92 and two i14, so eight keys change.
        for (const std::string& port : {std::string("101"), last_port})
            for (const std::string& c : {"i92_" + port + "_05-002", "i92_" + port + "_07-G,920",
                                        "i14_" + port + "_01_1nE_5", "i14_" + port + "_16_8nB_12"})
                SetiComm(c.c_str());
        break;
    case 7:
    case 8: {
        T_HATSU_KISEI rec{};
        for (int entry : {0, 5, 9999}) {
            // The number carries its entry: 0 gives 0012345678, 5 gives 0512345678 and 9999 gives
            // 0999912345678. An entry that comes back in the wrong place therefore shows.
            std::snprintf(rec.tel_no, sizeof rec.tel_no, "0%d12345678", entry);
            if (kind == 7)
                sys_hatsukisei_set(entry, &rec, 1);
            else
                sys_kyohi_set(entry, &rec, 1);
        }
        break;
    }
    case 11: {
        const int port = first_wireless_port();
        T_WIRELESSNAME_APL rec{};
        // The record is read first, so that setting it again changes names 0 and 7 and keeps the
        // others.
        sys_Wireless_get(port, &rec);
        std::strcpy(rec.button_name[0], cp("受付").c_str());
        std::strcpy(rec.button_name[7], "EXIT");
        sys_Wireless_set(port, &rec, 0);
        break;
    }
    default: break;
    }
}

// The kind's data as the store gives them.
std::string kind_data(int kind, const fs::path& folder) {
    // all_file takes its folder and file name from these two globals, so they must be set before
    // the calls below. They keep these values after the return.
    path01 = folder;
    pFilename0 = "fingerprint.txt";
    const fs::path file = folder / "fingerprint.txt";
    std::string out;
    switch (kind) {
    case 0:
        all_file(0);
        out = slurp(file);
        break;
    case 6: out = rendered_keys(); break;
    case 7:
    case 8:
        write_hatsu_list(kind, file);
        out = slurp(file);
        break;
    case 11:
        for (int port = 0; port <= 756; ++port) {
            T_WIRELESSNAME_APL rec{};
            // The name array goes in as raw bytes, NULs included, so a stray byte behind a short
            // name counts as a difference too.
            if (sys_Wireless_get(port, &rec) == 1)
                out += std::to_string(port) + std::string(&rec.button_name[0][0], sizeof rec.button_name) + "\n";
        }
        break;
    default:
        all_file(kind);
        out = slurp(file);
        break;
    }
    // The fingerprint lies in the user folder and would show up in the listing that round_trip
    // checks. For the kinds that write no file the removal does nothing.
    fs::remove(file);
    return out;
}

// Empty when the texts are equal, else their first differing lines (a
// data set is too large for a full diff).
std::string first_difference(const std::string& a, const std::string& b) {
    // For "ab\ncd\n" and "ab\ncx\n" the texts part at byte 4, and the result names that byte with
    // the lines "cd" and "cx".
    if (a == b) return {};
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    const auto line_of = [at](const std::string& s) {
        // The search starts before the differing byte, because that byte may itself be a line
        // break in one of the texts. At 0 there is no byte before it, and at - 1 would wrap round
        // to a huge value.
        const std::size_t from = s.rfind('\n', at == 0 ? 0 : at - 1);
        const std::size_t start = from == std::string::npos ? 0 : from + 1;
        return s.substr(start, s.find('\n', at) - start);
    };
    return "at byte " + std::to_string(at) + ":\n  " + line_of(a) + "\n  " + line_of(b);
}

// One turn of the test. save and load get no separate word about the format: csv reaches them
// through the file's extension alone.
struct RoundTrip {
    int kind;
    bool csv;
};

class SettingFilesRoundTrip : public SettingFilesTest {
protected:
    // Changes the tables, takes a fingerprint, saves, resets to the factory image, loads and
    // compares the fingerprints. The order matters: the fingerprint must be taken before the
    // reset, and the file must be written while the change is still in the tables.
    void round_trip(const RoundTrip& c) {
        const std::string ext = c.csv ? "csv" : std::string(setting_file_ext(c.kind));
        const fs::path file = user_ / ("kind" + std::to_string(c.kind) + "." + ext);
        const fs::path again = user_ / ("again." + ext);
        // User information without the characters that the XML kinds blank.
        std::memcpy(corp_data, "ACME Sons    ", 13);
        change_kind(c.kind, GetParam());
        const std::string before = kind_data(c.kind, user_);
        save(c.kind, file);
        save(c.kind, again);
        EXPECT_TRUE(messages().empty()) << "kind " << c.kind;
        EXPECT_EQ(first_difference(slurp(again), slurp(file)), "") << "kind " << c.kind;
        // Both carry the fixed clock of the fixture.
        EXPECT_NE(slurp(file).find("202403050907,"), std::string::npos) << "kind " << c.kind;
        fs::remove(again);

        factory_image(GetParam());
        store_results_reset();
        // Without this check a load that does nothing would pass whenever the change did not reach
        // the tables.
        ASSERT_NE(first_difference(kind_data(c.kind, user_), before), "") << "kind " << c.kind << ": the change does not show";
        // Read before the load, so that a load which writes to the chosen file is noticed.
        const std::string bytes = slurp(file);
        load(c.kind, file);
        EXPECT_TRUE(messages().empty()) << "kind " << c.kind;
        EXPECT_EQ(first_difference(kind_data(c.kind, user_), before), "") << "kind " << c.kind << (c.csv ? " as CSV" : " as XML");
        EXPECT_TRUE(slurp(file) == bytes) << "the loaded file changed";
        // Just the user folder and the loaded file may remain: the second save and the fingerprint
        // were removed above, so anything else was left by save or load.
        EXPECT_EQ(everything(), (std::vector<fs::path>{"user", fs::path("user") / file.filename()}));
        fs::remove(file);
    }
};
VQ_ALL_MODEL_SIZES(SettingFilesRoundTrip);

TEST_P(SettingFilesRoundTrip, EveryKindComesBackAsXml) {
    for (int kind : {1, 2, 3, 4, 5, 6, 7, 8, 11}) round_trip({kind, false});
}

// Kind 6 is missing here and runs as XML alone; kind 0 has its own test below.
TEST_P(SettingFilesRoundTrip, EveryCsvKindComesBackAsCsv) {
    for (int kind : {1, 2, 3, 4, 5, 7, 8, 11}) round_trip({kind, true});
}

TEST_P(SettingFilesRoundTrip, TheDataSetComesBack) { round_trip({0, false}); }

}  // namespace
