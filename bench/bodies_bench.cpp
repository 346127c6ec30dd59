// Cost of the debris bodies' step: pieces thrown up over the ground and a few solid boxes, the
// way a broken obstacle's amber pieces and a burst tree's parts fly, land, roll and fall asleep.
// One iteration is a throw and the five seconds after it at 60 frames a second. The label is a
// hash of where the pieces ended up after the first throw, so that a change meant to keep their
// motion to the bit can be checked against the binary before it.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

using namespace ec;

constexpr float kDt = 1.f / 60.f;
constexpr int kFramesPerThrow = 300;

struct Piece {
    Rigidbody* body;
    glm::vec3 start;
    glm::quat rotation;
};

// FNV-1a over the bits of every piece's position and rotation.
uint64_t HashOf(const std::vector<Piece>& pieces) {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (const Piece& p : pieces) {
        const glm::vec3 pos = p.body->transform().position();
        const glm::quat rot = p.body->transform().rotation();
        mix(&pos, sizeof pos);
        mix(&rot, sizeof rot);
    }
    return h;
}

// `colliders`: every fifth piece carries a box or sphere collider of its own (the others take the
// small sphere a body without one has).
void BM_DebrisThrow(benchmark::State& state) {
    Log::SetStderr(false);
    const int count = static_cast<int>(state.range(0));
    const bool colliders = state.range(1) != 0;
    Engine engine;
    PhysicsWorld* physics = engine.GetSubsystem<PhysicsWorld>();
    // A level to parent the pieces to, as the game does, and solid boxes to land on.
    GameObject* level = engine.world().CreateGameObject("Level");
    level->transform().SetPosition({0.f, 0.f, 3.f});
    for (int i = 0; i < 4; ++i) {
        GameObject* box = engine.world().CreateGameObject("Block");
        box->transform().SetParent(&level->transform());
        box->transform().SetLocalPosition({-3.f + 2.f * static_cast<float>(i), 0.4f, 1.5f * i});
        box->transform().SetLocalEulerAngles({0.f, 15.f * static_cast<float>(i), 0.f});
        box->AddComponent<BoxCollider>()->SetSize({1.2f, 0.8f, 1.2f});
    }
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-3.f, 3.f), angle(0.f, 180.f);
    std::vector<Piece> pieces;
    for (int i = 0; i < count; ++i) {
        GameObject* go = engine.world().CreateGameObject("Piece");
        go->transform().SetParent(&level->transform());
        const glm::vec3 start{spread(rng), 1.f + 0.01f * static_cast<float>(i % 50), spread(rng)};
        const glm::quat rotation = math::Euler({angle(rng), angle(rng), angle(rng)});
        go->transform().SetLocalScale(i % 2 ? glm::vec3(0.8f, 1.05f, 0.14f)
                                            : glm::vec3(0.14f, 1.05f, 0.8f));
        if (colliders && i % 5 == 0) {
            if (i % 10 == 0)
                go->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.3f));
            else
                go->AddComponent<SphereCollider>()->SetRadius(0.2f);
        }
        Rigidbody* body = go->AddComponent<Rigidbody>();
        body->drag = 0.5f;
        body->bounciness = 0.2f;
        pieces.push_back({body, start, rotation});
    }

    std::mt19937 throws(5);
    std::uniform_int_distribution<int> sideways(-2, 1);
    uint64_t frames = 0, firstThrow = 0;
    int64_t awake = 0;
    for (auto _ : state) {
        for (Piece& p : pieces) {
            p.body->transform().SetLocalPosition(p.start);
            p.body->transform().SetLocalRotation(p.rotation);
            p.body->velocity = p.body->angularVelocity = glm::vec3(0.f);
            const float a = static_cast<float>(sideways(throws));
            const float b = static_cast<float>(sideways(throws));
            p.body->AddForce({a * 100.f, 200.f, b * 100.f});
            p.body->AddTorque({a * 20.f, 40.f, b * 20.f});
        }
        for (int f = 0; f < kFramesPerThrow; ++f) {
            physics->Step(kDt);
            for (const Piece& p : pieces) awake += p.body->IsSleeping() ? 0 : 1;
        }
        if (frames == 0) firstThrow = HashOf(pieces);
        frames += kFramesPerThrow;
    }
    state.counters["frame_us"] =
        benchmark::Counter(static_cast<double>(frames) * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["awake/frame"] =
        static_cast<double>(awake) / static_cast<double>(frames > 0 ? frames : 1);
    char label[32];
    std::snprintf(label, sizeof label, "%016llx", static_cast<unsigned long long>(firstThrow));
    state.SetLabel(label);
}
BENCHMARK(BM_DebrisThrow)->Args({100, 0})->Args({100, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
