#pragma once
// Walking the fields of a posted form: a field runs from its position to the
// next '&' or the end, its name up to its first '='.

#include <cstddef>
#include <string_view>

struct QueryField {
    std::size_t pos = 0;        // first character of the name
    std::size_t end = 0;        // the '&' that ends the field, or the form's size
    std::string_view name;      // up to '='
    std::string_view value;     // after '='
    bool has_value = false;     // the field holds a '='
};

inline QueryField query_field_at(std::string_view form, std::size_t pos) {
    QueryField f;
    f.pos = pos;
    f.end = form.find('&', pos);
    if (f.end == std::string_view::npos) f.end = form.size();
    const std::string_view whole = form.substr(pos, f.end - pos);
    const std::size_t eq = whole.find('=');
    f.has_value = eq != std::string_view::npos;
    f.name = whole.substr(0, f.has_value ? eq : whole.size());
    if (f.has_value) f.value = whole.substr(eq + 1);
    return f;
}

// Where the field after f begins; npos at the end of the form.
inline std::size_t query_next(std::string_view form, const QueryField& f) {
    return f.end < form.size() ? f.end + 1 : std::string_view::npos;
}

// A name of a grouped record: "..." + 'n' + the value's digit.
inline bool is_group_name(std::string_view name) { return name.size() >= 2 && name[name.size() - 2] == 'n'; }
inline char group_digit(std::string_view name) { return name.back(); }

// After the grouped record rec: the position of the next record of its group
// (a later field with the same first five characters whose name ends in "n"
// and rec's digit; same_group set), of the first field of another head, or
// npos at the end of the form.
std::size_t query_next_record(std::string_view form, const QueryField& rec, bool& same_group);
