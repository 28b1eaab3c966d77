// The cold restart of the system data image.

#include <cstring>
#include <string>

#include "datastore/factory_defaults.h"
#include "datastore/key_layout.h"
#include "datastore/name_lists.h"
#include "datastore/net_defaults.h"
#include "datastore/speed_dial.h"
#include "datastore/store_records.h"
#include "datastore/user_header.h"
#include "engine/bigtables.h"
#include "engine/handlers/empty.h"
#include "engine/model.h"
#include "engine/ports.h"
#include "engine/store_services.h"
#include "engine/term.h"
#include "image/block_list.h"
#include "image/image.h"

namespace {

using V = FactoryValueName;
std::uint8_t value8(V name) { return static_cast<std::uint8_t>(factory_value(name)); }

constexpr std::size_t context_bytes = 96;
constexpr std::size_t term_rec_cleared = 40960;
constexpr std::size_t password_at = 846;
// Crstprc clears a fixed 40960 bytes, so with a smaller term_rec the memset would run past its
// end.
static_assert(image_size::term_rec >= term_rec_cleared);

// Arrays outside the block lists that programmes write: no setting may carry
// into the next session of work.
void clear_loose_arrays() {
// One name stands for both the array and its size constant, so an array added here needs an
// image_size entry of the same name.
#define VQ_CLEAR(name) std::memset(name, 0, image_size::name)
    VQ_CLEAR(port_ext_no_b);
    VQ_CLEAR(sys_flag_bytes);
    VQ_CLEAR(sys_p0217);
    VQ_CLEAR(ip_entry_tbl);
    VQ_CLEAR(ext_flag_801);
    VQ_CLEAR(sys_opt_x);
    VQ_CLEAR(keycode_users);
    VQ_CLEAR(sys_p0101);
    VQ_CLEAR(sys_p0103);
    VQ_CLEAR(h197_rows);
    VQ_CLEAR(image_data_version);
#undef VQ_CLEAR
    use_cnt_clear();
}

// Fills exactly `text` bytes and adds no terminating NUL.
void blank_field(char* field, std::size_t text) { std::memset(field, value8(V::user_header_fill), text); }

constexpr std::uint16_t member_first_named = 641;  // virtual extensions, then the features
constexpr std::uint16_t member_last = 1736;

}  // namespace

// The order of the steps matters: the clears run before the defaults, which expect zeroed arrays,
// and the key layout and the names are built on the values those defaults leave.
void Crstprc() {
    // 1, 2: the task context and the terminal records.
    std::memset(chan_row(), 0, context_bytes);
    std::memset(term_rec, 0, term_rec_cleared);
    // 3: the block groups, keeping the model bytes.
    const std::uint8_t model = sys_model_cfg[sys_model_at];
    const std::uint8_t board = sys_model_cfg[sys_board_b_at];
    data_group_clear(0);
    data_group_clear(1);
    data_group_clear(2);
    sys_model_cfg[sys_model_at] = model;
    sys_model_cfg[sys_board_b_at] = board;
    clear_loose_arrays();
    // 4: the terminal type words.
    const auto typed = static_cast<std::uint16_t>(factory_value(V::term_typed_count));
    for (std::uint16_t t = 1; t <= typed; ++t)
        set_term_type(term_rec_of(t), static_cast<std::uint16_t>(factory_value(V::term_type_default)));
    // 5: three option bytes.
    set_opt_h_byte(value8(V::opt_h_value));
    // Clears bits 4 and 5 and keeps the other six, then ORs in the table value: 0x3F first becomes
    // 0x0F.
    set_opt_n(static_cast<std::uint8_t>((sys_opt_n[0] & ~0x30) | value8(V::opt_n_bit)));
    set_opt_m(value8(V::opt_m_value));
    // 6..8: the network-service block and the login accounts.
    std::memset(net_cfg, 0, image_size::net_cfg);
    wr16(net_cfg + 44, 50010);
    net_service_defaults(0);
    const std::string password = factory_password();  // read once per reset
    // Copies exactly 4 bytes without a NUL, so factory_password() has to yield at least 4
    // characters. It must come after the clear of net_cfg.
    std::memcpy(net_cfg + password_at, password.data(), 4);
    web_login_defaults();
    // 9..11.
    sysdata_set_defaults();
    sysdata_defaults_derived();
    port_bits_sync();
    sys_b1_7[0] = value8(V::sys_b1_7_value);
    // 12, 13: the key layout.
    key_layout_default();
    // The fixup reads sys_p0033[0] to choose its keys, so the byte may be zeroed only afterwards.
    // It also rewrites keys that key_layout_default has just laid down, so it cannot run first.
    if (sys_p0033[0] != 0) {
        key_layout_fixup();
        sys_p0033[0] = 0;
    }
    // 14..16.
    sys_h004[0] = value8(V::sys_h004_value);
    bigtables_clear(1);
    static constexpr std::uint8_t marks[4] = {0x00, 0x5A, 0xA5, 0xFF};
    std::memcpy(sys_p0007, marks, 4);
    std::memcpy(sys_b2_0, marks, 4);
    // 17: the layout requests of the option byte.
    const std::uint8_t requests = sys_opt_b[28] & 0x03;
    if (requests != 0) {
        sys_opt_b[28] &= static_cast<std::uint8_t>(~0x03);
        if ((requests & 1) != 0) key_layout_copy();
        if ((requests & 2) != 0) key_layout_hook();
    }
    // 18: the number search entries of the first 1,000 speed-dial rows.
    for (std::uint16_t n = 0; n < 1000; ++n) sdial_index_entry(n);
    // 19: the user header, blank-filled.
    blank_field(name_data, name_width);
    blank_field(tel_data, 24);
    blank_field(date_data, date_width);
    blank_field(corp_data, corp_width);
    blank_field(memo_data, memo_width);
    blank_field(tel_shigai, shigai_width);
    // 20..23.
    std::memset(sys_b0_355, 0, image_size::sys_b0_355);
    term_tables_clear();
    std::memset(slot_card_type, value8(V::slot_card_none), image_size::slot_card_type);
    std::memset(slot_unit_kind_tbl, value8(V::slot_card_none), image_size::slot_unit_kind_tbl);
    // Cleared a second time, as are sys_flag_bytes, ip_entry_tbl and ext_flag_801 below, so
    // nothing written to them by the steps in between remains.
    std::memset(sys_p0217, 0, image_size::sys_p0217);
    std::memset(sys_flag_bytes, 0, image_size::sys_flag_bytes);
    set_opt_o(value8(V::opt_o_value));
    // 24: the default names, linked into the name order.
    intercom_name_defaults();
    // The names must already be in their rows here. Feature n sits in row 1000 + n, so the last
    // member, 1736, is feature 736.
    for (std::uint16_t m = member_first_named; m <= member_last; ++m) num_index_update(m);
    // 25, 26.
    std::memset(ip_entry_tbl, 0, image_size::ip_entry_tbl);
    // Runs after the key layout steps and so replaces whatever they left in keyset_buttons_b.
    for (std::size_t e = 0; e < image_size::keyset_buttons_b / 4; ++e) {
        std::memset(keyset_buttons_b + 4 * e, 0, 4);
        keyset_buttons_b[4 * e] = value8(V::keyset_b_kind);
    }
    // 27..30.
    ttelcpy(0, 0, 0);
    std::memset(pbook_words, 0, image_size::pbook_words);
    clear_name_tables();
    std::memset(key_lock_i92, 0, image_size::key_lock_i92);
    std::memset(key_lock_i14, 0, image_size::key_lock_i14);
    std::memset(ext_flag_801, 0, image_size::ext_flag_801);
}
