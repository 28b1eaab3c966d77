#pragma once
// Report templates: the pages that the prints fill.
//
// A template is an XML document in UTF-8 (other encodings that the XML
// reader accepts work too):
//
//   <report paper="A4" orientation="landscape">
//     <layer number="1">
//       <label x="10" y="8" width="60" height="6" size="10" text="..."/>
//       <text name="TitleMain" x="10" y="8" width="200" height="8" font="IPAGothic"
//             size="14" align="center" visible="1" text="default"/>
//       <image name="Code" x="10" y="20" width="30" height="30"/>
//       <line x1="10" y1="18" x2="287" y2="18" width="0.3"/>
//       <box x="10" y="20" width="277" height="180" line="0.3"/>
//     </layer>
//   </report>
//
// Measures are millimetres from the top left corner of the page, sizes are
// points. Texts are written with "&#10;" for a line break and kept with
// CR LF; a text is clipped to its box. Layers 1 to 5; names of fields are
// unique in the whole template; every field lies on the page.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wr {

inline constexpr int layer_count = 5;
inline constexpr const char* default_font = "IPAGothic";

enum class Align { Left, Center, Right };

struct Rect {
    double x = 0, y = 0, w = 0, h = 0;  // mm
};

struct TextStyle {
    std::string font = default_font;
    double size_pt = 10;
    Align align = Align::Left;
};

using ImageBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A named field: text, or an image.
struct FieldDef {
    std::string name;  // CP932
    int layer = 1;
    bool image = false;
    Rect box;
    TextStyle style;
    std::string text;  // CP932, CR LF line breaks
    bool visible = true;
};

// Fixed content.
struct LabelDef {
    int layer = 1;
    Rect box;
    TextStyle style;
    std::string text;  // CP932, CR LF line breaks
};
struct LineDef {
    int layer = 1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0.2;  // mm
};
struct BoxDef {
    int layer = 1;
    Rect box;
    double width = 0.2;  // mm
};

struct ReportTemplate {
    std::string paper = "A4";
    bool landscape = false;
    double width_mm = 210, height_mm = 297;  // of the page as it is printed
    std::vector<FieldDef> fields;
    std::vector<LabelDef> labels;
    std::vector<LineDef> lines;
    std::vector<BoxDef> boxes;

    // The index of a field, -1 when there is none.
    int find(std::string_view name) const;
};

struct TemplateLoad {
    std::shared_ptr<const ReportTemplate> tmpl;  // null on failure
    bool missing = false;  // the file does not exist
    std::string reason;    // why it failed (ASCII)
};

TemplateLoad load_template(const std::filesystem::path& file);
TemplateLoad parse_template(std::string_view xml);

// The size of a paper name (portrait, mm); false for an unknown name.
bool paper_size(std::string_view name, double& width_mm, double& height_mm);

}  // namespace wr
