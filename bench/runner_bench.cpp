// The runner phase of the shipped main scene, headless: a level loaded, the run started through
// the start button, the finger weaving the runner across the track. Reports how many seconds of
// game time run per second of wall time (the headless autoplay and the scenario tests live on
// this), and the cost of one frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "game/core/GMgr.h"
#include "game/runner/PlayerController.h"
#include "support/GameHarness.h"

namespace {

// A started run on the real scene, ready to be stepped.
struct RunningGame {
    ectest::GameHarness game;
    bool ok = false;
    float phase = 0.f;

    RunningGame() {
        if (!game.Start("Corvex_MainScene")) return;
        const bool loaded = game.RunUntil([] { return GMgr::Instance() && GMgr::Instance()->currentLevel &&
                                                      !GMgr::Instance()->LevelLoading(); },
                                          2.f);
        if (!loaded) return;
        game.Down(270.f, 300.f);
        game.Frame();
        ok = PlayerController::Instance() && !PlayerController::Instance()->MovementLocked;
    }
    // One frame with the finger swinging across a third of the screen every two seconds.
    void Frame() {
        phase += ectest::GameHarness::kDt;
        game.Move(270.f + 90.f * std::sin(phase * 3.14159f), 300.f);
        game.Frame();
    }
};

void BM_RunnerPhase(benchmark::State& state) {
    RunningGame run;
    if (!run.ok) {
        state.SkipWithError("the main scene did not reach a running level");
        return;
    }
    constexpr int kFramesPerIteration = 60;  // one second of game time
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerIteration; ++i) run.Frame();
    }
    const double simulated = static_cast<double>(state.iterations()) * kFramesPerIteration * ectest::GameHarness::kDt;
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFramesPerIteration,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunnerPhase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
