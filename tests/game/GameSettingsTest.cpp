// The in-memory sound and vibration switches.

#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/MemoryKeyValueStore.h"
#include "game/core/GameSettings.h"
#include "game/persistence/Storage.h"

namespace {

// Checks that a GameSettings component takes its two switches from Storage once, when it is added,
// and that afterwards neither side follows a change in the other. Each test gets a fresh engine
// over its own in-memory store, so what one test saves never reaches the next.
class GameSettingsTest : public ::testing::Test {
protected:
    ec::MemoryKeyValueStore store;
    // Keeps a reference to store, so it is declared after it: members are destroyed in reverse
    // order and the store outlives it.
    ec::ScopedCurrentStore current{store};
    ec::Engine engine;
};

TEST_F(GameSettingsTest, CopiesTheSavedSwitchesWhenCreatedAndKeepsThemApart) {
    const bool table[][2] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& [sound, vibration] : table) {
        SCOPED_TRACE(testing::Message() << sound << vibration);
        Storage::SoundEnabled().Set(sound);
        Storage::VibrationEnabled().Set(vibration);
        ec::GameObject* go = engine.world().CreateGameObject("Settings");
        GameSettings* s = go->AddComponent<GameSettings>();
        ASSERT_EQ(GameSettings::Instance(), s);
        EXPECT_EQ(s->SoundEnabled(), sound);
        EXPECT_EQ(s->VibrationEnabled(), vibration);

        Storage::SoundEnabled().Set(!sound);
        EXPECT_EQ(s->SoundEnabled(), sound) << "a copy, not a view of the save";
        s->SetVibrationEnabled(!vibration);
        EXPECT_EQ(Storage::VibrationEnabled().Get(), vibration) << "writing the copy saves nothing";
        ec::Destroy(go);
        // The frame after Destroy clears the old object away before the next row adds its own,
        // which must then be Instance().
        engine.Frame(1.f / 60);
    }
}

TEST_F(GameSettingsTest, AFreshInstallationHasBothSwitchesOn) {
    GameSettings* s = engine.world().CreateGameObject("Settings")->AddComponent<GameSettings>();
    EXPECT_TRUE(s->SoundEnabled());
    EXPECT_TRUE(s->VibrationEnabled());
    EXPECT_TRUE(GameSettings::SoundOn());
    EXPECT_TRUE(GameSettings::VibrationOn());
}

}  // namespace
