// The routine frame pool: freed frames are kept by size class and handed out again, so starting a
// routine a second time allocates nothing. Counted through this program's operator new.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/routine/Routine.h"
#include "engine/routine/RoutineFramePool.h"
#include "support/AllocationCounter.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The second check
// is nested because a preprocessor without __has_feature could not parse a condition that calls
// it.
#define EC_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EC_TEST_ASAN 1
#endif
#endif
#if defined(EC_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

using ec::RoutineFramePool;

// Sums the free blocks over the pool's size classes. Blocks in use do not count, so a test can
// check what came back without knowing the class.
size_t TotalKept() {
    size_t n = 0;
    for (size_t c = 0; c < RoutineFramePool::kClasses; ++c) n += RoutineFramePool::Kept(c);
    return n;
}

// The pool is static and outlives a test, so it is trimmed on both sides: the exact counts below
// hold only when it starts empty.
class FramePool : public ::testing::Test {
protected:
    void SetUp() override { RoutineFramePool::Trim(); }
    void TearDown() override { RoutineFramePool::Trim(); }
};

TEST(FramePoolClasses, EachSizeGoesToTheSmallestClassThatHoldsIt) {
    struct Case {
        size_t size, sizeClass;
    };
    // Class limits double from 64, and a limit belongs to the class it closes: 64 is still class
    // 0, 65 opens class 1, and 1000 falls between 512 and 1024, class 4. Above 4096 the answer is
    // kClasses, one past the last valid index.
    const Case cases[] = {
        {1, 0},    {64, 0},   {65, 1},
        {128, 1},  {129, 2},  {1000, 4},
        {2048, 5}, {4096, 6}, {4097, RoutineFramePool::kClasses},
    };
    for (const Case& c : cases) EXPECT_EQ(RoutineFramePool::ClassOf(c.size), c.sizeClass) << c.size;
}

TEST_F(FramePool, AFreedBlockServesTheNextFrameOfItsClass) {
    void* first = RoutineFramePool::Allocate(100);
    std::memset(first, 0xAB, 100);
    // The size is handed back with the block because it selects the class: 100 lies in 65 to 128,
    // class 1.
    RoutineFramePool::Release(first, 100);
    EXPECT_EQ(RoutineFramePool::Kept(1), 1u);
#if defined(EC_TEST_ASAN)
    // The pool still owns a kept block, so the sanitizer reports a use after release only if the
    // block is poisoned by hand.
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "a kept block must read as freed";
#endif

    const ectest::AllocationScope reused;
    void* again = RoutineFramePool::Allocate(128);  // same class, larger frame
    EXPECT_EQ(again, first);
    EXPECT_EQ(reused.count(), 0);
    std::memset(again, 0xCD, 128);  // the whole class size is usable, not only the first frame's
    EXPECT_EQ(RoutineFramePool::Kept(1), 0u);

    const ectest::AllocationScope other;
    void* larger = RoutineFramePool::Allocate(300);  // another class: the kept block is no use
    EXPECT_EQ(other.count(), 1);
    EXPECT_NE(larger, again);
    RoutineFramePool::Release(larger, 300);
    RoutineFramePool::Release(again, 128);
    EXPECT_EQ(RoutineFramePool::Kept(1), 1u);
    EXPECT_EQ(RoutineFramePool::Kept(3), 1u);
}

TEST_F(FramePool, FramesLargerThanTheClassesGoStraightBackToTheHeap) {
    const size_t huge = RoutineFramePool::kLargestClass + 1;
    // The second round shows that nothing was kept: a reused block would bring its count to 0.
    for (int round = 0; round < 2; ++round) {
        const ectest::AllocationScope allocated;
        void* block = RoutineFramePool::Allocate(huge);
        EXPECT_EQ(allocated.count(), 1) << "round " << round;
        std::memset(block, 0x5A, huge);
        RoutineFramePool::Release(block, huge);
    }
    EXPECT_EQ(TotalKept(), 0u);
}

TEST_F(FramePool, ManyLiveFramesAreDistinctAndOnlyABoundedNumberIsKept) {
    // Three times the limit, so that releasing them all overfills the class.
    constexpr size_t kLive = RoutineFramePool::kKeptPerClass * 3;
    constexpr size_t kSize = 200;  // class 2
    std::vector<unsigned char*> live;
    for (size_t i = 0; i < kLive; ++i) {
        live.push_back(static_cast<unsigned char*>(RoutineFramePool::Allocate(kSize)));
        // The blocks are all filled before any is checked, so one that overlaps a later block has
        // its last byte overwritten.
        std::memset(live.back(), static_cast<int>(i & 0xFF), kSize);
    }
    EXPECT_EQ(std::set<unsigned char*>(live.begin(), live.end()).size(), kLive);
    for (size_t i = 0; i < kLive; ++i)
        ASSERT_EQ(live[i][kSize - 1], static_cast<unsigned char>(i & 0xFF)) << "frames overlap";

    for (unsigned char* block : live) RoutineFramePool::Release(block, kSize);
    EXPECT_EQ(RoutineFramePool::Kept(2), RoutineFramePool::kKeptPerClass);

    // As many as were kept come back without the heap; the next one needs it.
    live.clear();
    // clear() leaves the vector its capacity, so the push_backs below add nothing to the counts.
    const ectest::AllocationScope kept;
    for (size_t i = 0; i < RoutineFramePool::kKeptPerClass; ++i)
        live.push_back(static_cast<unsigned char*>(RoutineFramePool::Allocate(kSize)));
    EXPECT_EQ(kept.count(), 0);
    const ectest::AllocationScope beyond;
    live.push_back(static_cast<unsigned char*>(RoutineFramePool::Allocate(kSize)));
    EXPECT_EQ(beyond.count(), 1);
    for (unsigned char* block : live) RoutineFramePool::Release(block, kSize);
}

TEST_F(FramePool, PreparedBlocksServeTheFirstFramesOfEveryClass) {
    RoutineFramePool::Prepare(2);
    RoutineFramePool::Prepare(2);  // topping up, not adding
    for (size_t c = 0; c < RoutineFramePool::kClasses; ++c)
        EXPECT_EQ(RoutineFramePool::Kept(c), 2u);
    std::vector<std::pair<void*, size_t>> live;
    // Reserved before counting starts, or the vector's own growth would be counted.
    live.reserve(2 * RoutineFramePool::kClasses);
    const ectest::AllocationScope ready;
    // Doubling from the smallest class to the largest visits each class once, and two blocks from
    // each use up what was prepared.
    for (size_t size = RoutineFramePool::kSmallestClass; size <= RoutineFramePool::kLargestClass;
         size *= 2)
        for (int i = 0; i < 2; ++i) live.emplace_back(RoutineFramePool::Allocate(size), size);
    EXPECT_EQ(ready.count(), 0);
    for (auto [block, size] : live) {
        std::memset(block, 0x11, size);
        RoutineFramePool::Release(block, size);
    }
}

// The count and delay are stored in the coroutine's frame, whose size does not depend on their
// values, so calls with different counts fit the same block.
ec::Routine Pulses(int count, float delay) {
    for (int i = 0; i < count; ++i) co_await ec::WaitForSeconds{delay};
}

TEST_F(FramePool, ARoutineStartedAgainReusesItsFrame) {
    { const ec::Routine warm = Pulses(3, 0.2f); }
    // Leaving the block above destroyed the routine, which releases its frame.
    EXPECT_EQ(TotalKept(), 1u) << "the routine's frame did not go back to the pool";

    const ectest::AllocationScope second;
    {
        const ec::Routine one = Pulses(5, 0.2f);
        EXPECT_EQ(second.count(), 0) << "the second start allocated its frame";
        // A second one alive at the same time gets a frame of its own.
        const ectest::AllocationScope both;
        // The one kept frame is still held by the first routine, so this start has to go to the
        // heap.
        const ec::Routine two = Pulses(6, 0.2f);
        EXPECT_EQ(both.count(), 1);
    }
}

}  // namespace
