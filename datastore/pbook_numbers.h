#pragma once
// The places of the phone-book numbers by number, kept beside the rows so
// that the duplicate check of the checked writer visits only the entries
// that may hold a number instead of all 10,000.
//
// A place is (entry, number 0..2). Places are filed by a hash of the number
// (its dial codes up to the first empty nibble) and kept in entry, then
// number order within their chain. The chain of a number holds every place
// whose stored number equals it, and may hold others (other numbers of the
// same hash, places whose row changed since): a caller re-reads each place
// from its row before it counts it.
//
// The phone-book writers keep the places up to date, and a block loaded
// into the image from a dump makes them be rebuilt from the rows at their
// next use. Code that writes the numbers of the rows in any other way calls
// pbook_numbers_invalidate.

#include <cstdint>

// Files the three numbers of the entry (0..9999) as its row now holds them.
void pbook_numbers_update(std::uint16_t entry);

// Forgets every place: the rows are read again at the next use.
void pbook_numbers_invalidate();

// The places that may hold the packed number (12 bytes, low nibble first),
// in entry, then number order. The first empty nibble ends the number; an
// empty number has no places.
class PbookNumberPlaces {
public:
    explicit PbookNumberPlaces(const std::uint8_t* packed);
    // The next place; false after the last.
    bool next(std::uint16_t& entry, std::uint8_t& number);

private:
    std::int32_t at_;
};
