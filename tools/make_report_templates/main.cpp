// make_report_templates FOLDER: writes the generated report templates into
// FOLDER (the source tree's data/QvReport/ to renew them).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/make_report_templates/report_templates.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_report_templates FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    for (const ReportTemplateText& t : report_templates()) {
        std::ofstream out(folder / std::filesystem::path(t.name), std::ios::binary);
        out << t.xml;
        if (!out.flush()) {
            std::fprintf(stderr, "make_report_templates: cannot write %s\n", t.name.c_str());
            return 1;
        }
    }
    return 0;
}
