#pragma once
// The consistency sweep over the whole programme table: for every programme
// with a GET, a set of addresses per field (the first and the last valid
// address of each run of valid addresses, one in the middle, and the invalid
// ones just outside); the GET shows a value or refuses; keying the SET with
// the value shown answers 'P' and leaves the whole image byte-identical; the
// GET then shows the same value again. An address field of a plain number
// (no port, group code or key position) that takes fewer digits than its
// width is keyed once more without leading zeros, at the first address and,
// for the last line of a range, in the range form; with the value shown and,
// on plainly swept programmes, two other values: that line is refused and
// changes nothing, or it does exactly what the full line does. Every value
// field that takes fewer digits than its width is keyed with fewer digits
// too (the fields after it left out), and with the same number padded with
// zeros: after the shorter line the GET shows what it showed after the full
// one, or the digits as keyed. Programmes
// whose GET and SET forms differ by design are checked each in its own way
// (sweep_tables.cpp).
//
// Shared by the engine test program and the sweep benchmark; it uses no test
// framework and reports what it finds as text.

#include <cstdint>
#include <string>
#include <vector>

// How the sweep treats one record of prog_def_table.
enum class SweepClass : std::uint8_t {
    unexplained,  // a programme record the tables do not place: a fault
    swept,        // GET, SET of the value shown, GET again
    exception,    // GET and SET differ by design: checked its own way
    empty,        // slot 60: both halves refuse
    no_record,    // end records, the memory-address commands, the catch-all
};

struct SweepReport {
    std::vector<std::string> faults;  // one line per fault, programme first
    std::uint64_t lines = 0;          // lines keyed
    unsigned swept = 0;               // records of each class seen
    unsigned exceptions = 0;
    unsigned empty = 0;
};

// Runs the sweep over the current image (the caller has set the model size
// and reset the image). The image is left as the sweep found it unless a
// fault is reported.
SweepReport run_programme_sweep();

// The class of a record index, and the programme number text of it ("" for
// an end record or the catch-all).
SweepClass sweep_class_of(std::uint16_t index);
const char* sweep_number_of(std::uint16_t index);
