#pragma once

#include <cstddef>
#include <cstdint>

// Every fuzz target defines this one entry point: libFuzzer calls it with each input it makes up,
// and the replay driver with each file of the target's corpus. It must return 0.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
