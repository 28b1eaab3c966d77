#pragma once
// The tables of the programme sweep: what the programme records alone do not
// tell. Programme lists are programme numbers separated by blanks.

#include <cstdint>
#include <span>

// Valid addresses of the address fields of programmes, one text per field,
// fields separated by ';'. A field is a list of items separated by blanks:
//   a-b        the numbers a..b          a-b/c   a..b, a..c on the large model
//   n          the number n              a-b:s   a, a + s, ... up to b
//   n!         the number n, as a whole address only (not as an end of a range)
//   port       port numbers 'GNN' of the groups 1..9 (large) or 1, 2, 3, 5,
//              6, 8 (small), each group with its own NN range
//   port_std   groups 1..7 / 1, 2, 3, 5, 6        port_5x  groups 5..7 / 5, 6
//   port_f     groups 5..9 / 5, 6, 8              port_8x  groups 8, 9 / 8
//   port_b     groups 1..4 / 1..3                 port_q1  port_b, the first
//              port of each block of four
//   port_pair  the ports of the pair table (two at the start of each block
//              of eight)
//   group      group codes 11..18, 21..28, 31..38, 41..48 (large) or 11..17,
//              21..27, 31..37 (small)
//   keypos     key positions PKK: P 0..4, KK 01..36
//   end        the last port, line or entry of a range: left out (a GET
//              names one address and refuses the range form)
//   end+       the same, but a GET takes the range form at some addresses
//   *n         n selects every entry (or port, line) in a SET; a GET of it
//              is refused
struct SweepAddressRule {
    const char* programmes;
    const char* fields;
};

// What is keyed as the value when the GET shows an empty field (a cleared
// number): the programme's clear form. Null keys: the programme has no clear
// form, so an empty value is not keyed back (reason says why).
// `sizes`: the model sizes ('S', 'M', 'L') on which the image shows an empty
// value; null for every size.
struct SweepClearForm {
    const char* programmes;
    const char* keys;
    const char* reason;
    const char* sizes = nullptr;
};

// Programmes whose GET and SET forms differ by design.
enum class SweepCheck : std::uint8_t {
    read_only,   // GET as usual; keying the value shown is refused
    no_get,      // GET refuses at every address; `value`, when given, is keyed and
                 // answers 'P' without a change (else the SET is not keyed: batch
                 // programmes that set many things at once)
    clear_only,  // GET as usual; `value` (the clear form) is the only value: 'P', no change
    confirmed,   // as swept, the SET confirmed with '1' when it asks Y:1/N:0
    other_form,  // GET shows a form the SET does not take; `value`, when given, is
                 // keyed and answers 'P' without a change
    keyed,       // `value`: key texts separated by '|', each character one key code
                 // ('A' and 'B' key a '*' or '#' of a number); the lines must read
                 // `reply` (the same way separated); no change
    swept,       // as swept, but the SET may change the bytes of `marks`
};

// Bytes a SET may change by design (`marks`): items separated by blanks,
// each an image array name, "name:offset:count" or "name:offset:count:stride"
// (count bytes at offset in every record of stride bytes), or "channel" for
// row 0 of term_chan. The sweep puts them back after the programme.
struct SweepException {
    const char* programmes;
    SweepCheck check;
    const char* value;  // keyed where the check says so, else null
    const char* reason;
    const char* marks = nullptr;
    const char* reply = nullptr;  // of the keyed check
};

// Programmes whose value on the cleared image lies outside what their SET
// accepts (at some or all addresses): keying the value shown may be refused,
// and changes nothing either way.
struct SweepRefusedValue {
    const char* programmes;
    const char* reason;
};

// The short-value probe keys every value field that takes fewer digits than
// its width (short value fields) with fewer digits, starting from the value
// the GET shows. Where that value does not reach such a field (a number
// behind an empty port, say), `value` gives the value to start from, as the
// GET shows it; where the probe cannot key the field at all, `value` is null
// and `reason` says why.
struct SweepShortValue {
    const char* programmes;
    const char* value;
    const char* reason;
};

extern const std::span<const SweepAddressRule> sweep_address_rules;
extern const std::span<const SweepClearForm> sweep_clear_forms;
extern const std::span<const SweepException> sweep_exceptions;
extern const std::span<const SweepRefusedValue> sweep_refused_values;
extern const std::span<const SweepShortValue> sweep_short_values;
