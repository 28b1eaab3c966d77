/*
 * Stores and reads the fixed-width name tables of the image in two ways. Phrases, group names and
 * class names take a zero-based index and pass through clean_set and clean_get, which replace
 * characters and can clear a stretch of the table when a list starts. The answer-message, tenant
 * and service names take numbers from 1, are located by the _at helpers and are copied unchanged
 * by plain_set and plain_get. Setters and getters return 1 on success and 0 on refusal.
 */
#include "datastore/name_lists.h"

#include <algorithm>
#include <cstring>

#include "datastore/number_lists.h"
#include "datastore/sjis_text.h"
#include "image/image.h"

namespace {

// Entries lie width + 1 bytes apart, so entry 2 of the 12-byte group names starts at byte 26. at()
// does not check its index; clean_set and clean_get do so before calling it.
struct NameTable {
    std::uint8_t* base;
    int count;
    std::size_t width;  // bytes of a name; a NUL follows
    char* at(int i) const { return reinterpret_cast<char*>(base + (width + 1) * static_cast<std::size_t>(i)); }
};

constexpr std::size_t phrase_width = 20;
constexpr std::size_t group_width = 12;
constexpr std::size_t class_width = 14;
constexpr int phrase_block = 100;

const NameTable phrases{addinfo_text, static_cast<int>(image_count::addinfo_text), phrase_width};
const NameTable groups{trunk_grp_name, static_cast<int>(image_count::trunk_grp_name), group_width};
const NameTable classes{partner_class_name, static_cast<int>(image_count::partner_class_name), class_width};

// The setters and getters rely on these sizes: a changed record width or struct field must stop
// the build, or entries would be addressed at wrong offsets.
static_assert(image_rec::addinfo_text == phrase_width + 1 && image_count::addinfo_text == 999);
static_assert(image_rec::trunk_grp_name == group_width + 1 && image_count::trunk_grp_name == 16);
static_assert(image_rec::partner_class_name == class_width + 1 && image_count::partner_class_name == 30);
static_assert(sizeof(T_ADDINFO_MESSAGE::text) == phrase_width + 1 && sizeof(T_CONAME::name) == group_width + 1 &&
              sizeof(T_AITENAME_APL::name) == class_width + 1);

// Unlike the widths above, these three include the NUL, so an answer-message name holds at most 20
// bytes.
constexpr std::size_t ansmsg_width = 21;
constexpr std::size_t tenant_width = 17;
constexpr std::size_t service_width = 21;
constexpr int services_per_group = 100;
static_assert(image_rec::ansmsg_name == ansmsg_width && image_count::ansmsg_name == 300);
static_assert(image_rec::tenant_name == tenant_width && image_count::tenant_name == 48);
static_assert(image_rec::service_name == services_per_group * service_width && image_count::service_name == 48);

// Which entries a list store (single == 0) wipes first: the whole table at index 0, or the block
// of 100 at each multiple of 100.
enum class BlockClear { whole_table_at_0, hundreds };

// Steps of the cleaning setters: the clear that starts a list, the cleaning
// of the caller's text, the copy and the cut of a dangling lead byte.
int clean_set(const NameTable& t, int index, char* text, int single, BlockClear clear) {
    if (text == nullptr || index < 0 || index >= t.count) return 0;
    if (single != 0) {
        std::memset(t.at(index), 0, t.width + 1);
    } else if (clear == BlockClear::whole_table_at_0 && index == 0) {
        // A list must therefore be sent with index 0 first; sending it later would erase the names
        // already stored.
        std::memset(t.base, 0, (t.width + 1) * static_cast<std::size_t>(t.count));
    } else if (clear == BlockClear::hundreds && index % phrase_block == 0) {
        // The last block is short: index 900 gives min(1000, 999) = 999, so 99 entries are
        // cleared.
        const int end = std::min(index + phrase_block, t.count);
        std::memset(t.at(index), 0, (t.width + 1) * static_cast<std::size_t>(end - index));
    }
    sjis_blank_replaced(text, t.width, sjis_lead_clean);
    char* entry = t.at(index);
    std::memset(entry, 0, t.width + 1);
    // The copy stops at width, which leaves the final zero byte as terminator. A comma becomes a
    // blank; its code is no valid second byte in code page 932, so no two-byte character is split.
    for (std::size_t i = 0; i < t.width && text[i] != 0; ++i) entry[i] = text[i] == ',' ? ' ' : text[i];
    // The width limit can fall between the two bytes of a character, so a lone lead byte at the
    // end is removed after the copy.
    sjis_cut_dangling(entry, t.width, sjis_lead_cp932);
    return 1;
}

int clean_get(const NameTable& t, int index, char* dst) {
    if (dst == nullptr || index < 0 || index >= t.count) return 0;
    const char* entry = t.at(index);
    for (std::size_t i = 0; i < t.width && entry[i] != 0; ++i) dst[i] = entry[i] == '"' ? ' ' : entry[i];
    return 1;
}

// The plain tables: an entry of `width` bytes (the NUL included).
int plain_set(std::uint8_t* entry, std::size_t width, const char* text) {
    // Clearing comes before the checks, so a null or overlong text returns 0 but still erases the
    // old name.
    std::memset(entry, 0, width);
    if (text == nullptr) return 0;
    const std::size_t len = strnlen(text, width);
    if (len >= width) return 0;  // no room for the NUL: left empty
    std::memcpy(entry, text, len);
    return 1;
}

int plain_get(const std::uint8_t* entry, std::size_t width, char* dst) {
    if (dst == nullptr) return 0;
    // Copies the full width, padding included, so dst needs room for all of it even when the name
    // is short.
    std::memcpy(dst, entry, width);
    return 1;
}

std::uint8_t* ansmsg_at(int n) {
    if (n < 1 || n > static_cast<int>(image_count::ansmsg_name)) return nullptr;
    return ansmsg_name + ansmsg_width * static_cast<std::size_t>(n - 1);
}

std::uint8_t* tenant_at(int n) {
    if (n < 1 || n > static_cast<int>(image_count::tenant_name)) return nullptr;
    return tenant_name + tenant_width * static_cast<std::size_t>(n - 1);
}

std::uint8_t* service_at(int group, int n) {
    if (group < 1 || group > static_cast<int>(image_count::service_name) || n < 1 || n > services_per_group)
        return nullptr;
    // A group's 100 names are contiguous: group 2, number 3 lies at 2100 + 42 = byte 2142.
    return service_name + image_rec::service_name * static_cast<std::size_t>(group - 1) +
           service_width * static_cast<std::size_t>(n - 1);
}

}  // namespace

int sys_addinfo_set(int index, T_ADDINFO_MESSAGE* rec, int single) {
    return rec == nullptr ? 0 : clean_set(phrases, index, rec->text, single, BlockClear::hundreds);
}
int sys_OutSideGroup_set(int index, T_CONAME* rec, int single) {
    return rec == nullptr ? 0 : clean_set(groups, index, rec->name, single, BlockClear::whole_table_at_0);
}
int sys_PartnerClassification_set(int index, T_AITENAME_APL* rec, int single) {
    return rec == nullptr ? 0 : clean_set(classes, index, rec->name, single, BlockClear::whole_table_at_0);
}

int sys_addinfo_get(int index, T_ADDINFO_MESSAGE* rec) {
    return rec == nullptr ? 0 : clean_get(phrases, index, rec->text);
}
int sys_OutSideGroup_get(int index, T_CONAME* rec) { return rec == nullptr ? 0 : clean_get(groups, index, rec->name); }
int sys_PartnerClassification_get(int index, T_AITENAME_APL* rec) {
    return rec == nullptr ? 0 : clean_get(classes, index, rec->name);
}

// A number outside the table returns 0 before plain_set runs, so no entry is cleared.
int SetAnsmsgName(int n, const char* text) {
    std::uint8_t* e = ansmsg_at(n);
    return e == nullptr ? 0 : plain_set(e, ansmsg_width, text);
}
int SetTenantName(int n, const char* text) {
    std::uint8_t* e = tenant_at(n);
    return e == nullptr ? 0 : plain_set(e, tenant_width, text);
}
int SetServiceName(int group, int n, const char* text) {
    std::uint8_t* e = service_at(group, n);
    return e == nullptr ? 0 : plain_set(e, service_width, text);
}

int GetAnsmsgName(int n, char* dst) {
    const std::uint8_t* e = ansmsg_at(n);
    return e == nullptr ? 0 : plain_get(e, ansmsg_width, dst);
}
int GetTenantName(int n, char* dst) {
    const std::uint8_t* e = tenant_at(n);
    return e == nullptr ? 0 : plain_get(e, tenant_width, dst);
}
int GetServiceName(int group, int n, char* dst) {
    const std::uint8_t* e = service_at(group, n);
    return e == nullptr ? 0 : plain_get(e, service_width, dst);
}

void addinfo_clear() { std::memset(addinfo_text, 0, image_size::addinfo_text); }

// The phrases are not cleared here directly; addinfo_clear does that.
void clear_name_tables() {
    number_lists_clear();
    std::memset(partner_class_name, 0, image_size::partner_class_name);
    std::memset(trunk_grp_name, 0, image_size::trunk_grp_name);
    std::memset(wireless_rows, 0, image_size::wireless_rows);
}
