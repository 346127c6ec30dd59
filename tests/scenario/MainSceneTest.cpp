// The shipped main scene, headless and in this process: a level loads behind the fade, the start
// button starts the run through the input layer, the runner follows the finger, and the level
// templates cycle with the number of completed levels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/persistence/Storage.h"
#include "game/runner/PlayerController.h"
#include "game/ui/UIMgr.h"
#include "support/GameHarness.h"
#include "support/PrintCases.h"

namespace {

using ectest::GameHarness;

// Subscribes to the run's events for the life of the recorder, noting their order.
struct EventLog {
    std::vector<std::string> names;
    std::vector<std::pair<ec::Event<>*, ec::Event<>::Id>> subscriptions;
    EventLog() {
        Watch(GMgr::OnLevelLoaded, "OnLevelLoaded");
        Watch(GMgr::OnAfterLevelLoaded, "OnAfterLevelLoaded");
        Watch(GMgr::OnRunStarted, "OnRunStarted");
    }
    ~EventLog() {
        for (auto [event, id] : subscriptions) event->Remove(id);
    }
    void Watch(ec::Event<>& event, std::string name) {
        subscriptions.emplace_back(&event, event.Add([this, name] { names.push_back(name); }));
    }
};

bool LevelReady() {
    const GMgr* gm = GMgr::Instance();
    return gm && gm->currentLevel && !gm->LevelLoading();
}

float RunnerX() { return PlayerController::Instance()->transform().position().x; }
float RunnerZ() { return PlayerController::Instance()->transform().position().z; }

// The start button fills the lower screen; this presses it and keeps the finger down.
void PressStart(GameHarness& game, float x = 270.f, float y = 300.f) {
    game.Down(x, y);
    game.Frame();
}

TEST(MainSceneTest, FreshInstallLoadsLevelOneAndTheStartButtonStartsTheRun) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    EventLog events;
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));

    EXPECT_EQ(events.names, (std::vector<std::string>{"OnLevelLoaded", "OnAfterLevelLoaded"}));
    EXPECT_EQ(UIMgr::Instance()->levelText->GetText(), "LEVEL 1");
    EXPECT_FALSE(GMgr::Instance()->GameRunning());
    const float z0 = RunnerZ();
    game.Seconds(0.5f);
    EXPECT_FLOAT_EQ(RunnerZ(), z0) << "the runner waits for the start button";

    // The analytics start event goes out before the run is announced.
    size_t eventsAtStart = 0;
    const auto id = GMgr::OnRunStarted.Add([&] { eventsAtStart = game.analytics.events.size(); });
    PressStart(game);
    GMgr::OnRunStarted.Remove(id);
    ASSERT_EQ(game.analytics.events.size(), 1u);
    EXPECT_EQ(eventsAtStart, 1u);
    EXPECT_EQ(game.analytics.events[0].status, ec::ProgressionStatus::Start);
    EXPECT_EQ(game.analytics.events[0].names, (std::vector<std::string>{"world1", "stage1", "0"}));
    EXPECT_EQ(events.names.back(), "OnRunStarted");
    EXPECT_TRUE(GMgr::Instance()->GameRunning());
    EXPECT_FALSE(UIMgr::Instance()->dragToMoveButton->activeSelf());

    game.Seconds(1.f);
    EXPECT_GT(RunnerZ(), z0 + 5.f) << "the runner is under way";
    EXPECT_NEAR(RunnerX(), 0.f, 1e-4f) << "a finger held still does not steer";
}

// Steering on the real scene, with the mouse on the desktop and with the finger on a phone.
class MainSceneSteeringTest : public ::testing::TestWithParam<ec::RuntimePlatform> {};

TEST_P(MainSceneSteeringTest, TheRunnerFollowsTheDragWithinItsClamp) {
    GameHarness game(540, 960, GetParam());
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
    PlayerController& runner = *PlayerController::Instance();
    const float clamp = runner.ClampingWidth;
    ASSERT_GT(clamp, 1.f);

    PressStart(game, 200.f, 300.f);
    EXPECT_NEAR(RunnerX(), 0.f, 1e-4f) << "touching down does not move the runner";
    game.Move(200.f + 540.f / 16.f, 300.f);  // a sixteenth of the screen is one unit
    game.Frame();
    EXPECT_NEAR(RunnerX(), 1.f, 1e-3f);
    game.Move(540.f, 300.f);  // far past the clamp
    game.Frame();
    EXPECT_NEAR(RunnerX(), clamp, 1e-4f);
    game.Move(200.f + 540.f / 16.f, 300.f);  // back where the runner was at +1
    game.Frame();
    EXPECT_NEAR(RunnerX(), 1.f, 1e-3f) << "the offset taken at touch-down holds through the clamp";
    game.Up(200.f + 540.f / 16.f, 300.f);
    game.Frame();

    // Touching down again elsewhere takes a new offset: no jump, then one unit per sixteenth.
    game.Down(450.f, 300.f);
    game.Frame();
    EXPECT_NEAR(RunnerX(), 1.f, 1e-3f);
    game.Move(450.f - 540.f / 8.f, 300.f);
    game.Frame();
    EXPECT_NEAR(RunnerX(), -1.f, 1e-3f);

    // With room enough, half the screen is eight units.
    runner.ClampingWidth = 20.f;
    game.Up(450.f - 540.f / 8.f, 300.f);
    game.Frame();
    game.Down(100.f, 300.f);
    game.Frame();
    game.Move(370.f, 300.f);
    game.Frame();
    EXPECT_NEAR(RunnerX(), 7.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Platforms, MainSceneSteeringTest,
                         ::testing::Values(ec::RuntimePlatform::LinuxPlayer, ec::RuntimePlatform::Android),
                         [](const ::testing::TestParamInfo<ec::RuntimePlatform>& p) {
                             return p.param == ec::RuntimePlatform::Android ? "Android" : "Desktop";
                         });

TEST(MainSceneTest, LevelTemplatesCycleWithCompletedLevels) {
    struct Case {
        int levelTotal;
        const char* level;
        const char* label;
    };
    for (const Case c : {Case{0, "Level_01", "LEVEL 1"}, Case{7, "Level_02", "LEVEL 8"}, Case{5, "Level_03", "LEVEL 6"}}) {
        GameHarness game;
        ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
        Storage::LevelTotal().Set(c.levelTotal);
        ASSERT_TRUE(game.Start("Corvex_MainScene"));
        ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
        EXPECT_EQ(GMgr::Instance()->currentLevel->name(), std::string(c.level) + "(Clone)") << "LevelTotal " << c.levelTotal;
        EXPECT_EQ(UIMgr::Instance()->levelText->GetText(), c.label);
        EXPECT_FALSE(GMgr::Instance()->currentLevel->eggs.empty()) << "every level has eggs to collect";
        EXPECT_EQ(GMgr::Instance()->eggsOnLevel.size(), GMgr::Instance()->currentLevel->eggs.size() + 1)
            << "the main egg leads the level's eggs";
    }
}

}  // namespace
