// A transform builds its local matrix four lanes at a time, and an unturned one (a scale tween on
// an object that is not rotated) with one product fewer: the result must have the bits of glm's
// full product, or the physics world, which compares matrices bitwise, would see moves that did
// not happen and miss ones that did (and a recorded run would play differently).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"

namespace {

// Scale acts on a point first, then the rotation, then the translation. The grouping is (T * R) *
// S, and since float products can round differently when regrouped, this order is part of the bits
// compared below.
glm::mat4 General(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.f), s);
}

TEST(TransformScaledMatrixTest, ALocalMatrixHasTheBitsOfTheFullProduct) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // glm's constructor takes w first, so this is the identity rotation.
    const glm::quat unturned(1.f, 0.f, 0.f, 0.f);
    // The rotation with a -0 equals the unturned one under == though its bits differ. In the huge
    // case 3e38 sits just under float's maximum of about 3.4e38, and 1e-38 is already below the
    // smallest normal float.
    const Case cases[] = {
        {"pulsing", {1.5f, -2.25f, 480.f}, unturned, glm::vec3(1.35f)},
        {"mirrored and flattened", {-3.f, 0.5f, 7.f}, unturned, {-1.f, 0.f, 2.f}},
        {"negative zeros", {-0.f, 4.f, -0.f}, unturned, {-0.f, 1.f, 1e-30f}},
        {"a -0 in the rotation", {1.f, 2.f, 3.f}, glm::quat(1.f, -0.f, 0.f, 0.f), {2.f, 2.f, 2.f}},
        {"an infinite scale", {1.f, 2.f, 3.f}, unturned, {inf, 1.f, 1.f}},
        {"a NaN scale", {1.f, 2.f, 3.f}, unturned, {1.f, nan, 1.f}},
        {"an infinite position", {inf, 0.f, 1.f}, unturned, {0.5f, 0.5f, 0.5f}},
        {"huge values", {3e38f, -3e38f, 1.f}, unturned, {3e38f, 1e-38f, 1.f}},
        // Turned: the full product, lane by lane.
        {"an egg circling",
         {0.75f, 1.2f, -3.5f},
         glm::angleAxis(0.7f, glm::vec3(0.f, 1.f, 0.f)),
         glm::vec3(1.f)},
        {"turned and scaled",
         {-2.f, 0.f, 9.5f},
         glm::quat(0.5f, -0.5f, 0.5f, 0.5f),
         {1.35f, -1.f, 0.25f}},
        {"turned with negative zeros",
         {-0.f, -0.f, 2.f},
         glm::quat(0.f, 0.f, -0.f, 1.f),
         {-0.f, 1.f, 1.f}},
        {"turned at an infinite position",
         {inf, 1.f, 0.f},
         glm::quat(0.f, 1.f, 0.f, 0.f),
         glm::vec3(1.f)},
        {"turned with a NaN scale",
         {1.f, 2.f, 3.f},
         glm::quat(0.8f, 0.f, 0.6f, 0.f),
         {nan, 1.f, 1.f}},
    };
    ec::Engine engine;
    ec::GameObject* parent = engine.world().CreateGameObject("Parent");
    parent->transform().SetPosition({0.5f, -1.f, 2.f});
    parent->transform().SetLocalEulerAngles({0.f, 30.f, 10.f});
    parent->transform().SetLocalScale({2.f, 1.f, 0.5f});
    for (const Case& c : cases) {
        // Each case runs at the root, where the world matrix is the local one, and under a turned,
        // unevenly scaled parent, where one more product follows.
        for (ec::Transform* under : {static_cast<ec::Transform*>(nullptr), &parent->transform()}) {
            ec::Transform& t = engine.world().CreateGameObject("Egg")->transform();
            if (under) t.SetParent(under, false);
            t.SetLocalPosition(c.position);
            t.SetLocalRotation(c.rotation);
            t.SetLocalScale(c.scale);
            // Built from the values read back, not from the case, so the matrix is compared
            // against the locals the transform actually reports.
            const glm::mat4 local = General(t.localPosition(), t.localRotation(), t.localScale());
            const glm::mat4 expected = under ? under->localToWorldMatrix() * local : local;
            const glm::mat4& got = t.localToWorldMatrix();
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) {
                    const float e = expected[col][row], g = got[col][row];
                    const std::string where = std::string(c.name) +
                                              (under ? " under a parent" : "") + " at " +
                                              std::to_string(col) + "," + std::to_string(row);
                    // NaN is unequal even to itself, so EXPECT_EQ would fail on two matching NaNs.
                    // They do occur here: an infinite scale times the zeros of the identity is 0 *
                    // inf, which is NaN.
                    if (std::isnan(e)) {
                        EXPECT_TRUE(std::isnan(g)) << where;
                    } else {
                        EXPECT_EQ(e, g) << where;
                        // 0 == -0 holds, so the check above can't tell them apart, while a bitwise
                        // comparison can.
                        EXPECT_EQ(std::signbit(e), std::signbit(g)) << "sign of zero, " << where;
                    }
                }
        }
    }
}

}  // namespace
