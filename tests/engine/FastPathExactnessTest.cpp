// The shortcuts taken for objects that only move (no rotation or scale of their own, a box whose
// rotation and scale stay put) must give the same bits as the general computation: the physics
// world compares matrices bitwise, and exact tests of the train and gates rely on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Shapes.h"

namespace {

// The reference the shortcuts are measured against: scale first, then rotation, then translation,
// each as a full glm matrix. Keep it free of special cases, since a shortcut in here would make
// the comparison meaningless.
glm::mat4 General(const glm::vec3& p, const glm::quat& q, const glm::vec3& s) {
    return glm::translate(glm::mat4(1.f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.f), s);
}

// Builds each transform as a root and as a child, then compares its world matrix and its position
// with the full product. Plain equality is not enough: -0 equals +0, and NaN does not equal
// itself, so signs and NaNs get their own checks.
TEST(FastPathExactnessTest, AnUnrotatedUnscaledMatrixHasTheBitsOfTheFullProduct) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        glm::vec3 position;
        glm::quat rotation;
    };
    const Case cases[] = {
        {{1.5f, -2.25f, 1000.f}, glm::quat(1.f, 0.f, 0.f, 0.f)},
        {{-0.f, -0.f, -0.f}, glm::quat(1.f, 0.f, 0.f, 0.f)},   // -0 becomes +0 in the product
        {{-0.f, 3.f, -7.f}, glm::quat(1.f, -0.f, 0.f, -0.f)},  // a -0 in the rotation
        {{inf, 0.f, 1.f}, glm::quat(1.f, 0.f, 0.f, 0.f)},      // 0 * inf spreads NaNs
    };
    ec::Engine engine;
    ec::GameObject* parent = engine.world().CreateGameObject("Parent");
    // A turn about two axes and an uneven scale fill the parent's matrix with values that are not
    // just 0 and 1, so the child's product has real rounding to reproduce.
    parent->transform().SetPosition({0.5f, -1.f, 2.f});
    parent->transform().SetLocalEulerAngles({0.f, 30.f, 10.f});
    parent->transform().SetLocalScale({2.f, 1.f, 0.5f});
    for (const Case& c : cases) {
        // Null stands for a root object. The cast gives both list entries the same pointer type,
        // which the braced list needs.
        for (ec::Transform* under : {static_cast<ec::Transform*>(nullptr), &parent->transform()}) {
            ec::GameObject* go = engine.world().CreateGameObject("Child");
            ec::Transform& t = go->transform();
            if (under) t.SetParent(under, false);
            t.SetLocalPosition(c.position);
            t.SetLocalRotation(c.rotation);
            // The local values are read back from the transform and not taken from the case, so
            // the reference starts from the same inputs as the matrix under test.
            const glm::mat4 local = General(t.localPosition(), t.localRotation(), t.localScale());
            const glm::mat4 expected = under ? under->localToWorldMatrix() * local : local;
            // Read before the matrix (the shortcut for a moved object) and after it.
            const glm::vec3 before = t.position();
            const glm::mat4& got = t.localToWorldMatrix();
            const glm::vec3 after = t.position();
            for (int row = 0; row < 3; ++row)
                for (const float g : {before[row], after[row]}) {
                    // glm stores matrices by column, so column 3 holds the translation, which is
                    // the world position.
                    const float e = expected[3][row];
                    if (std::isnan(e))
                        EXPECT_TRUE(std::isnan(g)) << "position " << row;
                    else
                        EXPECT_TRUE(e == g && std::signbit(e) == std::signbit(g))
                            << "position " << row << ": " << g << " for " << e;
                }
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) {
                    const float e = expected[col][row], g = got[col][row];
                    // NaN payloads aside, the same value with the same sign.
                    if (std::isnan(e)) {
                        EXPECT_TRUE(std::isnan(g)) << col << "," << row;
                    } else {
                        // Catches a different value, but would let -0 pass for +0; the sign check
                        // after it closes that gap.
                        EXPECT_EQ(e, g) << col << "," << row;
                        EXPECT_EQ(std::signbit(e), std::signbit(g))
                            << "sign of zero at " << col << "," << row << " for x=" << c.position.x
                            << (under ? " under a parent" : "");
                    }
                }
        }
    }
}

TEST(FastPathExactnessTest, AMovedBoxIsTheBoxMadeAfresh) {
    const glm::vec3 center{0.f, 1.f, -0.25f}, size{2.4f, 2.f, 0.4f};
    // One matrix with a turn and an uneven scale, and one with neither, so the move is tried on a
    // slanted box and on one lined up with the axes.
    const glm::mat4 rotated =
        General({1.f, 2.f, 3.f}, glm::angleAxis(0.7f, glm::vec3(0, 1, 0)), {1.2f, 0.8f, 1.f});
    const glm::mat4 flat =
        General({-4.f, 0.f, 10.f}, glm::quat(1.f, 0.f, 0.f, 0.f), glm::vec3(1.f));
    for (const glm::mat4& from : {rotated, flat}) {
        ec::physics::WorldShape box = ec::physics::MakeBox(from, center, size);
        // Copying the matrix and replacing just its translation column keeps rotation and scale
        // bit for bit, which is the condition under which MoveBox is used here.
        glm::mat4 to = from;
        to[3] = glm::vec4(-3.5f, 0.125f, 812.f, 1.f);
        // The centre offset is passed again because it has to go through the new matrix. For the
        // flat matrix, (0, 1, -0.25) lands at (-3.5, 1.125, 811.75).
        ec::physics::MoveBox(box, to, center);
        const ec::physics::WorldShape fresh = ec::physics::MakeBox(to, center, size);
        // Members are compared one at a time because a comparison of whole structs would also take
        // in padding bytes, whose contents are not defined. memcmp tells -0 from +0, which == does
        // not.
        EXPECT_EQ(std::memcmp(&box.center, &fresh.center, sizeof box.center), 0);
        EXPECT_EQ(std::memcmp(&box.bounds, &fresh.bounds, sizeof box.bounds), 0);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(&box.axis[i], &fresh.axis[i], sizeof box.axis[i]), 0);
        EXPECT_EQ(std::memcmp(&box.half, &fresh.half, sizeof box.half), 0);
    }
}

// Where the first test fixes the parent and varies the child, this one varies the parent and gives
// the child fixed local values. It covers the multiplication by the parent, then the placing of
// single points through the parent's inverse matrix.
TEST(FastPathExactnessTest, AChildsWorldMatrixHasTheBitsOfGlmsProduct) {
    // Children, turned and scaled or only moved, under turned and scaled parents, with negative
    // zeros, infinities and NaNs among the values.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Used twice: as the parents' positions, and further down as the points to be placed.
    const glm::vec3 positions[] = {
        {0.1f, -7.3f, 1e6f}, {-0.f, 0.f, -0.f}, {inf, 1.f, -2.f}, {nan, 0.5f, 3.f}};
    const glm::quat rotations[] = {glm::quat(1.f, 0.f, 0.f, 0.f),
                                   glm::angleAxis(1.1f, glm::normalize(glm::vec3(1, 2, -3))),
                                   glm::quat(1.f, -0.f, 0.f, -0.f)};
    // The second scale mirrors one axis. The third flattens x to nothing, so that parent has no
    // true inverse and the point check has to cope with what the inversion yields.
    const glm::vec3 scales[] = {glm::vec3(1.f), {3.f, 0.25f, -1.f}, {0.f, 2.f, 1e-20f}};
    ec::Engine engine;
    int checked = 0;
    // All three loop values go to the parent, the scale included.
    for (const glm::vec3& pp : positions)
        for (const glm::quat& pq : rotations)
            for (const glm::vec3& cs : scales) {
                ec::GameObject* parent = engine.world().CreateGameObject("Parent");
                parent->transform().SetLocalPosition(pp);
                parent->transform().SetLocalRotation(pq);
                parent->transform().SetLocalScale(cs);
                // A turned and scaled child, and one that is only moved.
                for (const bool turned : {true, false}) {
                    // Each pass gets a new child, so the one that is only moved has never held a
                    // rotation or scale.
                    ec::GameObject* child = engine.world().CreateGameObject("Child");
                    ec::Transform& t = child->transform();
                    t.SetParent(&parent->transform(), false);
                    // The -0 is there for its sign, which a shortcut that skips a multiplication
                    // or an addition could get wrong.
                    t.SetLocalPosition({1.f, -0.f, 2.5f});
                    if (turned) {
                        t.SetLocalRotation(glm::angleAxis(-0.4f, glm::vec3(0, 0, 1)));
                        t.SetLocalScale({2.f, 2.f, 0.5f});
                    }
                    const glm::mat4 expected =
                        parent->transform().localToWorldMatrix() *
                        General(t.localPosition(), t.localRotation(), t.localScale());
                    const glm::mat4& got = t.localToWorldMatrix();
                    for (int col = 0; col < 4; ++col)
                        for (int row = 0; row < 4; ++row) {
                            const float e = expected[col][row], g = got[col][row];
                            if (std::isnan(e)) {
                                EXPECT_TRUE(std::isnan(g)) << col << "," << row;
                            } else {
                                EXPECT_EQ(e, g) << col << "," << row;
                                EXPECT_EQ(std::signbit(e), std::signbit(g))
                                    << col << "," << row << (turned ? " turned" : " moved");
                            }
                        }
                }
                // A point placed in the parent's space, as code placing many children does it.
                const glm::mat4 toParent = parent->transform().worldToLocalMatrix();
                for (const glm::vec3& q : positions) {
                    // The reference multiplies by the whole matrix with w = 1 and then drops the
                    // fourth component; the helper must arrive at the same three numbers, bit
                    // signs included.
                    const glm::vec3 want(toParent * glm::vec4(q, 1.f));
                    const glm::vec3 placed = ec::TransformPointBy(toParent, q);
                    for (int row = 0; row < 3; ++row)
                        if (std::isnan(want[row]))
                            EXPECT_TRUE(std::isnan(placed[row])) << "placed " << row;
                        else
                            EXPECT_TRUE(want[row] == placed[row] &&
                                        std::signbit(want[row]) == std::signbit(placed[row]))
                                << "placed " << row << ": " << placed[row] << " for " << want[row];
                }
                ++checked;
            }
    // 4 positions * 3 rotations * 3 scales = 36 parents, each with two children and four points.
    // The count fails if an edit makes a loop skip combinations.
    EXPECT_EQ(checked, 36);
}

}  // namespace
