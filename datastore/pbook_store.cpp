// The phone-book store.

#include "datastore/pbook_store.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "datastore/command_driver.h"
#include "datastore/dial_text.h"
#include "datastore/pbook_numbers.h"
#include "datastore/sjis_text.h"
#include "datastore/tel_index.h"
#include "datastore/terminal_ranges.h"
#include "engine/store_services.h"
#include "image/image.h"

namespace {

// The two runtime image blocks are read through these offsets; each number field starts at
// number_step * k, so number 3 starts at byte 50.
constexpr std::size_t row_len = 128;
// A packed number fills only 12 bytes of its field; the width of 25 leaves room for the 24
// characters a raw write puts there.
constexpr std::size_t number_step = 25;
constexpr std::size_t packed_len = 12;
constexpr std::size_t number_chars = 24;
constexpr std::size_t reading_at = 75;
constexpr std::size_t name_at = 96;
constexpr std::size_t text_len = 20;
constexpr std::size_t partner_at = 117;
constexpr std::size_t use_at = 118;
constexpr std::size_t mytel_at = 120;
constexpr std::size_t group_at = 122;
constexpr std::size_t kind_at = 125;
constexpr std::size_t words_len = 6;
constexpr std::uint8_t addinfo_phrases = 3;
constexpr int use_first_error = 21;
constexpr int use_last_error = 98;
constexpr int use_mytel = 99;
constexpr int group_count = 100;
// Slot 0 of use_cnt belongs to this terminal, so a terminal below it must be refused before
// book_of forms an index.
constexpr std::uint16_t first_terminal = 101;

// The address arithmetic of row_of and words_of is right only while these sizes agree with the
// image, so a change of layout stops the build here.
static_assert(image_rec::pbook_rows == row_len && image_count::pbook_rows == pbook_entries);
static_assert(image_rec::pbook_words == words_len && image_count::pbook_words == pbook_entries);

using Row = std::array<std::uint8_t, row_len>;

// No range check: the public functions refuse entries outside 0..9999 before they come here.
std::uint8_t* row_of(int entry) { return pbook_rows + row_len * static_cast<std::size_t>(entry); }
std::uint8_t* words_of(int entry) { return pbook_words + words_len * static_cast<std::size_t>(entry); }

char* number_of(T_PHONEBOOK_APL* rec, int k) { return k == 0 ? rec->tel_no1 : k == 1 ? rec->tel_no2 : rec->tel_no3; }
// A record's number is empty when it starts with a NUL or a blank, whereas a packed one is empty
// when its first nibble, the low one of byte 0, is 0.
bool number_empty(const char* number) { return number[0] == 0 || number[0] == ' '; }
bool stored_empty(const std::uint8_t* packed) { return (packed[0] & 0x0F) == 0; }

// The record's text of a field: up to `width` bytes up to a NUL, NUL-filled.
void put_text(std::uint8_t* field, const char* text, std::size_t width) {
    // Clearing one byte more than the width keeps a final NUL even for a text of full width: a
    // 20-byte name clears 21 bytes.
    std::memset(field, 0, width + 1);
    std::memcpy(field, text, strnlen(text, width));
}

// The characters of a packed number: every nibble, 0 as a blank, then the
// blanks as NUL.
void unpack_number(const std::uint8_t* packed, char* out) {
    // The low nibble comes first: byte 0x21 gives the character of code 1, then that of code 2.
    // The output needs 25 bytes.
    for (std::size_t i = 0; i < number_chars; ++i) {
        const std::uint8_t b = packed[i / 2];
        out[i] = i % 2 == 0 ? dial_nibble_lo(b) : dial_nibble_hi(b);
        if (out[i] == ' ') out[i] = 0;
    }
    out[number_chars] = 0;
}

// The use of each group, read once per write (nothing in a write changes
// programme 121).
class GroupUses {
public:
    // -1 marks a group whose use has not been read yet.
    GroupUses() { uses_.fill(-1); }
    int of(int entry) {
        // A use belongs to a whole hundred of entries: 4275 falls into group 42, and any entry of
        // 4200..4299 then gets the same remembered answer.
        int& u = uses_[static_cast<std::size_t>(entry / 100)];
        if (u < 0) u = GetUse(entry);
        return u;
    }

private:
    std::array<int, group_count> uses_;
};

// ---- My phone books ----

T_MYTEL_USE& book_of(std::uint16_t terminal) { return use_cnt[terminal - first_terminal]; }

bool book_holds(const T_MYTEL_USE& book, int entry) {
    return std::find(std::begin(book.entry), std::end(book.entry), entry) != std::end(book.entry);
}

// Takes the entry out of every book but `keep`'s (0: every book). Each
// book is first tested as a whole, which the compiler can do in wide steps.
void leave_books(int entry, std::uint16_t keep) {
    // The count goes down with each slot emptied, so it stays the number of slots in use; the test
    // against 0 keeps it from going negative.
    for (std::size_t t = 0; t < use_cnt.size(); ++t) {
        T_MYTEL_USE& book = use_cnt[t];
        bool held = false;
        for (const std::int32_t slot : book.entry) held |= slot == entry;
        if (!held || (keep != 0 && t == static_cast<std::size_t>(keep - first_terminal))) continue;
        for (std::int32_t& slot : book.entry) {
            if (slot != entry) continue;
            slot = -1;
            if (book.count > 0) --book.count;
        }
    }
}

// ---- the shared steps of the writers ----

// Cleans the name (and cuts a dangling lead byte when asked) and the
// reading; a reading that is not single-byte takes the stored one.
void clean_texts(T_PHONEBOOK_APL* rec, const Row& old, bool cut) {
    // The texts are cleaned inside the caller's record, so the record afterwards shows what the
    // row receives.
    sjis_blank_replaced(rec->name, text_len, sjis_lead_clean);
    if (cut) sjis_cut_dangling(rec->name, text_len, sjis_lead_cp932);
    rec->name[text_len] = 0;
    if (sjis_single_byte_only(rec->reading, text_len)) {
        sjis_blank_replaced(rec->reading, text_len, sjis_lead_none);
        rec->reading[text_len] = 0;
    } else {
        // This needs the old row's copy, because the row itself may already be zeroed.
        put_text(reinterpret_cast<std::uint8_t*>(rec->reading), reinterpret_cast<const char*>(old.data() + reading_at),
                 text_len);
    }
}

// Stores number k of the record into the row: a valid number padded with
// blanks to 24 characters and packed (or, raw, as its characters); an
// invalid one keeps the stored bytes, which the record then shows. Group
// and kind k follow a number that is not empty.
void store_number(std::uint8_t* row, const Row& old, T_PHONEBOOK_APL* rec, int k, bool raw) {
    // Works on the record in place. An empty number writes nothing to the field, which a packed
    // write has zeroed beforehand.
    char* number = number_of(rec, k);
    std::uint8_t* field = row + number_step * k;
    if (!number_empty(number)) {
        number[number_chars] = 0;
        std::uint8_t packed[packed_len];
        // Packing comes before the padding and decides whether the number is valid; a refused one
        // leaves nothing of itself in the row.
        if (telno_pack(number, packed)) {
            const std::size_t len = strnlen(number, number_chars);
            std::memset(number + len, ' ', number_chars - len);
            if (raw) std::memcpy(field, number, number_chars);
            else std::memcpy(field, packed, packed_len);
        } else {
            // The whole 25-byte field is restored, and the record's text is then rebuilt from it.
            std::memcpy(field, old.data() + number_step * k, number_step);
            unpack_number(field, number);
        }
    }
    // Emptiness is tested anew because the fallback may have replaced the number: an invalid
    // number over an empty stored one ends up empty and gets group and kind 0.
    const bool given = !number_empty(number);
    row[group_at + k] = given ? rec->group[k] : 0;
    row[kind_at + k] = given ? rec->kind[k] : 0;
}

void store_numbers(std::uint8_t* row, const Row& old, T_PHONEBOOK_APL* rec, bool raw) {
    for (int k = 0; k < 3; ++k) {
        // The previous number is looked at after it was stored, so an invalid number 1 that fell
        // back to an empty one also ends the loop before number 2.
        if (k > 0 && number_empty(number_of(rec, k - 1))) break;
        store_number(row, old, rec, k, raw);
    }
}

void store_texts(std::uint8_t* row, const T_PHONEBOOK_APL* rec) {
    put_text(row + reading_at, rec->reading, text_len);
    put_text(row + name_at, rec->name, text_len);
}

void store_rest(std::uint8_t* row, int entry, const T_PHONEBOOK_APL* rec) {
    row[partner_at] = rec->partner_class;
    wr16(row + mytel_at, rec->mytel_no);
    std::uint8_t* words = words_of(entry);
    // Zeroing first drops the phrases of an earlier mode 3 entry when the new mode is another one.
    std::memset(words, 0, words_len);
    words[0] = rec->addinfo_mode;
    if (rec->addinfo_mode == addinfo_phrases) {
        wr16(words + 2, rec->addinfo_phrase1);
        wr16(words + 4, rec->addinfo_phrase2);
    }
}

// Call this once the row has its final contents: the number places are filed from the row as it
// stands, and a later change would leave them out of step.
void relink(int entry) {
    tel_index_update(static_cast<std::uint16_t>(entry), 1);
    pbook_numbers_update(static_cast<std::uint16_t>(entry));
}

// ---- the duplicate check ----

struct DupCheck {
    int entry;
    int use;
    // The terminal being written, copied before the writer may zero it in the record; the row does
    // not hold it yet while the check runs.
    std::uint16_t mytel_no;
    GroupUses& uses;

    // Two entries compete only within one use. Under use 99 the terminals must match too, so the
    // same number in the books of terminals 101 and 102 is no duplicate.
    bool same_book(int e) {
        const int u = uses.of(e);
        if (u != use) return false;
        return u != use_mytel || rd16(row_of(e) + mytel_at) == mytel_no;
    }

    // Reports a duplicate; true when the stored number k was cleared (raw).
    bool report(int e, std::uint8_t* field, bool raw) {
        // Only the first pair is kept, lower entry first: writing 70 against 12 records 12, 70.
        // Later finds just raise the count, which is not reset here and so runs on over several
        // writes.
        bool cleared = false;
        if (g_nerrTelCnt == 0) {
            g_errTelNum[0][0] = std::min(entry, e);
            g_errTelNum[0][1] = std::max(entry, e);
        } else if (raw) {
            std::memset(field, 0, number_step);
            cleared = true;
        }
        ++g_nerrTelCnt;
        return cleared;
    }

    // The places that hold the stored number k, in entry then number order.
    void indexed(int k) {
        // The number must already be in the row, since both the text and the places are taken from
        // there. The entry's own places may still be the old ones, which does no harm as they are
        // skipped.
        const std::uint8_t* field = row_of(entry) + number_step * k;
        char text[number_chars];
        char other[number_chars];
        telno_to_ascii(field, text);
        PbookNumberPlaces places(field);
        std::uint16_t e = 0;
        std::uint8_t j = 0;
        while (places.next(e, j)) {
            if (e == entry) continue;
            // A place is only a candidate, so its number is read again from the row and compared
            // before it counts.
            telno_to_ascii(row_of(e) + number_step * j, other);
            if (telno_cmp(other, text) != 0 || !same_book(e)) continue;
            report(e, nullptr, false);
        }
    }

    // Every entry and number, reading the characters as the rows hold them
    // (raw rows keep characters, not codes).
    void literal(int k) {
        // Goes through all 10,000 entries with three numbers each, in place of the filed places,
        // which are found by dial codes.
        std::uint8_t* field = row_of(entry) + number_step * k;
        char text[number_chars];
        char other[number_chars];
        telno_to_ascii(field, text);
        for (int e = 0; e < pbook_entries; ++e) {
            if (e == entry) continue;
            for (int j = 0; j < 3; ++j) {
                const std::uint8_t* theirs = row_of(e) + number_step * j;
                if (stored_empty(theirs)) continue;
                telno_to_ascii(theirs, other);
                if (telno_cmp(other, text) != 0 || !same_book(e)) continue;
                // Once the field is cleared there is no number left to compare, so the search
                // ends.
                if (report(e, field, true)) return;
            }
        }
    }
};

}  // namespace

int sys_tel_get_ko(int entry, T_PHONEBOOK_APL* rec) {
    // The zeroed record supplies the NUL after texts that are copied without one.
    std::memset(rec, 0, sizeof *rec);
    std::memset(rec->group, '0', sizeof rec->group);
    if (entry < 0 || entry >= pbook_entries) return 0;
    const std::uint8_t* row = row_of(entry);
    for (int k = 0; k < 3; ++k) {
        unpack_number(row + number_step * k, number_of(rec, k));
        rec->group[k] = row[group_at + k];
        rec->kind[k] = row[kind_at + k];
    }
    std::memcpy(rec->reading, row + reading_at, strnlen(reinterpret_cast<const char*>(row + reading_at), text_len));
    std::memcpy(rec->name, row + name_at, strnlen(reinterpret_cast<const char*>(row + name_at), text_len));
    rec->partner_class = row[partner_at];
    rec->mytel_no = rd16(row + mytel_at);
    const std::uint8_t* words = words_of(entry);
    rec->addinfo_mode = words[0];
    rec->addinfo_phrase1 = rd16(words + 2);
    rec->addinfo_phrase2 = rd16(words + 4);
    // The use is asked for afresh, not taken from byte 118, which only shows the use at the last
    // checked write.
    rec->use = static_cast<std::uint8_t>(GetUse(entry));
    return 1;
}

// The old row is copied before it is cleared, because a refused reading or number falls back on
// it. Byte 118 stays 0, and the My phone books are not touched.
int sys_tel_set_ko(int entry, T_PHONEBOOK_APL* rec) {
    if (entry < 0 || entry >= pbook_entries) return 0;
    std::uint8_t* row = row_of(entry);
    Row old;
    std::memcpy(old.data(), row, row_len);
    std::memset(row, 0, row_len);
    clean_texts(rec, old, false);
    store_numbers(row, old, rec, false);
    store_texts(row, rec);
    store_rest(row, entry, rec);
    relink(entry);
    return 1;
}

// Works in order: clean the texts, store and check each number, then decide by the group's use
// whether the entry is freed, refused or kept. Only then are the words written and the indexes
// updated, so a refusal has just the row to put back.
int sys_tel_set_use_chk_ko(int entry, T_PHONEBOOK_APL* rec, int raw) {
    if (entry < 0 || entry >= pbook_entries) return 0;
    std::uint8_t* row = row_of(entry);
    Row old;
    std::memcpy(old.data(), row, row_len);
    if (raw == 0) std::memset(row, 0, row_len);
    clean_texts(rec, old, true);

    GroupUses uses;
    const int use = uses.of(entry);
    DupCheck check{entry, use, rec->mytel_no, uses};
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && number_empty(number_of(rec, k - 1))) break;
        store_number(row, old, rec, k, raw != 0);
        // A number is checked right after it is stored, because both searches read it from the
        // row.
        if (g_nTelNumChk != 1 || stored_empty(row + number_step * k)) continue;
        if (raw != 0) check.literal(k);
        else check.indexed(k);
    }
    store_texts(row, rec);
    row[use_at] = static_cast<std::uint8_t>(use);

    int result = 0;
    // Judged on the record after cleaning and fallback, so a stored reading that replaced a bad
    // one still counts as data.
    const bool no_data = number_empty(rec->tel_no1) && rec->name[0] == 0 && rec->reading[0] == 0;
    // A My-phone-book entry without a terminal is freed just like one without data: the row is
    // zeroed but for partner class 1, and the entry leaves every book.
    if (no_data || (use == use_mytel && rec->mytel_no == 0)) {
        std::memset(row, 0, row_len);
        row[partner_at] = 1;
        std::memset(words_of(entry), 0, words_len);
        leave_books(entry, 0);
        relink(entry);
        return 0;
    }
    // Ordinary uses have no terminal, so an entry whose group was once a My phone book is taken
    // out of its book here.
    if (use <= 20) {
        rec->mytel_no = 0;
        leave_books(entry, 0);
    } else if (use >= use_first_error && use <= use_last_error) {
        if (!number_empty(rec->tel_no1)) {
            // An error code set earlier is kept.
            if (g_UseErr == 0) g_UseErr = 1;
            result = 1;
        }
    } else if (use == use_mytel) {
        const std::uint16_t t = rec->mytel_no;
        // The terminal is checked before its book is looked up. A full book still accepts an entry
        // it already holds, so editing one of its 30 entries works.
        const bool full = wl_no_check(t) && book_of(t).count >= static_cast<std::int32_t>(mytel_slots) &&
                          !book_holds(book_of(t), entry);
        if (!wl_no_check(t) || full) {
            // Refused: the row stays as it was.
            rec->mytel_no = 0;
            // Keeps the first entry that met a full book; -1 means none so far.
            if (full && g_errMyTelOverNum == -1) g_errMyTelOverNum = entry;
            // The words, books and indexes have not been changed yet, so restoring the row brings
            // all of them back into agreement.
            std::memcpy(row, old.data(), row_len);
            g_UseErr = 1;
            return 0;
        }
        T_MYTEL_USE& book = book_of(t);
        // An entry already in the book must not take a second slot or be counted twice.
        if (!book_holds(book, entry)) {
            std::int32_t* slot = std::find(std::begin(book.entry), std::end(book.entry), -1);
            if (slot != std::end(book.entry)) {
                *slot = entry;
                ++book.count;
            }
        }
        // Moving an entry from terminal 101 to 102 adds it to the new book above and removes it
        // from the old one here.
        leave_books(entry, t);
    }
    // Runs after the branches because they may have zeroed the terminal that is stored now.
    store_rest(row, entry, rec);
    relink(entry);
    return result;
}

void ClearTelData() {
    std::memset(pbook_rows, 0, image_size::pbook_rows);
    std::memset(pbook_words, 0, image_size::pbook_words);
    for (T_MYTEL_USE& book : use_cnt) {
        // Free slots hold -1, since 0 is a valid entry.
        std::fill(std::begin(book.entry), std::end(book.entry), -1);
        book.count = 0;
    }
    tel_index_clear();
    // The rows were cleared without per-entry updates, so the places must be forgotten as a whole.
    pbook_numbers_invalidate();
}
