/*
 * Serves the sound and vibration switches from copies read out of storage when the component
 * wakes, and opens the settings dialog as a named UI action.
 */
#include "game/core/GameSettings.h"

#include "engine/reflect/Codec.h"
#include "engine/ui/UiAction.h"
#include "game/persistence/Storage.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/SettingsDialog.h"

EC_COMPONENT(GameSettings, "GameSettings") {}

namespace {

const bool kActions =
    ec::UiActions::Register(&GameSettings::OpenSettingsDialog, "OpenSettingsDialog");

}  // namespace

void GameSettings::Awake() {
    (void)kActions;
    // The base Awake runs before the two copies are filled from storage.
    ComponentSingleton<GameSettings>::Awake();
    soundEnabled_ = Storage::SoundEnabled().Get();
    vibrationEnabled_ = Storage::VibrationEnabled().Get();
}

// Reading storage without an instance means a caller gets the saved switch, not the member's
// default of true.
bool GameSettings::SoundOn() {
    const GameSettings* s = Instance();
    return s ? s->SoundEnabled() : Storage::SoundEnabled().Get();
}

bool GameSettings::VibrationOn() {
    const GameSettings* s = Instance();
    return s ? s->VibrationEnabled() : Storage::VibrationEnabled().Get();
}

void GameSettings::OpenSettingsDialog() {
    DialogMgr::Show<SettingsDialog>();
}
