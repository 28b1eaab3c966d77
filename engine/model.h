#pragma once
// The model being programmed and the task context in use.
//
// sys_model_cfg (10 bytes): byte 1 system type code, byte 2 board-B flag,
// bytes 5..7 model option flags 8..10 of programme 0207, byte 8 the option
// tested by is_sys_opt_b.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t sys_model_at = 1;
inline constexpr std::size_t sys_board_b_at = 2;
inline constexpr std::size_t sys_opt_b_at = 8;

std::uint8_t sys_model();
std::uint8_t sys_board_b();

// The running task: always 0 in this system.
std::uint32_t get_cur_task();

// The context row of a task: task 84 uses row 2, tasks from 64 up row 1,
// every other task row 0.
std::uint8_t task_context(std::uint32_t task);

// Byte offset of a context row from the first row of term_chan: 0, 702 or 1404.
inline constexpr std::size_t chan_row_bytes = 702;
std::size_t task_context_offset(std::uint32_t task);

// Model class from the system type: 1, 17, 25, 29, 31 -> 0; 30 -> 1; 24 -> 3;
// 16 -> 4; any other -> 2.
std::uint8_t get_model_class();

// 1 for the large configuration: class not 0 and the board-B flag set.
std::uint8_t is_board_b();

// A model flag that is always clear in this system.
std::uint8_t model_flag_c();

// 1 for system types 1, 17, 25 and 29.
std::uint8_t is_type_small_b();

// 1 when byte 8 of sys_model_cfg is 1.
std::uint8_t is_sys_opt_b();
