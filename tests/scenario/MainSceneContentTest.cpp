// What the shipped main scene holds besides the run itself: the audio manager, the timers, the
// start screen's hint hand (O replays it) and the developer panel, each reached as a player or a
// developer would reach it.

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

TEST(MainSceneContentTest, TheSceneHoldsTheAudioTimerAndDeveloperComponents) {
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
    EXPECT_TRUE(log.Has("Requested clip not found: SHOP_TICK"));

    ASSERT_NE(TimeManager::Instance(), nullptr);
    ASSERT_NE(TimeManager::Timed_Prop_Potion(), nullptr);
    EXPECT_FALSE(TimeManager::Timed_Prop_Potion()->IsEnabled());

    const auto tools = game.engine->world().FindObjectsOfType<DeveloperTools>();
    ASSERT_EQ(tools.size(), 1u);
    EXPECT_TRUE(tools[0]->buttonsWrapper);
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

TEST(MainSceneContentTest, TheDeveloperPanelOpensWithItsButtonAndWipesTheSave) {
    GameHarness game;
    ASSERT_TRUE(game.contentLoaded()) << game.contentErrors();
    ectest::LogCapture log;
    ASSERT_TRUE(game.Start("Corvex_MainScene"));
    ASSERT_TRUE(game.RunUntil(LevelReady, 2.f));
    DeveloperTools* tools = game.engine->world().FindObjectOfType<DeveloperTools>();
    ASSERT_NE(tools, nullptr);
    ec::GameObject* buttons = tools->buttonsWrapper.get();
    ASSERT_NE(buttons, nullptr);
    EXPECT_FALSE(buttons->activeSelf()) << "the panel starts closed";

    // 540 x 960: the DEV button sits in the top left corner, the wipe button under it.
    Click(game, 55.f, 911.f);
    ASSERT_TRUE(buttons->activeSelf());
    EXPECT_FALSE(GMgr::Instance()->GameRunning()) << "the panel's clicks do not start the run";

    Storage::LevelTotal().Set(4);
    ASSERT_FALSE(game.store.Entries().empty());
    Click(game, 120.f, 848.f);
    EXPECT_TRUE(log.Has("Dev_DeleteSavedData"));
    EXPECT_EQ(Storage::LevelTotal().Get(), 0);
    EXPECT_FALSE(game.store.HasKey("level_total"));

    Click(game, 55.f, 911.f);
    EXPECT_FALSE(buttons->activeSelf()) << "and closes with the same button";
}

}  // namespace
