// Cost of one physics step (transform read-back, broadphase sweep, narrowphase, contact diff and
// trigger dispatch) for a level's worth of colliders spread along 500 units of track, 300 of them
// moving forward every step like the runner's egg train and the free eggs around it. Also reports
// the heap allocations per step.
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

namespace {

using namespace ec;

constexpr float kTrackLength = 500.f;
constexpr int kMoving = 300;

class CountingListener : public Component {
public:
    int64_t* events = nullptr;
    void OnTriggerEnter(Collider&) override { ++*events; }
    void OnTriggerExit(Collider&) override { ++*events; }
};

// One measured step, kept out of line so that a profiler can be told to count this alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredStep*').
[[gnu::noinline]] void MeasuredStep(PhysicsWorld& physics, const std::vector<Transform*>& movers) {
    const float dz = 8.f / 60.f;  // the runner's speed at 60 frames a second
    for (Transform* t : movers) {
        glm::vec3 p = t->localPosition();
        p.z += dz;
        if (p.z > kTrackLength) p.z -= kTrackLength;
        t->SetLocalPosition(p);
    }
    physics.UpdateTriggers();
}

void BM_PhysicsStep(benchmark::State& state) {
    Log::SetStderr(false);
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    PhysicsWorld* physics = engine.GetSubsystem<PhysicsWorld>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-4.f, 4.f), z(0.f, kTrackLength), kind(0.f, 1.f);
    int64_t events = 0;
    std::vector<Transform*> movers;
    for (int i = 0; i < count; ++i) {
        GameObject* go = engine.world().CreateGameObject("Thing");
        go->transform().SetPosition({x(rng), 0.5f, z(rng)});
        const bool moving = i < kMoving;
        if (moving) {
            // Eggs: solid spheres that the static triggers react to.
            go->AddComponent<SphereCollider>()->SetRadius(0.4f);
            movers.push_back(&go->transform());
        } else if (kind(rng) < 0.5f) {
            auto* box = go->AddComponent<BoxCollider>();  // gates and obstacles
            box->SetSize({2.f, 1.f, 0.5f});
            box->SetTrigger(true);
        } else if (kind(rng) < 0.5f) {
            auto* ball = go->AddComponent<SphereCollider>();  // scenery and free eggs
            ball->SetRadius(0.5f);
            ball->SetTrigger(true);
        } else {
            auto* capsule = go->AddComponent<CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetTrigger(true);
        }
        go->AddComponent<CountingListener>()->events = &events;
    }
    physics->UpdateTriggers();

    const ectest::AllocationScope allocations;
    for (auto _ : state) MeasuredStep(*physics, movers);
    // Heap allocations per step (the goal is none once the buffers have grown).
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations.count()),
                                                       benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = static_cast<double>(physics->colliderCount());
    state.counters["contacts"] = static_cast<double>(physics->contactCount());
    state.counters["events/step"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
