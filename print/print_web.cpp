// The page builders of the web and app commands (kind 6) and of the
// mobile-browser link commands (kind 7).

#include <array>
#include <string>
#include <vector>

#include "datastore/model_size.h"
#include "framework/cursor.h"
#include "framework/text.h"
#include "print/print_support.h"
#include "print/print_wr_dlg.h"
#include "print/web_commands.h"

namespace {

constexpr std::size_t web_line_limit = 28;
constexpr std::size_t link_line_limit = 49;
constexpr int link_lines_per_page = 40;
// The page totals of the link commands by model size.
constexpr std::array<int, 3> link_pages = {2, 8, 11};

}  // namespace

int CPrintWRDlg::SetPrintData_006(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview, wr::HPRINTER hPrinter) {
    fw::WaitCursor wait;
    const bool link = GetPrintKind() == 7;
    const std::vector<std::string> lines =
        link ? web_command_lines({"w011", "w010"}, link_line_limit)
             : web_command_lines({"w001", "w002", "w004", "w005", "w006", "w009", "w012", "w013", "w016", "w029"},
                                 web_line_limit);
    std::size_t next = 0;
    ListPrint list;
    list.next = [&](std::string_view& line) {
        if (next >= lines.size()) return false;
        line = lines[next++];
        return true;
    };
    if (link) {
        static const std::vector<std::string> fields = print_field_names("Com", link_lines_per_page, 2);
        static const std::vector<std::string> columns = {"ComTitle"};
        const std::size_t size = image_model_size();
        const int total = link_pages[size < link_pages.size() ? size : 0];
        list.title = fw::sjis("携帯ブラウザ連携");
        list.label = [total](int page) { return print_format("page %02d／%02d", page, total); };
        list.line_fields = &fields;
        list.title_fields = &columns;
        list.points = 0;
    } else {
        // Each page is labelled with its number and the number of pages.
        const int total = static_cast<int>((lines.size() + print_lines_per_page - 1) / print_lines_per_page);
        list.title = fw::sjis("Web設定/アプリ専用コマンド");
        list.label = [total](int page) { return print_format("page %02d／%02d", page, total); };
    }
    return print_list_pages(list, nPrintMode, hReport, hPreview, hPrinter);
}
