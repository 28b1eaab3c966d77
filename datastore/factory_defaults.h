#pragma once
// The factory state of the system data image: the cold restart that brings
// the image to the state of a newly initialised main unit for the model size
// in force, and the default routines it runs. The values come from
// datastore/factory_values.inc.

#include <cstddef>
#include <cstdint>
#include <span>

// Brings the whole image, the terminal records and the working tables around
// them to the factory state of the model size in force (set the model size
// first). Everything that was in the image is lost. No failure.
void Crstprc();

// Writes the factory values into the image; all arrays are 0 on entry.
void sysdata_set_defaults();
// Repairs values that depend on others.
void sysdata_defaults_derived();
// Lays down numbering plan `plan`: plan 3 numbers the ports and virtual
// extensions of the model (with the copy in port_ext_no_b and the number
// order); the other plans clear the feature numbers and number nothing.
void numbering_defaults(std::uint8_t plan);
// Loads the default labels and copies them into the directory rows:
// feature n into row 1000 + n, virtual extension v into row v.
void intercom_name_defaults();

// ---- routines of the same family without a caller ----

// Calls fn with each linear port 1..552 that the model has.
void linear_port_walk(void (*fn)(std::uint16_t linear));
// Reloads the feature-number tables (ext_h044, sys_h044 entries 0..99 and
// sys_p0080) with their factory values.
void feature_code_defaults();
// Label overrides of model S and of the large configuration: both reload
// the factory labels (no model-specific texts are published).
void keylabel_defaults_small();
void keylabel_defaults_large();
// Copies trunk_p280 (384 bytes) into `area`, which must hold 384 bytes.
void trunk_p280_copy(std::span<std::uint8_t, 384> area);
// Moves each value (u16) from its source into its destination and zeroes the
// source.
struct ImageValueMove {
    std::uint8_t* from;
    std::uint8_t* to;
};
void image_values_move(std::span<const ImageValueMove> moves);
// Copies the inter-site video TCP port (u16 at 8 of sys_h039_b) into the
// settings record sys_h196 (u16 at 34); sets bit 0 of sys_h196 byte 0 when
// bit 0 of sys_opt_g byte 0 is set, and copies the first remote-site address
// of sys_h149 into bytes 0..3 of sys_h196 when byte 0 is still 0.
void sys_h196_sync();
// Gives key 1 of terminal t kind 13 with code t when t is a key telephone
// whose storage index is no first port of the paired rows of sys_h049.
void box_key_repair(std::uint16_t terminal);
// Rebuilds the grp_words row of group g (grp_no_base + 1 .. + 128).
void grp_words_update(std::uint16_t group);
// Single-byte setters of the option bytes of the reset.
void set_opt_h_byte(std::uint8_t v);
void set_opt_m(std::uint8_t v);
void set_opt_n(std::uint8_t v);
void set_opt_o(std::uint8_t v);

// ---- the value table ----

enum class FactoryMark : std::uint8_t { given, continued, chosen };
// A single value of the table by name; FactoryValueName lists them.
enum class FactoryValueName : std::uint8_t {
#define VQ_FILL(...)
#define VQ_TEXT(...)
#define VQ_NUMBER(...)
#define VQ_VIRTUAL(...)
#define VQ_LABEL(...)
#define VQ_VALUE(name, value, mark) name,
#define VQ_FACTORY_STEP(n)
#include "datastore/factory_values.inc"
#undef VQ_FILL
#undef VQ_TEXT
#undef VQ_NUMBER
#undef VQ_VIRTUAL
#undef VQ_LABEL
#undef VQ_VALUE
#undef VQ_FACTORY_STEP
};
std::uint32_t factory_value(FactoryValueName name);
// Writes the rows of step `step` of the table (fills and texts) for the
// model in force.
void factory_apply_step(std::uint8_t step);

// How many values of the table carry each mark, for the closing lists.
struct FactoryMarkCount {
    unsigned given = 0;
    unsigned continued = 0;
    unsigned chosen = 0;
};
FactoryMarkCount factory_mark_count();
// True when every row of the table lies inside its array (none is cut).
bool factory_table_fits();
