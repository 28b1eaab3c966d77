// The page builders of the data settings: by category (kind 0), changes
// only (kind 9), and the button settings as text lines (kind 1).

#include <cstdio>
#include <fstream>
#include <string>

#include "datastore/key_rows.h"
#include "datastore/model_size.h"
#include "datastore/text_rows.h"
#include "framework/cursor.h"
#include "framework/text.h"
#include "print/data_categories.h"
#include "print/print_support.h"
#include "print/print_wr_dlg.h"

namespace {

bool row_empty(std::size_t row) { return lcd_all[row][0] == ' '; }

// The rows all_lcd made: up to the first empty row.
std::size_t rendered_rows() {
    std::size_t n = 0;
    while (n < lcd_all_rows && !row_empty(n)) ++n;
    return n;
}

std::size_t rows_in_range(std::size_t rows, std::uint32_t first, std::uint32_t last) {
    if (first >= rows) return 0;
    return std::min<std::size_t>(last, rows - 1) - first + 1;
}

}  // namespace

int CPrintWRDlg::SetPrintData_000(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                                  wr::HPRINTER hPrinter) {
    const auto categories = data_categories_of(image_model_size());
    if (m_nCategory < 0 || static_cast<std::size_t>(m_nCategory) >= categories.size()) return 0;
    const DataCategory& c = categories[static_cast<std::size_t>(m_nCategory)];
    fw::WaitCursor wait;

    // The label counts the pages that the rows really fill, so that it
    // never reads a page number above the total.
    std::size_t rows = 0;
    if (c.second != 0) {
        if (all_lcd(c.second) != 0) return 0;
        rows = rendered_rows();
    }
    if (all_lcd(c.list) != 0) return 0;
    const std::size_t in_first = rows_in_range(rendered_rows(), c.first, c.last);
    rows += in_first;
    const int total = static_cast<int>((rows + print_lines_per_page - 1) / print_lines_per_page);

    std::size_t row = c.first;
    std::size_t left = in_first;  // rows of the current list still to print
    bool second_taken = false;
    ListPrint list;
    list.title = fw::sjis(c.name);
    list.label = [total](int page) { return print_format(" %d／%d ", page, total); };
    list.next = [&](std::string_view& line) {
        if (left == 0) {
            if (c.second == 0 || second_taken) return false;
            second_taken = true;
            if (all_lcd(c.second) != 0) return false;
            row = 0;
            left = rendered_rows();
            if (left == 0) return false;
        }
        line = usr_row_display_text(lcd_all[row]);
        ++row;
        --left;
        return true;
    };
    return print_list_pages(list, nPrintMode, hReport, hPreview, hPrinter);
}

int CPrintWRDlg::SetPrintData_Diff(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                                   wr::HPRINTER hPrinter) {
    // A missing baseline reads as an empty one: every row differs.
    std::ifstream baseline(baseline_file(image_model_size()), std::ios::binary);
    fw::WaitCursor wait;

    std::uint32_t mode = cmd_mode_first;
    if (all_lcd(mode) != 0) return 0;
    std::size_t row = 0;
    std::string base;
    ListPrint list;
    list.title = fw::sjis("設定ﾃﾞｰﾀ");
    list.label = [](int page) { return print_format(" %d ", page); };
    list.first_page_always = true;
    list.next = [&](std::string_view& line) {
        for (;;) {
            // An empty list is passed over: the lists after it still count.
            while (row >= lcd_all_rows || row_empty(row)) {
                if (mode == cmd_mode_last) return false;
                if (all_lcd(++mode) != 0) return false;
                row = 0;
            }
            if (!baseline || !std::getline(baseline, base)) base.clear();
            if (!base.empty() && base.back() == '\r') base.pop_back();
            const std::string_view text = usr_row_display_text(lcd_all[row]);
            ++row;
            if (text != base) {
                line = text;
                return true;
            }
        }
    };
    return print_list_pages(list, nPrintMode, hReport, hPreview, hPrinter);
}

int CPrintWRDlg::SetPrintData_001(int nPrintMode, wr::HREPORT hReport, wr::HPREVIEW hPreview,
                                  wr::HPRINTER hPrinter) {
    fw::WaitCursor wait;
    if (usr_lcd(key_rows_i92) != 0) return 0;
    std::size_t row = 0;
    ListPrint list;
    list.title = fw::sjis("ボタン設定");
    list.label = [](int page) { return print_format(" %d ", page); };
    list.first_page_always = true;
    list.next = [&](std::string_view& line) {
        if (row >= usr_all_rows || usr_all[row][0] == ' ') return false;
        line = usr_row_display_text(usr_all[row]);
        ++row;
        return true;
    };
    return print_list_pages(list, nPrintMode, hReport, hPreview, hPrinter);
}
