// What the shipped main scene holds besides the run itself: the audio manager, the timers, the
// start screen's hint hand (O replays it) and, in developer mode only, the developer panel brought
// along from the boot scene, each reached as a player or a developer would reach it.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "game/audio/AudioManager.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "game/persistence/TimeManager.h"
#include "game/runner/TutorialHand.h"
#include "game/services/DeveloperTools.h"
#include "game/ui/UIMgr.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

using ectest::GameHarness;

bool LevelReady() {
    const GMgr* gm = GMgr::Instance();
    return gm && gm->currentLevel && !gm->LevelLoading();
}

// A key pressed in one frame and let go in the next, through the input layer.
void TapKey(GameHarness& game, ec::KeyCode key) {
    ec::InputSystem* input = game.engine->GetSubsystem<ec::InputSystem>();
    ASSERT_NE(input, nullptr);
    for (const auto type : {ec::InputEvent::Type::KeyDown, ec::InputEvent::Type::KeyUp}) {
        ec::InputEvent e;
        e.type = type;
        e.key = key;
        input->Push(e);
        game.Frame();
    }
}

// A mouse click at a screen point (y from the bottom).
void Click(GameHarness& game, float x, float y) {
    game.Down(x, y);
    game.Frame();
    game.Up(x, y);
    game.Frame();
}

TEST(MainSceneContentTest, TheSceneHoldsTheAudioAndTimerComponents) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ectest::LogCapture log;
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));

    AudioManager* audio = AudioManager::Instance();
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->fxAudioSource);
    EXPECT_TRUE(audio->musicAudioSource);
    EXPECT_EQ(log.CountContaining("AudioManager is disabled"), 1);
    audio->Play(FxType::SHOP_TICK, FxPlayMode::FRAME, 1.f, 1.f);
    EXPECT_FALSE(log.Has("Requested clip not found: SHOP_TICK"));
    EXPECT_EQ(audio->queue().size(), 1u);

    ASSERT_NE(TimeManager::Instance(), nullptr);
    ASSERT_NE(TimeManager::Timed_Prop_Potion(), nullptr);
    EXPECT_FALSE(TimeManager::Timed_Prop_Potion()->IsEnabled());
}

// The hint hand waits in the before-run screen; O starts its loop over. A restart kills the running
// tweens where they stand, so a hand caught mid-press stays tilted until the new loop's press.
TEST(MainSceneContentTest, OReplaysTheTutorialHandOfTheStartScreen) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
    const auto hands = game.engine->world().FindObjectsOfType<TutorialHand>();
    ASSERT_EQ(hands.size(), 1u);
    TutorialHand& hand = *hands[0];
    ASSERT_TRUE(hand.rt);
    EXPECT_TRUE(hand.transform().IsChildOf(UIMgr::Instance()->beforeRunUI->transform()))
        << "shown before the run";
    // The shipped timing: a press from 0.5 s to 0.7 s, released by 0.9 s, in a 1.4 s loop.
    ASSERT_FLOAT_EQ(hand.rotationStartTime, 0.5f);
    ASSERT_FLOAT_EQ(hand.rotationTime, 0.2f);
    ASSERT_FLOAT_EQ(hand.moveTime, 0.7f);
    auto tilt = [&] { return hand.transform().localEulerAngles().x; };

    TapKey(game, ec::KeyCode::O);  // the loop starts from 0 here
    game.Seconds(0.6f);
    const float pressed = tilt();
    EXPECT_GT(pressed, 15.f) << "the hand presses";
    TapKey(game, ec::KeyCode::O);
    game.Seconds(0.35f);  // without a restart the first loop would have let go by now
    EXPECT_NEAR(tilt(), pressed, 5.f) << "the new loop has not reached its press yet";
    game.Seconds(0.6f);
    EXPECT_NEAR(tilt(), 0.f, 1.f) << "the new loop pressed and let go";
}

// 540 x 960: the DEV button sits in the top left corner, the wipe button under it; the boot's
// confirmation button in the middle of the screen.
constexpr float kDevX = 55.f, kDevY = 911.f, kWipeX = 120.f, kWipeY = 848.f;
constexpr float kConfirmX = 270.f, kConfirmY = 480.f;

// Developer mode is a flag of the launch; a test that switches it on puts it back.
struct DeveloperModeReset {
    ~DeveloperModeReset() { DeveloperTools::DebugMode = false; }
};

TEST(MainSceneContentTest, APlayersBootLeavesNoDeveloperPanel) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    DeveloperModeReset reset;
    ASSERT_TRUE(game.Start("Boot"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 3.f)) << "the boot does not wait for anyone";
    EXPECT_FALSE(DeveloperTools::DebugMode);
    EXPECT_TRUE(game.engine->world().FindObjectsOfType<DeveloperTools>().empty());

    Storage::LevelTotal().Set(4);
    for (int i = 0; i < 2; ++i) {  // the same two taps that wipe a developer's save
        Click(game, kDevX, kDevY);
        Click(game, kWipeX, kWipeY);
    }
    EXPECT_EQ(Storage::LevelTotal().Get(), 4);
    EXPECT_TRUE(game.store.HasKey("level_total"));
}

TEST(MainSceneContentTest, TheDeveloperPanelOpensWithItsButtonAndWipesTheSave) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ectest::LogCapture log;
    DeveloperModeReset reset;
    game.store.SetInt("DeveloperModeForcedByUserKey", 1);
    ASSERT_TRUE(game.Start("Boot"));
    game.Seconds(0.5f);
    ASSERT_EQ(game.engine->world().scenes().activeScene().name(), "Boot")
        << "the boot waits for the developer";
    EXPECT_TRUE(DeveloperTools::DebugMode);
    Click(game, kConfirmX, kConfirmY);
    ASSERT_TRUE(game.RunUntil(LevelReady, 3.f));
    ASSERT_EQ(game.engine->world().scenes().activeScene().name(), "Corvex_MainScene");

    DeveloperTools* tools = game.engine->world().FindObjectOfType<DeveloperTools>();
    ASSERT_NE(tools, nullptr) << "the panel came along from the boot scene";
    ec::GameObject* buttons = tools->buttonsWrapper.get();
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->activeSelf()) << "the panel starts closed";

    Click(game, kDevX, kDevY);
    ASSERT_TRUE(buttons->activeSelf());
    EXPECT_FALSE(GMgr::Instance()->GameRunning()) << "the panel's clicks do not start the run";

    Storage::LevelTotal().Set(4);
    ASSERT_FALSE(game.store.Entries().empty());
    Click(game, kWipeX, kWipeY);
    EXPECT_TRUE(log.Has("Dev_DeleteSavedData"));
    EXPECT_EQ(Storage::LevelTotal().Get(), 0);
    EXPECT_FALSE(game.store.HasKey("level_total"));
    EXPECT_FALSE(game.store.HasKey("DeveloperModeForcedByUserKey")) << "the switch goes too";

    Click(game, kDevX, kDevY);
    EXPECT_FALSE(buttons->activeSelf()) << "and closes with the same button";
}

}  // namespace
