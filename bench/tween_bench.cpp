// Cost of one frame of the tween phase with the load the game can reach: 2 000 tweens and 300
// sequences playing at once (all endless, so the load stays the same over the run).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/app/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr int kTweens = 2000;
constexpr int kSequences = 300;
constexpr ec::Ease kEases[] = {ec::Ease::OutQuad,    ec::Ease::InOutSine, ec::Ease::OutBack,
                               ec::Ease::OutElastic, ec::Ease::Linear,    ec::Ease::InOutCubic};

// The sequences' callbacks count into `calls`, which must outlive the engine (they run until it
// is gone).
void StartLoad(ec::Engine& engine, int64_t& calls) {
    ec::Tweens::SetCapacity(kTweens + kSequences * 3, kSequences);
    for (int i = 0; i < kTweens; ++i) {
        ec::Transform& t = engine.world().CreateGameObject("tweened")->transform();
        const float d = 0.5f + 0.001f * static_cast<float>(i);
        ec::Tween tween;
        switch (i % 4) {
            case 0:
                tween = ec::Tweens::LocalMove(t, {1.f, 2.f, 3.f}, d);
                break;
            case 1:
                tween = ec::Tweens::LocalMoveX(t, -3.f, d);
                break;
            case 2:
                tween = ec::Tweens::Scale(t, 1.2f, d);
                break;
            default:
                tween = ec::Tweens::LocalRotate(t, {0.f, 0.f, 40.f}, d);
                break;
        }
        tween.SetEase(kEases[i % 6]).SetLoops(-1, ec::LoopType::Yoyo);
    }
    for (int i = 0; i < kSequences; ++i) {
        ec::Transform& t = engine.world().CreateGameObject("sequenced")->transform();
        ec::Tweens::NewSequence()
            .InsertCallback(0.f, [&calls] { ++calls; })
            .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, -4.f}, 0.2f))
            .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, 4.f}, 0.3f))
            .Append(ec::Tweens::Scale(t, 1.1f, 0.5f))
            .InsertCallback(0.6f, [&calls] { ++calls; })
            .SetLoops(-1);
    }
}

void BM_TweenPhase(benchmark::State& state) {
    int64_t calls = 0;
    ec::Engine engine;
    StartLoad(engine, calls);
    auto* tweens = ec::TweenSystem::Current();
    for (int i = 0; i < 10; ++i) engine.Frame(1.f / 60);
    const int64_t before = calls;
    for (auto _ : state) {
        ec::Time::BeginFrame(1.f / 60);
        tweens->Tick();
    }
    state.counters["callbacks/frame"] =
        benchmark::Counter(static_cast<double>(calls - before), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = tweens->liveTweens();
    state.counters["sequences"] = tweens->liveSequences();
}
BENCHMARK(BM_TweenPhase)->Unit(benchmark::kMicrosecond);

// The same load through whole engine frames (world passes included), for comparison.
void BM_WholeFrame(benchmark::State& state) {
    int64_t calls = 0;
    ec::Engine engine;
    StartLoad(engine, calls);
    for (auto _ : state) engine.Frame(1.f / 60);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
