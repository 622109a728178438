#pragma once

#include <cstddef>
#include <cstdint>

// A fuzz target's entry point, as libFuzzer calls it and as the replay main does: one input,
// then 0; it must neither crash nor leak, whatever the bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
