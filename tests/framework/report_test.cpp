// The report layer over the recording output: templates and their refusals,
// the layer model of fields, images copied when set, and the layers that
// previews show and print.

#include "framework/report/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "framework/report/recording_output.h"
#include "tests/support/image_fixture.h"

namespace {

using namespace wr;

// Five layers: a field on each, an image field on layer 2, a hidden field.
constexpr const char* layered_template = R"(<?xml version="1.0" encoding="UTF-8"?>
<report paper="A4" orientation="portrait">
  <layer number="1">
    <label x="10" y="10" width="50" height="6" text="fixed"/>
    <text name="One" x="10" y="20" width="50" height="6" size="12" text="first&#10;line"/>
    <line x1="10" y1="30" x2="200" y2="30"/>
    <box x="5" y="5" width="200" height="287" line="0.3"/>
  </layer>
  <layer number="2">
    <text name="Two" x="10" y="40" width="50" height="6" text="two" align="right"/>
    <image name="Logo" x="10" y="50" width="20" height="20"/>
  </layer>
  <layer number="3"><text name="Three" x="10" y="80" width="50" height="6" visible="0"/></layer>
  <layer number="4"><text name="Four" x="10" y="90" width="50" height="6"/></layer>
  <layer number="5"><text name="Five" x="10" y="100" width="50" height="6"/></layer>
</report>
)";

// Starts the report engine before each test and ends it afterwards, with a recording output in
// place of real printers and preview windows. The members are built before SetUp and destroyed
// after TearDown, so the output is in force for both WRInit and WRExit.
class ReportTest : public ::testing::Test {
protected:
    void SetUp() override { WRInit(work_); }
    void TearDown() override { WRExit(work_); }

    std::filesystem::path write(const std::string& name, const std::string& text) {
        const auto file = folder_.path() / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anyone gets the path.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    HREPORT load() { return WRRLoadReport(write("layers.w30", layered_template)); }

    ScopedWorkFolder folder_;
    RecordingOutput out_;
    // Has to follow out_, which it refers to: members are destroyed in reverse order, so the
    // output is taken out of use while it still exists.
    ScopedOutput use_{out_};
    WRWORK work_;
};

TEST_F(ReportTest, RefusedTemplatesGiveTheirReason) {
    struct Case {
        const char* what;
        std::string xml;
    };
    // Head and tail put one faulty element into an otherwise complete report, so that a refusal
    // can be traced to that element.
    const std::string head = R"(<report paper="A4" orientation="landscape"><layer number="1">)";
    const std::string tail = "</layer></report>";
    // Some cases sit right at a limit: x2 = 298 is one more than the page width of 297, and layer
    // 6 follows the 5 that the layered template uses. "1mm" starts with a valid number, so an
    // attribute has to be a number to its end.
    const Case cases[] = {
        {"not XML", "<report><layer number=\"1\">"},
        {"a name given twice", head + R"(<text name="A" x="1" y="1" width="5" height="5"/><text name="A" x="1" y="9" width="5" height="5"/>)" + tail},
        // Landscape A4 is 297 wide and 210 high: 200 + 20 runs off the foot.
        {"a field off the page", head + R"(<text name="A" x="1" y="200" width="5" height="20"/>)" + tail},
        {"a line off the page", head + R"(<line x1="0" y1="0" x2="298" y2="0"/>)" + tail},
        {"a layer out of range", R"(<report><layer number="6"/></report>)"},
        {"a field without a name", head + R"(<text x="1" y="1" width="5" height="5"/>)" + tail},
        {"an unknown element", head + R"(<circle x="1"/>)" + tail},
        {"a bad number", head + R"(<text name="A" x="1mm" y="1" width="5" height="5"/>)" + tail},
        {"an unknown paper", R"(<report paper="Z9"/>)"},
    };
    for (const Case& c : cases) {
        // A handle of 0 means that the load failed; the code and the text of the last error then
        // give the reason.
        EXPECT_EQ(WRRLoadReport(write("bad.w30", c.xml)), 0u) << c.what;
        EXPECT_EQ(WRGetLastError(), WR_ERR_BAD_REPORT) << c.what;
        EXPECT_FALSE(WRGetLastErrorText().empty()) << c.what;
    }
    // A file that is not there has a code of its own, apart from one that is read and refused.
    EXPECT_EQ(WRRLoadReport(folder_.path() / "none.w30"), 0u);
    EXPECT_EQ(WRGetLastError(), WR_ERR_FILE_NOT_FOUND);
}

TEST_F(ReportTest, FieldsAreSetOnTheEditLayerAndClearedToTheTemplate) {
    const HREPORT r = load();
    ASSERT_NE(r, 0u) << WRGetLastErrorText();
    // WRRCurrentPage is called again after each group of changes below, since a Page taken earlier
    // is a value of its own.
    const Page fresh = WRRCurrentPage(r);
    // The template has a bare line feed, &#10;, which the field holds as CR LF.
    EXPECT_EQ(fresh.text("One"), "first\r\nline");
    EXPECT_EQ(fresh.field("One")->size_pt, 12);
    EXPECT_FALSE(fresh.field("Three")->visible);
    EXPECT_EQ(fresh.tmpl->width_mm, 210);

    // Layer 1 is the edit layer first: a field of another layer, or one the
    // template lacks, is refused.
    EXPECT_TRUE(WROSetText(r, "One", "x"));
    EXPECT_FALSE(WROSetText(r, "Two", "x"));
    // The same code serves a field that exists on another layer and one that exists nowhere.
    EXPECT_EQ(WRGetLastError(), WR_ERR_NO_FIELD);
    EXPECT_FALSE(WROSetText(r, "Nothing", "x"));
    ASSERT_TRUE(WRRSetEditLayer(r, 2));
    EXPECT_TRUE(WROSetText(r, "Two", "changed"));
    EXPECT_TRUE(WROSetFontSize(r, "Two", 7));
    EXPECT_TRUE(WROSetVisible(r, "Two", 0));
    // Logo is on the edit layer, so this refusal is about its kind: an image field takes no text.
    EXPECT_FALSE(WROSetText(r, "Logo", "text into an image"));

    const auto image = folder_.path() / "logo.bmp";
    // These bytes are no complete bitmap, yet the call below accepts them: setting an image takes
    // the bytes without decoding them.
    std::ofstream(image, std::ios::binary) << "BM-bytes";
    ASSERT_TRUE(WROSetImageSource(r, "Logo", image));
    std::filesystem::remove(image);  // the page holds its own copy
    Page p = WRRCurrentPage(r);
    ASSERT_NE(p.field("Logo")->image, nullptr);
    EXPECT_EQ(std::string(p.field("Logo")->image->begin(), p.field("Logo")->image->end()), "BM-bytes");
    // The file is gone by now, so setting it again fails, while the copy taken earlier stays on
    // the page.
    EXPECT_FALSE(WROSetImageSource(r, "Logo", image));
    EXPECT_EQ(WRGetLastError(), WR_ERR_IMAGE);

    // Clearing layer 2 puts back its template state and leaves layer 1.
    ASSERT_TRUE(WRRClearLayerData(r, 2));
    p = WRRCurrentPage(r);
    EXPECT_EQ(p.text("Two"), "two");
    // Two has no size attribute in the template, so the 7 set above goes back to the default, 10.
    EXPECT_EQ(p.field("Two")->size_pt, 10);
    EXPECT_TRUE(p.field("Two")->visible);
    EXPECT_EQ(p.field("Logo")->image, nullptr);
    EXPECT_EQ(p.text("One"), "x");
}

TEST_F(ReportTest, PreviewShowsAndPrintsItsOwnLayers) {
    const HREPORT r = load();
    ASSERT_NE(r, 0u);
    // A switch on the report holds for both preview and print. The layer 4 switch below belongs to
    // the preview, and the print layer switch in the event handler affects printing alone.
    ASSERT_TRUE(WRRSetLayerVisible(r, 5, 0));
    const HPREVIEW v = WRVCreatePreview();
    ASSERT_NE(v, 0u);
    ASSERT_TRUE(WRVSetPreviewLayer4(v, 0));
    ASSERT_TRUE(WRVSetWindowCaption(v, "caption"));
    ASSERT_TRUE(WRVOpenPreview(v, 1));
    EXPECT_EQ(WRVGetStatus(v), WR_STATUS_OPEN);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(WRVReportPrint(v, r));
    ASSERT_EQ(out_.previews().size(), 1u);
    EXPECT_EQ(out_.previews()[0].settings.caption, "caption");
    ASSERT_EQ(out_.previews()[0].pages.size(), 3u);
    // Bit 0 stands for layer 1, so 0b11111 without bits 4 and 3 leaves 0b00111.
    EXPECT_EQ(out_.previews()[0].pages[0].layers, 0b00111u);  // 5 off in the report, 4 in the preview

    int events = 0, first = 0, last = 0;
    // The handler runs inside print_from_preview and close_preview below and leaves its findings
    // in these locals.
    ASSERT_TRUE(WRSetWEventProc([&](WRHANDLE h, int e, std::uintptr_t p1, std::uintptr_t p2) {
        EXPECT_EQ(h, v);
        ++events;
        // p1 and p2 are read as addresses of the first and last page number for a print event; for
        // another event they are left alone.
        if (e != WR_EVENT_PRINT) return 1;
        first = *reinterpret_cast<const int*>(p1);
        last = *reinterpret_cast<const int*>(p2);
        const HPRINTER p = WRPCreatePrinter("");
        // The layer switch has to be set before the pages are printed, since each recorded page
        // carries its own layer mask.
        EXPECT_TRUE(WRVSetPrintLayer2(v, 0) && WRPOpenPrinter(p, 0));
        for (int n = first; n <= last; ++n) EXPECT_TRUE(WRPPreviewPrint(p, v, n));
        // Pages count from 1 and the preview holds three, so 4 is refused. The refusal does not
        // spoil the job, which is still committed.
        EXPECT_FALSE(WRPPreviewPrint(p, v, 4));
        EXPECT_TRUE(WRPClosePrinter(p, 1));
        return WRPDeletePrinter(p);
    }));
    EXPECT_EQ(out_.print_from_preview(2, 3), 1);
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 3));
    ASSERT_EQ(out_.jobs().size(), 1u);
    EXPECT_EQ(out_.jobs()[0].pages.size(), 2u);
    // The report gives 0b01111 with layer 5 off; taking out bit 1 for print layer 2 leaves
    // 0b01101. Layer 4 is printed although the preview hides it.
    EXPECT_EQ(out_.jobs()[0].pages[0].layers, 0b01101u);  // the report's layers less print layer 2
    EXPECT_TRUE(out_.jobs()[0].committed);

    out_.close_preview();
    // One event for the print and one for closing the preview.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(WRVGetStatus(v), 0u);
    EXPECT_FALSE(WRVReportPrint(v, r));
    // Reopened, it starts without pages.
    ASSERT_TRUE(WRVOpenPreview(v, 1));
    EXPECT_EQ(WRVGetPageCount(v), 0);
}

TEST_F(ReportTest, CancelsAndMissingPrintersFailWithTheirCodes) {
    const HREPORT r = load();
    HPRINTER p = WRPCreatePrinter("");
    ASSERT_NE(p, 0u);
    // Holds for the next dialog only: the first WRPShowDlg fails and the second succeeds.
    out_.cancel_printer_dialog();
    EXPECT_FALSE(WRPShowDlg(p, 0, 0));
    EXPECT_EQ(WRGetLastError(), WR_ERR_DIALOG_CANCELLED);
    EXPECT_TRUE(WRPShowDlg(p, 0, 0));

    // The settings take effect when they are applied.
    ASSERT_TRUE(WRPSetPaperSize(p, 9) && WRPSetOrientation(p, 2) && WRPSetJobName(p, "job"));
    EXPECT_EQ(WRPGetJobSettings(p).orientation, 1);
    ASSERT_TRUE(WRPUpdateInfo(p));
    EXPECT_EQ(WRPGetJobSettings(p).orientation, 2);

    // The count is in pages: the first page goes through and the second reports the cancel.
    out_.cancel_printing_at(2);
    ASSERT_TRUE(WRPOpenPrinter(p, 0));
    EXPECT_TRUE(WRPReportPrint(p, r));
    EXPECT_FALSE(WRPReportPrint(p, r));
    EXPECT_EQ(WRGetLastError(), WR_ERR_PRINT_CANCELLED);
    EXPECT_EQ(WRPGetStatus(p), WR_STATUS_CANCEL);
    // The same arguments committed the job in the preview test. After a cancel the call still
    // succeeds, but the job is not committed.
    EXPECT_TRUE(WRPClosePrinter(p, 1));
    ASSERT_EQ(out_.jobs().size(), 1u);
    EXPECT_FALSE(out_.jobs()[0].committed);  // a cancelled job is dropped
    EXPECT_EQ(out_.jobs()[0].settings.job_name, "job");

    EXPECT_EQ(WRPCreatePrinter("elsewhere"), 0u);
    EXPECT_EQ(WRGetLastError(), WR_ERR_NO_PRINTER);
    // The empty name worked at the start of this test; with no printer at all it fails too.
    out_.no_printer();
    EXPECT_EQ(WRPCreatePrinter(""), 0u);
}

}  // namespace
