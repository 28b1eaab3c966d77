// The libFuzzer entry of one target; the build names it with VQ_FUZZ_FUNCTION.
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return VQ_FUZZ_FUNCTION(data, size);
}
