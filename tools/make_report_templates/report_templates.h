#pragma once
// The report templates whose fields repeat in rows and columns, written from
// their layouts here: the phone book, the extension directory, the number
// lists, the mobile-browser link commands, the wireless call-button names
// and the two button prints. The files in data/QvReport/ are this output;
// a test checks that they still are.

#include <string>
#include <vector>

struct ReportTemplateText {
    std::string name;  // the file name in QvReport/ (UTF-8)
    std::string xml;   // the template (UTF-8)
};

std::vector<ReportTemplateText> report_templates();
