#pragma once
// The older way of serving pages, which nothing in the system reaches: a
// filler that writes the current values into the form controls of an HTML
// template, a converter from posted forms to settings, the programme-line
// formatters and the key-string functions.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The next tag of html from pos, "<!--" comments skipped: its start and
// length (npos when there is none).
struct html_tag {
    std::size_t start = std::string_view::npos;
    std::size_t length = 0;
};
html_tag html_next_tag(std::string_view html, std::size_t pos);

// The value of attribute name in a tag, empty when it has none.
std::string html_attribute(std::string_view tag, std::string_view name);

// The current value of a form field by its name; a name ending in "n" and a
// digit takes that value of the field's list.
std::string get_html_field_value(std::string_view name);

// Copies the template into out with the current values in its controls:
// text fields get value="...", the matching radio button or check box
// " checked ", the matching option of a select " selected ".
void MakeHtmlFile(std::string_view html, std::string& out);

// Applies a posted form as SetDataFromQuery does, after checking that every
// value decodes under the older stop set "%+&=,<>\r\n\t"; a field whose
// value does not is dropped. The mask of failed commands.
std::uint32_t ConvFormToCmd(std::string_view query);

// The printf format of the value fields of a programme (by its index in the
// programme table): each field a zero-padded conversion of its width when
// fixed, else a left-aligned one of its maximum width, with conv as the
// conversion ('d' or 's') and with a precision when asked, each closed by '#'.
std::string prog_value_format(std::uint16_t index, char conv, bool precision);

// The command text of a programme: '*', the number, the address text and
// the values as the programme's fields take them. Empty when a value does
// not fit its field or the text is too long.
std::string prog_command_text(std::uint16_t index, std::string_view address, std::span<const std::string> values);

// Splits a comma-separated value list into at most fields values.
std::vector<std::string> prog_value_scan(std::string_view list, std::size_t fields);

// Keys a command text into the reading terminal and answers its displayed
// value (empty when there is none).
std::string key_string_value(const char* text);

// The displayed values of a command text, as many as its programme has
// value fields.
std::vector<std::string> key_string_values(const char* text);

// The number of '%' conversions of a printf format ("%%" is none).
int format_conversion_count(std::string_view format);
