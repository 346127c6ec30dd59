#pragma once

#include <cstddef>

namespace ec {

// Where routine frames live. A routine's frame is allocated each time it is started; the pool
// keeps freed frames in size classes and hands them out again, so a routine that is started
// again and again (a money counter, a vibration pulse series) allocates only the first time.
//
// Single-threaded, like everything that runs routines: the engine starts, resumes and destroys
// them on the main thread only. Each class keeps at most kKeptPerClass free blocks; frames
// larger than the largest class come from the heap and go back to it.
//
// In builds with AddressSanitizer a kept block is poisoned until it is handed out again, so
// touching the frame of a routine that has ended is still reported.
class RoutineFramePool {
public:
    static constexpr size_t kClasses = 7;  // 64, 128, … 4096 bytes
    static constexpr size_t kSmallestClass = 64;
    static constexpr size_t kLargestClass = kSmallestClass << (kClasses - 1);
    static constexpr size_t kKeptPerClass = 32;

    static void* Allocate(size_t size);
    // `size` is the one given to Allocate for this block.
    static void Release(void* block, size_t size) noexcept;

    // The class a frame of `size` bytes is served from, or kClasses when it is too large.
    static size_t ClassOf(size_t size);
    // Free blocks kept in a class right now.
    static size_t Kept(size_t sizeClass);
    // Tops every class up to `perClass` kept blocks (at most kKeptPerClass): the first routines
    // of a session then find their frames ready instead of allocating in the frame that starts
    // them.
    static void Prepare(size_t perClass);
    // Hands every kept block back to the heap.
    static void Trim() noexcept;
};

}  // namespace ec
