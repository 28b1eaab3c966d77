/*
 * Stores a model size in the image as a type and a board flag, then derives the capacity words
 * from it; reading back reverses the mapping.
 */
#include "datastore/model_size.h"

#include "engine/model.h"
#include "image/image.h"

void set_io_syssize(std::uint8_t size) {
    std::uint8_t type = 31;
    std::uint8_t board_b = 0;
    if (size == model_size_m) {
        type = 16;
    } else if (size == model_size_l) {
        type = 16;
        board_b = 1;
    }
    sys_model_cfg[sys_model_at] = type;
    sys_model_cfg[sys_board_b_at] = board_b;
    grp_no_base = 448;
    static constexpr std::uint16_t counts[] = {20, 96, 128};
    // Needs both stores above, because the index is read back from the image.
    grp_count = counts[image_model_size()];
}

std::uint8_t image_model_size() {
    if (get_model_class() == 0) return model_size_s;
    return is_board_b() != 0 ? model_size_l : model_size_m;
}
