#include "game/boot/ResolutionScript.h"

#include "engine/content/LoadSceneOnStart.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/UiAction.h"
#include "game/services/DeveloperTools.h"

EC_COMPONENT(ResolutionScript, "ResolutionScript") {
    type.Field("developerObject", &ResolutionScript::developerObject);
    type.Field("developerConfirmationButton", &ResolutionScript::developerConfirmationButton);
}

static const bool kActions =
    ec::UiActions::Register(&ResolutionScript::SetDeveloperConfirmed, "SetDeveloperConfirmed");

void ResolutionScript::Awake() {
    if (ec::GameObject* button = developerConfirmationButton.get()) button->SetActive(false);
    developerConfirmation = false;

    ec::GameObject* panel = developerObject.get();
    const bool forcedByUser =
        ec::KeyValueStore::Current().GetInt(DeveloperModeForcedByUserKey, 0) == 1;
    if ((panel && panel->activeSelf()) || forcedByUser) {
        if (panel) panel->SetActive(true);
        DeveloperTools::DebugMode = true;
        // The boot waits for the press; without a button nothing could press it, so it does not.
        ec::GameObject* button = developerConfirmationButton.get();
        developerConfirmation = button != nullptr;
        if (button) button->SetActive(true);
        // Hold the hand-over to the next scene until the developer has confirmed. Switched off
        // before its first frame, it has not started and starts when switched on again.
        auto* handOver = GetComponent<ec::LoadSceneOnStart>();
        if (developerConfirmation && handOver && handOver->enabled()) {
            handOver->SetEnabled(false);
            heldHandOver_ = handOver;
        }
    } else {
        DeveloperTools::DebugMode = false;
        if (panel) ec::Destroy(panel);
    }
}

void ResolutionScript::SetDeveloperConfirmed() {
    if (ec::GameObject* button = developerConfirmationButton.get()) button->SetActive(false);
    developerConfirmation = false;
    if (ec::LoadSceneOnStart* handOver = heldHandOver_.get()) {
        heldHandOver_ = nullptr;
        handOver->SetEnabled(true);
    }
}
