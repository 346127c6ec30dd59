// Steady frames allocate nothing. This program replaces the global operator new with a counting
// one (support/AllocationCounter.cpp), so it stays a program of its own.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "app/AutoplayBot.h"
#include "engine/app/Engine.h"
#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/core/GMgr.h"
#include "game/runner/Egg.h"
#include "game/runner/Obstacle.h"
#include "game/runner/Upgrade.h"
#include "support/AllocationCounter.h"
#include "support/GameHarness.h"

namespace {

using namespace ec;

class CountingListener : public Component {
public:
    int64_t enters = 0, exits = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
    void OnTriggerExit(Collider&) override { ++exits; }
};

// 200 spheres (half of them with a second shape) sweeping back and forth through a row of trigger
// gates: every frame some enter and some leave. The motion repeats every kPeriod frames, so after
// one period every buffer has seen its largest frame.
class SteadyTriggerFrames : public ::testing::Test {
protected:
    static constexpr int kSpheres = 200;
    static constexpr int kGates = 20;
    static constexpr int kPeriod = 90;
    static constexpr float kDt = 1.f / 60.f;

    Engine engine;
    std::vector<Transform*> spheres;
    CountingListener* listener = nullptr;
    int frame = 0;

    void SetUp() override {
        GameObject* listening = nullptr;
        for (int i = 0; i < kGates; ++i) {
            GameObject* gate = engine.world().CreateGameObject("Gate");
            gate->transform().SetPosition({0.f, 0.5f, static_cast<float>(i) * 5.f});
            auto* box = gate->AddComponent<BoxCollider>();
            box->SetSize({10.f, 1.f, 0.5f});
            box->SetTrigger(true);
            if (!listening) listening = gate;
        }
        listener = listening->AddComponent<CountingListener>();
        for (int i = 0; i < kSpheres; ++i) {
            GameObject* go = engine.world().CreateGameObject("Sphere");
            go->AddComponent<SphereCollider>()->SetRadius(0.4f);
            // Every other sphere carries a second collider, as the runner does: a contact that
            // one of its shapes leaves is then looked up among the object's other shapes.
            if (i % 2) go->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.3f));
            go->AddComponent<CountingListener>();
            spheres.push_back(&go->transform());
        }
        Place();
    }

    void Place() {
        const float phase =
            2.f * std::numbers::pi_v<float> * static_cast<float>(frame % kPeriod) / kPeriod;
        for (int i = 0; i < kSpheres; ++i) {
            const float x = static_cast<float>(i % 10) - 4.5f;
            const float base = static_cast<float>(i / 10) * 5.f;
            spheres[static_cast<size_t>(i)]->SetPosition(
                {x, 0.5f, base + 4.f * std::sin(phase + 0.1f * i)});
        }
    }
    void Step() {
        ++frame;
        Place();
        engine.Frame(kDt);
    }
};

TEST_F(SteadyTriggerFrames, EnterAndExitFramesAllocateNothingOnceWarm) {
    for (int i = 0; i < kPeriod; ++i) Step();
    const int64_t enters = listener->enters, exits = listener->exits;

    const ectest::AllocationScope allocations;
    for (int i = 0; i < 2 * kPeriod; ++i) Step();
    const int64_t allocated = allocations.count();

    // The workload really is busy: the watched gate saw spheres come and go while counting.
    EXPECT_GT(listener->enters - enters, 10);
    EXPECT_GT(listener->exits - exits, 10);
    EXPECT_EQ(allocated, 0) << "over " << 2 * kPeriod << " steady frames";
}

// Debris: crates dropped onto the ground and a static box, bouncing and tumbling until they rest.
// The second drop is the same as the first, so it needs no buffer the first did not grow.
TEST(SteadyDebrisFrames, ASecondDropOfTheSameCratesAllocatesNothing) {
    Engine engine;
    GameObject* block = engine.world().CreateGameObject("Block");
    block->transform().SetPosition({2.f, 0.5f, 0.f});
    block->AddComponent<BoxCollider>();
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 6; ++i) {
        GameObject* go = engine.world().CreateGameObject("Crate");
        go->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
        auto* body = go->AddComponent<Rigidbody>();
        body->bounciness = 0.3f;
        crates.push_back(body);
    }
    auto drop = [&] {
        for (size_t i = 0; i < crates.size(); ++i) {
            crates[i]->transform().SetPositionAndRotation(
                {0.6f * static_cast<float>(i), 3.f, 0.f},
                glm::quat(glm::radians(glm::vec3(10.f, 20.f * i, 5.f))));
            crates[i]->velocity = glm::vec3(0.f);
            crates[i]->angularVelocity = glm::vec3(0.f);
        }
        int asleep = 0;
        for (int frame = 0; frame < 300 && asleep < static_cast<int>(crates.size()); ++frame) {
            engine.Frame(1.f / 60.f);
            asleep = 0;
            for (const Rigidbody* body : crates) asleep += body->IsSleeping();
        }
        return asleep;
    };
    ASSERT_EQ(drop(), 6) << "the first drop did not come to rest";

    const ectest::AllocationScope allocations;
    const int asleep = drop();
    const int64_t allocated = allocations.count();
    EXPECT_EQ(asleep, 6);
    EXPECT_EQ(allocated, 0) << "while the crates fell, bounced and came to rest";
}

// The shipped main scene played by the autoplay bot, with no trace open: over seven seconds of
// the run the bot lifts and touches down again twice, and nothing is allocated. What the track
// holds (free eggs, gates, obstacles) is cleared first: a pick-up or a gate is an event of its
// own (a pop-up, a hover wave), not a steady frame.
TEST(SteadyRunnerFrames, AutoplayRunAllocatesNothingWithoutATrace) {
    ASSERT_FALSE(ec::Trace::IsOpen());
    ectest::GameHarness game;
    ASSERT_TRUE(game.Start("Corvex_MainScene")) << game.contentErrors();
    AutoplayBot bot;
    bot.Attach(*game.engine->GetSubsystem<ec::InputSystem>());
    ASSERT_TRUE(
        game.RunUntil([] { return GMgr::Instance() && GMgr::Instance()->GameRunning(); }, 10.f));
    for (Egg* egg : game.engine->world().FindObjectsOfType<Egg>())
        if (!egg->attachedToPlayer) ec::Destroy(&egg->gameObject());
    for (Upgrade* gate : game.engine->world().FindObjectsOfType<Upgrade>())
        ec::Destroy(&gate->gameObject());
    for (Obstacle* obstacle : game.engine->world().FindObjectsOfType<Obstacle>())
        ec::Destroy(&obstacle->gameObject());
    game.Seconds(1.f);  // past the first frames of the run and the last hover wave

    const int touchDowns = bot.report().touchDowns;
    const ectest::AllocationScope allocations;
    game.Seconds(7.f);
    const int64_t allocated = allocations.count();

    EXPECT_EQ(bot.state(), AutoplayBot::State::Steer);
    EXPECT_GE(bot.report().touchDowns - touchDowns, 2)
        << "the bot did not lift and touch down again";
    EXPECT_EQ(allocated, 0) << "over 420 frames of the runner";
}

// A pooled pop-up's life: switched on with its children, pulsed, switched off again. Once each
// step has been taken, taking it again allocates nothing.
TEST(SteadyPoolFrames, SwitchingATreeOnAndOffAndPulsingItAllocatesNothingOnceWarm) {
    Engine engine;
    GameObject* root = engine.world().CreateGameObject("Popup");
    for (int i = 0; i < 3; ++i) {
        GameObject* child = engine.world().CreateGameObject("Part");
        child->transform().SetParent(&root->transform(), false);
        engine.world().CreateGameObject("Leaf")->transform().SetParent(&child->transform(), false);
    }
    auto use = [&] {
        root->SetActive(true);
        Tweens::ScalePulse(root->transform(), 1.2f, 0.1f, 0.1f);
        for (int frame = 0; frame < 20; ++frame) engine.Frame(1.f / 60.f);
        root->SetActive(false);
        engine.Frame(1.f / 60.f);
        return root->transform().localScale();
    };
    use();
    use();  // the first switching on happens here
    const ectest::AllocationScope allocations;
    const glm::vec3 scale = use();
    const int64_t allocated = allocations.count();
    EXPECT_EQ(scale, glm::vec3(1.f)) << "the pulse did not come back";
    EXPECT_EQ(allocated, 0) << "switching on, pulsing and switching off a second time";
}

// An effect that a copy of content holds hidden until play shows it (an egg's elemental glow)
// makes its room when it is copied, so showing it in the middle of a run allocates nothing.
TEST(SteadyPoolFrames, AHiddenEffectOfACopyShowsWithoutAllocating) {
    Engine engine;
    GameObject* original = engine.world().CreateGameObject("Egg");
    GameObject* glow = engine.world().CreateGameObject("Glow");
    glow->transform().SetParent(&original->transform(), false);
    auto* effect = glow->AddComponent<ParticleSystem>();
    effect->burstCount = 60;
    effect->rateOverTime = 40.f;
    glow->SetActive(false);
    auto show = [&](GameObject* copy) {
        GameObject* part = &copy->transform().GetChild(0)->gameObject();
        part->SetActive(true);
        for (int frame = 0; frame < 30; ++frame) engine.Frame(1.f / 60.f);
        return part->GetComponent<ParticleSystem>()->particleCount();
    };
    ASSERT_GT(show(Instantiate(*original)), 0) << "the warm-up copy emitted nothing";
    GameObject* second = Instantiate(*original);
    engine.Frame(1.f / 60.f);
    const ectest::AllocationScope allocations;
    const int alive = show(second);
    const int64_t allocated = allocations.count();
    EXPECT_GT(alive, 0) << "the second copy emitted nothing";
    EXPECT_EQ(allocated, 0) << "showing the hidden effect of a fresh copy";
}

TEST(AllocationCounter, CountsContainerGrowth) {
    // The counter must see what the physics test relies on it to see.
    const ectest::AllocationScope allocations;
    std::vector<int> v;
    v.push_back(1);
    EXPECT_EQ(allocations.count(), 1);
}

}  // namespace
