// The runner phase of every shipped level, headless, played as a player plays it: the autoplay
// bot presses the start button and weaves the runner along the track through the input layer.
// One iteration is one run of the level from the press on the start button until the runner
// passes the end of the track (the level's finish spawner); then the level is reloaded with the
// R key, as a player reloads it, and the bot waits for the start button again. Only the frames of
// the runner phase are timed (the reload and the fade are not).
//
// Reports how many seconds of game time run per second of wall time (the headless autoplay and
// the scenario tests live on this): `game_s_per_wall_s` and the `*_x` figures are the game alone,
// with the bot's thinking (its poll, timed by the bot) taken off every frame; `with_bot_x` keeps
// it in. Then the frames of one run and the heap allocations per runner
// frame (the goal is none).
//
// BM_WholeLevel plays the whole level: the runner phase, the finish (run-out, merge, the launch
// meter until the bot launches), the dragon's flight until it lands and the level-completed
// dialog until the bot claims, each phase timed on its own (the next load is not timed). Each
// iteration plays the same level again, so every shipped level has its own figures; the bot's
// upgrades still make each run a little longer than the one before, so `--levels=N` makes every
// BM_WholeLevel play exactly N runs, for figures to compare before and after a change.
// BM_WholeLevel/Stress is the first level with a long train, many more gates and obstacles and a
// crowded flight zone (StressLevel below). `--allocation-sites` prints where the measured frames
// allocated.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AutoplayBot.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/persistence/Storage.h"
#include "game/runner/Egg.h"
#include "game/runner/EggController.h"
#include "game/runner/PlayerController.h"
#include "game/world/EnvironmentController.h"
#include "game/world/FinishSegment.h"
#include "game/world/PeopleScript.h"
#include "game/world/SegmentsManager.h"
#include "support/AllocationCounter.h"
#include "support/GameHarness.h"
#include "support/RunUnderWay.h"

namespace {

// The shipped main scene with the bot at the controls, on the level at `levelIndex` of the
// level cycle.
struct BotGame {
    ectest::GameHarness game;
    AutoplayBot bot;
    ec::InputSystem* input = nullptr;
    std::string error;

    explicit BotGame(int levelIndex,
                     const std::function<void(ec::Engine&)>& beforeStart = nullptr) {
        ec::Log::SetStderr(false);
        Storage::LevelTotal().Set(levelIndex);
        if (beforeStart) beforeStart(*game.engine);
        input = game.engine->GetSubsystem<ec::InputSystem>();
        if (!input || !game.Start("Corvex_MainScene")) {
            error = "the main scene did not start: " + game.contentErrors();
            return;
        }
        bot.Attach(*input);
        if (!WaitForRun()) error = "the bot never started a run";
    }

    // Frames until the run is on and the runner moves under the bot's finger (after a claim on
    // the stress level, the crowded flight zone's reset takes longer than 10 s).
    bool WaitForRun() { return game.RunUntil(ectest::RunUnderWay, 60.f); }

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
    double wall = 0.0, thinking = 0.0;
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
            const double thought = run.bot.thinkingSeconds();
            const auto t0 = std::chrono::steady_clock::now();
            run.game.Frame();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            thinking += run.bot.thinkingSeconds() - thought;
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
    // The game alone: the bot's thinking is the player's time, not the simulation's.
    state.counters["game_s_per_wall_s"] = wall > thinking ? gameSeconds / (wall - thinking) : 0.0;
    state.counters["with_bot_x"] = wall > 0.0 ? gameSeconds / wall : 0.0;
    state.counters["allocs/frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
}

// Set by --allocation-sites: the call stacks of the allocations made in steady measured frames
// are printed after each whole-level benchmark.
bool g_allocationSites = false;
int g_allocationSitesPhase = -1;  // --allocation-sites=PHASE: that phase's frames only
int g_levelCount = 0;             // in the shipped level cycle

// A stress level built on a shipped one as each of its runs loads: 40 more gates and 30 more
// obstacles along the track and 299 eggs joining the main egg; and, once for the whole
// benchmark, the flight zone filled with its own scenery to 5 000 burnable items.
struct StressLevel {
    static constexpr int kEggs = 300;
    static constexpr int kGates = 40;
    static constexpr int kObstacles = 30;
    static constexpr int kBurnables = 5000;
    // Gates that keep the train long; the obstacles are the shipped walls and moving bars.
    static constexpr const char* kGatePrefabs[] = {"GateWings", "GateHorns", "GateBackSpikes",
                                                   "GateNest", "GateAmber"};
    static constexpr const char* kObstaclePrefabs[] = {"ObstacleWall", "ObstacleMovingBar"};
    static constexpr const char* kBurnablePrefabs[] = {"FlameTree", "BurstTree", "FlameTree",
                                                       "Sheep", "Person"};

    ec::Engine* engine = nullptr;
    std::string error;
    int burnables = 0;

    const ec::Prefab* Prefab(const char* name) {
        const ec::Prefab* prefab = engine->assets().Find<ec::Prefab>(name);
        if (!prefab && error.empty()) error = std::string("no prefab ") + name + " in the content";
        return prefab;
    }

    // On the level just loaded, before its run starts.
    void BuildTrack() {
        const GMgr* gm = GMgr::Instance();
        Level* level = gm ? gm->currentLevel.get() : nullptr;
        EggController* train = EggController::Instance();
        const Egg* main = train ? train->mainEgg.get() : nullptr;
        const ec::Transform* finish = level ? level->FinishSpawnerTransform.get() : nullptr;
        if (!level || !main || !finish) {
            error = "the level, its end of track or the main egg is missing";
            return;
        }
        const float end = finish->position().z;
        ec::Transform* root = &level->transform();
        const glm::quat upright(1.f, 0.f, 0.f, 0.f);
        // Gates from 20 units in to 15 short of the end, an obstacle between two of them.
        const float step = (end - 35.f) / kGates;
        for (int g = 0; g < kGates; ++g) {
            const ec::Prefab* prefab = Prefab(kGatePrefabs[g % std::size(kGatePrefabs)]);
            if (!prefab) return;
            const float x = g % 2 ? 1.2f : -1.2f;
            ec::Instantiate(*prefab, {x, 0.f, 20.f + step * static_cast<float>(g)}, upright, root);
        }
        for (int o = 0; o < kObstacles; ++o) {
            const ec::Prefab* prefab = Prefab(kObstaclePrefabs[o % std::size(kObstaclePrefabs)]);
            if (!prefab) return;
            const float x = o % 2 ? -1.8f : 1.8f;
            ec::Instantiate(*prefab, {x, 0.f, 20.f + step * (static_cast<float>(o) + 0.5f)},
                            upright, root);
        }
        const ec::Prefab* eggPrefab = Prefab("Egg");
        if (!eggPrefab) return;
        const glm::vec3 at = main->transform().position();
        for (int i = 1; i < kEggs; ++i) {
            ec::GameObject* go = ec::Instantiate(
                *eggPrefab, at - glm::vec3(0.f, 0.f, 1.1f * static_cast<float>(i)), upright, root);
            Egg* egg = go ? go->GetComponent<Egg>() : nullptr;
            if (!egg) {
                error = "the egg prefab has no Egg";
                return;
            }
            egg->attachAmberOnStart = false;  // amber would refuse every gate but the amber one
            train->AttachEgg(*egg);
        }
    }

    // More of the flight zone's own scenery, spread over its segments, until it holds
    // kBurnables items; each joins its segment's lists as the content tools would put it.
    void FillFlightZone() {
        const std::vector<SegmentsManager*> managers =
            engine->world().FindObjectsOfType<SegmentsManager>(true);
        SegmentsManager* manager = managers.empty() ? nullptr : managers.front();
        if (!manager || manager->segments.empty() ||
            manager->segmentsLength.size() != manager->segments.size()) {
            error = "the main scene has no flight zone with its segments";
            return;
        }
        for (const auto& segment : manager->segments)
            if (const FinishSegment* s = segment.get())
                burnables += static_cast<int>(s->envControllers.size() + s->people.size());
        const size_t n = manager->segments.size();
        for (int k = 0; burnables < kBurnables; ++k, ++burnables) {
            const size_t s = static_cast<size_t>(k) % n;
            FinishSegment* segment = manager->segments[s].get();
            const ec::Prefab* prefab = Prefab(kBurnablePrefabs[k % std::size(kBurnablePrefabs)]);
            if (!segment || !prefab) return;
            const float length = manager->segmentsLength[s];
            ec::GameObject* item = ec::Instantiate(*prefab, &segment->transform());
            item->transform().SetLocalPosition(
                {ec::Random::Range(-10.f, 10.f), 0.f, ec::Random::Range(1.5f, length - 0.5f)});
            if (auto* e = item->GetComponent<EnvironmentController>()) {
                e->coins = segment->coinsPerItem;
                segment->envControllers.emplace_back(e);
            } else if (auto* p = item->GetComponent<PeopleScript>()) {
                p->coins = segment->coinsPerItem;
                segment->people.emplace_back(p);
            }
        }
    }
};

// The name of the level being played, empty without one.
std::string LevelName() {
    const GMgr* gm = GMgr::Instance();
    const Level* level = gm ? gm->currentLevel.get() : nullptr;
    return level ? level->gameObject().name() : std::string();
}

// One measured frame, kept out of line so that a profiler can be told to count this alone
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'), one copy per phase so that a
// sampled call graph tells the phases apart (`perf report --parent='MeasuredFrame<2>'`). The empty
// statement after the call keeps it a call, not a jump that leaves no trace on the stack, and
// names the phase so that the compiler does not fold the four copies into one.
template <int Phase>
[[gnu::noinline]] void MeasuredFrame(ectest::GameHarness& game) {
    game.Frame();
    asm volatile("" ::"i"(Phase) : "memory");
}

void MeasuredFrame(int phase, ectest::GameHarness& game) {
    switch (phase) {
        case 0:
            return MeasuredFrame<0>(game);
        case 1:
            return MeasuredFrame<1>(game);
        case 2:
            return MeasuredFrame<2>(game);
        default:
            return MeasuredFrame<3>(game);
    }
}

void BM_WholeLevel(benchmark::State& state, int levelIndex, bool stress) {
    StressLevel stressLevel;
    std::optional<ec::Event<>::Id> building;
    if (stress)
        building = GMgr::OnAfterLevelLoaded.Add([&stressLevel] { stressLevel.BuildTrack(); });
    BotGame run(levelIndex, [&stressLevel](ec::Engine& engine) { stressLevel.engine = &engine; });
    if (stress && run.error.empty() && stressLevel.error.empty()) stressLevel.FillFlightZone();
    if (!run.error.empty() || !stressLevel.error.empty()) {
        if (building) GMgr::OnAfterLevelLoaded.Remove(*building);
        return state.SkipWithError((run.error + stressLevel.error).c_str());
    }
    // The result phase runs from the landing to the claim, which starts the next level's load.
    enum Phase { kRunner, kFinish, kFlight, kResult, kPhases };
    // Wall time per phase with the bot's thinking in it, and that thinking on its own.
    double wall[kPhases] = {}, thinking[kPhases] = {}, frames[kPhases] = {};
    int64_t allocations[kPhases] = {};
    // Frames that created objects (a pop-up's first use, a dialog, a hatched dragon) are events,
    // not steady frames; the allocations of the others are counted apart.
    int64_t steadyAllocations[kPhases] = {};
    double spawningFrames[kPhases] = {};
    std::string failure;
    double eggsAtFinish = 0.0;
    int phase = kRunner;
    const auto launched = GMgr::OnDragonLaunch.Add([&phase] { phase = kFlight; });
    // The level just played counts as completed; the next load plays it again (the number that
    // next comes round to it in the cycle), so every iteration measures the same level. The game
    // counts the level right after this event, so the count is set one short of that number.
    const auto landed = GMgr::OnDragonLand.Add([&phase, levelIndex] {
        phase = kResult;
        const int total = Storage::LevelTotal().Get();
        const int ahead = ((levelIndex - (total + 1)) % g_levelCount + g_levelCount) % g_levelCount;
        Storage::LevelTotal().Set(total + ahead);
    });
    const std::string played = LevelName();
    const auto limit = static_cast<int64_t>(600.f / ectest::GameHarness::kDt);
    std::optional<ectest::AllocationSites> sites;
    if (g_allocationSites) {
        sites.emplace();
        sites->record(false);  // the measured frames only
    }
    for (auto _ : state) {
        phase = kRunner;
        double seconds = 0.0;
        bool claimed = false;
        for (int64_t f = 0; !claimed && f <= limit; ++f) {
            const GMgr* gm = GMgr::Instance();
            if (phase == kRunner && gm && gm->endOfRunner) {
                phase = kFinish;
                if (const EggController* train = EggController::Instance())
                    eggsAtFinish += static_cast<double>(train->EggCount());
            }
            const int counted = phase;
            const bool recording =
                sites && (g_allocationSitesPhase < 0 || g_allocationSitesPhase == counted);
            if (recording) {
                sites->mark();
                sites->record(true);
            }
            const int32_t created = ec::Object::CreatedCount();
            const double thought = run.bot.thinkingSeconds();
            const ectest::AllocationScope allocated;
            const auto t0 = std::chrono::steady_clock::now();
            MeasuredFrame(counted, run.game);
            const double dt =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            thinking[counted] += run.bot.thinkingSeconds() - thought;
            allocations[counted] += allocated.count();
            const bool steady = ec::Object::CreatedCount() == created;
            if (steady)
                steadyAllocations[counted] += allocated.count();
            else
                spawningFrames[counted] += 1.0;
            if (recording) {
                sites->record(false);
                if (!steady) sites->rollback();  // only the steady frames' sites are shown
            }
            seconds += dt;
            wall[counted] += dt;
            frames[counted] += 1.0;
            claimed = phase == kResult && gm && gm->LevelLoading();
        }
        state.SetIterationTime(seconds);
        if (!claimed) {
            failure = "a level was not claimed within 10 minutes of game time";
            break;
        }
        // The next load, untimed; the bot starts the next run.
        if (!run.WaitForRun()) {
            failure = "the next run never started";
            break;
        }
        if (LevelName() != played) {
            failure = "the next run plays " + LevelName() + ", not " + played;
            break;
        }
    }
    GMgr::OnDragonLaunch.Remove(launched);
    GMgr::OnDragonLand.Remove(landed);
    if (building) GMgr::OnAfterLevelLoaded.Remove(*building);
    if (sites)
        std::fprintf(stderr, "level %d%s: allocations in measured frames\n%s", levelIndex + 1,
                     stress ? " (stress)" : "", sites->report(60).c_str());
    if (!stressLevel.error.empty()) return state.SkipWithError(stressLevel.error.c_str());
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    const double kDt = ectest::GameHarness::kDt;
    const char* names[kPhases] = {"runner", "finish", "flight", "result"};
    double allWall = 0.0, allThinking = 0.0, allFrames = 0.0;
    int64_t allAllocations = 0;
    // The game alone (the bot's thinking taken off), as every phase figure; the level also with it.
    for (int p = 0; p < kPhases; ++p) {
        const double gameWall = wall[p] - thinking[p];
        state.counters[std::string(names[p]) + "_x"] =
            gameWall > 0.0 ? frames[p] * kDt / gameWall : 0.0;
        state.counters[std::string(names[p]) + "_allocs"] = static_cast<double>(allocations[p]);
        state.counters[std::string(names[p]) + "_steady_allocs"] =
            static_cast<double>(steadyAllocations[p]);
        state.counters[std::string(names[p]) + "_spawning_frames"] = spawningFrames[p];
        allWall += wall[p];
        allThinking += thinking[p];
        allFrames += frames[p];
        allAllocations += allocations[p];
    }
    const double levels = static_cast<double>(state.iterations());
    state.counters["level_x"] =
        allWall > allThinking ? allFrames * kDt / (allWall - allThinking) : 0.0;
    state.counters["with_bot_x"] = allWall > 0.0 ? allFrames * kDt / allWall : 0.0;
    state.counters["bot_us/frame"] = allFrames > 0.0 ? allThinking / allFrames * 1e6 : 0.0;
    state.counters["game_s/level"] = allFrames * kDt / levels;
    state.counters["allocs/frame"] =
        allFrames > 0.0 ? static_cast<double>(allAllocations) / allFrames : 0.0;
    if (stress) {
        state.counters["eggs_at_finish"] = eggsAtFinish / levels;
        state.counters["burnables"] = stressLevel.burnables;
    }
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

// Takes `--allocation-sites[=runner|finish|flight|result]` out of the arguments; whether it
// was there.
bool TakeAllocationSitesArgument(int& argc, char** argv) {
    const std::string flag = "--allocation-sites";
    const char* phases[] = {"runner", "finish", "flight", "result"};
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind(flag, 0) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        found = true;
        for (int p = 0; p < 4; ++p)
            if (arg == flag + "=" + phases[p]) g_allocationSitesPhase = p;
    }
    argc = kept;
    return found;
}

int main(int argc, char** argv) {
    const int wholeLevels = TakeLevelsArgument(argc, argv);
    g_allocationSites = TakeAllocationSitesArgument(argc, argv);
    const std::vector<std::string> levels = ShippedLevels();
    g_levelCount = static_cast<int>(levels.size());
    if (levels.empty()) {
        std::fprintf(stderr, "runner_bench: no level list in the content's Const.json\n");
        return 1;
    }
    for (size_t i = 0; i < levels.size(); ++i)
        benchmark::RegisterBenchmark(("BM_RunnerPhase/" + levels[i]).c_str(), BM_RunnerPhase,
                                     static_cast<int>(i))
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    for (size_t i = 0; i <= levels.size(); ++i) {
        // Every shipped level, then the stress level built on the first.
        const bool stress = i == levels.size();
        const std::string name = stress ? "BM_WholeLevel/Stress" : "BM_WholeLevel/" + levels[i];
        auto* bench = benchmark::RegisterBenchmark(name.c_str(), BM_WholeLevel,
                                                   stress ? 0 : static_cast<int>(i), stress)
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
