/*
 * Derives the model class and configuration flags from sys_model_cfg on each call, so a changed
 * byte takes effect at once, and maps tasks to context rows.
 */
#include "engine/model.h"

#include "image/image.h"

std::uint8_t sys_model() { return sys_model_cfg[sys_model_at]; }
std::uint8_t sys_board_b() { return sys_model_cfg[sys_board_b_at]; }

std::uint32_t get_cur_task() { return 0; }

std::uint8_t task_context(std::uint32_t task) {
    // Tested first because 84 is also above 64 and would otherwise get row 1.
    if (task == 84) return 2;
    if (task >= 64) return 1;
    return 0;
}

std::size_t task_context_offset(std::uint32_t task) { return chan_row_bytes * task_context(task); }

std::uint8_t get_model_class() {
    switch (sys_model()) {
    case 1: case 17: case 25: case 29: case 31: return 0;
    case 30: return 1;
    case 24: return 3;
    case 16: return 4;
    default: return 2;
    }
}

// A class 0 type stays small even with the board-B flag set.
std::uint8_t is_board_b() { return (get_model_class() != 0 && sys_board_b() != 0) ? 1 : 0; }

std::uint8_t model_flag_c() { return 0; }

std::uint8_t is_type_small_b() {
    switch (sys_model()) {
    case 1: case 17: case 25: case 29: return 1;
    default: return 0;
    }
}

std::uint8_t is_sys_opt_b() { return sys_model_cfg[sys_opt_b_at] == 1 ? 1 : 0; }
