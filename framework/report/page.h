#pragma once
// One output page: the template it was filled on, the state of each of its
// fields and the layers that are shown.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/report/report_template.h"

namespace wr {

struct FieldState {
    std::string text;  // CP932, CR LF line breaks
    double size_pt = 10;
    bool visible = true;
    ImageBytes image;  // the file's bytes, copied when set; null for none
};

struct Page {
    std::shared_ptr<const ReportTemplate> tmpl;
    std::vector<FieldState> fields;  // one per field of the template
    unsigned layers = 0;             // bit n-1: layer n shown

    bool layer_shown(int layer) const { return layer >= 1 && layer <= layer_count && (layers >> (layer - 1)) & 1u; }
    // The state of a named field; null when the template lacks it.
    const FieldState* field(std::string_view name) const;
    // The text of a named field, empty when it lacks it.
    std::string text(std::string_view name) const;
};

}  // namespace wr
