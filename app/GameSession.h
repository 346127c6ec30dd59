#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/StartupTimes.h"
#include "engine/app/Engine.h"
#include "engine/app/HeadlessDisplay.h"
#include "engine/input/InputSession.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/KeyValueStore.h"

// What every run of the game sets up before its first frame, the same for the windowed and the
// headless player: logging and trace, the random seed, the platform, the save, analytics, the
// engine with its content and first scene, and scripted input. Undone in reverse when destroyed.
class GameSession {
public:
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Nothing on success; the exit code to use on failure (the reason is already printed).
    // With `scriptedInput` the session replays --input and writes --record itself (headless runs;
    // the windowed run does that with its device).
    std::optional<int> Open(const CommandLine& cl, bool scriptedInput);
    // Open in two steps, for the windowed player to load content while its window opens:
    // LoadContent (trace, seed, platform, save, analytics, the engine and its content) touches
    // nothing of the display and may run on another thread; Start (input, listeners, the first
    // scene) runs on the main thread once the screen's size is known.
    std::optional<int> LoadContent(const CommandLine& cl);
    std::optional<int> Start(const CommandLine& cl, bool scriptedInput);

    ec::Engine& engine() { return *engine_; }
    // Levels completed (the dragon landed) since Open. With --levels N the session asks the
    // engine to quit once the Nth level's reward has been claimed and the next level stands, so
    // the save holds the money too; levelsReachedAt() is the game time of the Nth landing (a
    // headless run stops 10 s after it even when nobody claims).
    int levelsCompleted() const { return levelsCompleted_; }
    std::optional<double> levelsReachedAt() const { return levelsReachedAt_; }

private:
    std::unique_ptr<ec::KeyValueStore> store_;
    std::optional<ec::ScopedCurrentStore> storeScope_;
    std::unique_ptr<ec::AnalyticsBackend> analytics_;
    std::unique_ptr<ec::Engine> engine_;
    std::unique_ptr<ec::InputSession> input_;
    std::unique_ptr<ec::HeadlessDisplay> display_;  // headless runs: sizes the game asks for
    std::unique_ptr<StartupTimes> startup_;
    bool traceOpen_ = false;
    int levelsCompleted_ = 0;
    uint64_t landedListener_ = 0;
    uint64_t loadedListener_ = 0;
    std::optional<double> levelsReachedAt_;
};
