/*
 * Builds the XML text of seven landscape A4 report templates, with positions and sizes computed
 * from column widths and row heights. Each builder function makes one Template, which appends
 * elements to a single string in call order, and ends with done(), which closes the markup and
 * hands the string over with its name. Five of the reports share table(); speed_dial() and
 * any_function() lay out their own grids because their cells or headings are split differently.
 * Text elements carry only a field name, while labels carry fixed wording.
 */
#include "tools/make_report_templates/report_templates.h"

#include <cstdio>
#include <string_view>

namespace {

// Landscape A4: the table runs from x 10 to 287 under the title.
constexpr double left = 10;
// The columns of each table have to add up to this width, since the frame is drawn from it and not
// from the columns. The right edge is 10 + 277 = 287.
constexpr double table_width = 277;
constexpr double table_top = 20;

// Rounds to two decimals and drops what is not needed: 10 gives "10.00", then "10.", then "10";
// 8.1 gives "8.1" and 69.25 stays whole.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // The zero-stripping loop halts at the point at the latest, so zeros before it survive and 20
    // does not shrink to 2.
    if (s.back() == '.') s.pop_back();
    return s;
}

// Makes text fit for a double-quoted XML attribute. Bytes of multi-byte UTF-8 characters pass
// through the default case unchanged.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // A raw line break in an attribute is read back as a space by an XML parser, so it is
            // written as a character reference.
            case '\n': out += "&#10;"; break;
            default: out += c;
        }
    }
    return out;
}

class Template {
public:
    explicit Template(std::string_view about) {
        // The about text goes into an XML comment unescaped, so it must not contain two hyphens in
        // a row.
        xml_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- ";
        xml_ += about;
        xml_ += " -->\n<report paper=\"A4\" orientation=\"landscape\">\n  <layer number=\"1\">\n";
    }
    // Places a field by name. The name and alignment are written unescaped, so they must hold no
    // quotes, ampersands or angle brackets.
    void text(std::string_view name, double x, double y, double w, double h, double size,
              std::string_view align = "left") {
        xml_ += "    <text name=\"" + std::string(name) + "\" x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" +
                num(w) + "\" height=\"" + num(h) + "\" size=\"" + num(size) + "\" align=\"" + std::string(align) +
                "\"/>\n";
    }
    void label(std::string_view text, double x, double y, double w, double h, double size,
               std::string_view align = "left") {
        xml_ += "    <label x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
                "\" size=\"" + num(size) + "\" align=\"" + std::string(align) + "\" text=\"" + escaped(text) +
                "\"/>\n";
    }
    void line(double x1, double y1, double x2, double y2, double width = 0.2) {
        xml_ += "    <line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) +
                "\" width=\"" + num(width) + "\"/>\n";
    }
    void box(double x, double y, double w, double h, double line = 0.3) {
        xml_ += "    <box x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
                "\" line=\"" + num(line) + "\"/>\n";
    }
    // The title field (or a fixed title) and the date above the table.
    void heading(std::string_view fixed_title = {}) {
        // An empty fixed title selects the TitleMain field; otherwise the given wording is written
        // into the template itself.
        if (fixed_title.empty()) text("TitleMain", left, 8, 128, 9, 14);
        else label(fixed_title, left, 8, 128, 9, 14);
        // Right-aligned in a box ending at 207 + 80 = 287, flush with the right edge of the table.
        text("Date", 207, 10, 80, 6, 10, "right");
        line(left, 18.5, left + table_width, 18.5, 0.4);
    }
    // The default box is centred on the table: 118.5 + 60 / 2 = 148.5 = 10 + 277 / 2. At y 194 it
    // sits below the lowest table bottom, 192.5 in wireless_names().
    void page_label(std::string_view name = "PageNO", double x = 118.5, std::string_view align = "center") {
        text(name, x, 194, 60, 6, 10, align);
    }
    // Must be the last call on a Template: the text is moved out, so nothing useful can be added
    // afterwards.
    ReportTemplateText done(std::string_view name) {
        xml_ += "  </layer>\n</report>\n";
        return {std::string(name), std::move(xml_)};
    }

private:
    std::string xml_;
};

// Holds pointers only, so the strings must outlive the table() call; the callers pass string
// literals.
struct Column {
    const char* title;  // the title field
    const char* stem;   // the row fields: stem + row
    double width;
};

// A table of columns with a title row and `rows` rows of one line each,
// the row number written with `digits` digits.
void table(Template& t, const std::vector<Column>& columns, int rows, double title_height, double row_height,
           double size, int digits = 1) {
    // With 40 rows of 4.1 under a title row of 7, body is 27 and bottom is 27 + 164 = 191. Larger
    // rows must still end above the page label at 194.
    const double body = table_top + title_height;
    const double bottom = body + rows * row_height;
    t.box(left, table_top, table_width, bottom - table_top);
    t.line(left, body, left + table_width, body);
    double x = left;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const Column& col = columns[c];
        // The frame already draws the left edge, so only later columns get a dividing line.
        if (c > 0) t.line(x, table_top, x, bottom);
        t.text(col.title, x + 0.5, table_top + 0.5, col.width - 1, title_height - 1, size, "center");
        for (int r = 1; r <= rows; ++r) {
            char n[8];
            // Pads with zeros to at least the given digits: row 1 is "1" with one digit and "01"
            // with two, while row 10 is "10" in both. The result is part of the field name, so
            // changing digits renames the fields.
            std::snprintf(n, sizeof n, "%0*d", digits, r);
            t.text(std::string(col.stem) + n, x + 0.75, body + (r - 1) * row_height, col.width - 1.5, row_height,
                   size);
        }
        x += col.width;
    }
}

ReportTemplateText speed_dial() {
    Template t("The system speed dial: 20 entries a page, each with its three numbers, their groups and kinds, "
               "and the additional information.");
    t.heading();
    struct Col {
        const char* title;
        const char* stem;
        double width;
        bool per_number;  // three lines: one per number of the entry
        bool info;        // under the title of the additional information
    };
    const Col cols[] = {
        {"ShortTitle", "Short", 14, false, false},   {"KanjiTitle", "Kanji", 36, false, false},
        {"KanaTitle", "Kana", 35, false, false},     {"TelNoTitle", "TelNo", 44, true, false},
        {"Gai_grpTitle", "Gai_grp", 12, true, false}, {"NoTypeTitle", "NoType", 20, true, false},
        {"KTitle", "Tan_grp", 16, false, false},     {"UseTitle", "Use", 12, false, false},
        {"MyTelTitle", "MyTel", 26, false, false},   {"ModeTitle", "Mode", 26, false, true},
        {"Phrase1Title", "Phrase1_", 18, false, true}, {"Phrase2Title", "Phrase2_", 18, false, true},
    };
    // 20 rows of 8.1 from y 30 end at 192.
    constexpr int rows = 20;
    constexpr double title_height = 10;
    constexpr double row_height = 8.1;
    constexpr double body = table_top + title_height;
    constexpr double bottom = body + rows * row_height;
    t.box(left, table_top, table_width, bottom - table_top);
    t.line(left, body, left + table_width, body);
    for (int r = 1; r < rows; ++r) t.line(left, body + r * row_height, left + table_width, body + r * row_height, 0.1);
    double x = left;
    double info_x = 0;
    for (const Col& c : cols) {
        // info_x doubles as the "not started" mark; zero works because x begins at 10. The info
        // columns must stand together at the end of the list, as their shared heading runs to the
        // right edge.
        const bool starts_info = c.info && info_x == 0;
        // Dividers between info columns start at half the title height, so they do not cut through
        // the shared InfoTitle cell above them.
        if (x > left) t.line(x, c.info && !starts_info ? table_top + title_height / 2 : table_top, x, bottom);
        if (starts_info) {
            info_x = x;
            // 62 is the sum of the three info columns, 26 + 18 + 18, and must change with them.
            t.text("InfoTitle", x + 0.5, table_top + 0.5, 62 - 1, title_height / 2 - 1, 7, "center");
            t.line(x, table_top + title_height / 2, left + table_width, table_top + title_height / 2);
        }
        const double title_y = c.info ? table_top + title_height / 2 + 0.5 : table_top + 0.5;
        const double title_h = c.info ? title_height / 2 - 1 : title_height - 1;
        // The string_view makes this compare characters; == on two plain pointers would compare
        // addresses.
        t.text(c.title, x + 0.5, title_y, c.width - 1, title_h, std::string_view(c.title) == "MyTelTitle" ? 6 : 7,
               "center");
        for (int r = 1; r <= rows; ++r) {
            const double y = body + (r - 1) * row_height;
            const std::string stem = c.stem + std::to_string(r);
            if (c.per_number) {
                // Three lines of 2.5 starting 0.3 down end at 7.8, inside the 8.1 row. Names take
                // row then line, so the second number of entry 5 is "TelNo5_2".
                for (int j = 1; j <= 3; ++j)
                    t.text(stem + "_" + std::to_string(j), x + 0.75, y + 0.3 + (j - 1) * 2.5, c.width - 1.5, 2.5, 6);
            } else {
                t.text(stem, x + 0.75, y + 0.5, c.width - 1.5, row_height - 1, 7);
            }
        }
        x += c.width;
    }
    t.page_label();
    return t.done("システム短ダ.w30");
}

ReportTemplateText directory() {
    Template t("The extension directory: 40 entries a page, with the page of the section beside the date.");
    t.heading();
    t.text("ComPageNO", 140, 10, 60, 6, 10, "right");
    table(t, {{"ShortTitle", "Short", 40}, {"NaiNoTitle", "NaiNo", 50}, {"NaiNameTitle", "NaiName", 100},
              {"NaiYomiTitle", "NaiYomi", 87}},
          40, 7, 4.1, 9);
    t.page_label();
    return t.done("電話機毎短縮.w30");
}

ReportTemplateText number_list() {
    Template t("The outgoing-call restriction and incoming-call rejection numbers: 40 entries a page.");
    t.heading();
    table(t, {{"NoTitle", "No", 50}, {"TelTitle", "Tel", 227}}, 40, 7, 4.1, 9);
    t.page_label();
    return t.done("発信規制・着信拒否.w30");
}

ReportTemplateText browser_link() {
    Template t("The mobile-browser link commands: 40 lines a page.");
    t.heading();
    // Two digits here: the fields run from "Com01" to "Com40".
    table(t, {{"ComTitle", "Com", 277}}, 40, 7, 4.1, 9, 2);
    t.page_label();
    return t.done("携帯ブラウザ連携.w30");
}

ReportTemplateText wireless_names() {
    Template t("The call-button names of the wireless extensions: 40 extensions a page.");
    t.heading();
    std::vector<Column> cols = {{"TitleNo", "No", 16}, {"TitleNaisen", "Naisen", 16}, {"TitleName", "Name", 37}};
    static const char* const titles[] = {"TitleA", "TitleB", "TitleC", "TitleD",
                                         "TitleE", "TitleF", "TitleG", "TitleH"};
    static const char* const stems[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    // Eight columns of 26 after 16 + 16 + 37 = 69 fill the width: 69 + 208 = 277. With two digits
    // the first cell is "A01".
    for (int b = 0; b < 8; ++b) cols.push_back({titles[b], stems[b], 26});
    table(t, cols, 40, 10.5, 4.05, 7, 2);
    t.page_label();
    return t.done("ワイヤレス呼出ボタン名称.w30");
}

ReportTemplateText key_settings() {
    Template t("The key settings: four telephones side by side, 36 keys each.");
    t.heading();
    // The trailing underscore in each stem parts the telephone from the key, as in "WrText2_36".
    table(t, {{"ComTitle1", "WrText1_", 69.25}, {"ComTitle2", "WrText2_", 69.25}, {"ComTitle3", "WrText3_", 69.25},
              {"ComTitle4", "WrText4_", 69.25}},
          36, 7, 4.55, 10);
    t.page_label();
    return t.done("ボタン設定.w30");
}

ReportTemplateText any_function() {
    Template t("The any-function buttons: two telephones a page, each eight rows of 16 buttons in columns.");
    t.heading("なんでも設定");
    constexpr double name_height = 6;
    constexpr double row_height = 4.8;
    constexpr double column_width = table_width / 8;
    for (int b = 1; b <= 2; ++b) {
        // The first block ends at 20 + 6 + 16 * 4.8 = 102.8, which leaves a gap before the second
        // at 105; that one ends at 187.8.
        const double top = b == 1 ? table_top : 105;
        const double grid = top + name_height;
        const double bottom = grid + 16 * row_height;
        t.box(left, top, table_width, bottom - top);
        t.line(left, grid, left + table_width, grid);
        t.text("WrTextName" + std::to_string(b), left + 1, top + 0.5, table_width - 2, name_height - 1, 9);
        for (int k = 1; k <= 8; ++k) {
            const double x = left + (k - 1) * column_width;
            if (k > 1) t.line(x, grid, x, bottom);
            // Both blocks keep distinct names although their stems overlap: "WrText2_1" is column
            // 2, row 1 of the first block, and "WrText2_1_1" is column 1, row 1 of the second.
            const std::string stem = (b == 1 ? "WrText" : "WrText2_") + std::to_string(k) + "_";
            for (int r = 1; r <= 16; ++r)
                t.text(stem + std::to_string(r), x + 0.5, grid + (r - 1) * row_height, column_width - 1, row_height, 7);
        }
    }
    t.page_label();
    return t.done("なんでも設定.w30");
}

}  // namespace

// Builds every template afresh on each call; a new builder function has to be listed here to be
// written out.
std::vector<ReportTemplateText> report_templates() {
    return {speed_dial(), directory(), number_list(), browser_link(), wireless_names(), key_settings(), any_function()};
}
