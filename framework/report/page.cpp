/*
 * Resolves a field name through the page's template to an index into the page's own states; a page
 * without a template has no fields.
 */
#include "framework/report/page.h"

namespace wr {

const FieldState* Page::field(std::string_view name) const {
    if (!tmpl) return nullptr;
    const int i = tmpl->find(name);
    return i < 0 || static_cast<std::size_t>(i) >= fields.size() ? nullptr : &fields[static_cast<std::size_t>(i)];
}

std::string Page::text(std::string_view name) const {
    const FieldState* f = field(name);
    return f == nullptr ? std::string() : f->text;
}

}  // namespace wr
