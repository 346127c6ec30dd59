// The runner's steering by finger (desktop through Controls, phones through touch 0), its speed
// easing and slow-downs, the glide to the centre line at the end of the runner stretch, and the
// movement lock.

#include <ostream>
#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "game/core/GameEvent.h"

namespace {

using ec::InputEvent;

// 540 pixels span 16 units: 33.75 pixels make one.
constexpr float kPixelsPerUnit = 540.f / 16.f;

// Sets up a runner and the Controls object, with helpers that feed one input event per frame and
// read back the position. Tests choose the platform and event source where these matter; the
// default is a mouse.
class RunnerTest : public flowtest::GameFlowFixture {
protected:
    void SetUp() override {
        controls = Make("Controls")->AddComponent<Controls>();
        runnerObject = Make("Runner");
        runner = runnerObject->AddComponent<PlayerController>();
        // Both flags are cleared so the runner moves from the first frame.
        runner->StepBack = false;
        runner->MovementLocked = false;
        // Wider than the 8 units a finger can reach from the centre, so the clamp comes into play
        // only through the offset. The start at x = 2 gives that offset a value other than zero.
        runner->ClampingWidth = 9.f;
        runnerObject->transform().SetPosition({2.f, 0.f, 0.f});
    }

    // On a phone platform the mouse drives touch 0, as `--platform android` runs do.
    void UsePlatform(ec::RuntimePlatform platform, InputEvent::Source fingerSource) {
        ec::Application::SetPlatform(platform);
        // Follows the platform set just above, so the order matters: emulation is on for phones
        // and off for desktops.
        input->SetTouchEmulation(ec::Application::isMobilePlatform());
        source = fingerSource;
    }
    // A press, move or release at screen x (pixels), then one frame.
    void Finger(InputEvent::Type type, float x) {
        InputEvent e;
        e.type = type;
        e.source = source;
        e.position = {x, 480.f};
        input->Push(e);
        // Running a frame for each event keeps a press and a move from falling into the same
        // frame.
        Step();
    }
    float X() const { return runnerObject->transform().position().x; }
    float Z() const { return runnerObject->transform().position().z; }

    InputEvent::Source source = InputEvent::Source::Mouse;
};

using flowtest::Device;

class RunnerSteeringTest : public RunnerTest, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        UsePlatform(GetParam().platform, GetParam().source);
    }
};

TEST_P(RunnerSteeringTest, FollowsTheFingerWithTheOffsetTakenAtTouchDown) {
    using T = InputEvent::Type;
    struct Row {
        const char* what;
        T type;
        float px;
        float x;  // the runner's x after the frame
    };
    // The offset is the runner's x minus the finger's world x at touch-down. The press at 270 px
    // maps to 0 with the runner at 2, so the offset is 2; 405 px maps to 4 and gives 6. The clamp
    // limits only the result, not the offset: 7.2 + 2 is still held at 9, and 6 + 2 gives 8. The
    // second press, at 100 px, maps to about -5.04 and takes a new offset of about 13.04.
    const std::vector<Row> rows = {
        {"a finger lands: no jump", T::PointerDown, 270.f, 2.f},
        {"a quarter of the screen right", T::PointerMove, 405.f, 6.f},
        {"half the screen left: 8 units", T::PointerMove, 135.f, -2.f},
        {"to the right edge: clamped", T::PointerMove, 540.f, 9.f},
        {"past the right edge", T::PointerMove, 600.f, 9.f},
        {"back, not yet where the clamp began", T::PointerMove, 7.2f * kPixelsPerUnit + 270.f, 9.f},
        {"back past it", T::PointerMove, 6.f * kPixelsPerUnit + 270.f, 8.f},
        {"lift", T::PointerUp, 6.f * kPixelsPerUnit + 270.f, 8.f},
        {"touch again elsewhere: no jump", T::PointerDown, 100.f, 8.f},
        {"responds at once with the new offset", T::PointerMove, 100.f - kPixelsPerUnit, 7.f},
        {"left of the screen", T::PointerMove, -50.f,
         8.f + (-8.f - (100.f / kPixelsPerUnit - 8.f))},
    };
    for (const Row& r : rows) {
        Finger(r.type, r.px);
        EXPECT_NEAR(X(), r.x, 1e-3f) << r.what;
    }
    const float x = X();
    // No events are sent in these frames, so the held finger must cause no drift.
    Step(3);
    EXPECT_NEAR(X(), x, 1e-5f) << "a finger held still leaves the runner where it is";
}

TEST_P(RunnerSteeringTest, DoesNotSteerWhileInputIsLockedOrStepBackIsSet) {
    // Takes the two flags in turn through their addresses, so each is shown to block steering by
    // itself.
    for (bool* flag : {&runner->InputLocked, &runner->StepBack}) {
        // Clears the flag left set by the previous round; otherwise both would be set in the
        // second.
        runner->InputLocked = runner->StepBack = false;
        runnerObject->transform().SetPosition({2.f, 0.f, 0.f});
        *flag = true;
        const float z = Z();
        Finger(InputEvent::Type::PointerDown, 270.f);
        Finger(InputEvent::Type::PointerMove, 405.f);
        EXPECT_NEAR(X(), 2.f, 1e-5f);
        EXPECT_GT(Z(), z) << "forward motion goes on";
        // Lifts the finger so that the next round starts with a fresh press.
        Finger(InputEvent::Type::PointerUp, 405.f);
    }
}

// The desktop reads the pointer through Controls, phones read touch 0 themselves.
INSTANTIATE_TEST_SUITE_P(
    Devices, RunnerSteeringTest,
    ::testing::Values(
        Device{"DesktopMouse", ec::RuntimePlatform::LinuxPlayer, InputEvent::Source::Mouse},
        Device{"PhoneTouch", ec::RuntimePlatform::Android, InputEvent::Source::Touch},
        Device{"PhoneEmulatedByMouse", ec::RuntimePlatform::Android, InputEvent::Source::Mouse}),
    [](const auto& p) { return std::string(p.param.name); });

// The mapping is px / width * 16 - 8, with px held to the screen first: 135 of 540 is a quarter,
// so 4 - 8 = -4. The last row shows that the width counts, as 540 px is the middle of a 1080 px
// screen.
TEST(RunnerMapping, ScreenXMapsOntoSixteenUnitsClampedAtBothEdges) {
    struct Case {
        float px, width, world;
    };
    for (const Case& c :
         {Case{-10.f, 540.f, -8.f}, Case{-0.001f, 540.f, -8.f}, Case{0.f, 540.f, -8.f},
          Case{135.f, 540.f, -4.f}, Case{270.f, 540.f, 0.f}, Case{540.f, 540.f, 8.f},
          Case{2000.f, 540.f, 8.f}, Case{540.f, 1080.f, 0.f}})
        EXPECT_FLOAT_EQ(PlayerController::MapToWorld(c.px, c.width), c.world)
            << c.px << " of " << c.width;
}

TEST_F(RunnerTest, SpeedEasesHalfAUnitAFrameTowardsEachTarget) {
    runner->startingSpeed = 10.f;
    runner->slowDownSpeed = 5.f;
    runner->forwardSpeed = 8.f;
    std::vector<float> speeds;
    for (int i = 0; i < 6; ++i) {
        Step();
        speeds.push_back(runner->forwardSpeed);
    }
    // A step is still taken from exactly 10, which is why the speed rests at 10.5 and not at the
    // target. Halves are exact in binary, so the values can be compared for equality.
    EXPECT_EQ(speeds, (std::vector<float>{8.5f, 9.f, 9.5f, 10.f, 10.5f, 10.5f}))
        << "settles at cruising + 0.5";

    const float z = Z();
    Step();
    EXPECT_FLOAT_EQ(Z() - z, 10.5f * kDt) << "per second, scaled by the frame time";

    runner->SlowDown();
    speeds.clear();
    // Going from 10.5 to 4.5 takes 12 frames of 0.5; the last two show that the speed holds. All
    // 14 frames fit within the half second a slow-down lasts.
    for (int i = 0; i < 14; ++i) {
        Step();
        speeds.push_back(runner->forwardSpeed);
    }
    EXPECT_FLOAT_EQ(speeds.front(), 10.f);
    EXPECT_FLOAT_EQ(speeds.back(), 4.5f) << "settles at the slow speed - 0.5";
}

TEST_F(RunnerTest, TwoSlowDownsEndHalfASecondAfterTheSecond) {
    Step();
    runner->SlowDown();
    const float first = ec::Time::time();
    // Stops short of the first slow-down's end, so the second begins while the first is still
    // running.
    while (ec::Time::time() < first + 0.3f) {
        Step();
        EXPECT_TRUE(runner->isPlayerSlowedDown());
    }
    runner->SlowDown();
    const float second = ec::Time::time();
    while (ec::Time::time() < second + 0.75f) {
        Step();
        // The first would end about 0.2 s after the second call. The runner must stay slowed past
        // that moment, until more than 0.5 s after the second.
        EXPECT_EQ(runner->isPlayerSlowedDown(), !(ec::Time::time() > second + 0.5f))
            << "at " << ec::Time::time();
    }
}

TEST_F(RunnerTest, AtTheEndOfTheRunnerStretchItGlidesToTheCentreAndKeepsRunning) {
    // Brings the runner to x = 6, away from the centre, so the glide has a distance to cover.
    Finger(InputEvent::Type::PointerDown, 270.f);
    Finger(InputEvent::Type::PointerMove, 405.f);
    ASSERT_NEAR(X(), 6.f, 1e-4f);

    RaiseGameEvent(GMgr::OnRunnerEnd, "OnRunnerEnd");
    EXPECT_TRUE(runner->InputLocked);
    // Only steering is locked. Locking movement too would stop the forward run checked in each
    // frame below.
    EXPECT_FALSE(runner->MovementLocked);
    float z = Z();
    for (int i = 0; i < 32; ++i) {  // 0.5 s, the finger still dragging
        // The finger jumps between the two screen edges, which would throw the runner about if
        // steering were still read.
        Finger(InputEvent::Type::PointerMove, i % 2 ? 0.f : 540.f);
        // Sixteen frames are done, half of the glide, so the runner must be clearly between start
        // and centre.
        if (i == 15) {
            EXPECT_GT(X(), 0.05f) << "glides, does not jump";
            EXPECT_LT(X(), 5.9f);
        }
        EXPECT_GT(Z(), z);
        z = Z();
    }
    EXPECT_NEAR(X(), 0.f, 1e-4f) << "on the centre line after 0.5 s";
    // Runs past the end of the glide to show that the runner stays on the line.
    Step(8);
    EXPECT_NEAR(X(), 0.f, 1e-4f);
    EXPECT_GT(Z(), z) << "keeps running";
}

TEST_F(RunnerTest, LockedRunnerStandsStillWhileTheSlowDownRunsOut) {
    runner->MovementLocked = true;
    runner->forwardSpeed = 7.f;
    runner->SlowDown();
    const glm::vec3 at = runnerObject->transform().position();
    Finger(InputEvent::Type::PointerDown, 270.f);
    // With the press this makes 41 frames, about 0.64 s, which is longer than the half second of a
    // slow-down.
    for (int i = 0; i < 40; ++i)
        Finger(InputEvent::Type::PointerMove, 270.f + static_cast<float>(i));
    EXPECT_EQ(runnerObject->transform().position(), at);
    // Neither the easing nor the slow-down changes the speed while movement is locked.
    EXPECT_FLOAT_EQ(runner->forwardSpeed, 7.f) << "the speed holds";
    EXPECT_FALSE(runner->isPlayerSlowedDown()) << "the slow-down timer ran out all the same";
}

TEST_F(RunnerTest, SpaceTogglesTheMovementLock) {
    // Movement starts unlocked, so the first press locks it. The list ends with true because the
    // standstill check below needs a locked runner.
    for (bool expected : {true, false, true}) {
        Key(ec::KeyCode::Space);
        EXPECT_EQ(runner->MovementLocked, expected);
    }
    const float z = Z();
    Step(2);
    EXPECT_EQ(Z(), z) << "locked by the key";
}

TEST_F(RunnerTest, LevelLoadLocksItAndStartRunningReleasesIt) {
    // Set beforehand so that its release by the event can be seen. The movement lock starts clear
    // for the same reason.
    runner->InputLocked = true;
    RaiseGameEvent(GMgr::OnLevelLoaded, "OnLevelLoaded");
    EXPECT_FALSE(runner->InputLocked);
    EXPECT_TRUE(runner->MovementLocked);
    runner->StartRunning();
    EXPECT_FALSE(runner->MovementLocked);
}

}  // namespace
