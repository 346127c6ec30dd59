// Per-frame cost of the engine core: one Engine::Frame over many components, with and without an
// Update override, and with routines waiting.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

namespace {

// Update calls made so far by every component here.
int64_t g_updates = 0;

class Spinner : public ec::Component {
public:
    float angle = 0.f;
    void Update() override {
        angle += 1.f;
        ++g_updates;
    }
};

class Idle : public ec::Component {
public:
    float value = 0.f;
};

template <class C>
void FrameOver(benchmark::State& state) {
    ec::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.world().CreateGameObject("o")->AddComponent<C>();
    engine.Frame(1.f / 60);  // the Start pass
    const int64_t before = g_updates;
    for (auto _ : state) engine.Frame(1.f / 60);
    // Items are the Update calls the frames made: components without one are on no list and
    // cost nothing per frame, so they are not counted as processed.
    const int64_t updates = g_updates - before;
    if (updates > 0) state.SetItemsProcessed(updates);
    state.counters["components"] = count;
    state.counters["updates/frame"] =
        benchmark::Counter(static_cast<double>(updates), benchmark::Counter::kAvgIterations);
}

ec::Routine WaitForever() {
    for (;;) co_await ec::WaitForSeconds{1e9f};
}

void FrameOverWaitingRoutines(benchmark::State& state) {
    ec::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        engine.world().CreateGameObject("o")->AddComponent<Idle>()->StartCoroutine(WaitForever());
    engine.Frame(1.f / 60);
    for (auto _ : state) engine.Frame(1.f / 60);
    state.SetItemsProcessed(state.iterations() * count);
}

// Tearing down a level: every object of a scene-sized batch has a routine and an invoke pending.
void DestroyWithRoutines(benchmark::State& state) {
    ec::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ec::GameObject*> objects;
        for (int i = 0; i < count; ++i) {
            ec::GameObject* go = engine.world().CreateGameObject("o");
            auto* c = go->AddComponent<Idle>();
            c->StartCoroutine(WaitForever());
            c->Invoke("later", 1e9f, [] {});
            objects.push_back(go);
        }
        engine.Frame(1.f / 60);
        state.ResumeTiming();
        for (ec::GameObject* go : objects) ec::Destroy(go);
        engine.Frame(1.f / 60);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(DestroyWithRoutines)
    ->Name("Frame/DestroyWithRoutines")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOver<Spinner>)->Name("Frame/UpdateOverridden")->Arg(10000);
BENCHMARK(FrameOver<Idle>)->Name("Frame/NoUpdate")->Arg(10000);
BENCHMARK(FrameOverWaitingRoutines)->Name("Frame/WaitingRoutines")->Arg(10000);

BENCHMARK_MAIN();
