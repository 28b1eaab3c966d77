/*
 * Keeps two lists of phone numbers, each as a working and a committed table, and resolves equal
 * numbers when an entry is stored or a list is committed. The public functions only choose a
 * NumberList; the shared list_ functions do the work on it. A hash index over the working numbers
 * spares a scan of all 10,000 entries for each duplicate search. Code that changes a working
 * number must therefore refile or unfile the entry, or mark the index invalid. The index is also
 * rebuilt when the count of loaded data blocks has moved.
 */
#include "datastore/number_lists.h"

#include <algorithm>
#include <cstring>

#include "datastore/chain_index.h"
#include "image/dump.h"
#include "image/image.h"

namespace {

constexpr int entries = 10000;
constexpr int per_block = 100;
constexpr std::size_t number_at = 2;
// Must be a power of two, because bucket_of masks the hash with bucket_count - 1.
constexpr std::uint32_t bucket_count = 1u << 14;
constexpr std::int32_t none = -1;

static_assert(image_count::hkisei_rows_b == entries && image_count::hkisei_rows == entries);
static_assert(image_count::kyohi_rows == entries && image_count::kyohi_rows_b == entries);
static_assert(sizeof(T_HATSU_KISEI::tel_no) == 25);

// The entries of one list by their working number; rebuilt from the table
// when first used and after blocks were loaded from a dump.
struct NumberIndex {
    ChainIndex<entries, bucket_count> chains;
    bool valid = false;
    std::uint32_t loads = 0;  // data_blocks_loaded() when built
};

struct NumberList {
    std::uint8_t* working;
    std::uint8_t* committed;
    std::size_t row;    // bytes per row
    std::size_t width;  // digits of a number; a NUL follows
    NumberIndex* index;

    // The pointer leads into the table, so a text read through it changes when the entry is
    // cleared.
    char* working_no(int e) const { return reinterpret_cast<char*>(working + row * static_cast<std::size_t>(e) + number_at); }
    char* committed_no(int e) const {
        return reinterpret_cast<char*>(committed + row * static_cast<std::size_t>(e) + number_at);
    }
};

NumberIndex restriction_index;
NumberIndex rejection_index;

// Mind the suffix: the _b table is the working one here but the committed one for the rejection
// list.
const NumberList restriction{hkisei_rows_b, hkisei_rows, image_rec::hkisei_rows, 24, &restriction_index};
const NumberList rejection{kyohi_rows, kyohi_rows_b, image_rec::kyohi_rows, 16, &rejection_index};

static_assert(number_at + 24 + 1 <= image_rec::hkisei_rows && number_at + 16 + 1 <= image_rec::kyohi_rows);

bool same_number(const char* a, const char* b, std::size_t width) { return std::strncmp(a, b, width) == 0; }

// Hashes up to the NUL or the full width. Different numbers can share a bucket, so users of a
// chain still compare the numbers; an empty number belongs to no chain.
std::int32_t bucket_of(const char* number, std::size_t width) {
    std::uint32_t h = 2166136261u;
    std::size_t n = 0;
    for (; n < width && number[n] != 0; ++n) h = (h ^ static_cast<std::uint8_t>(number[n])) * 16777619u;
    if (n == 0) return none;
    return static_cast<std::int32_t>((h ^ (h >> 15)) & (bucket_count - 1));
}

void file(const NumberList& l, std::int32_t e) { l.index->chains.file(e, bucket_of(l.working_no(e), l.width)); }

NumberIndex& ready(const NumberList& l) {
    NumberIndex& x = *l.index;
    if (x.valid && x.loads == data_blocks_loaded()) return x;
    x.chains.clear();
    // Going from the highest entry down and pushing each to the front leaves every chain in
    // ascending order, which list_commit relies on.
    for (std::int32_t e = entries - 1; e >= 0; --e) x.chains.push_front(e, bucket_of(l.working_no(e), l.width));
    x.valid = true;
    x.loads = data_blocks_loaded();
    return x;
}

void refile(const NumberList& l, std::int32_t e) {
    l.index->chains.unfile(e);
    file(l, e);
}

// Clears the number of entry e in both tables.
void clear_both(const NumberList& l, int e) {
    std::memset(l.working_no(e), 0, l.width + 1);
    std::memset(l.committed_no(e), 0, l.width + 1);
    l.index->chains.unfile(e);
}

void list_error(int entry) {
    // The count goes on rising when the array is full, so it can exceed the number of entries that
    // were recorded.
    if (g_nerrHatsuNum >= 0 && static_cast<std::size_t>(g_nerrHatsuNum) < err_list_len)
        g_errHatsuNum[g_nerrHatsuNum] = entry;
    ++g_nerrHatsuNum;
}

int list_get(const NumberList& l, int entry, T_HATSU_KISEI* rec, int working) {
    if (rec == nullptr) return 0;
    // Cleared before the range check, so an entry outside the list gives an empty number along
    // with the 0.
    std::memset(rec->tel_no, 0, sizeof rec->tel_no);
    if (entry < 0 || entry >= entries) return 0;
    const char* from = working != 0 ? l.working_no(entry) : l.committed_no(entry);
    for (std::size_t i = 0; i < l.width && from[i] != 0; ++i)
        rec->tel_no[i] = (from[i] == '"' || from[i] == '\\') ? ' ' : from[i];
    return 1;
}

int list_set(const NumberList& l, int entry, T_HATSU_KISEI* rec, int working) {
    if (rec == nullptr || entry < 0 || entry >= entries) return 0;
    ready(l);
    if (working != 0) {
        clear_both(l, entry);
    } else if (entry % per_block == 0) {
        // Entry 200 empties 200..299, while entry 250 clears nothing. The first entry of a block
        // must therefore be stored before the others, or it wipes them.
        std::fill(std::begin(g_errHatsuNum), std::end(g_errHatsuNum), 0);
        g_nerrHatsuNum = 0;
        for (int e = entry; e < entry + per_block; ++e) clear_both(l, e);
    }

    // Only the first width characters are stored and checked: 20 digits for the rejection list are
    // cut to 16 without an error. An empty number counts as valid.
    const std::size_t len = strnlen(rec->tel_no, l.width);
    const bool valid = std::all_of(rec->tel_no, rec->tel_no + len, [](char c) { return c >= '0' && c <= '9'; });
    if (!valid) list_error(entry);

    char* own = l.working_no(entry);
    std::memset(own, 0, l.width + 1);
    std::memcpy(own, rec->tel_no, len);
    // An invalid number is filed as well for now, so it takes part in the duplicate search below.
    refile(l, entry);

    if (own[0] != 0) {
        // Entries with the same number, in ascending order as the scan of the
        // whole table would meet them.
        const auto& chains = l.index->chains;
        for (std::int32_t e = chains.first(chains.chain_of(entry)); e != none;) {
            // Fetched before clear_both, which takes e out of the chain.
            const std::int32_t after = chains.next(e);
            if (e != entry && l.working_no(e)[0] != 0 && same_number(l.working_no(e), own, l.width)) {
                // With entry 205 being stored, an equal number at 203, 110 or 410 is cleared, but
                // one at 230 makes 205 itself lose.
                if (e / per_block == entry / per_block && e > entry) {
                    clear_both(l, entry);  // the lower one of a hundred loses
                    break;
                }
                clear_both(l, e);
            }
            e = after;
        }
    }

    // own still points at the working entry, so if the loop cleared it the committed number
    // becomes empty too. The copy must come before an invalid number is removed from the working
    // table.
    std::memcpy(l.committed_no(entry), own, l.width + 1);
    if (!valid) {
        std::memset(own, 0, l.width + 1);
        l.index->chains.unfile(entry);
    }
    return 1;
}

// A commit: of equal numbers only the highest entry keeps its number.
void list_commit(const NumberList& l) {
    for (int e = 0; e < entries; ++e) std::memset(l.committed_no(e), 0, l.width + 1);
    NumberIndex& x = ready(l);
    for (std::int32_t e = 0; e < entries; ++e) {
        const char* own = l.working_no(e);
        // Numbers that are empty or start with a blank are not compared, so equal ones starting
        // with a blank all stay.
        if (own[0] == 0 || own[0] == ' ' || x.chains.chain_of(e) == none) continue;
        // Looks only at higher entries of the chain. If 5, 120 and 300 are equal, 5 yields to 120,
        // 120 yields to 300, and 300 keeps the number.
        for (std::int32_t later = x.chains.next(e); later != none; later = x.chains.next(later)) {
            if (same_number(l.working_no(later), own, l.width)) {
                std::memset(l.working_no(e), 0, l.width + 1);
                x.chains.unfile(e);
                break;
            }
        }
    }
    for (int e = 0; e < entries; ++e) std::memcpy(l.committed_no(e), l.working_no(e), l.width + 1);
}

void list_copy(const NumberList& l, int mode) {
    if (mode == 0) {
        list_commit(l);
        return;
    }
    for (int e = 0; e < entries; ++e) std::memcpy(l.working_no(e), l.committed_no(e), l.width + 1);
    // The working numbers were replaced without refiling, so the next ready has to rebuild the
    // index.
    l.index->valid = false;
}

}  // namespace

int sys_hatsukisei_get(int entry, T_HATSU_KISEI* rec, int working) { return list_get(restriction, entry, rec, working); }
int sys_kyohi_get(int entry, T_HATSU_KISEI* rec, int working) { return list_get(rejection, entry, rec, working); }
int sys_hatsukisei_set(int entry, T_HATSU_KISEI* rec, int working) { return list_set(restriction, entry, rec, working); }
int sys_kyohi_set(int entry, T_HATSU_KISEI* rec, int working) { return list_set(rejection, entry, rec, working); }

void hkiseicpy(int mode) { list_copy(restriction, mode); }
void hkyohicpy(int mode) { list_copy(rejection, mode); }

void number_lists_clear() {
    for (const NumberList* l : {&restriction, &rejection}) {
        // Whole rows are zeroed here, including the bytes outside the number that a commit or copy
        // leaves alone.
        std::memset(l->working, 0, l->row * entries);
        std::memset(l->committed, 0, l->row * entries);
        l->index->valid = false;
    }
}
