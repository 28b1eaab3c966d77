#pragma once
// The model size chosen in the main window.

#include <cstdint>

// Model sizes: 0 the small model, 1 the large model, 2 the large model with
// board B.
enum : std::uint8_t { model_size_s = 0, model_size_m = 1, model_size_l = 2 };

// Sets the system type and board-B flag of the image for a model size
// (1: type 16, flag 0; 2: type 16, flag 1; 0 and any other value: type 31,
// flag 0), then the capacity words: grp_no_base 448 and grp_count 20, 96 or
// 128 by the new model. Called before the image is reset for the size.
void set_io_syssize(std::uint8_t size);

// The model size that the image is set up for, read back from its system
// type and board-B flag.
std::uint8_t image_model_size();
