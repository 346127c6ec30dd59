/*
 * Applies the same random inserts and erases to the pair table and to std::unordered_map,
 * comparing sizes after every step and every possible key at the end.
 */
#include <random>
#include <unordered_map>

#include <gtest/gtest.h>

#include "engine/physics/PairTable.h"

namespace {

TEST(PhysicsPairTable, AgreesWithAStandardMapThroughGrowthAndDeletion) {
    // Few distinct keys so that probe runs collide, wrap around and get erased from the middle.
    ec::physics::PairTable table;
    std::unordered_map<uint64_t, uint32_t> reference;
    std::mt19937 rng(3);
    std::uniform_int_distribution<uint64_t> key(1, 300);
    for (uint32_t step = 0; step < 20000; ++step) {
        // Odd steps move the key to the upper 32 bits, so 5 becomes 21474836480.
        const uint64_t k = key(rng) << (step % 2 ? 32 : 0);  // both halves of the packed pair
        if (rng() % 3 == 0) {
            table.Erase(k);
            reference.erase(k);
        } else {
            auto [value, inserted] = table.Insert(k, step);
            // emplace keeps the value of a key it already holds, so Insert must then report false
            // and point at the old value, not at step.
            EXPECT_EQ(inserted, reference.emplace(k, step).second);
            EXPECT_EQ(*value, reference[k]);
        }
        ASSERT_EQ(table.size(), reference.size());
    }
    for (uint64_t k = 1; k <= 300; ++k)
        for (uint64_t packed : {k, k << 32}) {
            const uint32_t* found = table.Find(packed);
            const auto it = reference.find(packed);
            ASSERT_EQ(found != nullptr, it != reference.end()) << packed;
            if (found) {
                EXPECT_EQ(*found, it->second);
            }
        }
}

}  // namespace
