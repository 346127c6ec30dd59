/*
 * Runs the first boot steps as a chain of routines. Awake settles developer mode and whether a
 * button press is awaited; Start then begins BootCR, which waits for that press, switches the
 * camera off and asks for the smaller resolution. When a change is requested, a watcher and a
 * timeout race, and the shared completed flag lets only the first of them go on. Each path ends in
 * CompleteResolutionChange, which brings the camera back and starts loading the next scene.
 */
#include "game/boot/ResolutionScript.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiAction.h"
#include "game/boot/LoadingCanvas.h"
#include "game/services/DeveloperTools.h"

EC_COMPONENT(ResolutionScript, "ResolutionScript") {
    type.Field("developerObject", &ResolutionScript::developerObject);
    type.Field("developerConfirmationButton", &ResolutionScript::developerConfirmationButton);
    type.Field("currentCamera", &ResolutionScript::currentCamera);
}

// The bool exists only so that the registration runs during static initialisation.
static const bool kActions =
    ec::UiActions::Register(&ResolutionScript::SetDeveloperConfirmed, "SetDeveloperConfirmed");

bool ResolutionScript::TargetSize(int32_t width, int32_t height, int32_t& outWidth,
                                  int32_t& outHeight) {
    // A 1440 x 3200 display becomes 1008 x 2240; at 1000 x 2000 the scaled width of 700 is raised
    // to 800, giving 800 x 1600. On false the outputs stay untouched. This test also keeps a zero
    // width away from the division below.
    if (width <= kMinWidth) return false;
    // Single precision on purpose: 1440 x 0.7 must come out as 1008, not 1007.99...
    outWidth = static_cast<int32_t>(
        std::max(static_cast<float>(width) * kWidthScale, static_cast<float>(kMinWidth)));
    // Whole pixels, remainder dropped; the product is taken wide so no display size overflows it.
    outHeight = static_cast<int32_t>(static_cast<int64_t>(height) * outWidth / width);
    return true;
}

void ResolutionScript::Awake() {
    if (ec::GameObject* button = developerConfirmationButton.get()) button->SetActive(false);
    developerConfirmation = false;

    ec::GameObject* panel = developerObject.get();
    const bool forcedByUser =
        ec::KeyValueStore::Current().GetInt(DeveloperModeForcedByUserKey, 0) == 1;
    // Either source is enough: a panel left active in the scene, or a stored value of exactly 1.
    if ((panel && panel->activeSelf()) || forcedByUser) {
        if (panel) panel->SetActive(true);
        DeveloperTools::DebugMode = true;
        // The boot waits for the press; without a button nothing could press it, so it does not.
        ec::GameObject* button = developerConfirmationButton.get();
        developerConfirmation = button != nullptr;
        if (button) button->SetActive(true);
    } else {
        DeveloperTools::DebugMode = false;
        if (panel) ec::Destroy(panel);
    }
}

void ResolutionScript::Start() {
    StartCoroutine(BootCR());
}

void ResolutionScript::SetDeveloperConfirmed() {
    if (ec::GameObject* button = developerConfirmationButton.get()) button->SetActive(false);
    developerConfirmation = false;
}

ec::Routine ResolutionScript::BootCR() {
    LoadingCanvas::SetProgress(0.1f);
    ec::Log::Write("Initial screen resolution: " + std::to_string(ec::Screen::width()) + "/" +
                   std::to_string(ec::Screen::height()));
    // Outside developer mode the flag is already false, so this holds nothing up. Otherwise
    // SetDeveloperConfirmed clears it.
    co_await ec::WaitUntil{[this] { return !developerConfirmation; }};
    co_await ec::WaitForSeconds{kConfirmedWait};
    SetCameraActive(false);
    SetResolution();
}

void ResolutionScript::SetResolution() {
    const int32_t width = ec::Screen::width(), height = ec::Screen::height();
    // The stored key is tested first, so after an earlier timeout TargetSize is not called and the
    // target members keep their 0. Otherwise the call fills them for the request below.
    if (ec::KeyValueStore::Current().HasKey(ResolutionAlreadyTimedOutKey) ||
        !TargetSize(width, height, targetWidth, targetHeight)) {
        ec::Log::Write("No need to change resolution.");
        CompleteResolutionChange();
        return;
    }
    ec::Log::Write("Setting resolution to: " + std::to_string(targetWidth) + "/" +
                   std::to_string(targetHeight));
    ec::Application::SetResolution(targetWidth, targetHeight, /*fullScreen=*/true);
    // Both routines start together, and whichever finds completed still false finishes the change.
    StartCoroutine(WatchResolutionCR());
    StartCoroutine(ResolutionTimeoutCR());
}

// Ends the change once the screen has the new width; keeps looking until the scene goes, doing
// nothing more if the timeout came first.
ec::Routine ResolutionScript::WatchResolutionCR() {
    while (ec::Screen::width() != targetWidth) co_await ec::NextFrame{};
    co_await ec::WaitForEndOfFrame{};
    // Checked after the wait, because the timeout may have ended the change in the meantime.
    if (completed) co_return;
    completed = true;
    ec::Log::Write("Resolution change successfull");
    CompleteResolutionChange();
}

ec::Routine ResolutionScript::ResolutionTimeoutCR() {
    co_await ec::WaitForSeconds{kResolutionTimeout};
    if (completed) co_return;
    // Set before completing, so that the watcher cannot start a second scene load.
    completed = true;
    ec::KeyValueStore::Current().SetInt(ResolutionAlreadyTimedOutKey, 1);
    ec::Log::Write("Resolution change timeout");
    CompleteResolutionChange();
}

void ResolutionScript::CompleteResolutionChange() {
    ec::Log::Write("Resolution change ended. Loading InitialScene");
    // Undoes the switch-off in BootCR, also when no resolution change was needed.
    SetCameraActive(true);
    LoadingCanvas::SetProgress(0.2f);
    StartCoroutine(LoadNextSceneCR());
}

ec::Routine ResolutionScript::LoadNextSceneCR() {
    co_await ec::NextFrame{};
    sceneLoadingStartTime = ec::Time::time();
    std::shared_ptr<ec::AsyncOperation> load =
        gameObject().world()->scenes().LoadSceneAsync(NEXT_SCENE_NAME);
    if (!load) co_return;  // logged by the scene manager; content checks rule it out
    load->allowSceneActivation = false;
    // The switch destroys this script with its scene, which ends the loop.
    while (!load->isDone()) {
        const float elapsed = ec::Time::time() - sceneLoadingStartTime;
        // Halfway through the 5 seconds the bar is asked for 0.2 + 0.2 * 0.5 = 0.3. It then rests
        // at 0.4, where InitialScript takes over.
        LoadingCanvas::SetProgress(0.2f +
                                   0.2f * std::min(elapsed, kLoadBarSeconds) / kLoadBarSeconds);
        // Activation is held back until here, so the boot scene stays up while most of the load
        // runs.
        if (load->progress() >= 0.9f) load->allowSceneActivation = true;
        co_await ec::NextFrame{};
    }
}

void ResolutionScript::SetCameraActive(bool active) {
    if (ec::Camera* camera = currentCamera.get()) camera->gameObject().SetActive(active);
}
