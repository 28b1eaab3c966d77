/*
 * Turns the XML of a report template into a ReportTemplate, or into a reason for refusing it. Both
 * ways in, from a file and from memory, load an XmlDocument under the same size limit and pass it
 * to one parser. That parser settles the page size first, since the boxes and line ends read later
 * are checked against it. It stops at the first fault and drops what it has built, so a caller
 * gets a whole template or none.
 */
#include "framework/report/report_template.h"

#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

#include "platform/xml_document.h"

namespace wr {

namespace {

// Large enough for any real template; a bigger file is refused unread.
constexpr std::size_t template_max_bytes = std::size_t{4} << 20;

struct Paper {
    std::string_view name;
    double w, h;
};
constexpr Paper papers[] = {{"A3", 297, 420}, {"A4", 210, 297}, {"A5", 148, 210},
                            {"B4", 257, 364}, {"B5", 182, 257}, {"Letter", 215.9, 279.4}};

// Each check returns false after writing its message, so calls can be chained with || and the
// reason left is that of the first failure. The string is held by reference and must outlive the
// reader.
class Reader {
public:
    explicit Reader(std::string& reason) : reason_(reason) {}

    // An optional attribute that is absent leaves `out` untouched, so the value already there
    // serves as the default: a line without a width stays at 0.2 mm.
    bool number(const XmlElement& e, std::string_view name, double& out, bool required = true) {
        if (!e.has_attribute(name)) {
            if (!required) return true;
            return fail(e, "lacks the attribute " + std::string(name));
        }
        const std::string v = e.attribute(name);
        double d = 0;
        const auto r = std::from_chars(v.data(), v.data() + v.size(), d);
        // Comparing the end pointer refuses trailing text: "12mm" parses as 12 but stops at the
        // first m. from_chars also accepts "nan", which would slip through the later range
        // comparisons, hence isfinite.
        if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d))
            return fail(e, "has a bad number in " + std::string(name));
        out = d;
        return true;
    }

    bool style(const XmlElement& e, TextStyle& s) {
        if (e.has_attribute("font") && !e.attribute("font").empty()) s.font = e.attribute("font");
        if (!number(e, "size", s.size_pt, false)) return false;
        if (s.size_pt <= 0 || s.size_pt > 400) return fail(e, "has a font size out of range");
        if (e.has_attribute("align")) {
            const std::string a = e.attribute("align");
            if (a == "left") s.align = Align::Left;
            else if (a == "center") s.align = Align::Center;
            else if (a == "right") s.align = Align::Right;
            else return fail(e, "has an unknown alignment");
        }
        return true;
    }

    bool box(const XmlElement& e, Rect& r, const ReportTemplate& t) {
        if (!number(e, "x", r.x) || !number(e, "y", r.y) || !number(e, "width", r.w) || !number(e, "height", r.h))
            return false;
        // Comes before the corner tests: only with a positive width and height do the top left and
        // bottom right corners stand for the whole box. On portrait A4, x 150 with width 60 ends
        // at 210 and fits.
        if (r.w <= 0 || r.h <= 0) return fail(e, "has an empty box");
        return on_page(e, r.x, r.y, t) && on_page(e, r.x + r.w, r.y + r.h, t);
    }

    bool on_page(const XmlElement& e, double x, double y, const ReportTemplate& t) {
        // x + width is a rounded sum and may land a hair beyond the page edge, so an exact fit
        // needs this tolerance.
        constexpr double slack = 1e-6;
        if (x < -slack || y < -slack || x > t.width_mm + slack || y > t.height_mm + slack)
            return fail(e, "lies off the page");
        return true;
    }

    bool fail(const XmlElement& e, std::string what) {
        reason_ = "element " + e.name() + (e.has_attribute("name") ? " \"" + e.attribute("name") + "\"" : "") +
                  " " + std::move(what);
        return false;
    }

private:
    std::string& reason_;
};

// Texts keep CR LF line breaks whatever the document wrote.
std::string crlf_text(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Dropping every CR and writing a new one before each LF gives the same result for LF and
        // CR LF input; a CR on its own disappears.
        if (s[i] == '\r') continue;
        if (s[i] == '\n') out += '\r';
        out += s[i];
    }
    return out;
}

TemplateLoad failed(std::string reason) {
    TemplateLoad r;
    r.reason = std::move(reason);
    return r;
}

TemplateLoad parse(XmlDocument& doc) {
    const XmlElement root = doc.root();
    if (root.name() != "report") return failed("the document element is not report");
    auto t = std::make_shared<ReportTemplate>();
    std::string reason;
    Reader rd(reason);

    t->paper = root.has_attribute("paper") ? root.attribute("paper") : "A4";
    double pw = 0, ph = 0;
    if (!paper_size(t->paper, pw, ph)) return failed("unknown paper " + t->paper);
    const std::string orientation = root.has_attribute("orientation") ? root.attribute("orientation") : "portrait";
    if (orientation != "portrait" && orientation != "landscape") return failed("unknown orientation " + orientation);
    t->landscape = orientation == "landscape";
    // Paper sizes are listed in portrait, so landscape swaps them: A4 becomes 297 wide and 210
    // high.
    t->width_mm = t->landscape ? ph : pw;
    t->height_mm = t->landscape ? pw : ph;

    // Declared outside the layer loop, so a name used on layer 1 is refused on layer 3 too, for
    // text and image fields alike.
    std::set<std::string> names;
    std::set<int> layers_seen;
    for (const XmlElement& layer : root.children()) {
        if (layer.name() != "layer") return failed("element " + layer.name() + " is not a layer");
        double number = 0;
        if (!rd.number(layer, "number", number)) return failed(reason);
        const int n = static_cast<int>(number);
        if (n != number || n < 1 || n > layer_count) return failed("layer number out of 1 to 5");
        if (!layers_seen.insert(n).second) return failed("layer " + std::to_string(n) + " given twice");

        for (const XmlElement& e : layer.children()) {
            const std::string kind = e.name();
            if (kind == "text" || kind == "image") {
                FieldDef f;
                f.layer = n;
                f.image = kind == "image";
                f.name = e.attribute("name");
                if (f.name.empty()) return failed("a field without a name on layer " + std::to_string(n));
                if (!names.insert(f.name).second) return failed("field \"" + f.name + "\" given twice");
                if (!rd.box(e, f.box, *t) || !rd.style(e, f.style)) return failed(reason);
                f.text = crlf_text(e.attribute("text"));
                if (e.has_attribute("visible")) {
                    const std::string v = e.attribute("visible");
                    if (v != "0" && v != "1") return failed("field \"" + f.name + "\" has a bad visible value");
                    f.visible = v == "1";
                }
                t->fields.push_back(std::move(f));
            } else if (kind == "label") {
                LabelDef l;
                l.layer = n;
                if (!rd.box(e, l.box, *t) || !rd.style(e, l.style)) return failed(reason);
                l.text = crlf_text(e.attribute("text"));
                t->labels.push_back(std::move(l));
            } else if (kind == "line") {
                LineDef l;
                l.layer = n;
                // The ends need only lie on the page, so a line may run in any direction; box()
                // would refuse a horizontal one for its zero height.
                if (!rd.number(e, "x1", l.x1) || !rd.number(e, "y1", l.y1) || !rd.number(e, "x2", l.x2) ||
                    !rd.number(e, "y2", l.y2) || !rd.number(e, "width", l.width, false) ||
                    !rd.on_page(e, l.x1, l.y1, *t) || !rd.on_page(e, l.x2, l.y2, *t))
                    return failed(reason);
                if (l.width <= 0) return failed("a line of no width");
                t->lines.push_back(l);
            } else if (kind == "box") {
                BoxDef b;
                b.layer = n;
                // The border thickness is read from "line" because "width" is already the box's
                // own width.
                if (!rd.box(e, b.box, *t) || !rd.number(e, "line", b.width, false)) return failed(reason);
                if (b.width <= 0) return failed("a box of no line width");
                t->boxes.push_back(b);
            } else {
                return failed("unknown element " + kind);
            }
        }
    }
    TemplateLoad r;
    r.tmpl = std::move(t);
    return r;
}

}  // namespace

int ReportTemplate::find(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name) return static_cast<int>(i);
    return -1;
}

// Case counts, so "a4" is unknown; on false the outputs keep their old values.
bool paper_size(std::string_view name, double& width_mm, double& height_mm) {
    for (const Paper& p : papers) {
        if (p.name == name) {
            width_mm = p.w;
            height_mm = p.h;
            return true;
        }
    }
    return false;
}

TemplateLoad load_template(const std::filesystem::path& file) {
    std::error_code ec;
    // The overload with an error code does not throw; a directory, or a path that cannot be
    // examined, also gives false and counts as missing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        TemplateLoad r = failed("the report file does not exist");
        r.missing = true;
        return r;
    }
    XmlDocument doc;
    if (!doc.load_file(file, template_max_bytes)) return failed("not a report template: " + doc.error());
    return parse(doc);
}

TemplateLoad parse_template(std::string_view xml) {
    XmlDocument doc;
    if (!doc.load_text(xml, template_max_bytes)) return failed("not a report template: " + doc.error());
    return parse(doc);
}

}  // namespace wr
