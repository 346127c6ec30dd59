// The egg train at speed: a runner carrying a train of 50, 200 or 1 000 eggs runs down a track of
// 40 gates. Each frame is the engine's whole frame, of which the train's work is the physics
// step's trigger handling (eggs meeting gates, gates upgrading eggs and paying) and the late
// placement step (every carried egg placed behind the runner). Nothing else lives in the world.
//
// Reports simulated seconds per wall second (the goal is linear growth with the train's length
// and 2 000x real time or more for 200 eggs on one core) and heap allocations per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/core/GMgr.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/Upgrade.h"
#include "support/AllocationCounter.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr float kSpeed = 10.f;  // the runner's cruising speed
constexpr int kGates = 40;
constexpr float kGateSpacing = 12.f;  // a gate every 1.2 s of running
constexpr float kTrackLength = kGates * kGateSpacing;

// Gate types that keep the train whole: the benchmark measures a train that stays long.
constexpr UpgradeType kGateTypes[] = {UpgradeType::Wings, UpgradeType::Horns,
                                      UpgradeType::BackSpikes, UpgradeType::Nest,
                                      UpgradeType::Amber};

struct TrainWorld {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    ec::GameObject* runner = nullptr;
    EggController* train = nullptr;
    float runnerZ = 0.f;

    ec::GameObject* Make(const std::string& name) { return engine.world().CreateGameObject(name); }

    Egg* MakeEgg(int i) {
        ec::GameObject* root = Make("Egg" + std::to_string(i));
        root->SetTag("Egg");
        root->transform().SetPosition({0.f, 0.f, -1000.f - static_cast<float>(i)});
        auto* box = root->AddComponent<ec::BoxCollider>();
        box->isTrigger = true;
        ec::GameObject* body = Make("Body");
        body->transform().SetParent(&root->transform(), false);
        Egg* egg = root->AddComponent<Egg>();
        egg->eggObject = body;
        egg->attachAmberOnStart = false;
        return egg;
    }

    explicit TrainWorld(int eggs) {
        ec::Log::SetStderr(false);
        ec::Random::InitState(11);
        GMgr* gm = Make("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // no level loads: the tallies and nothing else
        runner = Make("Runner");
        runner->SetTag("Player");
        runner->AddComponent<ec::BoxCollider>()->isTrigger = true;
        gm->playerTransform = &runner->transform();
        train = Make("EggTrain")->AddComponent<EggController>();
        train->playerTransform = &runner->transform();
        train->zOffset = -1.1f;
        train->LerpXSpeed = 1.6f;
        for (int i = 0; i < eggs; ++i) train->AttachEgg(*MakeEgg(i));
        for (int g = 0; g < kGates; ++g) {
            ec::GameObject* go = Make("Gate" + std::to_string(g));
            go->transform().SetPosition(
                {g % 2 ? 1.2f : -1.2f, 0.f, kGateSpacing * static_cast<float>(g + 1)});
            auto* gate = go->AddComponent<Upgrade>();
            gate->upgradeType = kGateTypes[g % std::size(kGateTypes)];
            gate->upgradeWorth = 10;
            auto* box = go->AddComponent<ec::BoxCollider>();
            box->isTrigger = true;
            box->center = {0.f, 1.f, 0.f};
            box->size = {2.4f, 2.f, 0.4f};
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

void BM_EggTrain(benchmark::State& state) {
    const int eggs = static_cast<int>(state.range(0));
    TrainWorld world(eggs);
    if (world.train->EggCount() != eggs)
        return state.SkipWithError("the train did not take every egg");
    for (int i = 0; i < 120; ++i) world.Frame();  // past the first frames
    int64_t frames = 0, allocations = 0;
    double wall = 0.0;
    for (auto _ : state) {
        const ectest::AllocationScope allocated;
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        allocations += allocated.count();
        state.SetIterationTime(seconds);
        wall += seconds;
        ++frames;
    }
    state.counters["eggs"] = eggs;
    state.counters["game_s_per_wall_s"] =
        wall > 0.0 ? static_cast<double>(frames) * kDt / wall : 0.0;
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["train_at_end"] = world.train->EggCount();
}

BENCHMARK(BM_EggTrain)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
