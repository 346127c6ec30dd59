// Transform hierarchy: parenting with and without keeping the world placement, sibling order,
// world/local conversions under rotated, non-uniformly scaled parents, Euler angles.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace {

using ec::math::Euler;

::testing::AssertionResult Near(const glm::vec3& got, const glm::vec3& want, float eps = 1e-4f) {
    // An absolute distance, not one relative to the size of the vectors. A NaN in either makes the
    // comparison false and so ends in the failure below.
    if (glm::length(got - want) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.x << ", " << got.y << ", " << got.z << ") want (" << want.x << ", "
           << want.y << ", " << want.z << ")";
}

// Same rotation: q and -q are the same rotation.
::testing::AssertionResult SameRotation(const glm::quat& got, const glm::quat& want,
                                        float eps = 1e-4f) {
    // Measures the distance to want and to -want and keeps the smaller. For got = (-1, 0, 0, 0)
    // and want = (1, 0, 0, 0) these are 2 and 0, so d is 0.
    const float d = std::min(
        glm::length(glm::vec4(got.x - want.x, got.y - want.y, got.z - want.z, got.w - want.w)),
        glm::length(glm::vec4(got.x + want.x, got.y + want.y, got.z + want.z, got.w + want.w)));
    if (d <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ by " << d << ": got (" << got.w << ", " << got.x << ", " << got.y
           << ", " << got.z << ") want (" << want.w << ", " << want.x << ", " << want.y << ", "
           << want.z << ")";
}

// gtest builds a new fixture for each TEST_F, so no test sees objects left in the world by
// another.
class TransformTest : public ::testing::Test {
protected:
    // Without a parent the object stays at the root. With one, passing false leaves the new
    // object's local values alone instead of refitting them to hold its world placement.
    ec::Transform& Make(const std::string& name, ec::Transform* parent = nullptr) {
        ec::GameObject* go = engine.world().CreateGameObject(name);
        if (parent) go->transform().SetParent(parent, false);
        return go->transform();
    }
    ec::Engine engine;
};

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    // Parent: at (10, 2, -4), turned 90° to the right (+z becomes +x), scaled (2, 1, 0.5).
    // Child starts at the root at (1, 2, 3). Expected values worked out by hand:
    //   kept local: world = T + R(S·p) = (10, 2, -4) + R(2, 2, 1.5) = (11.5, 4, -6)
    //   kept world: local = S⁻¹ R⁻¹ (p − T) = S⁻¹ R⁻¹ (-9, 0, 7) = S⁻¹ (-7, 0, -9) = (-3.5, 0, -18)
    struct Case {
        bool worldPositionStays;
        glm::vec3 localPosition, position, localScale;
        glm::quat localRotation, rotation;
    };
    const glm::quat parentRot = Euler(0, 90, 0);
    const glm::quat childRot = Euler(10, 20, 30);
    // Kept world, the local scale is 1 / (2, 1, 0.5) = (0.5, 1, 2), and the local rotation carries
    // the parent's inverse so that parentRot times it gives childRot again. Kept local, the
    // child's own values stay and the parent's rotation comes in front.
    const Case cases[] = {
        {true,
         {-3.5f, 0.f, -18.f},
         {1, 2, 3},
         {0.5f, 1.f, 2.f},
         glm::inverse(parentRot) * childRot,
         childRot},
        {false, {1, 2, 3}, {11.5f, 4.f, -6.f}, {1, 1, 1}, childRot, parentRot * childRot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "world position stays" : "local position stays");
        ec::Transform& parent = Make("parent");
        parent.SetLocalPosition({10, 2, -4});
        parent.SetLocalRotation(parentRot);
        parent.SetLocalScale({2, 1, 0.5f});
        ec::Transform& child = Make("child");
        // Still at the root, so these world values are the local ones too. The parent has been
        // placed already, because keeping the world placement is worked out from where the parent
        // is when SetParent is called.
        child.SetPosition({1, 2, 3});
        child.SetRotation(childRot);

        child.SetParent(&parent, c.worldPositionStays);
        EXPECT_EQ(child.parent(), &parent);
        EXPECT_TRUE(Near(child.localPosition(), c.localPosition));
        EXPECT_TRUE(Near(child.position(), c.position));
        EXPECT_TRUE(Near(child.localScale(), c.localScale));
        EXPECT_TRUE(SameRotation(child.localRotation(), c.localRotation));
        EXPECT_TRUE(SameRotation(child.rotation(), c.rotation));

        // Back to the root keeping the world placement: locals become the world values.
        const glm::vec3 world = child.position();
        child.SetParent(nullptr, true);
        EXPECT_EQ(child.parent(), nullptr);
        EXPECT_TRUE(Near(child.localPosition(), world));
        EXPECT_TRUE(SameRotation(child.localRotation(), c.rotation));
    }
}

TEST_F(TransformTest, SiblingOrder) {
    ec::Transform& p = Make("p");
    ec::Transform& q = Make("q");
    ec::Transform& a = Make("a", &p);
    ec::Transform& b = Make("b", &p);
    ec::Transform& c = Make("c", &p);
    // Joins the children's one-letter names in sibling order, so a whole order can be compared as
    // one string.
    auto names = [](const ec::Transform& t) {
        std::string s;
        for (const ec::Transform* child : t.children()) s += child->gameObject().name();
        return s;
    };
    EXPECT_EQ(names(p), "abc");
    EXPECT_EQ(c.GetSiblingIndex(), 2);

    struct Step {
        const char* what;
        std::function<void()> act;
        const char *p, *q;
    };
    // The steps share one tree, and each starts from the order the one before left: "cab" with a
    // moved last becomes "cba". Rows can't be reordered or dropped without working out the later
    // strings again. The two refused parentings expect the strings of the row above them, since a
    // refusal must leave both lists as they were.
    const Step steps[] = {
        {"c to the front", [&] { c.SetSiblingIndex(0); }, "cab", ""},
        {"a last", [&] { a.SetAsLastSibling(); }, "cba", ""},
        {"index past the end clamps", [&] { b.SetSiblingIndex(99); }, "cab", ""},
        {"b first", [&] { b.SetAsFirstSibling(); }, "bca", ""},
        {"reparent a", [&] { a.SetParent(&q); }, "bc", "a"},
        {"a's own descendant cannot become its parent", [&] { q.SetParent(&a); }, "bc", "a"},
        {"a cannot be its own parent", [&] { a.SetParent(&a); }, "bc", "a"},
        {"back under p goes last", [&] { a.SetParent(&p, false); }, "bca", ""},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(names(p), s.p) << s.what;
        EXPECT_EQ(names(q), s.q) << s.what;
    }
    // p now holds b, c and a, so the valid indices are 0 to 2, and -1 and 3 are the nearest ones
    // outside on either side.
    for (int i = 0; i < p.childCount(); ++i) EXPECT_EQ(p.GetChild(i)->GetSiblingIndex(), i);
    EXPECT_EQ(p.GetChild(-1), nullptr);
    EXPECT_EQ(p.GetChild(3), nullptr);

    // A path is followed from the transform it is asked of, one name per level. The new object
    // sits two levels below p, so the checks on root and IsChildOf need more than a look at the
    // direct parent.
    ec::Transform& deep = Make("deep", &c);
    EXPECT_EQ(p.Find("c/deep"), &deep);
    EXPECT_EQ(p.Find("c/nothing"), nullptr);
    EXPECT_EQ(&deep.root(), &p);
    EXPECT_TRUE(deep.IsChildOf(p));
    EXPECT_FALSE(p.IsChildOf(deep));
}

// The world matrix rebuilt from the local values up the chain, independent of the cache.
glm::mat4 ExpectedWorld(const ec::Transform& t) {
    const glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) *
                            glm::mat4_cast(t.localRotation()) *
                            glm::scale(glm::mat4(1.f), t.localScale());
    // The parent's matrix goes on the left, so a point passes through the child's own local values
    // first and the root's last.
    return t.parent() ? ExpectedWorld(*t.parent()) * local : local;
}

TEST_F(TransformTest, WorldLocalRoundTripsUnderRotatedNonUniformParents) {
    struct Level {
        glm::vec3 position, euler, scale;
    };
    struct Chain {
        const char* name;
        std::vector<Level> levels;
    };
    // The empty chain leaves the child itself at the root. The two-level one puts a turn between
    // two uneven scales, which a single position, rotation and scale can't express in general, and
    // the mirrored one flips handedness.
    const Chain chains[] = {
        {"root", {}},
        {"rotated, non-uniform", {{{3, -1, 7}, {0, 45, 0}, {2, 1, 0.5f}}}},
        {"two levels, both rotated and scaled",
         {{{3, -1, 7}, {10, 45, -20}, {2, 1, 0.5f}}, {{-2, 4, 1}, {30, -60, 15}, {0.5f, 3, 1.5f}}}},
        {"mirrored", {{{0, 0, 0}, {0, 0, 0}, {-1, 1, 1}}}},
    };
    const glm::vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-5, 0.5f, 12}};
    for (const Chain& chain : chains) {
        SCOPED_TRACE(chain.name);
        ec::Transform* top = nullptr;
        ec::Transform* end = nullptr;
        // Each level goes under the one before, so top ends as the highest ancestor and end as the
        // child's direct parent. With no levels both stay null.
        for (const Level& l : chain.levels) {
            ec::Transform& t = Make("level", end);
            t.SetLocalPosition(l.position);
            t.SetLocalEulerAngles(l.euler);
            t.SetLocalScale(l.scale);
            if (!top) top = &t;
            end = &t;
        }
        ec::Transform& child = Make("child", end);
        for (const glm::vec3& p : points) {
            child.SetPosition(p);
            EXPECT_TRUE(Near(child.position(), p));
            EXPECT_TRUE(Near(child.InverseTransformPoint(child.TransformPoint(p)), p));
            EXPECT_TRUE(Near(child.InverseTransformDirection(child.TransformDirection(p)), p));
        }
        const glm::quat q = Euler(25, 80, -40);
        child.SetRotation(q);
        EXPECT_TRUE(SameRotation(child.rotation(), q));
        // The expected direction comes from the rotation alone: neither the parents' uneven scales
        // nor a mirroring may bend or flip it.
        EXPECT_TRUE(Near(child.forward(), q * glm::vec3(0, 0, 1)));

        // Out to the root and back in, keeping the world placement: the locals come back.
        child.SetLocalScale({1.5f, 1.5f, 1.5f});
        // Copies, taken before the two reparentings below rewrite the child's local values.
        const glm::vec3 lp = child.localPosition(), ls = child.localScale();
        const glm::quat lr = child.localRotation();
        child.SetParent(nullptr, true);
        child.SetParent(end, true);
        EXPECT_TRUE(Near(child.localPosition(), lp));
        EXPECT_TRUE(SameRotation(child.localRotation(), lr));
        EXPECT_TRUE(Near(child.localScale(), ls));

        // Caching: read the child, change something above it, read again.
        if (top) {
            (void)child.position();
            // The child was just read, so anything kept for it is fresh. An edit at the very top
            // has to reach it through whatever levels lie between.
            top->SetLocalRotation(Euler(5, 170, 0));
            top->SetLocalPosition(top->localPosition() + glm::vec3(1, 2, 3));
            // Column 3 of the matrix is its translation, that is, the world position of the
            // child's origin.
            const glm::mat4 want = ExpectedWorld(child);
            EXPECT_TRUE(Near(child.position(), glm::vec3(want[3])));
            EXPECT_TRUE(
                Near(child.TransformPoint({1, 1, 1}), glm::vec3(want * glm::vec4(1, 1, 1, 1))));
            // Only with two levels is there a second ancestor to edit. The chain has been read
            // again since the edit at the top, so this change must make the child stale anew from
            // the middle.
            if (end != top) {
                (void)child.position();
                end->SetLocalScale({1, 2, 3});
                const glm::mat4 want2 = ExpectedWorld(child);
                EXPECT_TRUE(Near(child.position(), glm::vec3(want2[3])));
            }
        }
    }
}

TEST_F(TransformTest, MovesAndTurns) {
    ec::Transform& t = Make("t");
    t.SetEulerAngles({0, 90, 0});
    t.Translate({0, 0, 2});  // own forward is +x
    EXPECT_TRUE(Near(t.position(), {2, 0, 0}));
    // World space ignores the turn: the same vector now moves along the world's +z, from (2, 0, 0)
    // to (2, 0, 2).
    t.Translate({0, 0, 2}, ec::Space::World);
    EXPECT_TRUE(Near(t.position(), {2, 0, 2}));
    // A second quarter turn makes the yaw 180°, which points forward at -z.
    t.Rotate({0, 90, 0});
    EXPECT_TRUE(Near(t.forward(), {0, 0, -1}));
    // From (2, 0, 2) the target is straight overhead, so the view direction is parallel to the up
    // axis and leaves the roll open. Only forward is checked here; the level look after it must
    // bring up back to +y.
    t.LookAt({2, 5, 2});
    EXPECT_TRUE(Near(t.forward(), {0, 1, 0}));
    t.LookAt({2, 0, 10});
    EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(t.up(), {0, 1, 0}));
}

TEST(MathEuler, RoundTripsThroughQuaternions) {
    // Conventions first: yaw turns +z towards +x, pitch +90 looks down, roll tips +y towards -x.
    EXPECT_TRUE(Near(Euler(0, 90, 0) * ec::math::kForward, {1, 0, 0}));
    EXPECT_TRUE(Near(Euler(90, 0, 0) * ec::math::kForward, {0, -1, 0}));
    EXPECT_TRUE(Near(Euler(0, 0, 90) * ec::math::kUp, {-1, 0, 0}));
    // The product acts from right to left: roll first, then pitch, then yaw. Any other order gives
    // a different rotation once more than one angle is set.
    EXPECT_TRUE(
        SameRotation(Euler(30, 40, 50), Euler(0, 40, 0) * Euler(30, 0, 0) * Euler(0, 0, 50)));

    struct Case {
        glm::vec3 angles;
        bool exact;  // ToEuler gives these numbers back (inside its ranges, away from ±90° pitch)
    };
    // Inexact rows have other angles for the same rotation: a pitch of 120 equals pitch 60 with
    // yaw and roll both 180, and -30 is 330. At a pitch of 90 or 270, yaw and roll turn about the
    // same axis, so only their combination is fixed and the pair can't be recovered.
    const Case cases[] = {
        {{0, 0, 0}, true},
        {{45, 30, 40}, true},
        {{10, 200, 350}, true},
        {{300, 10, 20}, true},
        {{-30, -40, -50}, false},
        {{120, 0, 0}, false},
        {{90, 30, 0}, false},
        {{270, 15, 0}, false},
        {{89.8f, 30, 40}, false},
        {{89.99f, 120, 300}, false},
        {{-89.9f, 10, 70}, false},
        {{270.01f, 5, 6}, false},
        {{359.99f, 359.99f, 359.99f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
        const glm::quat q = Euler(c.angles);
        const glm::vec3 back = ec::math::ToEuler(q);
        // This must hold for every row, exact or not: the angles may change, the rotation may not.
        // The limit is five times tighter than the default.
        EXPECT_TRUE(SameRotation(Euler(back), q, 2e-5f));
        for (int i = 0; i < 3; ++i) {
            // The range is half open. A tiny negative angle such as -1e-6 plus 360 rounds to 360
            // in a float, which the upper bound would catch.
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        if (c.exact) {
            EXPECT_TRUE(Near(back, c.angles, 1e-3f));
        }
    }

    ec::Engine engine;
    // A root object, so its local and world angles must agree.
    ec::Transform& t = engine.world().CreateGameObject("t")->transform();
    t.SetLocalEulerAngles({20, 30, 40});
    EXPECT_TRUE(Near(t.localEulerAngles(), {20, 30, 40}, 1e-3f));
    EXPECT_TRUE(Near(t.eulerAngles(), {20, 30, 40}, 1e-3f));
}

TEST(MathLookRotation, ForwardAndUp) {
    // The directions need not have unit length, as (1, 2, 3) shows. The last two are straight up
    // and down, parallel to the usual up axis.
    const glm::vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, 1, 0}, {0, -1, 0}};
    for (const glm::vec3& d : dirs) {
        const glm::quat q = ec::math::LookRotation(d);
        EXPECT_TRUE(Near(q * ec::math::kForward, glm::normalize(d)));
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
        // A vertical view leaves up lying level, with y near 0, so its sign says nothing there.
        // For (1, 2, 3), 2 is below 0.99 * 3.74 and the check runs.
        if (std::abs(d.y) < 0.99f * glm::length(d)) {
            EXPECT_GT((q * ec::math::kUp).y, 0.f);
        }
    }
    // A zero vector can't be normalized, so the identity is expected instead of NaN.
    EXPECT_TRUE(SameRotation(ec::math::LookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
}

}  // namespace

// World matrices, their inverses, rotations and scales are cached and marked stale from above; a
// walk is skipped where nothing below can be fresh. Seeded random edits (moves, turns, scales,
// reparenting, world placements through a parent's kept inverse) and reads at random depths of a
// small tree must always give the matrix composed afresh from the local values.
TEST_F(TransformTest, CachedWorldMatricesFollowEveryEditAtAnyDepth) {
    std::vector<ec::Transform*> nodes;
    nodes.push_back(&Make("root"));
    // Parents are laid out as in a binary heap: nodes 1 and 2 go under 0, and node 11 under 5,
    // which is under 2. The deepest node starts three levels below the root, until the edits
    // reshape the tree.
    for (int i = 1; i < 12; ++i)
        nodes.push_back(&Make("n" + std::to_string(i), nodes[(i - 1) / 2]));
    // A std::function, because a lambda held in an auto variable can't call itself by name. It
    // reads only local values and parent links, so a stale world matrix can't slip into the
    // expected result.
    std::function<glm::mat4(const ec::Transform&)> composed = [&](const ec::Transform& t) {
        const glm::mat4 local = glm::translate(glm::mat4(1.f), t.localPosition()) *
                                glm::mat4_cast(t.localRotation()) *
                                glm::scale(glm::mat4(1.f), t.localScale());
        return t.parent() ? composed(*t.parent()) * local : local;
    };
    std::function<glm::quat(const ec::Transform&)> composedRotation = [&](const ec::Transform& t) {
        return t.parent() ? composedRotation(*t.parent()) * t.localRotation() : t.localRotation();
    };
    // Multiplies the scales axis by axis and leaves out the rotations between levels, so this is
    // not the scale one would measure from the composed matrix in general.
    std::function<glm::vec3(const ec::Transform&)> composedScale = [&](const ec::Transform& t) {
        return t.parent() ? composedScale(*t.parent()) * t.localScale() : t.localScale();
    };
    // A fixed seed makes the step number in a failure message enough to find the same edit again.
    // The unsigned arithmetic wraps by definition.
    uint32_t state = 12345u;
    auto next = [&](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat quickly, the very last one merely
        // alternating, so they are dropped before the remainder is taken.
        return (state >> 8) % n;
    };
    // Steps of 0.01 from -10 to 10: 0 gives -10 and 2000 gives 10. Times 9, as used for angles,
    // that spans -90° to 90°.
    auto value = [&] { return static_cast<float>(next(2001)) / 100.f - 10.f; };
    int reads = 0;
    for (int step = 0; step < 4000; ++step) {
        ec::Transform& t = *nodes[next(static_cast<uint32_t>(nodes.size()))];
        // 0 to 4 are edits, while 5 and 6 both fall to the default and read, so about two steps in
        // seven are checks.
        switch (next(7)) {
            case 0:
                t.SetLocalPosition({value(), value(), value()});
                break;
            case 1:
                t.SetLocalRotation(Euler(value() * 9.f, value() * 9.f, 0.f));
                break;
            case 2:
                // One factor of 1, 2 or 3 for all axes. It is never zero, so the matrices stay
                // invertible, and being even it adds no shear under turned parents.
                t.SetLocalScale(glm::vec3(1.f + static_cast<float>(next(3))));
                break;
            case 3: {
                // Under any node that is not below it (or to the root).
                ec::Transform* parent = nodes[next(static_cast<uint32_t>(nodes.size()))];
                // Going under itself or a descendant would close a loop, so such a draw sends the
                // node to the root instead.
                if (parent == &t || parent->IsChildOf(t)) parent = nullptr;
                t.SetParent(parent, next(2) == 0);
                break;
            }
            case 4: {
                // Placed in world space: the parent's inverse, kept or not, must be the one of
                // where the parent is now.
                const glm::vec3 p{value(), value(), value()};
                const glm::quat q = Euler(value() * 9.f, value() * 9.f, 0.f);
                if (next(2) == 0)
                    t.SetPositionAndRotation(p, q);
                else
                    t.SetPosition(p);
                // Composed from the locals just written, so a wrong conversion through the parent
                // shows even if the transform's own world position looks right. The limit grows
                // with distance: at length 9 it is 0.01.
                const glm::vec3 at = composed(t)[3];
                ASSERT_LE(glm::length(at - p), 1e-3f * (1.f + glm::length(p)))
                    << "step " << step << ", node " << t.gameObject().name();
                break;
            }
            default: {
                // The world rotation and scale are kept too: read before or after the matrix
                // (which leaves the chain clean), they must be the product up the chain, to
                // the bit.
                const bool turnFirst = next(2) == 0;
                // A failed ASSERT returns from the function it stands in, here only the lambda,
                // and needs that function to return void.
                const auto checkTurnAndScale = [&] {
                    const glm::quat q = t.rotation();
                    const glm::vec3 s = t.lossyScale();
                    // Exact equality depends on the grouping too: the recursion multiplies from
                    // the root downwards, and float products grouped otherwise can differ in the
                    // last bits.
                    const glm::quat wantQ = composedRotation(t);
                    const glm::vec3 wantS = composedScale(t);
                    ASSERT_TRUE(q.w == wantQ.w && q.x == wantQ.x && q.y == wantQ.y &&
                                q.z == wantQ.z)
                        << "step " << step << ", node " << t.gameObject().name();
                    ASSERT_TRUE(s == wantS)
                        << "step " << step << ", node " << t.gameObject().name();
                };
                if (turnFirst) checkTurnAndScale();
                const glm::mat4 want = composed(t);
                const glm::mat4& got = t.localToWorldMatrix();
                // The limit is set for each column by its own length, so a far translation doesn't
                // loosen the check on the axes.
                for (int c = 0; c < 4; ++c)
                    ASSERT_LE(glm::length(got[c] - want[c]), 1e-3f * (1.f + glm::length(want[c])))
                        << "step " << step << ", node " << t.gameObject().name() << ", column "
                        << c;
                if (!turnFirst) checkTurnAndScale();
                // Inverted from the matrix the transform returned, not from want: the two may
                // differ within the limit above, and the exact comparison needs the very same
                // input.
                const glm::mat4 inverse = glm::inverse(got);
                ASSERT_TRUE(t.worldToLocalMatrix() == inverse)
                    << "step " << step << ", node " << t.gameObject().name();
                ++reads;
            }
        }
    }
    // Guards against a run that edits but hardly checks: 4000 * 2 / 7 is about 1143 reads.
    EXPECT_GT(reads, 1000);
}
