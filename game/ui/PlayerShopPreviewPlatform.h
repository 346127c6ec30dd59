#pragma once

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/ComponentSingleton.h"
#include "game/ui/SkinPreview_ActiveInactive.h"

// The stage the shop shows the runner on: a character model wearing the selected helmet, a
// platform, and the camera that films them for the shop's preview. The camera is on only while
// the shop is open.
class PlayerShopPreviewPlatform final : public ComponentSingleton<PlayerShopPreviewPlatform> {
public:
    static constexpr std::array<const char*, 4> ANIMS = {"Dance1", "Dance2", "Dance3", "Dance4"};

    ec::Ref<ec::GameObject> cam;
    ec::Ref<SkinPreview_ActiveInactive> skinPreviewActiveInactive;

    void EnableForShop() { SetCamera(true); }
    void EnableForLevelCompleted() { SetCamera(true); }
    void DisableCamera() { SetCamera(false); }
    // The dances are stored for the animator; none is started from code.
    void PlayRandomAnimation() {}

private:
    void SetCamera(bool on) {
        if (ec::GameObject* c = cam.get()) c->SetActive(on);
    }
};
