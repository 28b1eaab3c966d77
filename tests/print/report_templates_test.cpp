// The report templates: the generated ones are what their generator writes
// today, and in every template the fields lie on the page without covering
// one another. (That every field a print sets exists is shown by the print
// tests, which fill the real templates: setting a missing field fails.)

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/report/report_template.h"
#include "framework/text.h"
#include "print/print_support.h"
#include "tools/make_report_templates/report_templates.h"

namespace {

std::string file_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReportTemplates, GeneratedFilesAreUpToDate) {
    const auto generated = report_templates();
    ASSERT_EQ(generated.size(), 7u);
    for (const ReportTemplateText& t : generated)
        EXPECT_EQ(file_text(report_folder() / std::filesystem::path(t.name)), t.xml)
            << t.name << ": run make_report_templates data/QvReport";
}

bool overlap(const wr::Rect& a, const wr::Rect& b) {
    constexpr double eps = 1e-6;
    return a.x + a.w > b.x + eps && b.x + b.w > a.x + eps && a.y + a.h > b.y + eps && b.y + b.h > a.y + eps;
}

TEST(ReportTemplates, FieldsLieOnThePageApart) {
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(report_folder())) {
        if (entry.path().extension() != ".w30") continue;
        ++templates;
        SCOPED_TRACE(entry.path().filename().string());
        const wr::TemplateLoad load = wr::load_template(entry.path());
        ASSERT_TRUE(load.tmpl) << load.reason;
        const wr::ReportTemplate& t = *load.tmpl;
        EXPECT_TRUE(t.landscape);
        const auto& fields = t.fields;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const wr::Rect& a = fields[i].box;
            EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= t.width_mm && a.y + a.h <= t.height_mm) << fields[i].name;
            for (std::size_t j = i + 1; j < fields.size(); ++j)
                EXPECT_FALSE(overlap(a, fields[j].box)) << fields[i].name << " " << fields[j].name;
            for (const wr::LabelDef& l : t.labels) EXPECT_FALSE(overlap(a, l.box)) << fields[i].name;
        }
    }
    EXPECT_EQ(templates, 8);
}

}  // namespace
