// The shipped main scene, headless and in this process: a level loads behind the fade, the start
// button starts the run through the input layer, the runner follows the finger, and the level
// templates cycle with the number of completed levels.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GMgr.h"
#include "game/core/Level.h"
#include "game/persistence/Storage.h"
#include "game/runner/DragToMoveArrow.h"
#include "game/runner/HandMover.h"
#include "game/runner/PlayerController.h"
#include "game/runner/TutorialHand.h"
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

float RunnerX() {
    return PlayerController::Instance()->transform().position().x;
}
float RunnerZ() {
    return PlayerController::Instance()->transform().position().z;
}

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
                         ::testing::Values(ec::RuntimePlatform::LinuxPlayer,
                                           ec::RuntimePlatform::Android),
                         [](const ::testing::TestParamInfo<ec::RuntimePlatform>& p) {
                             return p.param == ec::RuntimePlatform::Android ? "Android" : "Desktop";
                         });

TEST(MainSceneTest, LevelTemplatesCycleWithCompletedLevels) {
    struct Case {
        int levelTotal;
        const char* level;
        const char* label;
    };
    for (const Case c : {Case{0, "Level_01", "LEVEL 1"}, Case{7, "Level_08", "LEVEL 8"},
                         Case{12, "Level_03", "LEVEL 13"}}) {
        GameHarness game;
        ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
        Storage::LevelTotal().Set(c.levelTotal);
        ASSERT_TRUE(game.Start("Corvex_MainScene"));
        ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
        EXPECT_EQ(GMgr::Instance()->currentLevel->name(), std::string(c.level) + "(Clone)")
            << "LevelTotal " << c.levelTotal;
        EXPECT_EQ(UIMgr::Instance()->levelText->GetText(), c.label);
        EXPECT_FALSE(GMgr::Instance()->currentLevel->eggs.empty())
            << "every level has eggs to collect";
        EXPECT_EQ(GMgr::Instance()->eggsOnLevel.size(),
                  GMgr::Instance()->currentLevel->eggs.size() + 1)
            << "the main egg leads the level's eggs";
    }
}

// The hint graphics animate under the HUD's canvas: the layout places them but does not undo
// their tweens.
TEST(MainSceneTest, TheHintAnimationsMoveUnderTheHudCanvas) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ec::GameObject* arrow = game.engine->world().Find("Arrow");
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(arrow->GetComponent<DragToMoveArrow>(), nullptr);
    ec::GameObject* beforeRun = game.engine->world().Find("BeforeRunUI");
    ASSERT_NE(beforeRun, nullptr);

    // The other two hints, placed beside the arrow as content would place them.
    auto place = [&](const char* name, glm::vec2 anchored) {
        ec::GameObject* go = game.engine->world().CreateGameObject(name);
        go->transform().SetParent(&beforeRun->transform(), false);
        auto* rt = go->AddComponent<ec::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0.f};
        rt->sizeDelta = {120.f, 120.f};
        rt->SetAnchoredPosition(anchored);
        return go;
    };
    ec::GameObject* bob = place("Bobbing hand", {150.f, 200.f});
    bob->AddComponent<HandMover>();
    ec::GameObject* hand = place("Tutorial hand", {0.f, 0.f});
    auto* tutorial = hand->AddComponent<TutorialHand>();
    tutorial->rt = hand->GetComponent<ec::RectTransform>();
    tutorial->moveTime = 0.5f;
    tutorial->rotationStartTime = 0.5f;
    tutorial->rotationTime = 0.2f;

    game.Frame();
    const float arrowStart = arrow->transform().localPosition().x;
    // One frame of tween already: it set off from where its anchored position placed it.
    EXPECT_NEAR(arrowStart, -200.f + 400.f / 60.f, 0.5f);
    const float bobStart = bob->transform().localPosition().y;
    const float handStart = hand->transform().localPosition().y;
    EXPECT_NEAR(handStart, -80.f, 8.f) << "the hand set off from its start point";

    struct Sample {
        float at, arrowX, bobY;
    };
    // From -200 to +200 and back over 1 s legs (linear); the hand bobs 50 up over 1 s legs.
    std::vector<Sample> samples;
    for (float at : {0.6f, 0.9f, 1.2f}) {
        game.RunUntil([at] { return ec::Time::time() >= at - 1e-4f; }, 2.f);
        samples.push_back(
            {at, arrow->transform().localPosition().x, bob->transform().localPosition().y});
        if (at == 0.6f) {
            EXPECT_NEAR(hand->transform().localEulerAngles().x, 40.f, 15.f) << "the hand presses";
            EXPECT_GT(hand->transform().localPosition().y, handStart + 5.f) << "and has slid in";
        }
    }
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        const float leg = s.at <= 1.f ? s.at : 2.f - s.at;
        EXPECT_NEAR(s.arrowX, -200.f + 400.f * leg, 15.f);
        EXPECT_GT(s.bobY, bobStart + 5.f) << "the bobbing hand moved up";
    }
    EXPECT_GT(std::fabs(samples[0].arrowX - samples[1].arrowX), 50.f);
    EXPECT_GT(std::fabs(samples[1].arrowX - samples[2].arrowX), 20.f);
    EXPECT_GT(std::fabs(samples[0].arrowX - samples[2].arrowX), 20.f);
}

}  // namespace
