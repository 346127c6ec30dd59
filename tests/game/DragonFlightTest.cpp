// The dragon's flight: the rise after the launch, the flight time made of level and launch power,
// steering by one finger (desktop through Controls, phones through touch 0), the fire on only in
// flight, the landing that completes the level, and the level texture.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "GameFlowFixture.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Texture.h"
#include "game/core/GameEvent.h"
#include "game/finish/Dragon.h"
#include "game/finish/FinishLauncher.h"

namespace {

using ec::InputEvent;

// The fixture puts a lone Dragon, its flame, its body mesh and the launcher in a scene, and the
// tests drive it by raising the launch event and pushing pointer events. What comes back is read
// from the dragon's own state, from the recorded haptics, and from the burn and landing events,
// which the fixture writes down as text with a time stamp. A test first hatches the dragon at a
// level, then launches it, then steps through the rise; steering and fire are checked once it is
// flying.
class DragonTest : public flowtest::GameFlowFixture {
protected:
    void SetUp() override {
        // The backend is a global pointer to a member of this fixture, so TearDown must clear it
        // before the recorder is destroyed.
        ec::Haptics::SetBackend(&haptics);
        std::vector<std::pair<std::string, std::string>> files = {
            {"Const.json",
             R"({"kind": "asset", "type": "Const", "fields": {
                 "sprites": {"dragonTextures": ["T0", "T1", "T2", "T3"]}}})"},
            {"materials/Body.json", R"({"kind": "asset", "type": "Material", "fields": {}})"},
            {"animators/DragonAnim.json",
             R"({"kind": "asset", "type": "AnimatorController", "fields": {
                 "defaultState": "Idle", "states": [{"name": "Idle"}, {"name": "Fly Idle"},
                 {"name": "Fly Forward"}, {"name": "Fly Land"}]}})"}};
        // The file names give the assets their names, which have to match the four entries of
        // dragonTextures in Const.json.
        for (int i = 0; i < 4; ++i)
            files.emplace_back("textures/T" + std::to_string(i) + ".json",
                               R"({"kind": "asset", "type": "Texture", "fields": {}})");
        ectest::LoadOrFail(engine, files);

        controls = Make("Controls")->AddComponent<Controls>();
        gm = Make("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // no level loads
        launcher = Make("Launcher")->AddComponent<FinishLauncher>();
        // The launch event carries no power; the dragon's flight time depends on the multiplier
        // held by this launcher.
        gm->finishLauncher = launcher;

        ec::GameObject* d = Make("Dragon");
        // The dragon stays inactive while its parts are added, so anything it does on activation
        // finds the flame, the body and the animator controller already set.
        d->SetActive(false);
        d->SetTag("PlayerDragon");
        animator = d->AddComponent<ec::Animator>();
        animator->controller = engine.assets().Find<ec::AnimatorController>("DragonAnim");
        body = Make("Body", d)->AddComponent<ec::MeshRenderer>();
        body->sharedMaterial = engine.assets().Find<ec::Material>("Body");
        flame = Make("Flame", d)->AddComponent<ec::ParticleSystem>();
        dragon = d->AddComponent<Dragon>();
        dragon->flamePS = flame;
        dragon->smr = body;
        d->SetActive(true);
        d->transform().SetPosition({0.f, 0.f, 200.f});

        // Both events have the same type, so one loop can subscribe to them, and the pointer
        // comparison picks the handler for each. They are static and outlive the fixture, so
        // TearDown removes exactly these two pairs.
        for (auto* ev : {&GMgr::OnDragonFinishedBurn, &GMgr::OnDragonLand})
            ev->Add(this, ev == &GMgr::OnDragonLand ? &DragonTest::Landed : &DragonTest::Burned);
    }
    void TearDown() override {
        GMgr::OnDragonFinishedBurn.Remove(this, &DragonTest::Burned);
        GMgr::OnDragonLand.Remove(this, &DragonTest::Landed);
        ec::Haptics::SetBackend(nullptr);
    }
    // The time follows a five-character prefix, which the landing test cuts off again with
    // substr(5). The position is taken inside the event, because the dragon keeps gliding
    // afterwards.
    void Burned() {
        events.push_back("burn@" + std::to_string(ec::Time::timeAsDouble()));
        zAtBurn = P().z;
    }
    void Landed() { events.push_back("land@" + std::to_string(ec::Time::timeAsDouble())); }

    // The level has to be set before Initialize, which chooses the texture from it.
    void Hatch(float level) {
        dragon->dragonLevel = level;
        dragon->Initialize();
    }
    // The power goes in before the event, since the flight time is fixed while the event is being
    // raised.
    void Launch(float power) {
        launcher->SetLaunchPowerMultiplier(power);
        RaiseGameEvent(GMgr::OnDragonLaunch, "OnDragonLaunch");
    }
    // Steps through the rise; the dragon is flying afterwards.
    void Rise() {
        // The rise takes about a second. The cap of 80 frames turns a dragon that never takes off
        // into a failure instead of an endless loop, and the assertion ends only this helper, not
        // the calling test.
        for (int i = 0; i < 80 && !dragon->isFlying; ++i) Step();
        ASSERT_TRUE(dragon->isFlying);
    }
    // Each pointer event gets a frame of its own, so the position read after the call already
    // includes it. The height of 480 is the same for every event; the tests vary only x.
    void Finger(InputEvent::Type type, float x) {
        InputEvent e;
        e.type = type;
        e.source = source;
        e.position = {x, 480.f};
        input->Push(e);
        Step();
    }
    glm::vec3 P() const { return dragon->transform().position(); }
    // This reads the active flag of the flame's object, not whether particles are alive.
    bool FlameOn() const { return flame->gameObject().activeSelf(); }

    ec::RecordingHaptics haptics;
    FinishLauncher* launcher = nullptr;
    ec::Animator* animator = nullptr;
    ec::MeshRenderer* body = nullptr;
    ec::ParticleSystem* flame = nullptr;
    Dragon* dragon = nullptr;
    std::vector<std::string> events;
    float zAtBurn = 0.f;
    InputEvent::Source source = InputEvent::Source::Mouse;
};

TEST_F(DragonTest, FlightTimeGrowsWithLevelAndPowerFromATwoSecondFloor) {
    struct Case {
        float level, power, seconds;
    };
    // The rows fit (2 + 0.8 * level) * power with a floor of 2. Level 5 at 0.6 gives 6 * 0.6 =
    // 3.6, while level 0.5 at 0.6 gives 2.4 * 0.6 = 1.44 and is raised to 2.
    for (const Case& c : {Case{0.f, 0.6f, 2.f}, Case{0.f, 1.f, 2.f}, Case{5.f, 1.f, 6.f},
                          Case{5.f, 0.6f, 3.6f}, Case{10.f, 1.f, 10.f}, Case{0.5f, 0.6f, 2.f}})
        EXPECT_NEAR(Dragon::FlyTime(c.level, c.power), c.seconds, 1e-5f)
            << "level " << c.level << " at " << c.power;
}

TEST_F(DragonTest, RisesFliesAheadWithFireAndLandsOneSecondAfterTheBurnEnds) {
    Hatch(10.f);
    EXPECT_FALSE(FlameOn()) << "hatched with the fire off";
    EXPECT_FLOAT_EQ(dragon->CurrentHP, dragon->MaxHP);
    Step();
    const double launchedAt = ec::Time::timeAsDouble();
    Launch(1.f);
    // No frame runs between the launch and these two checks, so the event handler itself must set
    // the flight time and start the animation.
    EXPECT_FLOAT_EQ(dragon->flyTime, 10.f);
    EXPECT_EQ(animator->currentState(), "Fly Idle");
    Rise();
    EXPECT_NEAR(P().y, 2.f, 1e-4f) << "lifted by 2";
    EXPECT_NEAR(P().z, 198.f, 1e-4f) << "drawn back by 2";
    // Two frames of slack, because the start and the end of the rise are both seen only at frame
    // boundaries.
    EXPECT_NEAR(ec::Time::timeAsDouble() - launchedAt, 1.0, 2.0 * kDt);
    EXPECT_TRUE(FlameOn());
    EXPECT_EQ(animator->currentState(), "Fly Forward");
    ASSERT_FALSE(haptics.calls.empty());
    // The last number of the expected call equals the flight time of 10 s.
    EXPECT_EQ(haptics.calls.back(),
              (ec::RecordingHaptics::Call{ec::RecordingHaptics::Call::Kind::Continuous,
                                          ec::HapticPreset::Selection, 0.3f, 0.3f, 10.f}));

    const float z0 = P().z;
    while (dragon->isFlying) Step();
    // The frame that passes the flight time still moves: 10 s at 16 units/s, to within a frame.
    EXPECT_NEAR(zAtBurn - z0, 160.f, 16.f * kDt + 1e-3f);
    // Exactly one event at this point also shows that the landing has not been reported early.
    ASSERT_EQ(events.size(), 1u) << "the burn ends as the flight does";
    EXPECT_FALSE(FlameOn());
    EXPECT_EQ(animator->currentState(), "Fly Land");
    const float zLand = zAtBurn;

    // The glide takes one second; the cap only stops the loop if the landing never comes.
    for (int i = 0; i < 70 && events.size() < 2; ++i) Step();
    ASSERT_EQ(events.size(), 2u);
    const double burn = std::stod(events[0].substr(5)), land = std::stod(events[1].substr(5));
    // One frame of slack for the step size, and 1e-6 because to_string keeps six decimals.
    EXPECT_NEAR(land - burn, 1.0, kDt + 1e-6) << events[0] << " " << events[1];
    EXPECT_NEAR(P().z, zLand + 5.f, 1e-3f) << "glides 5 ahead";
    EXPECT_NEAR(P().y, 0.f, 1e-4f) << "down on the ground";
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(dragon->Landed());
    Step(120);
    EXPECT_EQ(events.size(), 2u) << "lands once";
}

TEST_F(DragonTest, LevelPicksTheTextureOnTheSharedBodyMaterialAndLevelUpRaisesHitPoints) {
    const auto& assets = engine.assets();
    // The fraction is dropped before the remainder is taken: 5.7 gives 5 and T1, 6.7 after the
    // level-up gives 6 and T2, and 3 gives T3.
    Hatch(5.7f);
    EXPECT_EQ(body->sharedMaterial->mainTexture, assets.Find<ec::Texture>("T1")) << "5 mod 4";
    // A known maximum is set by hand so the gain can be checked: 40 becomes 60, and the current
    // hit points follow to the new maximum.
    dragon->MaxHP = 40.f;
    dragon->LevelUp();
    EXPECT_FLOAT_EQ(dragon->dragonLevel, 6.7f);
    EXPECT_FLOAT_EQ(dragon->MaxHP, 60.f);
    EXPECT_FLOAT_EQ(dragon->CurrentHP, 60.f);
    EXPECT_EQ(body->sharedMaterial->mainTexture, assets.Find<ec::Texture>("T2"));
    Hatch(3.f);
    EXPECT_EQ(body->sharedMaterial->mainTexture, assets.Find<ec::Texture>("T3"));
}

using flowtest::Device;

// Every test here runs once per device and starts with the dragon already in flight and no finger
// down.
class DragonSteeringTest : public DragonTest, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        DragonTest::SetUp();
        ec::Application::SetPlatform(GetParam().platform);
        // Touch emulation follows the platform, so the platform has to be set first.
        input->SetTouchEmulation(ec::Application::isMobilePlatform());
        source = GetParam().source;
        Hatch(40.f);  // a long flight
        Launch(1.f);
        Rise();
    }
};

// 540 pixels span 16 units across the screen: m(u) = 2 (8u - 4).
TEST_P(DragonSteeringTest, FollowsTheFingerFromWhereItWasWithinTenUnits) {
    using T = InputEvent::Type;
    struct Row {
        const char* what;
        T type;
        float px;
        float x;  // the dragon's x after the frame
    };
    // The rows run in order on one dragon. Each finger-down stores m minus the dragon's x, and
    // moves place the dragon at m minus that offset. The second touch at the centre stores 0 - 4 =
    // -4, so the right edge asks for 8 + 4 = 12 and is cut to 10. The left edge then gives -8 + 4
    // = -4, which shows that the cut leaves the offset alone.
    const std::vector<Row> rows = {
        {"a finger lands at the centre: no jump", T::PointerDown, 270.f, 0.f},
        {"to the right edge: 8 units right", T::PointerMove, 540.f, 8.f},
        {"past the edge: the finger's range ends there", T::PointerMove, 700.f, 8.f},
        {"a quarter back", T::PointerMove, 405.f, 4.f},
        {"lift", T::PointerUp, 405.f, 4.f},
        {"down again at the centre: no jump", T::PointerDown, 270.f, 4.f},
        {"to the right edge: clamped at 10", T::PointerMove, 540.f, 10.f},
        {"to the left edge", T::PointerMove, 0.f, -4.f},
    };
    for (const Row& r : rows) {
        const float z = P().z;
        Finger(r.type, r.px);
        EXPECT_NEAR(P().x, r.x, 1e-3f) << r.what;
        EXPECT_GT(P().z, z) << r.what << ": flies on";
    }
    const float x = P().x;
    // Steering works from the finger's position, so repeated frames with the same position must
    // not add up to a drift.
    Step(5);
    EXPECT_NEAR(P().x, x, 1e-5f) << "a finger held still leaves the dragon where it is";
}

INSTANTIATE_TEST_SUITE_P(Devices, DragonSteeringTest,
                         ::testing::Values(Device{"DesktopMouse", ec::RuntimePlatform::LinuxPlayer,
                                                  InputEvent::Source::Mouse},
                                           Device{"PhoneTouch", ec::RuntimePlatform::Android,
                                                  InputEvent::Source::Touch}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DragonTest, AFingerHeldThroughTheRiseKeepsItsOffsetWhenTheFlightBegins) {
    Hatch(40.f);
    dragon->transform().SetPosition({3.f, 0.f, 200.f});
    Finger(InputEvent::Type::PointerDown, 405.f);  // m = 4, one unit right of the dragon
    Launch(1.f);
    Rise();
    // The offset is 4 - 3 = 1, so the next move to m = 6 puts the dragon at 6 - 1 = 5.
    EXPECT_NEAR(dragon->touchCenterDistance, 1.f, 1e-4f);
    Finger(InputEvent::Type::PointerMove, 472.5f);  // m = 6
    EXPECT_NEAR(P().x, 5.f, 1e-3f);
}

}  // namespace
