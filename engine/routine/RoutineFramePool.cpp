/*
 * Recycles routine frames through one fixed array of free blocks per power-of-two size class,
 * reusing the most recently released block first. Allocate and Release each work out the class
 * from the size, so both must be given the same one. All state sits in g_free without a lock,
 * which ties every call to one thread.
 */
#include "engine/routine/RoutineFramePool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define EC_ROUTINE_FRAMES_POISONED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EC_ROUTINE_FRAMES_POISONED 1
#endif
#endif

#if defined(EC_ROUTINE_FRAMES_POISONED)
#include <sanitizer/asan_interface.h>
#define EC_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define EC_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define EC_POISON(p, n) ((void)(p), (void)(n))
#define EC_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace ec {

namespace {

// Plain arrays of pointers, nothing stored inside the blocks: a kept block can stay poisoned
// as a whole, and the pool needs no destructor (a frame destroyed during exit still finds it).
struct FreeLists {
    void* blocks[RoutineFramePool::kClasses][RoutineFramePool::kKeptPerClass];
    size_t counts[RoutineFramePool::kClasses];
};

FreeLists g_free{};

constexpr size_t ClassSize(size_t sizeClass) {
    return RoutineFramePool::kSmallestClass << sizeClass;
}

}  // namespace

size_t RoutineFramePool::ClassOf(size_t size) {
    // Picks the smallest class that fits: 100 bytes gives class 1 (128), while 5000 runs off the
    // end and gives kClasses.
    size_t c = 0;
    while (c < kClasses && ClassSize(c) < size) ++c;
    return c;
}

size_t RoutineFramePool::Kept(size_t sizeClass) {
    return sizeClass < kClasses ? g_free.counts[sizeClass] : 0;
}

void* RoutineFramePool::Allocate(size_t size) {
    const size_t c = ClassOf(size);
    if (c == kClasses) return ::operator new(size);
    if (size_t& n = g_free.counts[c]; n > 0) {
        void* block = g_free.blocks[c][--n];
        EC_UNPOISON(block, ClassSize(c));
        return block;
    }
    // Takes the whole class size, not just `size`, so the block can later serve any request of its
    // class.
    return ::operator new(ClassSize(c));
}

void RoutineFramePool::Release(void* block, size_t size) noexcept {
    if (!block) return;
    const size_t c = ClassOf(size);
    if (c == kClasses) {
        ::operator delete(block);
        return;
    }
    size_t& n = g_free.counts[c];
    if (n == kKeptPerClass) {
        ::operator delete(block);
        return;
    }
    // Poisoning the whole block is possible because its pointer is kept in g_free, not inside it.
    EC_POISON(block, ClassSize(c));
    g_free.blocks[c][n++] = block;
}

void RoutineFramePool::Prepare(size_t perClass) {
    // Capped because a larger count would write past the class's array.
    const size_t want = perClass < kKeptPerClass ? perClass : kKeptPerClass;
    for (size_t c = 0; c < kClasses; ++c) {
        while (g_free.counts[c] < want) {
            void* block = ::operator new(ClassSize(c));
            EC_POISON(block, ClassSize(c));
            g_free.blocks[c][g_free.counts[c]++] = block;
        }
    }
}

void RoutineFramePool::Trim() noexcept {
    for (size_t c = 0; c < kClasses; ++c) {
        for (size_t i = 0; i < g_free.counts[c]; ++i) {
            // Lifts the poison before the heap takes the block back.
            EC_UNPOISON(g_free.blocks[c][i], ClassSize(c));
            ::operator delete(g_free.blocks[c][i]);
        }
        g_free.counts[c] = 0;
    }
}

}  // namespace ec
