/*
 * Turns a flat object by the camera's rotation alone, so signs in different places end up
 * parallel.
 */
#include "game/world/Rotate2DToCamera.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "game/core/GMgr.h"

EC_COMPONENT(Rotate2DToCamera, "Rotate2DToCamera") {}

void Rotate2DToCamera::FaceCamera(ec::Transform& t, const ec::Camera& camera) {
    const glm::quat view = camera.transform().rotation();
    // With an unrotated camera the sign is first aimed along -z, and the half turn then leaves it
    // along +z.
    t.LookAt(t.position() + view * glm::vec3(0.f, 0.f, -1.f), view * glm::vec3(0.f, 1.f, 0.f));
    t.Rotate(glm::vec3(0.f, 180.f, 0.f), ec::Space::Self);
}

void Rotate2DToCamera::Start() {
    Rotate();
}

void Rotate2DToCamera::Rotate() {
    const GMgr* gm = GMgr::Instance();
    if (const ec::Camera* camera = gm ? gm->mainCamera.get() : nullptr)
        FaceCamera(transform(), *camera);
}
