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
    if (get_model_class() == 0) grp_count = 20;
    else if (is_board_b()) grp_count = 128;
    else grp_count = 96;
}
