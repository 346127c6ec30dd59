/*
 * Turns the icon through Rotate2DToCamera toward the camera GMgr holds, and leaves it as it is
 * when there is no manager or camera.
 */
#include "game/world/BackpackIcon.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "game/core/GMgr.h"
#include "game/world/Rotate2DToCamera.h"

EC_COMPONENT(BackpackIcon, "BackpackIcon") {}

void BackpackIcon::RotateToCamera() {
    const GMgr* gm = GMgr::Instance();
    if (const ec::Camera* camera = gm ? gm->mainCamera.get() : nullptr)
        Rotate2DToCamera::FaceCamera(transform(), *camera);
}
