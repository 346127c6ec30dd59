// The hint animations shown before a run: each starts when its object first becomes active and
// loops for ever.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/app/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/runner/DragToMoveArrow.h"
#include "game/runner/HandMover.h"
#include "game/runner/TapToHitHand.h"
#include "game/runner/TutorialHand.h"

namespace {

constexpr float kDt = 1.f / 100.f;

// The frame count is rounded, not cut off: a quotient such as 49.99 from float division still
// gives 50 frames, so no leg ends one frame short.
void Step(ec::Engine& engine, float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) engine.Frame(kDt);
}

// Each case runs for three legs: out, back and out again. The third one tells an endless loop from
// a swing that stops after one return.
TEST(TutorialHintTest, SimpleHintsSwingBackAndForth) {
    struct Case {
        const char* name;
        std::function<void(ec::GameObject&)> add;
        std::function<float(const ec::Transform&)> read;
        float start, far;  // the value at rest and at the far end of a leg
        float leg;         // seconds per leg
    };
    const Case cases[] = {
        {"arrow mirrors its x", [](ec::GameObject& g) { g.AddComponent<DragToMoveArrow>(); },
         [](const ec::Transform& t) { return t.localPosition().x; }, 120.f, -120.f, 1.f},
        {"hand bobs 50 up", [](ec::GameObject& g) { g.AddComponent<HandMover>(); },
         [](const ec::Transform& t) { return t.localPosition().y; }, 120.f, 170.f, 1.f},
        {"tap hand squeezes to 0.9", [](ec::GameObject& g) { g.AddComponent<TapToHitHand>(); },
         [](const ec::Transform& t) { return t.localScale().x; }, 1.f, 0.9f, 0.1f},
    };
    for (const Case& c : cases) {
        // A fresh engine per case, so no hint's tween carries over into the next.
        ec::Engine engine;
        ec::GameObject* go = engine.world().CreateGameObject(c.name);
        // Both x and y start at 120, which serves the arrow's x and the hand's y alike; the tap
        // hand reads its scale, which starts at 1.
        go->transform().SetLocalPosition({120.f, 120.f, 0.f});
        c.add(*go);
        engine.Frame(kDt);  // Start creates the tween, which already moves in this frame
        // One frame has already moved the tween, so it is taken off the first leg: for the tap
        // hand 9 more frames complete its 0.1 s.
        Step(engine, c.leg - kDt);
        EXPECT_NEAR(c.read(go->transform()), c.far, 1e-2f) << c.name << ": end of the first leg";
        Step(engine, c.leg);
        EXPECT_NEAR(c.read(go->transform()), c.start, 1e-2f) << c.name << ": back after the second";
        Step(engine, c.leg);
        EXPECT_NEAR(c.read(go->transform()), c.far, 1e-2f) << c.name << ": and on again";
    }
}

TEST(TutorialHintTest, TutorialHandSlidesInPressesAndLoopsEmittingOneParticleEachTime) {
    ec::Engine engine;
    ec::GameObject* go = engine.world().CreateGameObject("Hand");
    auto* rect = go->AddComponent<ec::RectTransform>();
    auto* particles = go->AddComponent<ec::ParticleSystem>();
    // The system emits nothing by itself, so each particle counted comes from the hand. A lifetime
    // of 10 s far outlasts the 1.6 s of this test, so the first particle is still there when the
    // second is counted.
    particles->playOnAwake = false;
    particles->rateOverTime = 0.f;
    particles->startLifetime = 10.f;
    auto* hand = go->AddComponent<TutorialHand>();
    hand->rt = rect;
    hand->ps = particles;
    // These times give the checkpoints below: in the middle at 0.5 s, fully tilted at 0.7 s and
    // back at the start at 1.0 s.
    hand->moveTime = 0.5f;
    hand->rotationStartTime = 0.5f;
    hand->rotationTime = 0.2f;
    hand->moveInEase = hand->moveOutEase = ec::Ease::Linear;

    engine.Frame(kDt);
    EXPECT_EQ(rect->anchoredPosition, TutorialHand::kStartAnchor);
    // The frame above counts towards the half second, so one step less is needed here.
    Step(engine, 0.5f - kDt);
    EXPECT_NEAR(glm::length(go->transform().localPosition()), 0.f, 1e-2f) << "slid in to the middle";
    Step(engine, 0.2f);
    EXPECT_NEAR(go->transform().localEulerAngles().x, 40.f, 0.5f) << "tilted to press";
    EXPECT_NEAR(go->transform().localScale().x, 0.95f, 1e-3f);
    // A single particle after the whole press: the hand emits once per loop, not once per frame.
    EXPECT_EQ(particles->particleCount(), 1);
    Step(engine, 0.3f);
    EXPECT_NEAR(go->transform().localPosition().y, -80.f, 1e-2f) << "back at the start point";
    EXPECT_NEAR(go->transform().localScale().x, 1.f, 1e-3f);
    Step(engine, 0.6f);  // a little past the press of the second loop
    EXPECT_EQ(particles->particleCount(), 2) << "the loop starts over and emits again";
}

}  // namespace
