// The runner phase of every shipped level, headless, played as a player plays it: the autoplay
// bot presses the start button and weaves the runner along the track through the input layer.
// One iteration is one run of the level from the press on the start button until the runner
// passes the end of the track (the level's finish spawner); then the level is reloaded with the
// R key, as a player reloads it, and the bot waits for the start button again. Only the frames of
// the runner phase are timed (the reload and the fade are not).
//
// Reports how many seconds of game time run per second of wall time (the headless autoplay and
// the scenario tests live on this), the frames of one run and the heap allocations per runner
// frame (the goal is none).
//
// BM_WholeLevel plays the whole level: the runner phase, the finish (run-out, merge, the launch
// meter until the bot launches) and the dragon's flight until it lands, each phase timed on its
// own; the level-completed panel, the claim and the next load between two levels are not timed.
// The bot's upgrades make each level longer than the one before, so a run that plays more levels
// measures a different mix: `--levels=N` makes every BM_WholeLevel play exactly N levels, for
// figures to compare before and after a change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/persistence/Storage.h"
#include "game/runner/PlayerController.h"
#include "support/AllocationCounter.h"
#include "support/GameHarness.h"

namespace {

// The shipped main scene with the bot at the controls, on the level at `levelIndex` of the
// level cycle.
struct BotGame {
    ectest::GameHarness game;
    AutoplayBot bot;
    ec::InputSystem* input = nullptr;
    std::string error;

    explicit BotGame(int levelIndex) {
        ec::Log::SetStderr(false);
        Storage::LevelTotal().Set(levelIndex);
        input = game.engine->GetSubsystem<ec::InputSystem>();
        if (!input || !game.Start("Corvex_MainScene")) {
            error = "the main scene did not start: " + game.contentErrors();
            return;
        }
        bot.Attach(*input);
        if (!WaitForRun()) error = "the bot never started a run";
    }

    // Frames until the run is on and the runner moves under the bot's finger.
    bool WaitForRun() {
        return game.RunUntil(
            [] {
                const GMgr* gm = GMgr::Instance();
                const PlayerController* pc = PlayerController::Instance();
                return gm && gm->GameRunning() && !gm->LevelLoading() && pc && !pc->MovementLocked;
            },
            10.f);
    }

    // Where the track ends, or a negative number without a level.
    static float TrackEnd() {
        const GMgr* gm = GMgr::Instance();
        const Level* level = gm ? gm->currentLevel.get() : nullptr;
        const ec::Transform* end = level ? level->FinishSpawnerTransform.get() : nullptr;
        return end ? end->position().z : -1.f;
    }
    static float RunnerZ() {
        const PlayerController* pc = PlayerController::Instance();
        return pc ? pc->transform().position().z : 0.f;
    }

    // The R key, pressed for one frame and let go, as a player reloads the level.
    void PressReload() {
        ec::InputEvent e;
        e.type = ec::InputEvent::Type::KeyDown;
        e.key = ec::KeyCode::R;
        input->Push(e);
        game.Frame();
        e.type = ec::InputEvent::Type::KeyUp;
        input->Push(e);
        game.Frame();
    }
};

void BM_RunnerPhase(benchmark::State& state, int levelIndex) {
    BotGame run(levelIndex);
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    int64_t frames = 0, allocations = 0;
    double wall = 0.0;
    for (auto _ : state) {
        const float end = BotGame::TrackEnd();
        if (end <= 0.f) return state.SkipWithError("the level has no end of track");
        double seconds = 0.0;
        const auto limit =
            static_cast<int64_t>(600.f / ectest::GameHarness::kDt);  // 10 min of game
        int64_t runFrames = 0;
        while (BotGame::RunnerZ() < end) {
            if (++runFrames > limit)
                return state.SkipWithError("the runner never reached the end of the track");
            const ectest::AllocationScope allocated;
            const auto t0 = std::chrono::steady_clock::now();
            run.game.Frame();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            allocations += allocated.count();
        }
        state.SetIterationTime(seconds);
        wall += seconds;
        frames += runFrames;
        run.PressReload();
        if (!run.WaitForRun()) return state.SkipWithError("the reloaded level never started a run");
    }
    const double runs = static_cast<double>(state.iterations());
    const double gameSeconds = static_cast<double>(frames) * ectest::GameHarness::kDt;
    state.counters["frames/run"] = static_cast<double>(frames) / runs;
    state.counters["game_s_per_wall_s"] = wall > 0.0 ? gameSeconds / wall : 0.0;
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

void BM_WholeLevel(benchmark::State& state, int levelIndex) {
    BotGame run(levelIndex);
    if (!run.error.empty()) return state.SkipWithError(run.error.c_str());
    enum Phase { kRunner, kFinish, kFlight, kPhases };
    double wall[kPhases] = {}, frames[kPhases] = {};
    int64_t allocations = 0, levelsDone = 0;
    int phase = kRunner;
    const auto launched = GMgr::OnDragonLaunch.Add([&phase] { phase = kFlight; });
    const auto landed = GMgr::OnDragonLand.Add([&levelsDone] { ++levelsDone; });
    const auto limit = static_cast<int64_t>(600.f / ectest::GameHarness::kDt);
    for (auto _ : state) {
        phase = kRunner;
        const int64_t target = levelsDone + 1;
        double seconds = 0.0;
        for (int64_t f = 0; levelsDone < target; ++f) {
            if (f > limit) break;
            const GMgr* gm = GMgr::Instance();
            if (phase == kRunner && gm && gm->endOfRunner) phase = kFinish;
            const int counted = phase;
            const ectest::AllocationScope allocated;
            const auto t0 = std::chrono::steady_clock::now();
            run.game.Frame();
            const double dt =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            allocations += allocated.count();
            seconds += dt;
            wall[counted] += dt;
            frames[counted] += 1.0;
        }
        state.SetIterationTime(seconds);
        if (levelsDone < target) break;
        // The panel, the claim and the next load, untimed; the bot starts the next run.
        if (!run.WaitForRun()) break;
    }
    GMgr::OnDragonLaunch.Remove(launched);
    GMgr::OnDragonLand.Remove(landed);
    if (levelsDone < state.iterations())
        return state.SkipWithError("a level did not complete (or the next run never started)");
    const double kDt = ectest::GameHarness::kDt;
    const char* names[kPhases] = {"runner", "finish", "flight"};
    double allWall = 0.0, allFrames = 0.0;
    for (int p = 0; p < kPhases; ++p) {
        state.counters[std::string(names[p]) + "_x"] =
            wall[p] > 0.0 ? frames[p] * kDt / wall[p] : 0.0;
        allWall += wall[p];
        allFrames += frames[p];
    }
    state.counters["level_x"] = allWall > 0.0 ? allFrames * kDt / allWall : 0.0;
    state.counters["game_s/level"] = allFrames * kDt / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] =
        allFrames > 0.0 ? static_cast<double>(allocations) / allFrames : 0.0;
}

// The shipped level cycle, read from the constants asset so that a new level is measured too.
std::vector<std::string> ShippedLevels() {
    std::ifstream in(ec::FindContentFolder() / "Const.json");
    const nlohmann::json constants = nlohmann::json::parse(in, nullptr, false);
    std::vector<std::string> levels;
    if (constants.is_discarded()) return levels;
    const nlohmann::json* list = nullptr;
    for (const char* key : {"fields", "templates", "levels"}) {
        const nlohmann::json& from = list ? *list : constants;
        if (!from.is_object() || !from.contains(key)) return levels;
        list = &from[key];
    }
    for (const auto& name : *list)
        if (name.is_string()) levels.push_back(name.get<std::string>());
    return levels;
}

}  // namespace

// Takes `--levels=N` out of the arguments; 0 without it.
int TakeLevelsArgument(int& argc, char** argv) {
    const std::string flag = "--levels=";
    int levels = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) == 0)
            levels = std::max(0, std::atoi(arg.c_str() + flag.size()));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return levels;
}

int main(int argc, char** argv) {
    const int wholeLevels = TakeLevelsArgument(argc, argv);
    const std::vector<std::string> levels = ShippedLevels();
    if (levels.empty()) {
        std::fprintf(stderr, "runner_bench: no level list in the content's Const.json\n");
        return 1;
    }
    for (size_t i = 0; i < levels.size(); ++i)
        benchmark::RegisterBenchmark(("BM_RunnerPhase/" + levels[i]).c_str(), BM_RunnerPhase,
                                     static_cast<int>(i))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (size_t i = 0; i < levels.size(); ++i) {
        auto* bench = benchmark::RegisterBenchmark(("BM_WholeLevel/" + levels[i]).c_str(),
                                                   BM_WholeLevel, static_cast<int>(i))
                          ->UseManualTime()
                          ->Unit(benchmark::kMillisecond);
        if (wholeLevels > 0) bench->Iterations(wholeLevels);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
