// The game's camera extensions on a live virtual camera: the x band, the x lock with its landing
// turn, and the smoothed follower.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraBrainTarget.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GMgr.h"
#include "game/world/CameraFollow.h"
#include "game/world/ClampCameraZ.h"
#include "game/world/LockCameraX.h"

namespace {

// A power of two, so adding up frame times gives exact sums: 2 s is exactly 128 frames.
constexpr float kDt = 1.f / 64;

// Each rig has its own engine and a main camera object that receives the result, so the tests can
// compare what the virtual camera asks for with what is filmed.
struct Rig {
    ec::Engine engine;
    ec::GameObject* main = nullptr;

    Rig() {
        main = engine.world().CreateGameObject("Main Camera");
        main->AddComponent<ec::CameraBrainTarget>();
    }
    // A camera that follows `target` at (0, 5, -8), or stands at its object's place without one.
    ec::VirtualCamera* Camera(ec::GameObject* target) {
        ec::GameObject* go = engine.world().CreateGameObject("vcam");
        auto* cam = go->AddComponent<ec::VirtualCamera>();
        if (target) cam->follow = &target->transform();
        cam->followOffset = {0.f, 5.f, -8.f};
        return cam;
    }
    ec::GameObject* Object(glm::vec3 at) {
        ec::GameObject* go = engine.world().CreateGameObject("target");
        go->transform().SetPosition(at);
        return go;
    }
    void Run(float seconds) {
        // Adding a half rounds to the nearest whole number of frames, so a quotient that lands
        // slightly low does not lose one.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) engine.Frame(kDt);
    }
    // Read from the main camera's object, after the extensions have had their say, not from the
    // virtual camera.
    glm::vec3 shot() const { return main->transform().position(); }
};

float AngleBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negation are the same rotation, hence the absolute value. The cap at 1
    // matters because rounding can push the dot product just above it, and acos would then return
    // NaN.
    const float d = std::min(1.f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.f * std::acos(d));
}

TEST(ClampCameraZTest, HoldsOnlyTheRawXWithinTheBand) {
    struct Case {
        float rawX, x;
    };
    // Beyond each end, inside, and exactly on the edge. Each row builds a new rig, so no camera
    // state carries over.
    for (const Case c : {Case{6.f, 4.f}, Case{-7.f, -4.f}, Case{2.5f, 2.5f}, Case{4.f, 4.f}}) {
        SCOPED_TRACE(c.rawX);
        Rig rig;
        // With the follow offset the body places the camera at (rawX, 1 + 5, 30 - 8), which is
        // (rawX, 6, 22).
        ec::GameObject* runner = rig.Object({c.rawX, 1.f, 30.f});
        ec::VirtualCamera* cam = rig.Camera(runner);
        // Despite its name, the field bounds x, here to -4..4. The z of 22 lies far outside that
        // band and must still come through.
        cam->gameObject().AddComponent<ClampCameraZ>()->m_ZClamp = 4.f;
        rig.engine.Frame(kDt);
        EXPECT_EQ(rig.shot(), glm::vec3(c.x, 6.f, 22.f)) << "y and z stay as the body put them";
    }

    // Stages after the body pass through untouched.
    ClampCameraZ clamp;
    // This extension is called directly, without a frame. The x of 9 lies outside the band, so
    // clamping in the wrong stage would show as 4.
    clamp.m_ZClamp = 4.f;
    Rig rig;
    ec::VirtualCamera* cam = rig.Camera(nullptr);
    for (ec::CameraStage stage : {ec::CameraStage::Aim, ec::CameraStage::Finalize}) {
        ec::CameraState state;
        state.position = {9.f, 1.f, 2.f};
        clamp.PostPipelineStage(*cam, stage, state, kDt);
        EXPECT_EQ(state.position, glm::vec3(9.f, 1.f, 2.f));
    }
}

class LockCameraXTest : public ::testing::Test {
protected:
    // The event is static and would keep subscribers from a test that stopped early, so it is
    // cleared here and not at the end of the test body.
    ~LockCameraXTest() override { GMgr::OnDragonLand.Clear(); }
};

TEST_F(LockCameraXTest, PinsXAndOnceADragonHasLandedTurnsToTheLandingAngleForGood) {
    Rig rig;
    ec::GameObject* runner = rig.Object({3.f, 0.f, 10.f});
    ec::VirtualCamera* cam = rig.Camera(runner);
    const glm::quat start = ec::math::Euler(20.f, 0.f, 0.f);
    cam->transform().SetLocalRotation(start);
    auto* lock = cam->gameObject().AddComponent<LockCameraX>();
    lock->lockXPos = -1.5f;
    lock->landRotation = {35.f, 10.f, 0.f};
    const glm::quat landed = ec::math::Euler(lock->landRotation);
    // The live count shows whether the lock has started a turn, and whether it starts more than
    // one.
    ec::TweenSystem& tweens = *ec::TweenSystem::Current();

    // Before any landing: only x is pinned, however long the run goes on.
    rig.Run(2.f);
    // The body alone would give (3, 0, 10) + (0, 5, -8) = (3, 5, 2); the lock replaces just the x.
    EXPECT_EQ(rig.shot(), glm::vec3(-1.5f, 5.f, 2.f));
    EXPECT_LT(AngleBetween(rig.main->transform().rotation(), start), 1e-3f);
    EXPECT_EQ(tweens.liveTweens(), 0);

    GMgr::OnDragonLand.Raise();
    // The flag is set inside Raise, before the next frame.
    EXPECT_TRUE(lock->dragonLanded);
    float halfway = 0.f;
    int mostTweens = 0;
    // Half a second longer than the three-second turn, so the turn has ended when the loop does.
    for (float t = 0.f; t < 3.5f; t += kDt) {
        rig.engine.Frame(kDt);
        mostTweens = std::max(mostTweens, tweens.liveTweens());
        // The half-frame window picks the single frame where t is 1.5, that is 96 / 64. A camera
        // that snapped to the landing angle would show 0 degrees left here.
        if (std::abs(t - 1.5f) < kDt / 2)
            halfway = AngleBetween(cam->transform().rotation(), landed);
        ASSERT_EQ(rig.shot().x, -1.5f);
    }
    EXPECT_EQ(mostTweens, 1) << "one turn at a time, not one more every frame";
    EXPECT_GT(halfway, 0.5f) << "the turn takes its three seconds";
    EXPECT_LT(AngleBetween(cam->transform().rotation(), landed), 1e-2f);
    EXPECT_LT(AngleBetween(rig.main->transform().rotation(), landed), 1e-2f) << "filmed so";

    // Later levels keep the angle, and nothing keeps turning.
    GMgr::OnLevelLoaded.Raise();
    // Five seconds outlast a whole turn, so a turn back to the starting angle would be finished
    // and visible in the check.
    rig.Run(5.f);
    EXPECT_EQ(tweens.liveTweens(), 0);
    EXPECT_LT(AngleBetween(rig.main->transform().rotation(), landed), 1e-2f);
    EXPECT_EQ(rig.shot().x, -1.5f);

    // A destroyed camera leaves the landing event.
    ec::Destroy(&cam->gameObject());
    // The subscription is checked after one more frame, by which time the destroyed camera must
    // have let go of the event.
    rig.engine.Frame(kDt);
    EXPECT_FALSE(GMgr::OnDragonLand.HasSubscribers());
}

TEST(CameraFollowTest, ClosesItsShareOfTheGapEachFrameHoldingFrozenAxes) {
    struct Case {
        float smoothSpeed;
        bool freezeX, freezeY, freezeZ;
        glm::vec3 afterOneFrame;  // from (0, 0, 0) towards (10, 20, 40)
    };
    // The speed is the share of the gap closed per frame, limited to 0..1. At 0.1 the first frame
    // covers (1, 2, 4) of (10, 20, 40). A frozen axis keeps its starting 0 while the others move
    // on.
    const Case cases[] = {
        {0.1f, false, false, false, {1.f, 2.f, 4.f}},
        {1.5f, false, false, false, {10.f, 20.f, 40.f}},  // used as 1
        {-2.f, false, false, false, {0.f, 0.f, 0.f}},     // used as 0
        {0.5f, true, false, true, {0.f, 10.f, 0.f}},
        {1.f, false, true, false, {10.f, 0.f, 40.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.smoothSpeed);
        Rig rig;
        // The desired point adds the offset and the multiplied extra offset to the target: x is 4
        // + 2 + 2 * 2 = 10, y is 17 + 1 + 1 * 2 = 20, z is 30 + 6 + 2 * 2 = 40.
        ec::GameObject* target = rig.Object({4.f, 17.f, 30.f});
        auto* follow = rig.Object({0.f, 0.f, 0.f})->AddComponent<CameraFollow>();
        follow->target = &target->transform();
        follow->offset = {2.f, 1.f, 6.f};
        follow->extraOffset = {2.f, 1.f, 2.f};
        follow->ExtraOffsetMultiplier = 2.f;  // desired: (10, 20, 40)
        follow->smoothSpeed = c.smoothSpeed;
        follow->freezeX = c.freezeX;
        follow->freezeY = c.freezeY;
        follow->freezeZ = c.freezeZ;
        rig.engine.Frame(kDt);
        const glm::vec3 p = follow->transform().position();
        EXPECT_NEAR(p.x, c.afterOneFrame.x, 1e-4f);
        EXPECT_NEAR(p.y, c.afterOneFrame.y, 1e-4f);
        EXPECT_NEAR(p.z, c.afterOneFrame.z, 1e-4f);
        // Per frame, not per second: a frame twice as long closes the same share.
        if (c.smoothSpeed == 0.1f) {
            // The gap left in x is 9, and a tenth of it is 0.9, although this frame lasts twice as
            // long.
            rig.engine.Frame(2 * kDt);
            EXPECT_NEAR(follow->transform().position().x, 1.f + 0.9f, 1e-4f);
        }
        // The jump ignores both the smoothing and the frozen axes.
        follow->LerpImmediately();
        // Compared exactly, and in every row, including the one whose share is 0 and those with
        // frozen axes.
        EXPECT_EQ(follow->transform().position(), glm::vec3(10.f, 20.f, 40.f));
    }
}

}  // namespace
