// The scalar helpers of engine/core/Math.h, at their ends and outside them.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace {

namespace m = ec::math;

// Each row calls its helper while the table is built, so the loop below has nothing left to do but
// compare. A reversed range still works because both differences change sign: InverseLerp(6, 2, 3)
// is (3 - 6) / (2 - 6) = 0.75. With equal ends that division would be by zero, and the expected
// answer is 0.
TEST(MathScalars, ClampLerpInverseLerpMoveTowards) {
    struct Case {
        const char* what;
        float got, want;
    };
    const Case cases[] = {
        {"Clamp01 below", m::Clamp01(-0.5f), 0.f},
        {"Clamp01 inside", m::Clamp01(0.25f), 0.25f},
        {"Clamp01 above", m::Clamp01(7.f), 1.f},
        {"Lerp start", m::Lerp(2.f, 6.f, 0.f), 2.f},
        {"Lerp middle", m::Lerp(2.f, 6.f, 0.25f), 3.f},
        {"Lerp end", m::Lerp(2.f, 6.f, 1.f), 6.f},
        {"Lerp clamps t", m::Lerp(2.f, 6.f, 3.f), 6.f},
        {"Lerp clamps negative t", m::Lerp(2.f, 6.f, -1.f), 2.f},
        {"Lerp downwards", m::Lerp(6.f, 2.f, 0.5f), 4.f},
        {"InverseLerp middle", m::InverseLerp(2.f, 6.f, 3.f), 0.25f},
        {"InverseLerp reversed range", m::InverseLerp(6.f, 2.f, 3.f), 0.75f},
        {"InverseLerp clamps", m::InverseLerp(2.f, 6.f, 10.f), 1.f},
        {"InverseLerp empty range", m::InverseLerp(2.f, 2.f, 5.f), 0.f},
        {"MoveTowards a step", m::MoveTowards(0.f, 10.f, 3.f), 3.f},
        {"MoveTowards down", m::MoveTowards(0.f, -10.f, 3.f), -3.f},
        {"MoveTowards does not overshoot", m::MoveTowards(9.f, 10.f, 3.f), 10.f},
        {"MoveTowards already there", m::MoveTowards(10.f, 10.f, 3.f), 10.f},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and c.what names the
    // row that failed.
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.got, c.want) << c.what;
}

TEST(MathScalars, Approximately) {
    EXPECT_TRUE(m::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_TRUE(m::Approximately(0.f, 0.f));
    // The tolerance grows with the operands: a gap of 0.5 passes at a million, while 0.00001 next
    // to zero is refused below.
    EXPECT_TRUE(m::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(m::Approximately(1.f, 1.001f));
    EXPECT_FALSE(m::Approximately(0.f, 1e-5f));
    EXPECT_TRUE(m::Approximately(-3.f, -3.f));
}

}  // namespace
