#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace ec;

class PhysicsBodies : public ::testing::Test {
protected:
    Engine engine;
    static constexpr float kDt = 1.f / 60.f;

    Rigidbody* Crate(glm::vec3 pos, float size = 0.5f, GameObject* parent = nullptr) {
        GameObject* go = engine.world().CreateGameObject("Crate");
        if (parent) go->transform().SetParent(&parent->transform());
        go->transform().SetPosition(pos);
        go->AddComponent<BoxCollider>()->SetSize(glm::vec3(size));
        return go->AddComponent<Rigidbody>();
    }
    // A move from outside, as game code makes one: of the piece (0), its parent (1) or its
    // parent's parent (2), lifting it by three units or turning it by a quarter.
    struct OutsideMove {
        const char* name;
        int moved;
        bool turn;
    };
    // An item under a segment, as scenery hangs in a level; the segment goes with DestroyNow.
    GameObject* ItemUnderSegment(GameObject*& segment) {
        segment = engine.world().CreateGameObject("Segment");
        GameObject* item = engine.world().CreateGameObject("Item");
        item->transform().SetParent(&segment->transform());
        return item;
    }
    static void MoveFromOutside(Rigidbody* piece, const OutsideMove& move) {
        Transform* t = &piece->transform();
        for (int up = 0; up < move.moved; ++up) t = t->parent();
        if (move.turn)
            t->SetRotation(t->rotation() * math::Euler(0.f, 0.f, 90.f));
        else
            t->SetPosition(t->position() + glm::vec3(0.f, 3.f, 0.f));
    }
    // Frames until the body sleeps; the seconds it took, or a negative number if it never did.
    float SecondsToRest(Rigidbody* body, float limit) {
        for (float t = 0.f; t < limit; t += kDt) {
            engine.Frame(kDt);
            if (body->IsSleeping()) return t + kDt;
        }
        return -1.f;
    }
};

TEST_F(PhysicsBodies, BoxDroppedFromFiveUnitsRestsOnTheGroundWithinThreeSeconds) {
    Rigidbody* body = Crate({0, 5, 0});
    body->transform().SetEulerAngles({10, 20, 5});  // lands on an edge and tips over
    const float t = SecondsToRest(body, 3.f);
    ASSERT_GT(t, 0.f) << "still moving at y " << body->transform().position().y;
    EXPECT_NEAR(body->transform().position().y, 0.25f, 0.02f);
    // Flat on a face: its up axis is one of the box's axes.
    const glm::mat3 r = glm::mat3_cast(body->transform().rotation());
    float best = 0.f;
    for (int i = 0; i < 3; ++i) best = std::max(best, std::fabs(r[i].y));
    EXPECT_GT(best, 0.99f);
}

TEST_F(PhysicsBodies, BodiesLeavingFromAnywhereInTheListLeaveTheOthersFalling) {
    // Five crates side by side fall; the first, a middle one and the last are switched off in
    // turn while falling. Those stop where they are and the rest keep falling the same way.
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 5; ++i) crates.push_back(Crate({2.f * i, 5, 0}));
    for (int frame = 0; frame < 10; ++frame) engine.Frame(kDt);
    for (int off : {0, 2, 4}) {
        crates[static_cast<size_t>(off)]->SetEnabled(false);
        engine.Frame(kDt);
    }
    std::vector<float> heights;
    for (Rigidbody* c : crates) heights.push_back(c->transform().position().y);
    for (int frame = 0; frame < 10; ++frame) engine.Frame(kDt);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const float y = crates[static_cast<size_t>(i)]->transform().position().y;
        if (i % 2 == 0)
            EXPECT_EQ(y, heights[static_cast<size_t>(i)]);
        else
            EXPECT_LT(y, heights[static_cast<size_t>(i)] - 0.3f);
    }
    // Identical crates dropped together are still level with one another.
    EXPECT_EQ(crates[1]->transform().position().y, crates[3]->transform().position().y);
    // Back on, a crate falls again and comes to rest on the ground.
    crates[2]->SetEnabled(true);
    ASSERT_GT(SecondsToRest(crates[2], 4.f), 0.f);
    EXPECT_NEAR(crates[2]->transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsBodies, FallIsSmoothAtSixtyFramesASecond) {
    // Ticks are 0.02 s; frames are interpolated between ticks, so every frame moves the body.
    Rigidbody* body = Crate({0, 5, 0});
    engine.Frame(kDt);  // the frame it is first seen in falls short of a tick
    float last = body->transform().position().y;
    for (int frame = 1; frame < 30; ++frame) {
        engine.Frame(kDt);
        const float y = body->transform().position().y;
        EXPECT_LT(y, last) << "frame " << frame;
        last = y;
    }
    // Free fall for 0.5 s (less the interpolation lag of up to one tick).
    EXPECT_NEAR(5.f - last, 0.5f * 9.81f * 0.25f, 0.15f);
}

TEST_F(PhysicsBodies, RestsOnStaticBoxesAndBounces) {
    GameObject* table = engine.world().CreateGameObject("Table");
    table->transform().SetPosition({0, 0.5f, 0});
    table->AddComponent<BoxCollider>()->SetSize({2, 1, 2});  // top at y = 1
    Rigidbody* body = Crate({0.2f, 4, 0});
    ASSERT_GT(SecondsToRest(body, 3.f), 0.f);
    EXPECT_NEAR(body->transform().position().y, 1.25f, 0.02f);
    table->SetActive(false);  // the support goes: the sleeping crate falls to the ground
    ASSERT_GT(SecondsToRest(body, 3.f), 0.f);
    EXPECT_NEAR(body->transform().position().y, 0.25f, 0.02f);

    // A bouncy ball comes back up after its first landing.
    GameObject* go = engine.world().CreateGameObject("Ball");
    go->transform().SetPosition({5, 3, 0});
    go->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Rigidbody* ball = go->AddComponent<Rigidbody>();
    ball->bounciness = 0.6f;
    bool landed = false;
    float apex = 0.f;
    for (int i = 0; i < 120; ++i) {
        engine.Frame(kDt);
        if (ball->velocity.y > 0.f) landed = true;
        if (landed) apex = std::max(apex, go->transform().position().y);
    }
    EXPECT_TRUE(landed);
    EXPECT_GT(apex, 0.25f + 0.6f * 0.6f * 2.75f * 0.8f);  // e² of the drop height, give or take
    EXPECT_GT(SecondsToRest(ball, 6.f), 0.f);
}

TEST_F(PhysicsBodies, ForceModes) {
    Rigidbody* a = Crate({0, 10, 0});
    Rigidbody* b = Crate({5, 10, 0});
    b->mass = 2.f;
    engine.Frame(0.f);         // first sight of the bodies
    a->AddForce({0, 400, 0});  // a push lasting one tick: 8 units/s for mass 1
    b->AddForce({0, 4, 0}, ForceMode::Impulse);
    engine.Frame(PhysicsWorld::kTick);
    EXPECT_NEAR(a->velocity.y, 400.f * 0.02f - 9.81f * 0.02f, 1e-3f);
    EXPECT_NEAR(b->velocity.y, 2.f - 9.81f * 0.02f, 1e-3f);
    engine.Frame(PhysicsWorld::kTick);  // forces do not linger
    EXPECT_NEAR(a->velocity.y, 400.f * 0.02f - 2 * 9.81f * 0.02f, 1e-3f);

    a->AddTorque({0, 80, 0});
    engine.Frame(PhysicsWorld::kTick);
    EXPECT_NEAR(a->angularVelocity.y, a->maxAngularVelocity, 1e-3f);  // capped
}

TEST_F(PhysicsBodies, KinematicBodiesStayWhereTheirTransformPutsThem) {
    Rigidbody* body = Crate({0, 3, 0});
    body->isKinematic = true;
    body->AddForce({0, 0, 400});  // dropped: a kinematic body takes no pushes
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_FLOAT_EQ(body->transform().position().y, 3.f);
    EXPECT_FLOAT_EQ(body->transform().position().z, 0.f);

    // Restored by hand, then released and pushed: the flight starts from the restored pose.
    body->transform().SetPosition({1, 2, 0});
    body->isKinematic = false;
    body->AddForce({100, 0, 0});
    for (int i = 0; i < 6; ++i) engine.Frame(kDt);
    EXPECT_GT(body->transform().position().x, 1.1f);
    EXPECT_NEAR(body->velocity.z, 0.f, 1e-4f);
    EXPECT_LT(body->transform().position().y, 2.f);

    // Moving a falling body by hand puts it there.
    body->transform().SetPosition({-4, 6, 0});
    engine.Frame(kDt);
    EXPECT_NEAR(body->transform().position().x, -4.f, 0.1f);
    EXPECT_GT(body->transform().position().y, 5.8f);
}

TEST_F(PhysicsBodies, ExplodingSceneryFliesApartAndSettles) {
    // Pieces of a burnt item under a parent moved along the track, pushed the way scenery is:
    // force (200a, 400, 200b) and torque (40a, 80, 40b) for a, b in -2..1.
    GameObject* item = engine.world().CreateGameObject("Tree");
    item->transform().SetPosition({0, 0, 300});
    std::vector<Rigidbody*> pieces;
    const int draws[4][2] = {{-2, 1}, {1, 0}, {0, -2}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        Rigidbody* piece = Crate({0.3f * i, 1.f + 0.3f * i, 300.f}, 0.3f, item);
        piece->isKinematic = true;
        pieces.push_back(piece);
    }
    engine.Frame(kDt);
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(draws[i][0]), b = static_cast<float>(draws[i][1]);
        pieces[i]->isKinematic = false;
        pieces[i]->AddForce({200 * a, 400, 200 * b});
        pieces[i]->AddTorque({40 * a, 80, 40 * b});
    }
    float highest = 0.f;
    for (int i = 0; i < 30; ++i) {
        engine.Frame(kDt);
        for (Rigidbody* p : pieces) highest = std::max(highest, p->transform().position().y);
    }
    EXPECT_GT(highest, 3.f);  // they fly up...
    for (Rigidbody* p : pieces) EXPECT_FALSE(p->IsSleeping());

    for (int i = 0; i < 6 * 60; ++i) engine.Frame(kDt);
    std::vector<glm::vec3> rest;
    for (Rigidbody* p : pieces) {
        EXPECT_TRUE(p->IsSleeping());  // ...and come to rest on the ground, nearby
        const glm::vec3 pos = p->transform().position();
        EXPECT_NEAR(pos.y, 0.15f, 0.03f);
        // A sideways push of 400 sends a piece off at 8 units/s for about 1.6 s in the air, then
        // it slides to a stop.
        EXPECT_LT(glm::length(glm::vec2(pos.x, pos.z - 300.f)), 25.f);
        rest.push_back(pos);
    }
    for (size_t i = 0; i < rest.size(); ++i)
        for (size_t j = i + 1; j < rest.size(); ++j)
            EXPECT_GT(glm::length(rest[i] - rest[j]), 0.5f);
}

TEST_F(PhysicsBodies, RoundDebrisStopsRollingAndSpinningAndSleeps) {
    // Round bodies touch the ground at one point, which cannot stop a roll or a spin on the spot:
    // contact resistance must. Shell pieces without a collider of their own (the engine gives
    // them a small ball) thrown the way a broken shell throws them, for every draw of a and b:
    // force (100a, 200, 100b), torque (20a, 40, 20b); and a ball rolled along the ground.
    std::vector<Rigidbody*> bodies;
    for (int a = -2; a <= 1; ++a)
        for (int b = -2; b <= 1; ++b) {
            GameObject* go = engine.world().CreateGameObject("Piece");
            go->transform().SetPosition({20.f * a, 1.f, 20.f * b});
            Rigidbody* piece = go->AddComponent<Rigidbody>();
            piece->AddForce({100.f * a, 200.f, 100.f * b});
            piece->AddTorque({20.f * a, 40.f, 20.f * b});
            bodies.push_back(piece);
        }
    GameObject* ball = engine.world().CreateGameObject("Ball");
    ball->transform().SetPosition({0.f, 0.3f, 100.f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
    Rigidbody* rolled = ball->AddComponent<Rigidbody>();
    rolled->velocity = {3.f, 0.f, 0.f};
    rolled->angularVelocity = {0.f, 0.f, -10.f};
    bodies.push_back(rolled);

    for (int i = 0; i < 10 * 60; ++i) engine.Frame(kDt);
    for (size_t i = 0; i < bodies.size(); ++i) {
        Rigidbody* body = bodies[i];
        EXPECT_TRUE(body->IsSleeping())
            << "body " << i << " at y " << body->transform().position().y << ", spin "
            << glm::length(body->angularVelocity) << ", speed " << glm::length(body->velocity);
    }
}

TEST_F(PhysicsBodies, ASleepingBodyMovedFromOutsideWakesWhereItWasPut) {
    // A resting piece is not looked at again while nothing has changed its transform; a move of
    // its own, or of anything above it, must still teleport and wake it.
    const OutsideMove cases[] = {
        {"the piece lifted", 0, false},       {"its parent lifted", 1, false},
        {"the grandparent lifted", 2, false}, {"the piece turned", 0, true},
        {"its parent turned", 1, true},
    };
    for (const OutsideMove& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* top = nullptr;
        GameObject* item = ItemUnderSegment(top);
        Rigidbody* piece = Crate({0, 0.5f, 0}, 0.5f, item);
        ASSERT_GT(SecondsToRest(piece, 3.f), 0.f);
        for (int i = 0; i < 10; ++i) engine.Frame(kDt);  // resting, no longer looked at
        ASSERT_TRUE(piece->IsSleeping());
        const glm::vec3 before = piece->transform().position();
        MoveFromOutside(piece, c);
        const glm::vec3 put = piece->transform().position();
        engine.Frame(kDt);
        EXPECT_FALSE(piece->IsSleeping());
        if (c.turn) {
            // Turned about a point off its centre (the parents' origin) or on the spot.
            EXPECT_LT(glm::length(piece->transform().position() - put), 0.05f);
        } else {
            EXPECT_NEAR(piece->transform().position().y, before.y + 3.f, 0.05f);
            ASSERT_GT(SecondsToRest(piece, 3.f), 0.f);  // and falls back down
            EXPECT_NEAR(piece->transform().position().y, 0.25f, 0.02f);
        }
        engine.world().DestroyNow(*top);
        engine.Frame(kDt);
    }
}

TEST_F(PhysicsBodies, AFlyingBodyMovedFromOutsideFliesOnFromWhereItWasPut) {
    // A piece in flight is placed by the world every frame and not read back while nothing else
    // has touched it or anything above it; a move from outside, of it or of a parent, in the
    // middle of the flight must still put it there.
    const OutsideMove cases[] = {
        {"the piece lifted", 0, false},
        {"its parent lifted", 1, false},
        {"the grandparent lifted", 2, false},
        {"its parent turned", 1, true},  // about the parents' origin
    };
    for (const OutsideMove& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* top = nullptr;
        GameObject* item = ItemUnderSegment(top);
        // Without a collider, as shell pieces are: nothing else watches its transform.
        GameObject* go = engine.world().CreateGameObject("Piece");
        go->transform().SetParent(&item->transform());
        go->transform().SetPosition({2.f, 6.f, 0.f});
        Rigidbody* piece = go->AddComponent<Rigidbody>();
        for (int i = 0; i < 10; ++i) engine.Frame(kDt);  // falling, placed every frame
        ASSERT_FALSE(piece->IsSleeping());
        ASSERT_EQ(piece->transform().parent(), &item->transform());
        ASSERT_GT(piece->velocity.y, -3.f);
        // Where the piece is, worked out without reading its own transform: a read would leave
        // its matrices clean, and a move above it then tells it, as game code cannot count on.
        auto placed = [&] {
            return glm::vec3(item->transform().localToWorldMatrix() *
                             glm::vec4(piece->transform().localPosition(), 1.f));
        };
        const glm::vec3 before = placed();
        MoveFromOutside(piece, c);
        const glm::vec3 put = placed();
        ASSERT_GT(glm::length(put - before), 1.f);
        engine.Frame(kDt);
        // At most a frame's fall (under 0.1 at this speed) from where it was put.
        EXPECT_LT(glm::length(piece->transform().position() - put), 0.1f);
        const float y = piece->transform().position().y;
        engine.Frame(kDt);
        EXPECT_LT(piece->transform().position().y, y);  // and falls on from there
        engine.world().DestroyNow(*top);
        engine.Frame(kDt);
    }
}

}  // namespace
