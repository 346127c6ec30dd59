// A box made from a matrix works out its centre and axes several lanes at a time: the shape must
// have the bits glm's own operations give, or contacts would begin and end at other frames than
// they did (the physics step compares shapes and bounds bitwise, and traces repeat runs exactly).
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Math.h"
#include "engine/physics/Shapes.h"

namespace {

using ec::physics::WorldShape;

// The box as glm works it out, one operation after another.
WorldShape GlmBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size) {
    WorldShape s;
    s.kind = ec::physics::ShapeKind::Box;
    s.center = glm::vec3(m * glm::vec4(center, 1.f));
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 col(m[i]);
        const float len = glm::length(col);
        if (len > 1e-6f) s.axis[i] = col / len;
        s.half[i] = 0.5f * std::fabs(size[i]) * len;
    }
    glm::vec3 extent(0.f);
    for (int i = 0; i < 3; ++i) extent += glm::abs(s.axis[i]) * s.half[i];
    s.bounds = {s.center - extent, s.center + extent};
    return s;
}

void ExpectSameBits(float expected, float got, const std::string& where) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << where;
        return;
    }
    EXPECT_EQ(expected, got) << where;
    EXPECT_EQ(std::signbit(expected), std::signbit(got)) << "sign of zero, " << where;
}

void ExpectSameBits(const glm::vec3& expected, const glm::vec3& got, const std::string& where) {
    for (int i = 0; i < 3; ++i)
        ExpectSameBits(expected[i], got[i], where + "[" + std::to_string(i) + "]");
}

glm::mat4 At(const glm::vec3& p, const glm::vec3& degrees, const glm::vec3& scale) {
    return glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(ec::math::Euler(degrees)) *
           glm::scale(glm::mat4(1.f), scale);
}

TEST(PhysicsBoxShapeTest, ABoxMadeFromAMatrixHasTheBitsOfGlmsOperations) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::mat4 matrix;
        glm::vec3 center;
        glm::vec3 size;
    };
    glm::mat4 flat = At({1.f, 2.f, 3.f}, {}, glm::vec3(1.f));
    flat[1] = glm::vec4(1e-8f, 0.f, 0.f, 0.f);  // an axis too short to point anywhere
    glm::mat4 nanColumn = At({0.f, 0.f, 5.f}, {}, glm::vec3(1.f));
    nanColumn[2].y = nan;
    const Case cases[] = {
        {"a pulsing egg",
         At({1.5f, 0.3f, 480.f}, {}, glm::vec3(1.1875f)),
         {0.f, 0.45f, 0.f},
         glm::vec3(0.9f)},
        {"turned and stretched",
         At({-3.f, 1.f, 12.f}, {10.f, 35.f, -70.f}, {2.f, 0.5f, 1.25f}),
         {0.1f, -0.2f, 0.3f},
         {1.f, 2.f, 3.f}},
        {"mirrored",
         At({2.f, 0.f, -7.f}, {0.f, 90.f, 0.f}, {-1.f, 1.f, -2.f}),
         {},
         {1.f, -1.f, 1.f}},
        {"negative zeros",
         At({-0.f, 4.f, -0.f}, {}, {1.f, 1.f, 1.f}),
         {-0.f, -0.f, 0.f},
         {-0.f, 1.f, 1.f}},
        {"a collapsed axis", flat, {0.f, 1.f, 0.f}, glm::vec3(1.f)},
        {"a NaN in the matrix", nanColumn, {}, glm::vec3(1.f)},
        {"an infinite position", At({inf, 0.f, 1.f}, {}, glm::vec3(1.f)), {}, glm::vec3(1.f)},
        {"huge values",
         At({3e38f, -3e38f, 1.f}, {}, {3e38f, 1e-30f, 1.f}),
         {1.f, 1.f, 1.f},
         {2.f, 2.f, 2.f}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // And boxes anywhere, turned and scaled every way: a change in the order of the operations
    // shows in the last bit of some of them.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-500.f, 500.f), turn(-180.f, 180.f),
        scale(0.2f, 3.f), local(-1.f, 1.f);
    for (int i = 0; i < 200; ++i)
        all.push_back({"anywhere",
                       At({place(random), place(random), place(random)},
                          {turn(random), turn(random), turn(random)},
                          {scale(random), scale(random), scale(random)}),
                       {local(random), local(random), local(random)},
                       {scale(random), scale(random), scale(random)}});
    for (const Case& c : all) {
        const WorldShape expected = GlmBox(c.matrix, c.center, c.size);
        glm::vec3 extent;
        const WorldShape got = ec::physics::MakeBox(c.matrix, c.center, c.size, extent);
        const std::string name = c.name;
        EXPECT_EQ(got.kind, ec::physics::ShapeKind::Box) << name;
        ExpectSameBits(expected.center, got.center, name + " centre");
        for (int i = 0; i < 3; ++i)
            ExpectSameBits(expected.axis[i], got.axis[i], name + " axis " + std::to_string(i));
        ExpectSameBits(expected.half, got.half, name + " half");
        ExpectSameBits(expected.bounds.min, got.bounds.min, name + " bounds min");
        ExpectSameBits(expected.bounds.max, got.bounds.max, name + " bounds max");
        // The extent given back is the one the bounds were made with, and what BoxExtent says.
        ExpectSameBits(ec::physics::BoxExtent(got), extent, name + " extent");
        const WorldShape plain = ec::physics::MakeBox(c.matrix, c.center, c.size);
        ExpectSameBits(got.bounds.min, plain.bounds.min, name + " without the extent");
    }
}

}  // namespace
