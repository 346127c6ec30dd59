/*
 * Copies the saved sound and vibration switches into memory when the component wakes. The static
 * queries read those copies, or the saved switches while no instance exists.
 */
#include "game/core/GameSettings.h"

#include "engine/reflect/Codec.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(GameSettings, "GameSettings") {}

void GameSettings::Awake() {
    ComponentSingleton<GameSettings>::Awake();
    soundEnabled_ = Storage::SoundEnabled().Get();
    vibrationEnabled_ = Storage::VibrationEnabled().Get();
}

bool GameSettings::SoundOn() {
    const GameSettings* s = Instance();
    return s ? s->SoundEnabled() : Storage::SoundEnabled().Get();
}

bool GameSettings::VibrationOn() {
    const GameSettings* s = Instance();
    return s ? s->VibrationEnabled() : Storage::VibrationEnabled().Get();
}
