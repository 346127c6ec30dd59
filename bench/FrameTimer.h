#pragma once

// One measured frame of a benchmark: its wall time and the heap allocations made during it, added
// to a running tally for the counters reported at the end.

#include <chrono>
#include <cstdint>

#include "support/AllocationCounter.h"

struct FrameTally {
    int64_t frames = 0;
    int64_t allocations = 0;
    double wall = 0.0;  // seconds

    // Runs `frame` once; returns its wall time in seconds (for SetIterationTime).
    template <class Frame>
    double Time(Frame&& frame) {
        const ectest::AllocationScope allocated;
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocations += allocated.count();
        wall += seconds;
        ++frames;
        return seconds;
    }
    double AllocationsPerFrame() const {
        return frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    }
};
