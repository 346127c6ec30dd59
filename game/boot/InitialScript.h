#pragma once

#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

// The second scene's script: it applies the application settings once, then loads the main scene
// in the background while the loading bar fills from 0.4 to 1.
class InitialScript final : public ec::Component {
public:
    static constexpr const char* NEXT_SCENE_NAME = "Corvex_MainScene";

    static constexpr int kTargetFrameRate = 60;
    static constexpr int kTweenCapacity = 500;
    static constexpr int kSequenceCapacity = 300;
    static constexpr float kStartWait = 0.2f;
    static constexpr float kProgressInterval = 0.1f;
    // The main scene's share of the bar fills over this long unless the load finishes first.
    static constexpr float kLoadBarSeconds = 8.f;

    // Game time at which the main scene began to load.
    float sceneLoadingStartTime = 0.f;

    // Screen dimming left to the device, 60 frames per second, the lowest quality level, vertical
    // sync on every refresh, one finger, logging only in developer mode, and room for the tweens
    // the game runs at once.
    static void SetApplicationSettings();

    void Awake() override;
    void Start() override;

private:
    ec::Routine LoadNextSceneCR();
};
