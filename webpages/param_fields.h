#pragma once
// The parameter field table: the tables of the image that no programme line
// sets (phone book, extension lists, name tables, schedules, logs, the web
// and app settings) read and written as text.
//
// A field is named by a command letter and number ('m' 71, 'w' 10) and a
// list of indices. Its definition walks from a base address through array
// levels (kind 0, or kind 1 for alternatives that are tried in turn) to a
// text, integer or bit field; per-item converters check, translate or
// redirect the values. A definition without items is a handler that does
// the whole export or import itself.
//
// The index list has 20 words. The words after the indices that a field
// uses are scratch of the converters: word 2 the change flags of a phone-book
// entry and the refused flag of a login name, word 4 the settings-text flag
// (texts then escape ',' as backslash-'f'), word 19 set to skip the update
// of the sorted speed-dial index.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

inline constexpr std::size_t pt_max_indices = 20;
using PtIndexList = std::array<std::uint32_t, pt_max_indices>;

inline constexpr std::size_t pt_word_flags = 2;
inline constexpr std::size_t pt_word_settings_text = 4;
inline constexpr std::size_t pt_word_no_sdial = 19;

// The word that locks a phone-book entry while a field is imported into it.
inline constexpr std::uint16_t pt_importing_terminal = 647;

// Item kinds: array levels, fields, and bit fields of kind - 3 bits
// (4..35) or arrays of bit fields of kind - 35 bits each (36 and above).
inline constexpr std::uint8_t pt_level = 0;
inline constexpr std::uint8_t pt_alt_level = 1;
inline constexpr std::uint8_t pt_text = 2;
inline constexpr std::uint8_t pt_int = 3;
inline constexpr std::uint8_t pt_bits_first = 4;
inline constexpr std::uint8_t pt_bit_array_first = 36;

// Converter modes.
inline constexpr std::uint8_t pt_resolve_export = 0;
inline constexpr std::uint8_t pt_export = 1;
inline constexpr std::uint8_t pt_import = 2;
inline constexpr std::uint8_t pt_resolve_import = 3;

struct PtItem;
struct PtDef;

// What a converter is given and may change.
struct PtContext {
    std::uint8_t mode = 0;
    char* text = nullptr;       // export: the room to write to; import: the text
    std::uint32_t value = 0;    // integer and bit fields: the value
    int length = 0;             // export: room, then the length written; import: text length
    std::uint8_t* addr = nullptr;  // the running address, then the field
    std::uint16_t size = 0;     // running element size, then the field's bytes
    std::uint16_t width = 0;    // bit fields: width in bits
    std::uint16_t bitpos = 0;   // bit fields: position of the lowest bit
    const char* format = nullptr;  // integer and bit fields; a converter may replace it
    std::uint8_t number = 0;    // the command number
    const PtItem* item = nullptr;
    const PtDef* def = nullptr;
    PtIndexList* idx = nullptr;
    std::size_t count = 0;      // indices in use
    std::size_t level_index = 0;  // which index the walk is at
    std::uint8_t* level_start = nullptr;  // running address before the level's offset
};

// Text fields: 0 done (length holds the result), positive let the default
// copy follow, negative refuse. Integer and bit fields: 0 let the default
// follow, anything else stops (export prints nothing, import returns it).
// While resolving (modes 0 and 3) a non-zero result refuses the path.
using PtConverter = int (*)(PtContext&);
// A handler definition: export writes into text (room length) and returns
// the length; import stores the text (length) and returns the length used.
using PtHandler = int (*)(PtContext&);

struct PtItem {
    std::uint8_t kind = 0;
    std::uint16_t lo = 1, hi = 0;   // lo > hi: no range check
    std::uint32_t offset = 0;
    std::uint16_t size = 0;
    std::uint8_t bitpos = 0;
    const char* format = nullptr;
    PtConverter conv = nullptr;

    constexpr bool has_range() const { return lo <= hi; }
    constexpr bool is_level() const { return kind == pt_level || kind == pt_alt_level; }
    constexpr bool is_bits() const { return kind >= pt_bits_first; }
    constexpr std::uint16_t bit_width() const {
        return kind >= pt_bit_array_first ? kind - 35 : kind >= pt_bits_first ? kind - 3 : 0;
    }
};

struct PtDef {
    std::uint8_t* base = nullptr;
    std::span<const PtItem> items;
    PtHandler handler = nullptr;  // only for a definition without items
    bool is_handler() const { return items.empty(); }
};

// An index table: definition n or null for n = 0..highest.
struct PtTable {
    char letter;
    std::uint8_t highest;
    std::span<const PtDef* const> defs;
    const PtDef* find(std::uint32_t number) const {
        return number <= highest && number < defs.size() ? defs[number] : nullptr;
    }
};

extern const PtTable m_item_defs;
extern const PtTable w_item_defs;

// The longest value that a posted field or a settings-text value may hold.
inline constexpr std::size_t pt_value_max = 256;

// 1 when a field was found (ctx describes it), 0 for a handler definition,
// -1 when the number is above the table's highest, has no definition, an
// index lies outside a non-alternative range, the items run out, or a
// converter refused. mode is 0 (for an export) or 3 (for an import).
int pt_field_resolve(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                     PtContext& ctx, std::uint8_t mode = pt_resolve_export);

// Writes the field's text into text (room bytes; a text field is not
// NUL-terminated) and returns its length, 0 for nothing.
int pt_field_export(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                    char* text, int room);

// Stores text (length bytes) into the field: the length used, 0 when nothing
// was stored, or a converter's refusal (negative) or its result.
int pt_field_import(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                    const char* text, int length);

// pt_field_import with the guards of the tables that the main unit may be
// using: the phone book (71) locks its entry while the import runs; the
// extension tables (69, 72) import only into a terminal that is free.
int pt_import_guarded(const PtTable& table, std::uint32_t number, PtIndexList& idx, std::size_t count,
                      const char* text, int length);

// Imports the posted fields of one letter from a form ("w010_001n3=abc&
// w011=1&..."): each through pt_import_guarded. Returns the offset in form
// where the first field of another letter begins, or form.size() at the end.
// result is the caller's and is left alone.
std::size_t query_apply(const PtTable& table, std::string_view form, std::uint32_t& result);

// The index table of a letter; null for another letter.
const PtTable* pt_table_of(char letter);
