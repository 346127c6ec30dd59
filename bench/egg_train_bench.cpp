// The egg train at speed: a runner carrying a train of 50, 200 or 1 000 eggs runs down a track of
// 40 gates. The eggs and gates are the shipped prefabs (every attachment, label and collider) and
// the gates' cash pop-ups come from the game's pool, as on a real track. Each frame is the
// engine's whole frame, of which the train's work is the physics step's trigger handling (eggs
// meeting gates, gates upgrading eggs, paying and showing their pop-ups), the eggs' hover and the
// late placement step (every carried egg placed behind the runner). Nothing else lives in the
// world.
//
// Reports simulated seconds per wall second (the goal is linear growth with the train's length
// and 2 000x real time or more for 200 eggs on one core) and heap allocations per frame. Timing
// starts once the hover wave has reached the last egg, so every frame measured is a steady one.
// The frame is also split by step: the physics step with its trigger handling, Update with the
// routines and tweens (the hover), and LateUpdate (the placement step); `placement_triggers_x` is
// the train's own work, the placement step plus trigger handling, as simulated seconds per wall
// second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "FrameSteps.h"
#include "FrameTimer.h"
#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/Upgrade.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr float kSpeed = 10.f;  // the runner's cruising speed
constexpr int kGates = 40;
constexpr float kGateSpacing = 12.f;  // a gate every 1.2 s of running
constexpr float kTrackLength = kGates * kGateSpacing;

// Gates that keep the train whole: the benchmark measures a train that stays long.
constexpr const char* kGatePrefabs[] = {"GateWings", "GateHorns", "GateBackSpikes", "GateNest",
                                        "GateAmber"};

struct TrainWorld {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    ec::GameObject* runner = nullptr;
    EggController* train = nullptr;
    float runnerZ = 0.f;
    std::string error;

    ec::GameObject* Make(const std::string& name) { return engine.world().CreateGameObject(name); }

    const ec::Prefab* Prefab(const char* name) {
        const ec::Prefab* prefab = engine.assets().Find<ec::Prefab>(name);
        if (!prefab && error.empty()) error = std::string("no prefab ") + name + " in the content";
        return prefab;
    }

    explicit TrainWorld(int eggs) {
        ec::Log::SetStderr(false);
        ec::ContentErrors errors;
        if (!engine.LoadContent(ec::FindContentFolder(), errors)) {
            error = errors.empty() ? "the content did not load" : errors[0].ToString();
            return;
        }
        ec::Random::InitState(11);
        Make("Pool")->AddComponent<GamePool>();
        GMgr* gm = Make("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // no level loads: the tallies and nothing else
        runner = Make("Runner");
        runner->SetTag("Player");
        runner->AddComponent<ec::BoxCollider>()->SetTrigger(true);
        gm->playerTransform = &runner->transform();
        train = Make("EggTrain")->AddComponent<EggController>();
        train->playerTransform = &runner->transform();
        train->zOffset = -1.1f;
        train->LerpXSpeed = 1.6f;
        const ec::Prefab* eggPrefab = Prefab("Egg");
        if (!eggPrefab) return;
        for (int i = 0; i < eggs; ++i) {
            ec::GameObject* go =
                ec::Instantiate(*eggPrefab, {0.f, 0.f, -1000.f - static_cast<float>(i)},
                                glm::quat(1.f, 0.f, 0.f, 0.f));
            Egg* egg = go ? go->GetComponent<Egg>() : nullptr;
            if (!egg) {
                error = "the egg prefab has no Egg";
                return;
            }
            egg->attachAmberOnStart = false;  // amber would refuse every gate but the amber one
            train->AttachEgg(*egg);
        }
        for (int g = 0; g < kGates; ++g) {
            const ec::Prefab* gatePrefab = Prefab(kGatePrefabs[g % std::size(kGatePrefabs)]);
            if (!gatePrefab) return;
            ec::Instantiate(*gatePrefab,
                            {g % 2 ? 1.2f : -1.2f, 0.f, kGateSpacing * static_cast<float>(g + 1)},
                            glm::quat(1.f, 0.f, 0.f, 0.f));
        }
        engine.Frame(kDt);  // wake everything
    }

    // One frame: the runner steps forward and weaves (a full sweep every 2 s), so the train both
    // swings and runs through the gates; past the last gate the run starts over from the top.
    void Frame() {
        runnerZ += kSpeed * static_cast<float>(kDt);
        if (runnerZ > kTrackLength + 20.f) runnerZ = 0.f;
        const float x = 1.8f * std::sin(runnerZ * 0.314159f);
        runner->transform().SetPosition({x, 0.f, runnerZ});
        engine.Frame(kDt);
    }
};

// One measured frame, kept out of line so that a profiler can be told to count this alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(TrainWorld& world) {
    world.Frame();
}

void BM_EggTrain(benchmark::State& state) {
    const int eggs = static_cast<int>(state.range(0));
    TrainWorld world(eggs);
    if (!world.error.empty()) return state.SkipWithError(world.error.c_str());
    FrameSteps steps(world.engine);
    if (world.train->EggCount() != eggs)
        return state.SkipWithError("the train did not take every egg");
    // The hover wave starts half a second after the last pick-up and reaches one more egg every
    // 0.05 s; until it has reached them all, every frame starts more tweens than the last.
    const double settle = 0.5 + 0.05 * eggs + 1.0;
    for (int i = 0; i < static_cast<int>(settle / kDt); ++i) world.Frame();
    // Every paid gate pass raises an egg's level by the same step: the sum of the levels tells how
    // much trigger work the measured frames really did (a long train's tail may never reach a
    // gate).
    auto levels = [&] {
        double sum = 0.0;
        for (const ec::Ref<Egg>& egg : world.train->eggs)
            if (const Egg* e = egg.get()) sum += e->eggLevel;
        return sum;
    };
    const double levelsBefore = levels();
    FrameTally tally;
    steps.Reset();
    for (auto _ : state) state.SetIterationTime(tally.Time([&world] { MeasuredFrame(world); }));
    const int64_t frames = tally.frames;
    const double wall = tally.wall;
    const auto perFrameUs = [&](FrameSteps::Step step) {
        return frames ? steps.seconds(step) * 1e6 / static_cast<double>(frames) : 0.0;
    };
    state.counters["physics_us"] = perFrameUs(FrameSteps::Physics);
    state.counters["update_tweens_us"] = perFrameUs(FrameSteps::UpdateAndTweens);
    state.counters["late_update_us"] = perFrameUs(FrameSteps::LateUpdate);
    const double trainWall =
        steps.seconds(FrameSteps::Physics) + steps.seconds(FrameSteps::LateUpdate);
    state.counters["placement_triggers_x"] =
        trainWall > 0.0 ? static_cast<double>(frames) * kDt / trainWall : 0.0;
    state.counters["eggs"] = eggs;
    state.counters["game_s_per_wall_s"] =
        wall > 0.0 ? static_cast<double>(frames) * kDt / wall : 0.0;
    state.counters["allocs/frame"] = tally.AllocationsPerFrame();
    state.counters["train_at_end"] = world.train->EggCount();
    // What the physics and tween phases had to look at in the last frame.
    if (const auto* physics = world.engine.GetSubsystem<ec::PhysicsWorld>()) {
        state.counters["colliders"] = static_cast<double>(physics->colliderCount());
        state.counters["contacts"] = static_cast<double>(physics->contactCount());
    }
    if (const auto* tweens = world.engine.GetSubsystem<ec::TweenSystem>())
        state.counters["tweens"] = tweens->liveTweens() + tweens->liveSequences();
    state.counters["gate_pays/s"] =
        wall > 0.0 ? (levels() - levelsBefore) / 0.04 / (static_cast<double>(frames) * kDt) : 0.0;
}

BENCHMARK(BM_EggTrain)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
