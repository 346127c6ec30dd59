#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace ec {
class Camera;
class GameObject;
}  // namespace ec

// The first scene's script. It decides once per launch whether this is a developer build, lowers
// the rendering size of large displays once, and loads the second scene in the background while
// the loading bar fills from 0.1 to 0.4.
//
// The developer panel ships switched off in the scene; a developer turns it on in the scene itself
// or with the stored switch below, and then confirms with a button before the boot goes on.
// Outside developer mode the panel is destroyed, so a player never sees it.
//
// The resolution change is tried once: a display that does not take the new size within two
// seconds is remembered in the store, and no later launch asks again.
class ResolutionScript final : public ec::Component {
public:
    static constexpr const char* NEXT_SCENE_NAME = "Corvex_SecondScene";
    // Store key of the user's developer-mode switch: 1 turns developer mode on at the next launch.
    static constexpr const char* DeveloperModeForcedByUserKey = "DeveloperModeForcedByUserKey";
    // Store key written when a resolution change timed out; only its presence counts.
    static constexpr const char* ResolutionAlreadyTimedOutKey = "ResolutionAlreadyTimedOut";

    // Displays at most this wide keep their size, and a lowered width never goes below it.
    static constexpr int kMinWidth = 800;
    static constexpr float kWidthScale = 0.7f;
    static constexpr float kConfirmedWait = 0.1f;
    static constexpr float kResolutionTimeout = 2.0f;
    // The second scene's share of the bar fills over this long, however fast the load is.
    static constexpr float kLoadBarSeconds = 5.f;

    // The developer panel; active in the scene means developer mode is on.
    ec::Ref<ec::GameObject> developerObject;
    // The button a developer presses before the boot continues.
    ec::Ref<ec::GameObject> developerConfirmationButton;
    // True while that press is awaited.
    bool developerConfirmation = false;
    // The requested rendering size (0 until a change is asked for).
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    // Set once the resolution change has ended, by success or by timeout.
    bool completed = false;
    // The boot scene's camera: off while the resolution changes.
    ec::Ref<ec::Camera> currentCamera;
    // Game time at which the next scene began to load.
    float sceneLoadingStartTime = 0.f;

    // The rendering size a w x h display is lowered to; false when it keeps its size.
    static bool TargetSize(int32_t width, int32_t height, int32_t& targetWidth,
                           int32_t& targetHeight);

    void Awake() override;
    void Start() override;

    // The confirmation button's handler: hides it and lets the boot continue.
    void SetDeveloperConfirmed();

private:
    ec::Routine BootCR();
    void SetResolution();
    ec::Routine WatchResolutionCR();
    ec::Routine ResolutionTimeoutCR();
    void CompleteResolutionChange();
    ec::Routine LoadNextSceneCR();
    void SetCameraActive(bool active);
};
