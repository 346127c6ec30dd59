// The seedable generator: the ends of each range and reproducibility from a seed.
#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/Random.h"

namespace {

// Draws many values from one seeded generator and checks where they fall, or replays a seed and
// compares the sequences. The generator's state is shared by its static functions, so the tests
// call InitState before drawing, which makes a failure repeatable. Bounds are asserted on each
// draw, while coverage is judged afterwards from the extremes, counts or distinct values gathered
// over kDraws draws.
constexpr int kDraws = 20000;

TEST(Random, IntegerRangesExcludeTheUpperEnd) {
    ec::Random::InitState(7);
    struct Case {
        int32_t min, max;
    };
    const Case cases[] = {
        {0, 3}, {-2, 2}, {10, 11}, {-5, -1}, {0, 1000}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MIN + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int32_t> seen;
        for (int i = 0; i < kDraws; ++i) {
            const int32_t v = ec::Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        // Widened to 64 bits before subtracting, since INT_MAX - INT_MIN is 4294967295 and would
        // overflow an int32_t.
        const int64_t span = static_cast<int64_t>(c.max) - c.min;
        // Full coverage is only likely when draws far outnumber values: 20000 draws over a span of
        // 1000 give about 20 hits per value.
        if (span <= 1000) {
            EXPECT_EQ(static_cast<int64_t>(seen.size()), span)
                << "every value in a small range comes up";
        }
    }
    // An empty or reversed range gives its lower end.
    EXPECT_EQ(ec::Random::Range(5, 5), 5);
    EXPECT_EQ(ec::Random::Range(5, 2), 5);
}

TEST(Random, FloatRangesIncludeBothEnds) {
    ec::Random::InitState(11);
    struct Case {
        float min, max;
    };
    const Case cases[] = {{0.f, 1.f}, {-3.f, 3.f}, {0.1f, 0.3f}, {100.f, 100.5f}, {-1e6f, 1e6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "[" << c.min << ", " << c.max << "]");
        // Starting at the opposite ends lets the first draw replace both.
        float lo = c.max, hi = c.min;
        for (int i = 0; i < kDraws; ++i) {
            const float v = ec::Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const float width = c.max - c.min;
        EXPECT_LT(lo - c.min, width * 0.01f) << "draws reach down to the lower end";
        EXPECT_LT(c.max - hi, width * 0.01f) << "draws reach up to the upper end";
    }
    // A range of zero width must give its value exactly, so no tolerance is used.
    EXPECT_EQ(ec::Random::Range(2.f, 2.f), 2.f);
    for (int i = 0; i < kDraws; ++i) {
        const float v = ec::Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

TEST(Random, InsideTheUnitCircleAndSphere) {
    ec::Random::InitState(3);
    int quadrants[4] = {}, octants[8] = {};
    float farthest2 = 0.f, farthest3 = 0.f;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec2 p = ec::Random::insideUnitCircle();
        ASSERT_LE(glm::length(p), 1.f);
        farthest2 = std::max(farthest2, glm::length(p));
        // The comparisons act as bits: a negative x adds 1 and a negative y adds 2, so (-0.5, 0.2)
        // counts in quadrant 1.
        ++quadrants[(p.x < 0) + 2 * (p.y < 0)];
        const glm::vec3 q = ec::Random::insideUnitSphere();
        ASSERT_LE(glm::length(q), 1.f);
        farthest3 = std::max(farthest3, glm::length(q));
        ++octants[(q.x < 0) + 2 * (q.y < 0) + 4 * (q.z < 0)];
    }
    // Filled, not just a point or a ring: every part gets its share and the edge is reached.
    for (int n : quadrants) EXPECT_GT(n, kDraws / 4 * 9 / 10);
    // An even spread puts 2500 points in an octant, and 2000 are required. The quadrants need 4500
    // of 5000.
    for (int n : octants) EXPECT_GT(n, kDraws / 8 * 8 / 10);
    EXPECT_GT(farthest2, 0.99f);
    EXPECT_GT(farthest3, 0.98f);
}

TEST(Random, SameSeedSameSequence) {
    // Mixes integer, float, circle and sphere draws, so a kind that kept state outside the seed
    // would break the comparison.
    auto draw = [](uint64_t seed) {
        ec::Random::InitState(seed);
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(ec::Random::Range(0, 1 << 30)));
            out.push_back(ec::Random::Range(-1.f, 1.f));
            out.push_back(ec::Random::insideUnitCircle().x);
            out.push_back(ec::Random::insideUnitSphere().z);
        }
        return out;
    };
    const std::vector<float> a = draw(42);
    EXPECT_EQ(draw(42), a);
    EXPECT_NE(draw(43), a);
    // Seed 0 must give a sequence of its own, not share the one of seed 1.
    EXPECT_NE(draw(0), draw(1));
    // Reseeding in the middle of a sequence starts it over.
    ec::Random::InitState(42);
    (void)ec::Random::NextU32();
    EXPECT_EQ(draw(42), a);
}

}  // namespace
