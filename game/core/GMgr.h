#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "game/core/ComponentSingleton.h"
#include "game/runner/Egg.h"

class Finish;
class FinishLauncher;
class Level;

// The game manager of the main scene: loads levels one after another behind the fade overlay,
// keeps the money tallies of the run, and announces every phase of a run through static events.
// It also holds the scene references other parts reach through it.
class GMgr final : public ComponentSingleton<GMgr> {
public:
    // The phases of a run, raised in this order within a level.
    static inline ec::Event<> OnLevelLoaded;
    static inline ec::Event<> OnAfterLevelLoaded;
    static inline ec::Event<> OnRunStarted;
    static inline ec::Event<> OnRunnerEnd;
    static inline ec::Event<> OnFinishLine;
    static inline ec::Event<> OnMergeFinish;
    static inline ec::Event<> OnDragonLaunch;
    static inline ec::Event<> OnDragonFinishedBurn;
    static inline ec::Event<> OnDragonLand;

    std::vector<ec::Ref<Egg>> eggsOnLevel;  // the main egg first, then the level's eggs
    bool firstLevelLoad = true;
    ec::Ref<Finish> finish;
    bool endOfRunner = false;
    bool playerWon = false;
    ec::Ref<ec::Transform> playerTransform;
    ec::Ref<ec::GameObject> dragon;  // the dragon hatched in this run
    ec::Ref<Level> currentLevel;
    ec::Ref<FinishLauncher> finishLauncher;  // the launch meter the dragon takes its power from
    ec::Ref<ec::VirtualCamera> gameCam;
    ec::Ref<ec::Camera> mainCamera;

    static constexpr int kGameCamPriority = 2;
    static constexpr float kShowTransitionWait = 0.3f;
    static constexpr float kAfterLoadWait = 0.16f;

    int64_t BeforeRunCurrency() const { return beforeRunCurrency_; }
    void SetBeforeRunCurrency(int64_t v) { beforeRunCurrency_ = v; }
    int64_t CollectedCurrencyTotal() const { return collectedCurrencyTotal_; }
    void SetCollectedCurrencyTotal(int64_t v) { collectedCurrencyTotal_ = v; }
    // Never negative; also refreshes the run-money text of the HUD.
    int64_t CollectedCurrencyDuringRun() const { return collectedCurrencyDuringRun_; }
    void SetCollectedCurrencyDuringRun(int64_t v);
    // Any value; also refreshes the finish-money text of the HUD.
    int64_t CollectedCurrencyDuringFinish() const { return collectedCurrencyDuringFinish_; }
    void SetCollectedCurrencyDuringFinish(int64_t v);
    // Eggs merged into the nest egg in this run (set by the merger when the dragon hatches).
    int EggsMerged() const { return eggsMerged_; }
    void SetEggsMerged(int n) { eggsMerged_ = n; }
    bool GameRunning() const { return gameRunning_; }
    void SetGameRunning(bool running) { gameRunning_ = running; }

    // Whether a level load is under way.
    bool LevelLoading() const { return levelLoading_; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Starts loading the next level. A request while a load is running is ignored.
    void LoadLevel();
    // Ends the runner phase; only the first call in a level does anything.
    void RunnerEnd();
    // The dragon has begun to land.
    void OnDragonFinishedBurning();
    // The dragon has touched down: the level is complete.
    void OnDragonLanded();

private:
    ec::Routine LoadLevelCR();
    void HandleLevelLoaded();
    void HandleRunStarted();
    void ReadDeveloperKeys();

    int64_t beforeRunCurrency_ = 0;
    int64_t collectedCurrencyTotal_ = 0;
    int64_t collectedCurrencyDuringRun_ = 0;
    int64_t collectedCurrencyDuringFinish_ = 0;
    int eggsMerged_ = 0;
    bool gameRunning_ = false;
    bool levelLoading_ = false;
};
