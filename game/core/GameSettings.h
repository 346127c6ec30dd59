#pragma once

#include "game/core/ComponentSingleton.h"

// The sound and vibration switches as the game reads them during play: in-memory copies of the
// saved switches, taken when the component is created. The settings dialog writes the saved switch
// and this copy together; the audio and vibration managers read only the copy.
class GameSettings final : public ComponentSingleton<GameSettings> {
public:
    void Awake() override;

    bool SoundEnabled() const { return soundEnabled_; }
    void SetSoundEnabled(bool enabled) { soundEnabled_ = enabled; }
    bool VibrationEnabled() const { return vibrationEnabled_; }
    void SetVibrationEnabled(bool enabled) { vibrationEnabled_ = enabled; }

    // The switches the managers honour: the live copies, or the saved switches when no settings
    // component exists (a scene without one, or before it is created).
    static bool SoundOn();
    static bool VibrationOn();

    // Bound to the settings button of the start screen.
    void OpenSettingsDialog();

private:
    bool soundEnabled_ = true;
    bool vibrationEnabled_ = true;
};
