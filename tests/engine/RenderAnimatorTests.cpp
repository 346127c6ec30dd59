// Animator states from content: procedural poses, cross-fades, and the runner as shipped.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

namespace {

// Plays controllers loaded from JSON on small object trees and reads the resulting poses back from
// the transforms. A channel's path is looked up from the animator's own object, and an empty path
// means that object itself. The first engine frame starts the default state, or Play and CrossFade
// pick one directly; after that Step moves time by exact amounts, so the expected angles can be
// worked out by hand. Channel values add to the rest pose the fixture sets up, which is why that
// pose is not zero.
constexpr const char* kDragon = R"({
  "kind": "asset", "type": "AnimatorController",
  "fields": {
    "defaultState": "Fly Idle",
    "states": [
      {"name": "Fly Idle", "length": 1.0, "channels": [
        {"path": "Body/WingL", "property": "Rotation", "amplitude": [0, 0, 40], "cycles": 1},
        {"path": "", "property": "Position", "amplitude": [0, 0.2, 0], "cycles": 1}]},
      {"name": "Fly Forward", "length": 0.5, "channels": [
        {"path": "Body/WingL", "property": "Rotation", "offset": [0, 0, 10], "amplitude": [0, 0, 60], "cycles": 2}]},
      {"name": "Fly Land", "length": 1.0, "loop": false, "channels": [
        {"path": "Body", "property": "Scale", "offset": [0.2, -0.2, 0.2], "wave": "Constant"}]},
      {"name": "Idle"}, {"name": "Running", "channels": [
        {"path": "Missing/Leg", "property": "Rotation", "amplitude": [30, 0, 0], "wave": "Bounce"}]},
      {"name": "Death"}, {"name": "Dance1"}, {"name": "Dance2"}, {"name": "Dance3"}, {"name": "Dance4"}
    ]
  }
})";

class AnimatorTest : public ::testing::Test {
protected:
    // Builds Dragon/Body/WingL to match the channel paths in kDragon. The rest values the tests
    // count from are y = 2 for the root and 5 degrees of z rotation for the wing. Nothing plays
    // yet: a test must call Frame, Play or CrossFade first.
    void SetUp() override {
        ec::ContentErrors errors;
        // The name under which the text is loaded matters: the asset is found below by its file
        // name without folder or extension.
        ASSERT_TRUE(engine.assets().LoadFiles({{"anim/DragonAnimator.json", kDragon}},
                                              EC_SOURCE_DIR, errors))
            << (errors.empty() ? "" : errors[0].ToString());
        controller = engine.assets().Find<ec::AnimatorController>("DragonAnimator");
        ASSERT_NE(controller, nullptr);
        root = engine.world().CreateGameObject("Dragon");
        root->transform().SetLocalPosition({0.f, 2.f, 0.f});
        auto* body = engine.world().CreateGameObject("Body");
        body->transform().SetParent(&root->transform(), false);
        wing = engine.world().CreateGameObject("WingL");
        wing->transform().SetParent(&body->transform(), false);
        wing->transform().SetLocalEulerAngles({0.f, 0.f, 5.f});
        animator = root->AddComponent<ec::Animator>();
        animator->controller = controller;
    }
    // Folds the angle into the range around zero, so a swing to the negative side compares
    // directly: 325 degrees becomes -35.
    float WingZ() const {
        float z = wing->transform().localEulerAngles().z;
        return z > 180.f ? z - 360.f : z;
    }
    ec::Engine engine;
    ec::AnimatorController* controller = nullptr;
    ec::GameObject* root = nullptr;
    ec::GameObject* wing = nullptr;
    ec::Animator* animator = nullptr;
};

// The runner's controller as the game ships it, on a body like the one in the main scene.
TEST(RunnerAnimatorTest, TheShippedRunnerRunsOnStartAndBobsAboveTheTrack) {
    // Read from the source tree, so an edit to the shipped content is checked against the limits
    // below.
    const std::filesystem::path file =
        std::filesystem::path(EC_SOURCE_DIR) / "content/animators/RunnerAnimator.json";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::stringstream text;
    text << in.rdbuf();

    ec::Engine engine;
    ec::ContentErrors errors;
    ASSERT_TRUE(engine.assets().LoadFiles({{"animators/RunnerAnimator.json", text.str()}},
                                          EC_SOURCE_DIR, errors))
        << (errors.empty() ? "" : errors[0].ToString());
    auto* controller = engine.assets().Find<ec::AnimatorController>("RunnerAnimator");
    ASSERT_NE(controller, nullptr);
    for (const char* name : {"Idle", "Running"}) EXPECT_NE(controller->Find(name), nullptr) << name;

    ec::GameObject* body = engine.world().CreateGameObject("Body");
    // A rest z other than zero shows whether the run overwrites the position or moves around it.
    body->transform().SetLocalPosition({0.f, 0.f, 0.9f});
    auto* animator = body->AddComponent<ec::Animator>();
    animator->controller = controller;
    // A frame of zero length starts the default state without moving its time, so the loop below
    // begins at the start of the run.
    engine.Frame(0.f);
    ASSERT_EQ(animator->currentState(), "Running");

    // Over one pass the body hops and sways, but never sinks below where it stands.
    const ec::AnimatorState* running = controller->Find("Running");
    ASSERT_NE(running, nullptr);
    ASSERT_GT(running->length, 0.f);
    const int steps = 40;
    // The sways start at zero, not at an extreme, so a body that leans to one side only fails one
    // of the two checks below.
    float lowest = 1e9f, highest = -1e9f, swayLeft = 0.f, swayRight = 0.f;
    for (int i = 0; i < steps; ++i) {
        // Forty steps of a fortieth of the length cover exactly one pass, whatever length the
        // content gives.
        animator->Step(running->length / steps);
        const ec::Transform& t = body->transform();
        lowest = std::min(lowest, t.localPosition().y);
        highest = std::max(highest, t.localPosition().y);
        float roll = t.localEulerAngles().z;
        // A lean to the negative side may read as nearly 360; 355 becomes -5.
        if (roll > 180.f) roll -= 360.f;
        swayLeft = std::min(swayLeft, roll);
        swayRight = std::max(swayRight, roll);
        EXPECT_NEAR(t.localPosition().z, 0.9f, 1e-5f) << "the hop stays in place";
    }
    // The body stands at y = 0, so this is the ground, with a little room for rounding.
    EXPECT_GE(lowest, -1e-4f);
    EXPECT_GT(highest, 0.05f);
    EXPECT_LT(highest, 0.5f);
    EXPECT_LT(swayLeft, -1.f);
    EXPECT_GT(swayRight, 1.f);
    // Both sways are compared as sizes, so the larger lean on either side must stay under 15
    // degrees.
    EXPECT_LT(std::max(-swayLeft, swayRight), 15.f);
    EXPECT_EQ(animator->currentState(), "Running") << "the run loops";

    // Standing still it breathes rather than freezing.
    animator->Play("Idle");
    // Taken after Play and before any Step, so a difference found below comes from time passing in
    // Idle.
    const glm::vec3 rest = body->transform().localScale();
    bool moved = false;
    // Stops at the first visible change of scale, or gives up after 40 steps of 0.05 s, which is 2
    // s.
    for (int i = 0; i < steps && !moved; ++i) {
        animator->Step(0.05f);
        moved = glm::length(body->transform().localScale() - rest) > 1e-3f;
    }
    EXPECT_TRUE(moved);
}

TEST_F(AnimatorTest, PosesSwingAroundTheRestPose) {
    engine.Frame(0.f);  // Start: the default state
    EXPECT_EQ(animator->currentState(), "Fly Idle");
    // One cycle in 1 s puts the sine at its peak at 0.25 s: the wing is at 5 + 40 = 45 degrees and
    // the root at 2 + 0.2 = 2.2.
    animator->Step(0.25f);  // a quarter wave: full amplitude
    EXPECT_NEAR(WingZ(), 45.f, 1e-3f);
    EXPECT_NEAR(root->transform().localPosition().y, 2.2f, 1e-4f);
    // Now at 0.75 s, the trough of the wave: 5 - 40 = -35.
    animator->Step(0.5f);
    EXPECT_NEAR(WingZ(), -35.f, 1e-3f);
    EXPECT_NEAR(animator->normalizedTime(), 0.75f, 1e-5f);
    // Speed scales time.
    animator->speed = 2.f;
    // At double speed 0.125 s counts as 0.25 s, which completes the pass. The time then reads 1
    // rather than wrapping to 0, and the sine is back at zero.
    animator->Step(0.125f);
    EXPECT_NEAR(animator->normalizedTime(), 1.f, 1e-5f);
    EXPECT_NEAR(WingZ(), 5.f, 1e-3f);
}

TEST_F(AnimatorTest, CrossFadeBlendsIntoTheNewStateAndDropsChannelsItLacks) {
    animator->Play("Fly Idle");
    animator->Step(0.25f);
    // Fly Forward lasts 0.5 s; a fade of 0.5 of it takes 0.25 s.
    animator->CrossFade("Fly Forward", 0.5f);
    // The new state counts as the current one as soon as the fade begins, not when it ends.
    EXPECT_TRUE(animator->IsInState("Fly Forward"));
    EXPECT_TRUE(animator->isBlending());
    // Both states keep running during the fade. The wing lands near 5 + (28.28 + 10) / 2 = 24.14
    // degrees.
    animator->Step(0.125f);
    // Outgoing Fly Idle at t = 0.375: 40·sin(0.75π); incoming at 0.25: 10 + 60·sin(π); halfway
    // between.
    const float from = 40.f * std::sin(0.75f * 3.14159265f);
    const float to = 10.f;
    EXPECT_NEAR(WingZ(), 5.f + (from + to) * 0.5f, 0.05f);
    // The second 0.125 s completes the 0.25 s fade.
    animator->Step(0.125f);
    EXPECT_FALSE(animator->isBlending());
    // The bob belonged to Fly Idle only: back at rest once the fade is over.
    EXPECT_NEAR(root->transform().localPosition().y, 2.f, 1e-4f);

    // A state that does not loop holds its last pose.
    animator->Play("Fly Land");
    // Far past the 1 s length. Body, the wing's parent, stays at a y scale of 1 - 0.2 = 0.8.
    animator->Step(5.f);
    EXPECT_NEAR(wing->transform().parent()->localScale().y, 0.8f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownStatesAndMissingTargetsAreHarmless) {
    animator->Play("Fly Idle");
    // No state has this name, so the call must leave the playing state as it is.
    animator->Play("Swim");
    EXPECT_EQ(animator->currentState(), "Fly Idle");
    // The only channel of Running aims at Missing/Leg, which this dragon lacks. The state must
    // still become current and step without it.
    animator->CrossFade("Running", 0.2f);
    animator->Step(0.5f);
    EXPECT_EQ(animator->currentState(), "Running");
}

// Each channel finds its part once; a part replaced by a new one of the same name, or one that
// appears only later, is found by name again.
TEST_F(AnimatorTest, APartReplacedOrAddedLaterIsAnimatedByName) {
    animator->Play("Fly Idle");
    animator->Step(0.25f);
    ASSERT_NEAR(WingZ(), 45.f, 1e-3f);
    ec::Transform* body = wing->transform().parent();
    ec::Destroy(wing);
    engine.Frame(0.f);  // the destroy takes effect at the end of the frame
    wing = engine.world().CreateGameObject("WingL");
    wing->transform().SetParent(body, false);
    wing->transform().SetLocalEulerAngles({0.f, 0.f, 5.f});
    animator->Play("Fly Idle");
    animator->Step(0.25f);
    EXPECT_NEAR(WingZ(), 45.f, 1e-3f) << "the new wing is not animated";

    animator->Play("Running");
    animator->Step(0.1f);  // "Missing/Leg" is not there yet
    auto* missing = engine.world().CreateGameObject("Missing");
    missing->transform().SetParent(&root->transform(), false);
    auto* leg = engine.world().CreateGameObject("Leg");
    leg->transform().SetParent(&missing->transform(), false);
    animator->Step(0.15f);
    EXPECT_GT(leg->transform().localEulerAngles().x, 1.f) << "the leg that came later stays still";
}

}  // namespace
