// The page folders of the three models and the lists of the browser test,
// written from the page-definition table.

#include <algorithm>
#include <set>
#include <sstream>

#include "datastore/factory_defaults.h"
#include "datastore/model_size.h"
#include "engine/prog_table.h"
#include "platform/cp932.h"
#include "tools/make_pages/page_read.h"
#include "tools/make_pages/page_source.h"
#include "tools/make_pages/site_texts.h"
#include "webpages/page_names.h"
#include "webpages/query_form.h"

namespace {

// The arrays indexed by model size share one order: small, medium, large. The letters "SML" in
// page_source_outputs follow it too.
constexpr const char* size_folder[3] = {"Html_S", "Html_M", "Html_L"};
// The values are bit positions: an item belongs to a model's pages when bit 1u << set is on in its
// sets.
constexpr int set_of_size[3] = {page_set_small, page_set_large, page_set_board_b};
constexpr const char* html_root = "data/HTMLFiles/";
constexpr const char* list_root = "tests/webpages/browser/";
// The start pages of a model folder, by the kind start_page takes.
constexpr const char* start_pages[3] = {"hoshu.html", "hoshu_hkisei.html", "hoshu_kyohi.html"};

// How an item's script is asked for: all values, one row of a table, or
// the values of a selected index.
enum class ItemMode : char { plain = 'p', row = 'r', select = 's' };

// The first field decides for the whole item, so an item needs at least one field. A repeat of 1,
// or a count of 0 with a repeat of 1 or less, gives plain; in select mode -repeat is the position
// of the selected index.
ItemMode mode_of(const SrcItem& item) {
    const SrcField& f = item.fields.front();
    if (f.repeat > 1) return ItemMode::row;
    if (f.repeat <= 0 && f.count > 0) return ItemMode::select;
    return ItemMode::plain;
}

// Whether the query application applies a posted field of this family.
bool editable(const SrcField& f) {
    if (f.kind == "ro") return false;
    const std::string& n = f.format;
    switch (n[0]) {
    case 'w': return true;
    case 'm': return n.size() > 4 && n[2] == '1' && (n[3] == '8' || n[3] == '4');
    case 'i': return n.starts_with("i14") || n.starts_with("i92");
    case 'h': {
        const std::uint16_t index = prog_index_of_code(std::string_view(n).substr(1));
        if (index == prog_not_found) return false;
        const int values = prog_value_count(prog_def_table[index]);
        // Without a slot number in the format a post carries one value, which fits only a
        // programme that has exactly one.
        if (!n.ends_with("n%d")) return values == 1;
        // A record is applied only with every value of its line.
        for (std::size_t s = 0; s < f.ranges.size() / 2 / static_cast<std::size_t>(f.dims); ++s) {
            // Each set holds dims pairs of low and high, and the last pair covers the value slots.
            // With dims 2 and s 1 this is (2 + 1) * 2 = 6, so elements 6 and 7 are the slot range
            // of the second set.
            const std::size_t at = (s * static_cast<std::size_t>(f.dims) + static_cast<std::size_t>(f.dims) - 1) * 2;
            if (f.ranges[at] > f.ranges[at + 1]) continue;  // an empty set filling a row
            // A programme with three values therefore needs the slot range 1 to 3 in every set
            // that is not empty.
            if (f.ranges[at] != 1 || f.ranges[at + 1] != values) return false;
        }
        return true;
    }
    default: return false;
    }
}

// Whether the page may change this name of an editable family: families
// that name their changeable slots ("/eK..") show the other slots only.
bool slot_editable(const SrcField& f, std::string_view name) {
    if (!editable(f)) return false;
    // No listed slots means that every slot may be changed. With edit_slots "12", names ending in
    // n1 and n2 are editable and one ending in n3 is only shown.
    if (f.edit_slots.empty()) return true;
    return name.size() >= 2 && name[name.size() - 2] == 'n' && f.edit_slots.find(name.back()) != std::string::npos;
}

// The result is placed inside inline script elements. Writing '<' as \x3c keeps a label containing
// "</script>" from ending the element early.
std::string js_text(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '<') {
            out += "\\x3c";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string html_text(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// Writes the field as a script object literal, with the ranges as one flat list in the order of
// f.ranges. Key e carries the answer of editable() and key o the changeable slots, so the page
// gets the same two inputs that slot_editable uses for the test list.
std::string desc_js(const SrcField& f) {
    std::ostringstream o;
    o << "{f:" << js_text(f.format) << ",c:" << f.count << ",n:" << f.dims << ",r:" << f.repeat << ",s:["
      << int(f.nest[0]) << "," << int(f.nest[1]) << "," << int(f.nest[2]) << "," << int(f.nest[3]) << "],g:[";
    for (std::size_t k = 0; k < f.ranges.size(); ++k) o << (k ? "," : "") << f.ranges[k];
    o << "],k:" << js_text(f.kind) << ",e:" << (editable(f) ? 1 : 0) << ",p:" << f.password_slot
      << ",o:" << js_text(f.edit_slots) << ",l:" << js_text(f.label) << "}";
    return o.str();
}

// The names an item's page shows, in the order of its script's values (the
// first row, or the lowest selected index).
std::vector<std::pair<std::string, const SrcField*>> item_names(const SrcItem& item) {
    std::vector<std::pair<std::string, const SrcField*>> out;
    const ItemMode mode = mode_of(item);
    page_walk walk;
    if (mode == ItemMode::select) {
        const SrcField& f = item.fields.front();
        walk.nsel = 1;
        // The lowest selected index is the low end of the range at position -repeat: a repeat of 0
        // reads ranges[0], a repeat of -1 reads ranges[2].
        walk.sel[0] = f.ranges[static_cast<std::size_t>(-f.repeat) * 2];
    }
    // The walk's callback is a lambda without captures, so the result list and the current field
    // reach it through the void pointer. The context lives on the stack and is valid only during
    // the walk call.
    struct Ctx {
        std::vector<std::pair<std::string, const SrcField*>>* out;
        const SrcField* f;
    };
    for (std::size_t i = 0; i < item.fields.size(); ++i) {
        const SrcField& f = item.fields[i];
        // These tests end the loop instead of skipping one field, so the order of fields in the
        // item matters: whatever follows the first field that does not fit the mode is left out
        // too.
        if (mode == ItemMode::row && i > 0) break;
        if (mode == ItemMode::select && i > 0 && f.repeat > 1) break;
        if (mode == ItemMode::plain && !(f.repeat == 1 || f.count == 0)) break;
        Ctx ctx{&out, &f};
        const field_desc d = f.desc();
        // A plain item is walked without a walk state. The other modes pass walk, which holds the
        // selected index in select mode and stays at its defaults in row mode.
        fielddesc_walk(d, mode == ItemMode::plain ? nullptr : &walk,
                       [](const char* fmt, const page_index& ix, void* arg) {
                           auto* c = static_cast<Ctx*>(arg);
                           c->out->emplace_back(page_name_of(fmt, ix), c->f);
                           return 0;
                       },
                       &ctx);
    }
    return out;
}

// Keeps the page name up to its first underscore: item 5 of 11kiseikyohi_01m gives
// 11kiseikyohi_05m.js. The number has at least two digits.
std::string script_name(const SrcPage& page, int item) {
    char num[8];
    std::snprintf(num, sizeof num, "%02d", item);
    return page.name.substr(0, page.name.find('_') + 1) + num + "m.js";
}

// The prefix up is empty for pages inside hoshu/ and "hoshu/" for the start pages one level above,
// where the shared scripts are not in the same folder. The charset named here has to match the
// conversion that put() makes.
std::string page_head(std::string_view title, std::string_view up) {
    std::string up_s(up);
    return "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"Shift_JIS\">\r\n<link rel=\"icon\" href=\"data:,\">\r\n<title>" +
           html_text(title) + "</title>\r\n<link rel=\"stylesheet\" href=\"" + up_s + "style.css\">\r\n<script src=\"" +
           up_s + "common.js\"></script>\r\n<script src=\"" + up_s + "menu.js\"></script>\r\n<script src=\"" +
           up_s + "md5.js\"></script>\r\n</head>\r\n";
}

std::string setting_page(const PageSource& src, const SrcPage& page, const std::string& group_title, int set) {
    std::string h = page_head(group_title + " - " + page.title, "");
    h += "<body>\r\n<div id=\"menu\"></div>\r\n<h1>" + html_text(group_title) + "</h1>\r\n<h2>" +
         html_text(page.title) + "</h2>\r\n";
    h += "<form method=\"post\" action=\"" + page.name + ".html\" onsubmit=\"return vq.submit(this)\">\r\n";
    h += "<table id=\"items\" class=\"items\"></table>\r\n";
    bool any = false;
    for (const SrcItem& item : src.items) {
        // test_list filters items by the same page and set test; a change to only one of them
        // makes the list disagree with the pages.
        if (item.page != page.name || (item.sets & (1u << set)) == 0) continue;
        any = true;
        const ItemMode mode = mode_of(item);
        std::string descs = "[";
        for (const SrcField& f : item.fields) descs += (descs.size() > 1 ? "," : "") + desc_js(f);
        descs += "]";
        // The arguments shared by the script calls: item number, mode letter and descriptor list,
        // as in 5,"p",[...]. The letter is the value of the ItemMode enumerator, so changing those
        // values changes the pages.
        const std::string call = std::to_string(item.item) + ",\"" + static_cast<char>(mode) + "\"," + descs;
        const std::string js = script_name(page, item.item);
        // Item 0 is handed to vq.list alone and gets no vq.item call.
        if (item.item == 0) {
            h += "<script>vq.list(\"" + js + "\"," + call + ");</script>\r\n";
            continue;
        }
        // The script with the values comes before vq.item for the same item. A plain item names
        // its script directly, with vq.start() just ahead of it; the other modes pass the script
        // name and descriptors to vq.load.
        if (mode == ItemMode::plain) h += "<script>vq.start();</script>\r\n<script src=\"" + js + "\"></script>\r\n";
        else h += "<script>vq.load(\"" + js + "\"," + call + ");</script>\r\n";
        h += "<script>vq.item(" + call + ");</script>\r\n";
    }
    // The submit and reset buttons appear only when the model has at least one item on this page.
    if (any)
        h += "<p class=\"buttons\"><input type=\"submit\" id=\"vq-post\" value=\"設定\"> "
             "<input type=\"reset\" value=\"元に戻す\"></p>\r\n";
    else
        h += "<p>この画面で設定する項目はありません。</p>\r\n";
    h += "</form>\r\n<script>vq.done();</script>\r\n</body>\r\n</html>\r\n";
    return h;
}

std::string empty_page(std::string_view name, const std::string& title) {
    std::string h = page_head(title, "");
    h += "<body>\r\n<div id=\"menu\"></div>\r\n<h1>" + html_text(title) + "</h1>\r\n<p>" + html_text(name) +
         "</p>\r\n<p>この画面で設定する項目はありません。</p>\r\n<script>vq.done();</script>\r\n</body>\r\n</html>\r\n";
    return h;
}

std::string start_page(const PageSource& src, int kind, int set) {
    static constexpr const char* titles[3] = {"データ設定・ボタン設定", "発信規制番号", "着信拒否番号"};
    std::string h = page_head(titles[kind], "hoshu/");
    h += "<body>\r\n<h1>" + std::string(titles[kind]) + "</h1>\r\n<ul class=\"start\">\r\n";
    if (kind == 0) {
        for (const SrcGroup& g : src.groups) {
            // Group 11 is not linked from the first start page; the other two kinds link to pages
            // whose names start with 11.
            if (g.number == 11) continue;
            std::string links;
            for (const SrcPage& p : src.pages) {
                if (p.group != g.number) continue;
                bool shown = false;
                // A page is linked only when it has an item for this model, and a group whose
                // pages are all without one gets no entry.
                for (const SrcItem& item : src.items) shown |= item.page == p.name && (item.sets & (1u << set)) != 0;
                if (shown) links += " <a href=\"hoshu/" + p.name + ".html\">" + html_text(p.title) + "</a>";
            }
            if (!links.empty()) h += "<li>" + html_text(g.title) + ":" + links + "</li>\r\n";
        }
        h += "<li><a href=\"hoshu/command.html\">コマンド入力</a></li>\r\n";
    } else {
        const std::string page = kind == 1 ? "11kiseikyohi_01m" : "11kiseikyohi_02m";
        h += "<li><a href=\"hoshu/" + page + ".html\">" + std::string(titles[kind]) + "の設定</a></li>\r\n";
    }
    h += "</ul>\r\n<script>vq.done();</script>\r\n</body>\r\n</html>\r\n";
    return h;
}

// The textarea has no name attribute, so browsers leave it out of the post; the hidden field c is
// the one that is sent.
std::string command_page() {
    std::string h = page_head("コマンド入力", "");
    h += "<body>\r\n<div id=\"menu\"></div>\r\n<h1>コマンド入力</h1>\r\n"
         "<p>1行に1コマンドを入力します。例: 0002*5. 0001*1-101. (プログラム番号、*、アドレスを _ で区切り、"
         "- の後に値、最後に .)</p>\r\n"
         "<form method=\"post\" action=\"command.html\" onsubmit=\"return vq.commands(this)\">\r\n"
         "<textarea id=\"lines\" rows=\"12\" cols=\"40\"></textarea>\r\n<input type=\"hidden\" name=\"c\" id=\"c\">\r\n"
         "<p class=\"buttons\"><input type=\"submit\" id=\"vq-post\" value=\"実行\"></p>\r\n</form>\r\n"
         "<div id=\"result\"></div>\r\n<script>vq.done();</script>\r\n</body>\r\n</html>\r\n";
    return h;
}

// Page texts are built in UTF-8 and stored as CP932. When a character cannot be converted, nothing
// is stored and error gives the path and byte offset. A second put for the same path replaces the
// first.
bool put(PageFiles& files, const std::string& path, std::string_view utf8, std::string& error) {
    TextConversion c = utf8_to_cp932(utf8);
    if (!c) {
        error = path + ": text that Shift_JIS cannot hold at byte " + std::to_string(c.error_offset);
        return false;
    }
    files[path] = std::move(c.text);
    return true;
}

// A second value that the page's post stores and reads back, tried on the
// factory image: "-" when no candidate is taken.
std::string second_value(const std::string& name, const SrcField& f,
                         const std::vector<std::pair<std::string, const SrcField*>>& names) {
    const FieldRead how = field_read_kind(name);
    const std::string now = field_read(name, how);
    std::vector<std::string> candidates;
    const std::size_t len = std::max<std::size_t>(now.size(), 1);
    // Repeats each digit to the length of the present value, since a field may take only that
    // length: for "12" the tries are 11, 00, 22 and so on. An empty value counts as length 1.
    for (char d : std::string("1023456789")) candidates.emplace_back(len, d);
    for (const char* c : {"1", "0", "2", "3", "12", "123", "0123", "4567"}) candidates.emplace_back(c);
    // Each insertion goes to the front, so the key forms added below are tried before these texts,
    // and both before the digits.
    if (f.kind != "num") candidates.insert(candidates.begin(), {"abc", "xyz"});
    // Key settings: a feature code and the default key in their value forms.
    if (name.starts_with("i14")) candidates.insert(candidates.begin(), {"C_005", "B_00"});
    if (name.starts_with("i92")) candidates.insert(candidates.begin(), {"005", "000"});
    // The other values of a record posted with it.
    const std::string key = name.substr(0, name.size() - 2);
    const bool grouped = (name[0] == 'h' || name.starts_with("i92")) && name.size() > 2 && name[name.size() - 2] == 'n';
    for (const std::string& cand : candidates) {
        // A candidate equal to the present value would read back as equal even if the post had
        // been refused.
        if (cand == now) continue;
        std::string body;
        if (grouped) {
            // As the page posts a key: its changeable values, an empty
            // third value of a button left out.
            for (const auto& [other, of] : names) {
                // Same length and same leading part means that the names differ at most in their
                // last two characters, the slot.
                if (other.size() != name.size() || other.compare(0, key.size(), key) != 0) continue;
                if (!slot_editable(*of, other)) continue;
                // Only the tried slot gets the candidate; the others are posted with the values
                // they hold now, so the record is complete.
                const std::string v = other == name ? cand : field_read(other, how);
                if (v.empty() && other.starts_with("i92") && other.ends_with("n3")) continue;
                body += (body.empty() ? "" : "&") + other + "=" + form_encode(v);
            }
        } else {
            body = name + "=" + form_encode(cand);
        }
        // The failure mask is not used: the value read back decides. That read has to come before
        // Crstprc(), which resets the image so that the next candidate starts from factory values.
        field_post(body);
        const bool taken = field_read(name, how) == cand;
        Crstprc();
        if (taken) return cand;
    }
    return "-";
}

std::string test_list(const PageSource& src, int set) {
    std::ostringstream o;
    o << "# Written by make_pages from webpages/page_defs.txt: the pages of one model folder,\n"
         "# their fields in page order, how the harness reads each, and a second value a\n"
         "# post stores (\"-\" when the page shows the field only or none was found).\n";
    for (const char* s : start_pages) o << "start " << s << "\n";
    // Names in html_srctbl without a page in the table get an empty page from page_source_outputs,
    // so they are listed as empty.
    for (const std::string& n : html_srctbl) {
        bool has = false;
        for (const SrcPage& p : src.pages) has |= p.name + ".html" == n;
        if (!has) o << "empty hoshu/" << n << "\n";
    }
    for (const SrcPage& page : src.pages) {
        std::vector<std::pair<std::string, const SrcField*>> names;
        for (const SrcItem& item : src.items) {
            if (item.page != page.name || (item.sets & (1u << set)) == 0) continue;
            const auto more = item_names(item);
            names.insert(names.end(), more.begin(), more.end());
        }
        // A page that exists in the table but has no names for this model is listed as empty as
        // well.
        if (names.empty()) {
            o << "empty hoshu/" << page.name << ".html\n";
            continue;
        }
        o << "page hoshu/" << page.name << ".html\n";
        // The test posts the first second value of a page; the first field
        // of a few families is tried for one, each from the factory image.
        int found = 0;
        std::set<const SrcField*> tried;
        for (const auto& [name, f] : names) {
            std::string alt = "-";
            const bool edit = slot_editable(*f, name);
            // The insert stands last because it marks the field as tried, which should happen only
            // when the limits allow a try. Each field is tried through its first editable name, so
            // its later names get "-". The search ends after two values found or eight fields
            // tried.
            if (edit && found < 2 && tried.size() < 8 && tried.insert(f).second) {
                alt = second_value(name, *f, names);
                if (alt != "-") ++found;
            }
            // A request list reads every name through the parameter field table.
            const FieldRead how = f->request ? FieldRead::param : field_read_kind(name);
            o << "field " << name << " " << (edit ? "edit" : "show") << " " << field_read_word(how) << " " << alt
              << "\n";
        }
    }
    return o.str();
}

}  // namespace

// main() clears leftovers in these folders only; the descriptor file and the browser test lists
// lie outside them.
std::vector<std::string> page_output_folders() {
    std::vector<std::string> out;
    for (const char* f : size_folder) out.push_back(std::string(html_root) + f);
    return out;
}

// Fills files in memory and writes nothing to disk. For each model the pages come first, then the
// image is set to that size and the test list is made from it. After a false return files may be
// partly filled.
bool page_source_outputs(const PageSource& src, PageFiles& files, std::string& error) {
    files.clear();
    // This file and the test lists are stored directly, without the CP932 conversion of put().
    files["webpages/page_desc_gen.inc"] = page_desc_inc(src);
    for (int size = 0; size < 3; ++size) {
        const int set = set_of_size[size];
        const std::string root = std::string(html_root) + size_folder[size] + "/";
        const std::string hoshu = root + "hoshu/";
        for (const SiteText& t : site_texts())
            if (!put(files, hoshu + t.name, t.text, error)) return false;
        for (int k = 0; k < 3; ++k)
            if (!put(files, root + start_pages[k], start_page(src, k, set), error)) return false;
        if (!put(files, hoshu + "command.html", command_page(), error)) return false;
        std::set<std::string> written;
        for (const SrcPage& page : src.pages) {
            std::string title;
            for (const SrcGroup& g : src.groups)
                if (g.number == page.group) title = g.title;
            // Every page is made for all three models; one without items for the model says so in
            // its text.
            if (!put(files, hoshu + page.name + ".html", setting_page(src, page, title, set), error)) return false;
            written.insert(page.name + ".html");
        }
        for (const std::string& n : html_srctbl) {
            if (written.count(n) != 0) continue;
            // Stays when no group's two-character prefix matches the start of the file name.
            std::string title = "設定";
            for (const SrcGroup& g : src.groups)
                if (n.compare(0, 2, g.prefix, 0, 2) == 0) title = g.title;
            if (!put(files, hoshu + n, empty_page(n, title), error)) return false;
        }
        // The size is set before Crstprc() so that the reset applies to this model. Both come
        // before test_list, which reads and posts fields on the image.
        set_io_syssize(static_cast<std::uint8_t>(size));
        Crstprc();
        files[std::string(list_root) + "pages_" + std::string(1, "SML"[size]) + ".txt"] = test_list(src, set);
    }
    return true;
}
