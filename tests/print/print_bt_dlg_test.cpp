// The button-settings print: its lists and their changes, the key pages of
// four telephones with their numbers of keys, the any-function pages, and
// the preview that goes with the dialog.

#include "print/print_bt_dlg.h"

#include <cstring>

#include "datastore/key_rows.h"
#include "datastore/text_rows.h"
#include "tests/print/print_fixture.h"

namespace {

using namespace print_test;
using B = PrintBTDlg;

// Turns page text into the UTF-8 of the literals here, so expected strings can be written as they
// are read.
std::string shown(const wr::Page& p, const std::string& name) { return fw::shown_text(p.text(name)); }

// The last port of each model size.
const char* const last_port[] = {"520", "656", "756"};

// Runs with the model size as its parameter, 0 to 2, which the tests also use as the index into
// their tables of expected counts.
class ButtonPrint : public PrintSizeTest {
protected:
    void open() {
        dlg_ = std::make_unique<B>();
        ASSERT_TRUE(dlg_->Create());
        dlg_->ShowWindow(fw::SW_SHOW);
    }
    // Chooses a key range and the numbers of keys as the user does.
    void choose_keys(int range, std::vector<int> counts) {
        // Range 0 is all ports, with one number of keys taken from counts[0]. Other ranges take
        // one number for each of the four telephones, so counts must then hold four entries.
        ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_AP_DATA, range));
        static const char* const items[] = {"36", "24", "18", "12"};
        // The order of items has to match the dialog's lists, as the position is used as the list
        // index: 36 is 0 and 12 is 3. A number not among them gives -1.
        const auto index = [](int n) {
            for (int i = 0; i < 4; ++i)
                if (std::to_string(n) == items[i]) return i;
            return -1;
        };
        if (range == 0) {
            ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_KEYS_ALL, index(counts[0])));
        } else {
            // Relies on the four lists having consecutive control ids from IDC_CMB_KEYS_1.
            for (int i = 0; i < 4; ++i)
                ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_KEYS_1 + i, index(counts[static_cast<std::size_t>(i)])));
        }
    }
    // The result refers to the recorder's own pages, not to a copy. With no preview it is an empty
    // list, so the caller's check of the page count fails cleanly.
    const std::vector<wr::Page>& press_preview() {
        static const std::vector<wr::Page> none;
        EXPECT_TRUE(ui_.user(*dlg_).press(B::IDC_BT_PREVIEW));
        // The streamed part is evaluated only when the check fails, so element 0 is not read when
        // there is no message box.
        EXPECT_TRUE(ui_.message_boxes().empty()) << fw::shown_text(ui_.message_boxes()[0].text);
        return out_.previews().empty() ? none : out_.previews().back().pages;
    }
    // Gives buttons of the first port their value texts (as the key rows
    // carry them).
    static void set_buttons(std::size_t first_row, const std::vector<const char*>& values) {
        // The rows have to be made first, since making them afterwards would overwrite the values
        // put in below. The apply step at the end then carries the edited rows back into the
        // settings.
        ASSERT_EQ(usr_lcd(key_rows_i92), 0);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The value sits at column 64 and is 32 wide. It is blanked before the copy so that a
            // short value keeps no tail of the old one; a longer value would run past the field.
            char* v = usr_all[first_row + i].data() + 64;
            std::memset(v, ' ', 32);
            std::memcpy(v, values[i], std::strlen(values[i]));
        }
        ASSERT_EQ(key_setting_apply_all(key_rows_i92), 0);
    }
    std::unique_ptr<B> dlg_;
};

TEST(ButtonTexts, CutRule) {
    struct Case {
        const char* from24;  // UTF-8, from column 24; blanks to the end of the row
        const char* printed;
    };
    // The number's '-' is printed as ':', and so is a later one, as in 05. A pair of blanks ends
    // the text unless a '>' follows near enough: in 02 it stands at column 34 and the pair is
    // kept, in 04 at column 42 and the text ends at the pair.
    const Case cases[] = {
        {"01-<短縮/電話帳>       c", "01:<短縮/電話帳>"},
        {"02-<ab  cd>     c", "02:<ab  cd>"},      // a '>' follows the pair
        {"03-<ab>  cd>    c", "03:<ab>"},          // the pair follows a '>'
        {"04-ab  cdefghijklm>", "04:ab"},          // the '>' is too far
        {"05-呼出なし-VM  c", "05:呼出なし:VM"},
        {"06-a b", "06:a b"},
        {"07-abcdefghijklmno漢字", "07:abcdefghijklmno"},  // the character would end at column 43
        {"08-abcdefghijklmn漢字", "08:abcdefghijklmn漢"},
    };
    for (const Case& c : cases) {
        USR_ROW row;
        row.fill(' ');
        // Columns are bytes of Shift JIS, so a kanji takes two. In 08 the fourteen letters fill
        // columns 27 to 40 and the first kanji 41 and 42, the last that fit; in 07 one more letter
        // pushes it to 42 and 43, and it is dropped.
        const std::string text = fw::sjis(c.from24);
        std::copy(text.begin(), text.end(), row.begin() + 24);
        EXPECT_EQ(fw::shown_text(B::ButtonText(row, 24)), c.printed) << c.from24;
    }
    USR_ROW row;
    row.fill(' ');
    // The length is given outright because the text holds a null byte, at which a string copy
    // would stop. ButtonText ends there as well and does not print the cd behind it.
    std::memcpy(row.data() + 24, "09-ab\0cd", 8);
    EXPECT_EQ(B::ButtonText(row, 24), "09:ab");
}

TEST_P(ButtonPrint, RangeListsAndTheirChanges) {
    open();
    const fw::Control& ap = dlg_->Item(B::IDC_CMB_AP_DATA);
    const int ranges[] = {10, 70, 106};
    // One item more than the ranges, for the entry of all ports at index 0.
    ASSERT_EQ(ap.GetCount(), ranges[GetParam()] + 1);
    EXPECT_EQ(fw::shown_text(ap.GetLBText(0)), "全収容位置");
    EXPECT_EQ(fw::shown_text(ap.GetLBText(1)), "101～104");
    EXPECT_EQ(dlg_->Item(B::IDC_CMB_AB_DATA).GetCount(), ap.GetCount());
    if (GetParam() == 0) {
        // The ranges do not simply count on by four: from 101 the fourth would start at 113, but
        // on this size it starts at 117.
        EXPECT_EQ(fw::shown_text(ap.GetLBText(4)), "117～120");
        EXPECT_EQ(fw::shown_text(ap.GetLBText(10)), "517～520");
    }
    if (GetParam() == 2) {
        // The range after 153..156 starts at 157.
        EXPECT_EQ(fw::shown_text(ap.GetLBText(15)), "157～160");
        EXPECT_EQ(fw::shown_text(ap.GetLBText(16)), "161～164");
        EXPECT_EQ(fw::shown_text(ap.GetLBText(106)), "753～756");
    }
    // The dialog opens on all ports, where one number of keys serves every telephone, so only that
    // list is enabled.
    EXPECT_EQ(ap.GetCurSel(), 0);
    EXPECT_EQ(dlg_->GetPullDownItem(dlg_->Item(B::IDC_CMB_KEYS_ALL)), "36");
    EXPECT_TRUE(dlg_->Item(B::IDC_CMB_KEYS_ALL).IsWindowEnabled());
    EXPECT_FALSE(dlg_->Item(B::IDC_CMB_KEYS_1).IsWindowEnabled());
    EXPECT_EQ(dlg_->Item(B::IDC_CMB_AB_DATA).GetCurSel(), -1);

    // A single range turns this round: the common list loses its selection and is disabled, and
    // the four lists of the telephones each start at 36.
    ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_AP_DATA, 2));
    EXPECT_EQ(dlg_->Item(B::IDC_CMB_KEYS_ALL).GetCurSel(), -1);
    EXPECT_FALSE(dlg_->Item(B::IDC_CMB_KEYS_ALL).IsWindowEnabled());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(dlg_->Item(B::IDC_CMB_KEYS_1 + i).IsWindowEnabled());
        EXPECT_EQ(dlg_->GetPullDownItem(dlg_->Item(B::IDC_CMB_KEYS_1 + i)), "36");
    }
    // The two range lists exclude each other. Choosing in one clears the other and decides the
    // print mode, and the any-function print has no use for numbers of keys.
    ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_AB_DATA, 1));
    EXPECT_EQ(dlg_->GetPrintMode(), B::MODE_ANY);
    EXPECT_EQ(ap.GetCurSel(), -1);
    // The loop needs the id of the common list to stand directly before those of the four
    // telephones.
    for (int id = B::IDC_CMB_KEYS_ALL; id <= B::IDC_CMB_KEYS_1 + 3; ++id) {
        EXPECT_FALSE(dlg_->Item(id).IsWindowEnabled());
        EXPECT_EQ(dlg_->Item(id).GetCurSel(), -1);
    }
    // Going back has to restore the default of 36 as well as the mode, since the other list had
    // cleared it.
    ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_AP_DATA, 0));
    EXPECT_EQ(dlg_->GetPrintMode(), B::MODE_KEYS);
    EXPECT_EQ(dlg_->Item(B::IDC_CMB_AB_DATA).GetCurSel(), -1);
    EXPECT_EQ(dlg_->Item(B::IDC_CMB_KEYS_ALL).GetCurSel(), 0);
}

TEST_P(ButtonPrint, AllPortsOnePagePerRangeWithTheirKeysAndHiddenRest) {
    open();
    choose_keys(0, {24});
    const auto& pages = press_preview();
    const std::size_t ranges[] = {10, 70, 106};
    ASSERT_EQ(pages.size(), ranges[GetParam()]);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const wr::Page& p = pages[i];
        EXPECT_EQ(shown(p, "PageNO"), " " + std::to_string(i + 1) + "／" + std::to_string(pages.size()) + " ");
        for (int k = 1; k <= 4; ++k) {
            const std::string stem = "WrText" + std::to_string(k) + "_";
            EXPECT_TRUE(p.field(stem + "24")->visible);
            EXPECT_FALSE(p.text(stem + "24").empty());
            // Only visibility is checked for keys 25 to 36, since the template has fields for 36
            // keys and those above the chosen number are hidden.
            for (int r = 25; r <= 36; ++r) EXPECT_FALSE(p.field(stem + std::to_string(r))->visible) << i << " " << k;
        }
    }
    EXPECT_EQ(shown(pages[0], "TitleMain"), "ﾜﾝﾀｯﾁ･内線ﾜﾝﾀｯﾁ･ﾎﾞｯｸｽ･ｺﾞﾐ箱ﾎﾞﾀﾝ･ﾌﾟﾛｸﾞﾗﾏﾌﾞﾙｷｰ");
    EXPECT_EQ(shown(pages[0], "Date"), " 2026年04月01日 ");
    EXPECT_EQ(shown(pages[0], "WrText1_1"), "01:登録なし");
    EXPECT_EQ(shown(pages[0], "WrText4_24"), "24:登録なし");
    // The fourth title on the first page belongs to the last port of the range 101 to 104.
    EXPECT_NE(shown(pages[0], "ComTitle4").find("収容：104(内線"), std::string::npos) << shown(pages[0], "ComTitle4");
    EXPECT_NE(shown(pages.back(), "ComTitle4").find("収容：" + std::string(last_port[GetParam()])),
              std::string::npos);
}

TEST_P(ButtonPrint, AnyFunctionRangeIsTwoPagesOfTwoPorts) {
    open();
    ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_AB_DATA, 2));  // 105..108
    const auto& pages = press_preview();
    ASSERT_EQ(pages.size(), 2u);
    const char* ports[2][2] = {{"105", "106"}, {"107", "108"}};
    for (std::size_t i = 0; i < 2; ++i) {
        const wr::Page& p = pages[i];
        EXPECT_EQ(shown(p, "PageNO"), " " + std::to_string(i + 1) + "／2 ");
        // A search that may start only at 0 and returns 0 means that the title begins with this
        // text; the rest, with the extension number, is left open.
        EXPECT_EQ(shown(p, "WrTextName1").rfind(std::string("収容：") + ports[i][0] + "(内線", 0), 0u);
        EXPECT_EQ(shown(p, "WrTextName2").rfind(std::string("収容：") + ports[i][1] + "(内線", 0), 0u);
        EXPECT_EQ(shown(p, "WrText1_1"), "1:登録なし");
        EXPECT_EQ(shown(p, "WrText8_16"), "16:登録なし");
        EXPECT_EQ(shown(p, "WrText2_8_16"), "16:登録なし");
        EXPECT_EQ(p.field("WrText2_8_16")->size_pt, 7);
    }

    // Every port, two a page, each page from the template alone.
    out_.close_preview();
    ASSERT_TRUE(ui_.user(*dlg_).select(B::IDC_CMB_AB_DATA, 0));
    const auto& all = press_preview();
    // Twice the number of ranges for each size, as four ports take two pages: 10 ranges give 20
    // pages.
    const std::size_t sizes[] = {20, 140, 212};
    ASSERT_EQ(all.size(), sizes[GetParam()]);
    EXPECT_EQ(shown(all.back(), "PageNO"), " " + std::to_string(all.size()) + "／" + std::to_string(all.size()) + " ");
    EXPECT_EQ(shown(all.back(), "WrTextName2").rfind("収容：" + std::string(last_port[GetParam()]), 0), 0u);
}
VQ_ALL_MODEL_SIZES(ButtonPrint);

using ButtonPrintS = ButtonPrint;

// The alias gives these tests a suite name of their own, so they run only on the size instantiated
// for it below. Row numbers and button values are written for that size.
TEST_P(ButtonPrintS, RangeWithFourNumbersOfKeysAndTextSizes) {
    // Port 105 is rows 144..179.
    set_buttons(144, {"501", "70B", "91B"});
    open();
    // A different number for each telephone shows that each list reaches its own column of the
    // page.
    choose_keys(2, {36, 24, 18, 12});
    const auto& pages = press_preview();
    ASSERT_EQ(pages.size(), 1u);
    const wr::Page& p = pages[0];
    EXPECT_EQ(shown(p, "PageNO"), " 1／1 ");
    EXPECT_EQ(shown(p, "ComTitle1").rfind("収容：105(内線", 0), 0u) << shown(p, "ComTitle1");
    EXPECT_EQ(shown(p, "ComTitle2").rfind("収容：106(内線", 0), 0u);
    EXPECT_EQ(shown(p, "ComTitle4").rfind("収容：108(内線", 0), 0u);
    EXPECT_EQ(shown(p, "WrText1_1"), "01:同報ｸﾞﾙｰﾌﾟ01");  // 15 bytes
    // The text size depends on the length in bytes. This text is 3 + 4 + 6 + 2 = 15 bytes and
    // drops to 8 points; the next is 3 + 1 + 4 + 6 = 14 and stays at 10.
    EXPECT_EQ(p.field("WrText1_1")->size_pt, 8);
    EXPECT_EQ(shown(p, "WrText1_2"), "02:Vﾜｰﾌﾟ無条件");  // 14 bytes
    EXPECT_EQ(p.field("WrText1_2")->size_pt, 10);
    EXPECT_EQ(shown(p, "WrText1_3"), "03:呼出なし:VM");
    EXPECT_EQ(shown(p, "WrText1_36"), "36:登録なし");
    EXPECT_EQ(shown(p, "WrText2_1"), "01:登録なし");
    EXPECT_EQ(shown(p, "WrText2_24"), "24:登録なし");
    EXPECT_FALSE(p.field("WrText2_25")->visible);
    EXPECT_TRUE(p.field("WrText4_12")->visible);
    for (int r = 13; r <= 36; ++r) EXPECT_FALSE(p.field("WrText4_" + std::to_string(r))->visible) << r;
    for (int r = 1; r <= 36; ++r) EXPECT_TRUE(p.field("WrText1_" + std::to_string(r))->visible) << r;
}

TEST_P(ButtonPrintS, PreviewGoesWithTheDialog) {
    open();
    press_preview();
    // The handle is kept in a local because the dialog sets its own to 0 on closing, and the
    // checks below still need it.
    const wr::HPREVIEW preview = dlg_->GetPreview();
    ASSERT_EQ(wr::WRVGetStatus(preview), wr::WR_STATUS_OPEN);
    // Closing is not refused while the preview is open; the preview closes.
    ASSERT_TRUE(ui_.user(*dlg_).press(fw::IDCANCEL));
    EXPECT_TRUE(ui_.message_boxes().empty());
    EXPECT_FALSE(dlg_->IsWindowVisible());
    EXPECT_EQ(wr::preview_pages(preview), nullptr);
    EXPECT_FALSE(out_.previews().back().open);
    EXPECT_EQ(dlg_->GetPreview(), 0u);
    EXPECT_EQ(dlg_->GeFieldNamet(2, 5), 5);
    // Each '@' becomes a comma and the comma at the end is dropped; the block name does not appear
    // in the result.
    EXPECT_EQ(dlg_->ConvWcomData("w009", "@1@2,"), ",1,2");
}
INSTANTIATE_TEST_SUITE_P(SizeS, ButtonPrintS, ::testing::Values(0), model_size_name);

}  // namespace
