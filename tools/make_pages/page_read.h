#pragma once
// How a field of the setting pages is read back from the image, the same
// way for the generator (choosing a second valid value) and the browser
// test's harness (checking what a page posted).

#include <string>
#include <string_view>

enum class FieldRead : char {
    programme = 'h',  // the GET line of the programme, keyed into terminal 1
    list = 'l',       // a restriction or rejection entry of the store
    param = 'p',      // the parameter field table
    item = 'i',       // the page reader (key settings, store tables)
};

FieldRead field_read_kind(std::string_view name);
const char* field_read_word(FieldRead how);
bool field_read_from_word(std::string_view word, FieldRead& how);

// The field's value as the image holds it now (CP932 bytes).
std::string field_read(std::string_view name, FieldRead how);

// Applies a posted form body (CP932 bytes, URL-encoded values) as the
// server does; the failure mask of its command lines.
std::uint32_t field_post(std::string_view body);

// Percent-encodes CP932 bytes as a form would.
std::string form_encode(std::string_view bytes);
