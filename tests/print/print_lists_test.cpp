// The prints of the store's records: the system speed dial, the extension
// directory, the restriction and rejection numbers and the wireless
// call-button names, previewed on their own templates.

#include <cstring>

#include "datastore/directory.h"
#include "datastore/number_lists.h"
#include "datastore/pbook_store.h"
#include "print/print_wr_dlg.h"
#include "tests/print/print_fixture.h"

namespace {

using namespace print_test;
using D = CPrintWRDlg;

// Converts a field's text to the encoding of this file's literals. The records are filled through
// fw::sjis, so Japanese text has to pass through here before it is compared; plain digits and
// ASCII are read directly with text().
std::string shown(const wr::Page& p, const std::string& name) { return fw::shown_text(p.text(name)); }

// The parameter is the model size, which the tests also use as an index into their tables of
// expected page counts. The aliases below give this one fixture several suite names, so that a
// suite can be instantiated for its own choice of sizes.
class ListPrint : public PrintSizeTest {
protected:
    // Builds a fresh dialog on each call, so a test can print several kinds in turn. The range
    // applies to kind 2 alone and is given as list positions, not numbers: position 3 starts at
    // 0060 in the start list and ends at 0079 in the end list. The positions are set after Create,
    // once the lists have their entries.
    const std::vector<wr::Page>& print(int kind, int start = 0, int end = 0) {
        dlg_ = std::make_unique<D>();
        dlg_->SetPrintKind(kind);
        EXPECT_TRUE(dlg_->Create());
        if (kind == 2) {
            dlg_->Item(D::IDC_CMB_START).SetCurSel(start);
            dlg_->Item(D::IDC_CMB_END).SetCurSel(end);
        }
        return preview(*dlg_);
    }
    // Held by the fixture so that the dialog is still alive while a test reads the pages returned
    // by print(). The next print() replaces it.
    std::unique_ptr<D> dlg_;
};

using SpeedDialPrint = ListPrint;

TEST_P(SpeedDialPrint, RangeOfEntriesWithTheirNumbersAndWords) {
    T_PHONEBOOK_APL rec{};
    std::strcpy(rec.tel_no1, "0312345678");
    std::strcpy(rec.tel_no2, "09011112222");
    const std::string name = fw::sjis("山田商店");
    // The copy brings no terminator; any bytes of the field after the name are the zeros from
    // rec{}.
    std::memcpy(rec.name, name.data(), name.size());
    std::strcpy(rec.reading, fw::sjis("ﾔﾏﾀﾞ").c_str());
    // These codes come back as words or padded numbers on row 2: group 3 as 03, kinds 3 and 0 as
    // ﾀﾞｲﾔﾙｲﾝ and 指定なし, partner class 2 as 02, and mode 1 as 電話帳詳細.
    rec.group[0] = 3;
    rec.kind[0] = 3;
    rec.kind[1] = 0;
    rec.partner_class = 2;
    rec.addinfo_mode = 1;
    ASSERT_EQ(sys_tel_set_ko(61, &rec), 1);

    // The same position in both lists is a valid range of one page, 0060 to 0079.
    const auto& pages = print(2, 3, 3);
    ASSERT_EQ(pages.size(), 1u);
    const wr::Page& p = pages[0];
    // Row r shows number 59 + r, from 0060 to 0079. The fixed "00" is enough padding because all
    // twenty numbers have two digits.
    for (int r = 1; r <= 20; ++r) EXPECT_EQ(p.text("Short" + std::to_string(r)), "00" + std::to_string(59 + r));
    EXPECT_EQ(shown(p, "TitleMain"), "電話帳");
    EXPECT_EQ(shown(p, "ShortTitle"), "   短縮   ");
    EXPECT_EQ(shown(p, "MyTelTitle"), "マイ電話帳登録電話機");
    EXPECT_EQ(p.text("PageNO"), "page 001");
    EXPECT_EQ(shown(p, "Date"), " 2026年04月01日 ");
    // Entry 61 is row 2.
    EXPECT_EQ(shown(p, "Kanji2"), "山田商店");
    EXPECT_EQ(shown(p, "Kana2"), "ﾔﾏﾀﾞ");
    EXPECT_EQ(p.text("TelNo2_1"), "0312345678");
    EXPECT_EQ(p.text("TelNo2_2"), "09011112222");
    EXPECT_EQ(p.text("TelNo2_3"), "");
    EXPECT_EQ(p.text("Gai_grp2_1"), "03");
    EXPECT_EQ(shown(p, "NoType2_1"), "ﾀﾞｲﾔﾙｲﾝ");
    EXPECT_EQ(shown(p, "NoType2_2"), "指定なし");
    EXPECT_EQ(p.text("Tan_grp2"), "02");
    EXPECT_EQ(shown(p, "Mode2"), "電話帳詳細");
    EXPECT_EQ(shown(p, "Mode1"), "付加情報なし");
    // Row 1 is entry 60, which this test does not set, so these are the values printed for fields
    // nobody filled in.
    EXPECT_EQ(p.text("MyTel1"), "000");
    EXPECT_EQ(p.text("Phrase1_1"), "000");
}

// Twenty numbers to a page make 10000 / 20 = 500 pages, and the last one starts at 499 * 20 =
// 9980.
TEST_P(SpeedDialPrint, WholeRangeIsFiveHundredNumberedPages) {
    const auto& pages = print(2, 0, 499);
    ASSERT_EQ(pages.size(), 500u);
    EXPECT_EQ(pages[0].text("PageNO"), "page 001");
    EXPECT_EQ(pages[41].text("PageNO"), "page 042");
    EXPECT_EQ(pages[499].text("PageNO"), "page 500");
    EXPECT_EQ(pages[499].text("Short1"), "9980");
    EXPECT_EQ(pages[499].text("Short20"), "9999");
}
INSTANTIATE_TEST_SUITE_P(SizeM, SpeedDialPrint, ::testing::Values(1), model_size_name);

using DirectoryPrint = ListPrint;

TEST_P(DirectoryPrint, SectionsOfPortsVirtualPositionsAndSpecialNumbers) {
    T_ICMNAME_APL rec{};
    std::strcpy(rec.name, fw::sjis("受付").c_str());
    std::strcpy(rec.reading, "UKETSUKE");
    ASSERT_EQ(eah_tel_set_ko(1, 102, &rec), 1);

    const auto& pages = print(3);
    struct Sections {
        int ports, virtuals, specials;
    };
    // One row for each model size, picked by GetParam(). The totals are 12, 21 and 25 pages.
    const Sections sizes[] = {{2, 3, 7}, {10, 3, 8}, {14, 3, 8}};
    const Sections& s = sizes[GetParam()];
    const int total = s.ports + s.virtuals + s.specials;
    ASSERT_EQ(static_cast<int>(pages.size()), total);
    const auto label = [](int n, int of) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "page %02d／%02d", n, of);
        return std::string(buf);
    };
    for (int i = 0; i < total; ++i) {
        const wr::Page& p = pages[static_cast<std::size_t>(i)];
        EXPECT_EQ(shown(p, "PageNO"), " " + std::to_string(i + 1) + "／" + std::to_string(total) + " ");
        const char* title = i < s.ports ? "内線電話帳（内線番号）"
                            : i < s.ports + s.virtuals ? "内線電話帳（仮想収容位置）"
                                                       : "内線電話帳（特番）";
        EXPECT_EQ(shown(p, "TitleMain"), title) << i;
        // PageNO counts through the whole print, while ComPageNO starts again in each section.
        // With the first row of sizes, i = 5 is the sixth page of 12 but the first special-number
        // page: 5 - 2 - 3 + 1 = 1, labelled page 01／07.
        const int in_section = i < s.ports ? i + 1 : i < s.ports + s.virtuals ? i - s.ports + 1
                                                                              : i - s.ports - s.virtuals + 1;
        const int of = i < s.ports ? s.ports : i < s.ports + s.virtuals ? s.virtuals : s.specials;
        EXPECT_EQ(shown(p, "ComPageNO"), label(in_section, of)) << i;
    }
    const wr::Page& first = pages[0];
    EXPECT_EQ(shown(first, "ShortTitle"), "  収容位置  ");
    EXPECT_EQ(shown(first, "NaiNoTitle"), " 内線番号 ");
    EXPECT_EQ(first.text("Short1"), "101");
    EXPECT_EQ(first.text("Short2"), "102");
    EXPECT_EQ(shown(first, "NaiName2"), "受付");
    EXPECT_EQ(first.text("NaiYomi2"), "UKETSUKE");
    // Page indexes start at 0, so the number of port pages is also the index of the first virtual
    // page.
    const wr::Page& virtuals = pages[static_cast<std::size_t>(s.ports)];
    EXPECT_EQ(shown(virtuals, "ShortTitle"), "  機能番号  ");
    EXPECT_EQ(shown(virtuals, "NaiNoTitle"), " 仮想内線番号 ");
    EXPECT_EQ(virtuals.text("Short1"), "001");
    // At forty rows to a page the third virtual page begins with 081, which puts 096, the last
    // one, on row 16 and leaves row 17 blank.
    EXPECT_EQ(pages[static_cast<std::size_t>(s.ports + 2)].text("Short16"), "096");
    EXPECT_EQ(pages[static_cast<std::size_t>(s.ports + 2)].text("Short17"), "");
    const wr::Page& specials = pages[static_cast<std::size_t>(s.ports + s.virtuals)];
    EXPECT_EQ(shown(specials, "NaiNoTitle"), "  特番　 ");
    EXPECT_EQ(specials.text("Short1"), "000");
    // Numbers without a record take no row: 16..99 are none.
    EXPECT_EQ(specials.text("Short16"), "015");
    EXPECT_EQ(specials.text("Short17"), "100");
}

VQ_ALL_MODEL_SIZES(DirectoryPrint);

using DirectoryPrintS = ListPrint;

TEST_P(DirectoryPrintS, PortSectionOfTheSmallModelIsFortyAndTwentyTwo) {
    const auto& pages = print(3);
    ASSERT_GE(pages.size(), 2u);
    // The port numbers are not consecutive: row 22 is 134, yet row 40, eighteen rows on, is 518.
    // The checks therefore look at rows on both sides of the jumps instead of computing the
    // numbers.
    EXPECT_EQ(pages[0].text("Short22"), "134");
    EXPECT_EQ(pages[0].text("Short40"), "518");
    EXPECT_EQ(pages[1].text("Short1"), "519");
    EXPECT_EQ(pages[1].text("Short3"), "801");
    EXPECT_EQ(pages[1].text("Short22"), "820");
    EXPECT_EQ(pages[1].text("Short23"), "");
}
INSTANTIATE_TEST_SUITE_P(SizeS, DirectoryPrintS, ::testing::Values(0), model_size_name);

using NumberListPrint = ListPrint;

TEST_P(NumberListPrint, EveryEntryOnTwoHundredFiftyPagesFilledOrNot) {
    struct Case {
        int kind;
        const char* title;
        const char* column;
    };
    const Case cases[] = {{4, "発信規制番号", " 発信規制番号 "}, {5, "着信拒否番号", " 着信拒否番号 "}};
    T_HATSU_KISEI rec{};
    std::strcpy(rec.tel_no, "0120444444");
    // Entry 41 falls on the second page, since 41 / 40 = 1, and on its second row, since 41 % 40 +
    // 1 = 2. It is stored before both prints, so the kind 4 pass also shows that a rejection
    // number stays out of the restriction list.
    ASSERT_EQ(sys_kyohi_set(41, &rec, 1), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto& pages = print(c.kind);
        ASSERT_EQ(pages.size(), 250u);
        EXPECT_EQ(pages[0].text("No1"), "0000");
        EXPECT_EQ(pages[249].text("No40"), "9999");
        EXPECT_EQ(pages[249].text("PageNO"), "page 250");
        EXPECT_EQ(shown(pages[0], "TitleMain"), c.title);
        EXPECT_EQ(shown(pages[0], "NoTitle"), "項番");
        EXPECT_EQ(shown(pages[0], "TelTitle"), c.column);
        // Counts the filled rows over all 250 pages, each true comparison adding 1. A stored
        // number that showed up in a second place would raise the count above the expected one.
        int filled = 0;
        for (const wr::Page& p : pages)
            for (int r = 1; r <= 40; ++r) filled += !p.text("Tel" + std::to_string(r)).empty();
        EXPECT_EQ(filled, c.kind == 5 ? 1 : 0);
        if (c.kind == 5) {
            EXPECT_EQ(pages[1].text("Tel2"), "0120444444");
        }
    }
}
INSTANTIATE_TEST_SUITE_P(SizeS, NumberListPrint, ::testing::Values(0), model_size_name);

using WirelessPrint = ListPrint;

TEST_P(WirelessPrint, EveryWirelessPortOnPagesOfForty) {
    T_WIRELESSNAME_APL rec{};
    // Names 0 and 7 land in columns A and H, and port 102 is row 2, hence the fields A02 and H02
    // below.
    std::strcpy(rec.button_name[0], "LOBBY");
    std::strcpy(rec.button_name[7], fw::sjis("会議室").c_str());
    ASSERT_EQ(sys_Wireless_set(102, &rec, 0), 1);
    const auto& pages = print(8);
    // The port counts divided by forty and rounded up: 40 gives 1 page, 280 gives 7 and 424 gives
    // 11.
    const int totals[] = {1, 7, 11};
    const int total = totals[GetParam()];
    ASSERT_EQ(static_cast<int>(pages.size()), total);
    char label[32];
    for (int i = 0; i < total; ++i) {
        std::snprintf(label, sizeof label, "page %02d／%02d", i + 1, total);
        EXPECT_EQ(shown(pages[static_cast<std::size_t>(i)], "PageNO"), label);
    }
    const wr::Page& p = pages[0];
    EXPECT_EQ(p.text("No01"), "101");
    EXPECT_EQ(p.text("No02"), "102");
    EXPECT_EQ(p.text("A02"), "LOBBY");
    EXPECT_EQ(shown(p, "H02"), "会議室");
    EXPECT_FALSE(p.text("No40").empty());
    EXPECT_EQ(shown(p, "TitleNo"), "収容\r\n位置");
    EXPECT_EQ(shown(p, "TitleH"), "ボタンH\r\n名称");
    EXPECT_EQ(shown(p, "TitleMain"), "ワイヤレス呼出ボタン名称");
    // The last page holds the rest: 40, 280 and 424 wireless ports.
    const int ports[] = {40, 280, 424};
    // What is left after the full pages: 40, 40 and 424 - 400 = 24 rows.
    const int rest = ports[GetParam()] - 40 * (total - 1);
    const wr::Page& last = pages.back();
    char row[16];
    std::snprintf(row, sizeof row, "%02d", rest);
    EXPECT_FALSE(last.text(std::string("No") + row).empty());
    // A full last page has no row 41 to look at. With 24 rows, No24 must be filled and No25 blank.
    if (rest < 40) {
        std::snprintf(row, sizeof row, "%02d", rest + 1);
        EXPECT_EQ(last.text(std::string("No") + row), "");
    }
    EXPECT_EQ(shown(last, "TitleA"), "ボタンA\r\n名称");
}
VQ_ALL_MODEL_SIZES(WirelessPrint);

}  // namespace
