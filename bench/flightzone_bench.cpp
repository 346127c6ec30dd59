// The flight zone under a dragon's fire: the shipped five-segment strip, filled with more of its
// own scenery (flame trees, bursting trees, sheep and wandering people) until it holds 200 to
// 2 000 burnable items, while a flame flies down the middle at the dragon's 16 units/s. The strip
// recycles under it as in a flight, so the items burn, pay, spawn their fire and coin from the
// game pool, burst into pieces, darken, and come back fresh when their segment moves ahead.
// Each frame is the engine's whole frame; nothing else lives in the world.
//
// Reports simulated seconds per wall second and heap allocations per frame (the goal: the cost of
// a frame grows linearly with the number of items). Timing starts after two laps of the strip,
// once the pools have grown to what the fire needs.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <string>

#include "FrameTimer.h"
#include "engine/app/Engine.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/world/EnvironmentController.h"
#include "game/world/Finish.h"
#include "game/world/FinishSegment.h"
#include "game/world/PeopleScript.h"
#include "game/world/SegmentsManager.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr float kDragonSpeed = 16.f;
constexpr float kHalfWidth = 10.f;  // the dragon's reach to either side

// The mix of added scenery, in turn: mostly trees, as in the shipped segments.
constexpr std::array<const char*, 5> kFill = {"FlameTree", "BurstTree", "FlameTree", "Sheep",
                                              "Person"};

struct FlightZoneWorld {
    ec::MemoryKeyValueStore store;
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
    GMgr* gm = nullptr;
    SegmentsManager* manager = nullptr;
    ec::GameObject* dragon = nullptr;
    float stripLength = 0.f;
    int items = 0;
    std::string error;

    ec::GameObject* Make(const std::string& name) { return engine.world().CreateGameObject(name); }

    explicit FlightZoneWorld(int wanted) {
        ec::Log::SetStderr(false);
        ec::ContentErrors errors;
        if (!engine.LoadContent(ec::FindContentFolder(), errors)) {
            error = errors.empty() ? "the content did not load" : errors[0].ToString();
            return;
        }
        ec::Random::InitState(13);
        Make("Pool")->AddComponent<GamePool>();
        gm = Make("GMgr")->AddComponent<GMgr>();
        gm->SetEnabled(false);  // no level loads: the finish tally and nothing else

        // A finish holding the zone, as the main scene lists it.
        ec::GameObject* finishObject = Make("Finish");
        finishObject->SetActive(false);
        Finish* finish = finishObject->AddComponent<Finish>();
        const ec::Prefab* zonePrefab = engine.assets().Find<ec::Prefab>("FlightZone");
        if (!zonePrefab) {
            error = "no FlightZone prefab in the content";
            return;
        }
        ec::GameObject* zone = ec::Instantiate(*zonePrefab, &finishObject->transform());
        manager = zone ? zone->GetComponent<SegmentsManager>() : nullptr;
        if (!manager || manager->segments.empty() ||
            manager->segmentsLength.size() != manager->segments.size()) {
            error = "the flight zone has no segments manager with its segments";
            return;
        }
        for (float length : manager->segmentsLength) stripLength += length;
        for (auto& s : manager->segments) {
            finish->segments.push_back(s);
            items += static_cast<int>(s->envControllers.size() + s->people.size());
        }
        Fill(wanted);
        finishObject->SetActive(true);  // the finish sets every segment and item up
        finish->ResetFinishForNewLevel();
        GMgr::OnLevelLoaded.Raise();

        // The dragon and its flame: a wide trigger ahead of it that sweeps the middle.
        dragon = Make("Dragon");
        dragon->SetTag("PlayerDragon");
        dragon->AddComponent<ec::BoxCollider>()->SetTrigger(true);
        ec::GameObject* flame = Make("Flame");
        flame->SetTag("Flame");
        flame->transform().SetParent(&dragon->transform(), false);
        auto* fire = flame->AddComponent<ec::BoxCollider>();
        fire->SetTrigger(true);
        fire->SetSize({12.f, 6.f, 3.f});
        fire->SetCenter({0.f, -1.f, 4.f});
        dragon->transform().SetPosition({0.f, 2.f, -5.f});
        engine.Frame(kDt);
    }

    // More of the shipped scenery, spread at random over each segment, until the strip holds
    // `wanted` burnable items; each joins its segment's lists as the content tools would put it.
    void Fill(int wanted) {
        std::array<const ec::Prefab*, kFill.size()> prefabs{};
        for (size_t i = 0; i < kFill.size(); ++i) {
            prefabs[i] = engine.assets().Find<ec::Prefab>(kFill[i]);
            if (!prefabs[i]) {
                error = std::string("no prefab ") + kFill[i] + " in the content";
                return;
            }
        }
        const size_t n = manager->segments.size();
        for (int k = 0; items < wanted; ++k, ++items) {
            const size_t s = static_cast<size_t>(k) % n;
            FinishSegment* segment = manager->segments[s].get();
            const float length = manager->segmentsLength[s];
            const glm::vec3 local{ec::Random::Range(-kHalfWidth, kHalfWidth), 0.f,
                                  ec::Random::Range(1.5f, length - 0.5f)};
            ec::GameObject* item = ec::Instantiate(
                *prefabs[static_cast<size_t>(k) % prefabs.size()], &segment->transform());
            item->transform().SetLocalPosition(local);
            if (auto* e = item->GetComponent<EnvironmentController>()) {
                segment->envControllers.emplace_back(e);
            } else if (auto* p = item->GetComponent<PeopleScript>()) {
                segment->people.emplace_back(p);
            }
        }
    }

    // One frame of flight; the strip recycles under the dragon, so it never runs out.
    void Frame() {
        dragon->transform().SetPosition(
            dragon->transform().position() +
            glm::vec3(0.f, 0.f, kDragonSpeed * static_cast<float>(kDt)));
        engine.Frame(kDt);
    }
};

// One measured frame, kept out of line so that a profiler can be told to count this alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*').
[[gnu::noinline]] void MeasuredFrame(FlightZoneWorld& world) {
    world.Frame();
}

void BM_FlightZone(benchmark::State& state) {
    const int wanted = static_cast<int>(state.range(0));
    FlightZoneWorld world(wanted);
    if (!world.error.empty()) return state.SkipWithError(world.error.c_str());
    if (world.items != wanted) return state.SkipWithError("the strip did not take every item");
    const int warmUp = static_cast<int>(2.f * world.stripLength / kDragonSpeed / kDt);
    for (int i = 0; i < warmUp; ++i) world.Frame();
    const int64_t paidBefore = world.gm->CollectedCurrencyDuringFinish();
    FrameTally tally;
    for (auto _ : state) state.SetIterationTime(tally.Time([&world] { MeasuredFrame(world); }));
    const int64_t frames = tally.frames;
    const double wall = tally.wall;
    const double flown = static_cast<double>(frames) * kDt;
    state.counters["items"] = world.items;
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? flown / wall : 0.0;
    state.counters["allocs/frame"] = tally.AllocationsPerFrame();
    state.counters["ns/item/frame"] =
        frames ? wall * 1e9 / static_cast<double>(frames) / world.items : 0.0;
    state.counters["coins/s"] =
        flown > 0.0
            ? static_cast<double>(world.gm->CollectedCurrencyDuringFinish() - paidBefore) / flown
            : 0.0;
    state.counters["segments_passed"] = world.manager->segmentsPassed;
}

BENCHMARK(BM_FlightZone)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
