#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ec {
class GameObject;
class LoadSceneOnStart;
}  // namespace ec

// The first scene's script: it decides once per launch whether this is a developer build. The
// developer panel ships switched off in the scene; a developer turns it on in the scene itself or
// with the stored switch below, and then confirms with a button before the boot goes on. Outside
// developer mode the panel is destroyed, so a player never sees it.
//
// The boot hands over to the next scene through the LoadSceneOnStart beside this script; in
// developer mode that hand-over is held (switched off before it starts) until the confirmation.
class ResolutionScript final : public ec::Component {
public:
    static constexpr const char* NEXT_SCENE_NAME = "Corvex_SecondScene";
    // Store key of the user's developer-mode switch: 1 turns developer mode on at the next launch.
    static constexpr const char* DeveloperModeForcedByUserKey = "DeveloperModeForcedByUserKey";

    // The developer panel; active in the scene means developer mode is on.
    ec::Ref<ec::GameObject> developerObject;
    // The button a developer presses before the boot continues.
    ec::Ref<ec::GameObject> developerConfirmationButton;
    // True while that press is awaited.
    bool developerConfirmation = false;

    void Awake() override;

    // The confirmation button's handler: hides it and lets the boot continue.
    void SetDeveloperConfirmed();

private:
    ec::Ref<ec::LoadSceneOnStart> heldHandOver_;
};
