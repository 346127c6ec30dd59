// The shortcuts of the physics step must answer as the long way does: a box or sphere only moved
// against an unchanged parent (or against the world, with no parent) is refreshed from its last
// column, and two unturned boxes skip the axis products of the separating axis test.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace ec;

// Whether its object is inside the moving box, as the trigger events tell it.
class Inside : public Component {
public:
    // One flag is enough because the moving collider is the only thing that can touch a probe.
    // Probes are 0.5 wide and 0.9 apart, so they never meet each other.
    bool inside = false;
    std::function<void()> onEnter;
    void OnTriggerEnter(Collider&) override {
        inside = true;
        // The callback runs while contacts are being handed out, so what it does, such as
        // destroying the moving object, lands in the middle of the step. Most cases leave it
        // empty, and calling an empty std::function would throw.
        if (onEnter) onEnter();
    }
    void OnTriggerExit(Collider&) override { inside = false; }
};

struct Rig {
    // Declared first so that it is destroyed last: the Refs below are let go while the engine
    // still stands.
    Engine engine;
    GameObject* grandparent = nullptr;
    GameObject* parent = nullptr;
    GameObject* child = nullptr;  // the moving box
    GameObject* other = nullptr;  // a second, turned parent to move the child to
    Ref<BoxCollider> box;
    Ref<SphereCollider> sphere;
    Ref<Collider> moving;  // whichever of the two the child has
    std::vector<GameObject*> probes;

    enum class Kind { Box, Sphere };
    explicit Rig(Kind kind = Kind::Box, bool parented = true) {
        // SetParent with false keeps the local values, so these places add up down the chain: the
        // parent stands at (1.5, 0, 1) in the world and the child at (3, 0, 1).
        grandparent = Make("Grandparent", {0.5f, 0.f, 1.f});
        parent = Make("Parent", {1.f, 0.f, 0.f});
        parent->transform().SetParent(&grandparent->transform(), false);
        child = Make("Child", {1.5f, 0.f, 0.f});
        // Without a parent the child stays at (1.5, 0, 0) in the world, and the two objects above
        // have no part in its pose.
        if (parented) child->transform().SetParent(&parent->transform(), false);
        if (kind == Kind::Box) {
            box = child->AddComponent<BoxCollider>();
            // Wider than the 0.4 gap between neighbouring probes, so while unturned and inside the
            // grid the box cannot slip between them untouched. The sphere's 0.7 radius does the
            // same.
            box->SetSize({0.8f, 0.8f, 1.6f});
            moving = box.get();
        } else {
            sphere = child->AddComponent<SphereCollider>();
            sphere->SetRadius(0.7f);
            moving = sphere.get();
        }
        moving->SetTrigger(true);
        other = Make("Other", {-1.f, 0.f, 2.f});
        other->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
        // Small static triggers all around: wherever the box really is, some of them say so.
        for (int x = -6; x <= 6; ++x)
            for (int z = -6; z <= 6; ++z)
                for (int y = -1; y <= 1; ++y) {
                    // 13 by 13 by 3 probes, centred up to 5.4 from the origin in x and z. The rows
                    // at y = 0.9 and -0.9 begin 0.65 from the middle plane, so a box 0.8 high at y
                    // = 0 touches the middle row alone until something raises, tilts or enlarges
                    // it.
                    GameObject* probe = Make("Probe", {0.9f * x, 0.9f * y, 0.9f * z});
                    probe->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
                    probe->GetComponent<BoxCollider>()->SetTrigger(true);
                    probe->AddComponent<Inside>();
                    probes.push_back(probe);
                }
    }
    GameObject* Make(const std::string& name, const glm::vec3& at) {
        GameObject* go = engine.world().CreateGameObject(name);
        go->transform().SetLocalPosition(at);
        return go;
    }
    // Every probe's contact state against the box made afresh from its transform now; returns
    // how many probes the box holds.
    int ExpectContactsAsMadeAfresh(const std::string& when) {
        // Null or unregistered after the cases that destroy or disable the collider. Every probe
        // is then expected to be empty, so a missed exit shows up as a mismatch.
        const Collider* b = moving.get();
        int mismatches = 0, inside = 0;
        for (GameObject* probe : probes) {
            const bool expected =
                b && b->registered() &&
                physics::Overlap(b->worldShape(), probe->GetComponent<BoxCollider>()->worldShape());
            const bool got = probe->GetComponent<Inside>()->inside;
            // Mismatches are summed and checked once, so a failing frame gives one message rather
            // than one for each of the 507 probes.
            mismatches += expected != got;
            inside += expected;
        }
        EXPECT_EQ(mismatches, 0) << when;
        return inside;
    }
};

TEST(PhysicsFastPathTest, AMovedChildsContactsFollowEveryEditAboveAndOnIt) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> edit;
    };
    const Case cases[] = {
        {"parent moved",
         [](Rig& r) {
             r.parent->transform().SetLocalPosition({-2.f, 0.f, 1.f});
         }},
        {"parent turned",
         [](Rig& r) {
             r.parent->transform().SetLocalEulerAngles({0.f, 90.f, 0.f});
         }},
        {"parent scaled",
         [](Rig& r) {
             // A parent's scale acts on the child's place as well as its size. At frame 4 the
             // local offset (-0.3, 0, 1.2) becomes (-0.75, 0, 0.6), and the box of 0.8 by 0.8 by
             // 1.6 becomes 2 by 0.8 by 0.8.
             r.parent->transform().SetLocalScale({2.5f, 1.f, 0.5f});
         }},
        {"grandparent turned",
         [](Rig& r) {
             r.grandparent->transform().SetLocalEulerAngles({0.f, -60.f, 0.f});
         }},
        {"grandparent scaled",
         [](Rig& r) { r.grandparent->transform().SetLocalScale(glm::vec3(0.5f)); }},
        {"moved to a turned parent, local values kept",
         [](Rig& r) { r.child->transform().SetParent(&r.other->transform(), false); }},
        {"moved to a turned parent, world place kept",
         [](Rig& r) { r.child->transform().SetParent(&r.other->transform(), true); }},
        {"parent moved under a turned object",
         [](Rig& r) { r.parent->transform().SetParent(&r.other->transform(), false); }},
        {"turned itself",
         [](Rig& r) {
             r.child->transform().SetLocalEulerAngles({0.f, 45.f, 0.f});
         }},
        {"scaled itself",
         [](Rig& r) {
             r.child->transform().SetLocalScale({1.f, 1.f, 3.f});
         }},
        {"box resized",
         [](Rig& r) {
             r.box->SetSize({2.f, 0.8f, 0.4f});
         }},
        {"parent replaced by a new one in its place",
         [](Rig& r) {
             // The old parent goes; a new, turned one holds the child at the same local values.
             GameObject* fresh = r.Make("Fresh", {1.f, 0.f, 0.f});
             // The same grandparent and the same local position as the old parent: only the half
             // turn and the object itself differ. The child is moved over before the old parent is
             // destroyed, so it is not below it by then.
             fresh->transform().SetParent(&r.grandparent->transform(), false);
             fresh->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
             r.child->transform().SetParent(&fresh->transform(), false);
             Destroy(r.parent);
         }},
        {"destroyed by the first probe it enters",
         [](Rig& r) {
             for (GameObject* probe : r.probes)
                 probe->GetComponent<Inside>()->onEnter = [&r] {
                     // Every probe carries this callback and several may be entered in one step.
                     // Clearing the pointer makes the later calls do nothing and tells the frame
                     // loop to stop moving the child.
                     if (r.child) Destroy(r.child);
                     r.child = nullptr;
                 };
             r.parent->transform().SetLocalPosition({-3.f, 0.f, -2.f});
         }},
    };
    for (const Case& c : cases) {
        // A new rig for each case, so no edit carries over into the next.
        Rig rig;
        // A few frames of moves against the parent alone (the shortcut's case), then the edit,
        // then more of those moves.
        int held = 0;
        for (int frame = 0; frame < 8; ++frame) {
            // The edit and the usual move fall in the same frame. The move overwrites the child's
            // local position, even where SetParent has just kept its world place, so what lasts of
            // an edit to the child is its turn, scale, size or parent.
            if (frame == 4) c.edit(rig);
            if (rig.child)
                rig.child->transform().SetLocalPosition({1.5f - 0.45f * frame, 0.f, 0.3f * frame});
            // The probes learn of contacts through events alone, so their flags are compared only
            // after a whole frame has run. Each frame moves the child 0.45 in x, half the probe
            // spacing, so contacts both begin and end along the way.
            rig.engine.Frame(1.f / 60.f);
            held += rig.ExpectContactsAsMadeAfresh(std::string(c.name) + ", frame " +
                                                   std::to_string(frame));
        }
        // The box stayed among the probes: the comparison meant something.
        EXPECT_GT(held, 8) << c.name;
    }
}

TEST(PhysicsFastPathTest, AnUnparentedBoxOrSphereFollowsEveryEditOnIt) {
    struct Case {
        const char* name;
        std::function<void(Rig&)> edit;
    };
    const Case cases[] = {
        {"turned itself",
         [](Rig& r) {
             r.child->transform().SetLocalEulerAngles({0.f, 45.f, 0.f});
         }},
        {"scaled itself",
         [](Rig& r) {
             r.child->transform().SetLocalScale({1.f, 1.f, 3.f});
         }},
        {"given a parent, local values kept",
         [](Rig& r) { r.child->transform().SetParent(&r.other->transform(), false); }},
        {"given a parent, world place kept",
         [](Rig& r) { r.child->transform().SetParent(&r.other->transform(), true); }},
        {"resized",
         [](Rig& r) {
             // Just one of the two Refs is set, depending on the kind. With the centre raised by
             // 0.4 the box spans 0 to 0.8 in y and reaches the upper row of probes, which it
             // missed before.
             if (r.box) r.box->SetSize({2.f, 0.8f, 0.4f});
             if (r.sphere) r.sphere->SetRadius(1.6f);
             r.moving->SetCenter({0.f, 0.4f, 0.f});
         }},
        {"disabled", [](Rig& r) { r.moving->SetEnabled(false); }},
        {"disabled and enabled again",
         [](Rig& r) {
             // Both calls come between two steps, so the next step finds the collider present
             // again and its contacts must be those of a collider that is there.
             r.moving->SetEnabled(false);
             r.moving->SetEnabled(true);
         }},
        {"destroyed by the first probe it enters",
         [](Rig& r) {
             for (GameObject* probe : r.probes)
                 probe->GetComponent<Inside>()->onEnter = [&r] {
                     if (r.child) Destroy(r.child);
                     r.child = nullptr;
                 };
             r.child->transform().SetLocalPosition({-3.f, 0.f, -2.f});
         }},
    };
    for (const Rig::Kind kind : {Rig::Kind::Box, Rig::Kind::Sphere}) {
        for (const Case& c : cases) {
            Rig rig(kind, false);
            const std::string name =
                std::string(kind == Rig::Kind::Box ? "box " : "sphere ") + c.name;
            // Moves against the world alone (the shortcut's case) before and after the edit.
            int held = 0;
            for (int frame = 0; frame < 8; ++frame) {
                if (frame == 4) c.edit(rig);
                if (rig.child)
                    rig.child->transform().SetLocalPosition(
                        {1.5f - 0.45f * frame, 0.f, 0.3f * frame});
                rig.engine.Frame(1.f / 60.f);
                held += rig.ExpectContactsAsMadeAfresh(name + ", frame " + std::to_string(frame));
            }
            // Lower than in the parented test: a collider disabled at frame 4 holds nothing from
            // then on, so the first four frames must supply the whole count.
            EXPECT_GT(held, 4) << name;
        }
    }
}

TEST(PhysicsFastPathTest, AMovedSphereIsTheSphereMadeAfresh) {
    // Off the origin, so the turned and scaled columns take part in the sphere's centre and not
    // only the last one.
    const glm::vec3 center{0.f, 1.f, -0.25f};
    glm::mat4 turned = glm::translate(glm::mat4(1.f), glm::vec3(1.f, 2.f, 3.f)) *
                       glm::mat4_cast(glm::angleAxis(0.7f, glm::vec3(0, 1, 0)));
    turned = glm::scale(turned, glm::vec3(1.2f, 0.8f, 1.f));
    glm::mat4 flat(1.f);
    flat[3] = glm::vec4(-4.f, 0.f, 10.f, 1.f);
    for (const glm::mat4& from : {turned, flat}) {
        physics::WorldShape sphere = physics::MakeSphere(from, center, 0.45f);
        glm::mat4 to = from;
        // Only the last column differs, which is the case MoveSphere is for: it is given no
        // radius, so the one already in the shape has to stay right. Near 812 floats lie about
        // 0.00006 apart, so adding a difference to the old centre could round otherwise than
        // working it out anew.
        to[3] = glm::vec4(-3.5f, 0.125f, 812.f, 1.f);
        physics::MoveSphere(sphere, to, center);
        const physics::WorldShape fresh = physics::MakeSphere(to, center, 0.45f);
        // Bytes are compared because == would take 0 and -0 as equal.
        EXPECT_EQ(std::memcmp(&sphere.center, &fresh.center, sizeof sphere.center), 0);
        EXPECT_EQ(std::memcmp(&sphere.p0, &fresh.p0, sizeof sphere.p0), 0);
        EXPECT_EQ(std::memcmp(&sphere.p1, &fresh.p1, sizeof sphere.p1), 0);
        EXPECT_EQ(std::memcmp(&sphere.bounds, &fresh.bounds, sizeof sphere.bounds), 0);
        EXPECT_EQ(std::memcmp(&sphere.radius, &fresh.radius, sizeof sphere.radius), 0);
    }
}

// The separating axis test as written for any two oriented boxes, kept here as the reference.
bool ReferenceBoxBox(const physics::WorldShape& a, const physics::WorldShape& b) {
    // Pads every projected radius. For nearly parallel edges the cross product is close to zero
    // and both sides of the test shrink to rounding noise, which could otherwise pass for a gap.
    constexpr float kEpsilon = 1e-6f;
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Row i holds b's axes as seen along a's axis i, so all later tests can work in a's
            // frame.
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            absR[i][j] = std::fabs(r[i][j]) + kEpsilon;
        }
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    for (int i = 0; i < 3; ++i) {
        const float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
        // Strictly greater, so boxes that just touch overlap: half sizes of 0.25 and 0.25 with
        // centres 0.5 apart give true.
        if (std::fabs(t[i]) > a.half[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
        // The distance along b's axis j, put together from its parts along a's axes. This holds
        // because a's axes are at right angles and of unit length.
        const float proj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(proj) > ra + b.half[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        // The other two axes in cyclic order. For i = 0 the product of a's axis 0 with b's axis j
        // is (0, -r[2][j], r[1][j]) in a's frame, which gives the projection t[2] * r[1][j] - t[1]
        // * r[2][j]. When both boxes are unturned these products are zero or a face axis again, so
        // apart from the padding they add nothing to the first six tests.
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
            const float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
            const float proj = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
            if (proj > ra + rb) return false;
        }
    }
    return true;
}

TEST(PhysicsFastPathTest, UnturnedBoxPairsAnswerAsTheFullSeparatingAxisTest) {
    // Positions and sizes on a coarse grid, so that many pairs touch exactly (the edge where a
    // shortcut would differ first), plus turned boxes, which keep the long way.
    std::mt19937 rng(5);
    // Quarter steps and their halves are exact in binary, so touching pairs touch without any
    // rounding. Sizes start at 0, which brings in flat boxes too.
    std::uniform_int_distribution<int> step(-8, 8);
    std::uniform_int_distribution<int> size(0, 8);
    std::uniform_real_distribution<float> fine(-3.f, 3.f);
    auto box = [&](bool turned, bool onGrid) {
        const glm::vec3 at = onGrid ? glm::vec3(step(rng), step(rng), step(rng)) * 0.25f
                                    : glm::vec3(fine(rng), fine(rng), fine(rng));
        const glm::vec3 extent = glm::vec3(size(rng), size(rng), size(rng)) * 0.25f;
        glm::mat4 m = glm::translate(glm::mat4(1.f), at);
        // The axis has 1 in y before it is normalised, so its length is never zero.
        if (turned) m = glm::rotate(m, fine(rng), glm::normalize(glm::vec3(fine(rng), 1.f, 0.5f)));
        return physics::MakeBox(m, glm::vec3(0.f), extent);
    };
    int overlaps = 0, separate = 0, disagreements = 0;
    for (int i = 0; i < 20000; ++i) {
        // The periods 5 and 7 share no factor, so every mix comes up: neither box turned in 24 of
        // 35 pairs, both in 1 of 35.
        const bool turnedA = i % 5 == 0, turnedB = i % 7 == 0, onGrid = i % 3 != 0;
        const physics::WorldShape a = box(turnedA, onGrid), b = box(turnedB, onGrid);
        const bool expected = ReferenceBoxBox(a, b);
        disagreements += physics::Overlap(a, b) != expected;
        // The reference is asked again in the swapped order, since it measures the first box's
        // axes directly and the second's through r, and the two may round differently.
        disagreements += physics::Overlap(b, a) != ReferenceBoxBox(b, a);
        (expected ? overlaps : separate)++;
    }
    EXPECT_EQ(disagreements, 0);
    // Both answers came up often: the comparison covered both sides of the edge.
    EXPECT_GT(overlaps, 1000);
    EXPECT_GT(separate, 1000);
}

}  // namespace
