/*
 * Keeps the list of enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain one shared list in enabling order, which main() searches and the
 * renderer copies each frame. The aspect and pixel size come from the render target or the screen
 * and feed both the matrices and the point conversions. Those conversions repeat the projection
 * maths from the transform instead of using the matrices, so a change to one must be made in the
 * other.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Texture.h"

namespace ec {

EC_COMPONENT(Camera, "Camera") {
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("orthographic", &Camera::orthographic);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("depth", &Camera::depth);
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("targetTexture", &Camera::targetTexture);
}

namespace {
std::vector<Camera*>& List() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

const std::vector<Camera*>& Camera::EnabledCameras() {
    return List();
}

void Camera::OnEnable() {
    // The search keeps a camera in the list once even if this runs twice, so it is not drawn
    // twice.
    if (std::find(List().begin(), List().end(), this) == List().end()) List().push_back(this);
}

void Camera::OnDisable() {
    std::erase(List(), this);
}

Camera* Camera::main() {
    for (Camera* c : List())
        if (c->CompareTag("MainCamera")) return c;
    return List().empty() ? nullptr : List().front();
}

Texture* Camera::renderTarget() const {
    return targetTexture && targetTexture->isRenderTarget() ? targetTexture : nullptr;
}

float Camera::aspect() const {
    // Zero or less counts as unset, which is how ResetAspect works by storing 0.
    if (aspectOverride_ > 0.f) return aspectOverride_;
    return renderTarget() ? pixelWidth() / pixelHeight() : Screen::aspect();
}
float Camera::pixelWidth() const {
    return static_cast<float>(renderTarget() ? renderTarget()->width() : Screen::width());
}
float Camera::pixelHeight() const {
    return static_cast<float>(renderTarget() ? renderTarget()->height() : Screen::height());
}

glm::mat4 Camera::viewMatrix() const {
    // Our world looks along +z; GL eye space looks along -z, hence the mirrored z.
    const Transform& t = transform();
    // The transform's scale is left out, so scaling the camera's object does not stretch the view.
    const glm::mat4 camToWorld =
        glm::translate(glm::mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float h = orthographicSize;
        return glm::ortho(-h * a, h * a, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Transform& t = transform();
    const glm::vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    const float a = aspect();
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {local.x / (orthographicSize * a), local.y / orthographicSize};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // A point level with the camera would divide by zero. Points behind it keep their negative
        // z, which mirrors x and y, so callers should check the sign of the returned z.
        const float z = local.z != 0.f ? local.z : 1e-6f;
        ndc = {local.x / (z * tanHalf * a), local.y / (z * tanHalf)};
    }
    return {(ndc.x + 1.f) * 0.5f, (ndc.y + 1.f) * 0.5f, local.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Transform& t = transform();
    const glm::vec2 ndc{viewport.x * 2.f - 1.f, viewport.y * 2.f - 1.f};
    const float a = aspect();
    // In perspective the half height grows with distance: at 90 degrees and z = 10 it is 10, so
    // viewport y 0.75 becomes ndc 0.5 and lands 5 units above the axis.
    const float halfH =
        orthographic ? orthographicSize : viewport.z * std::tan(glm::radians(fieldOfView) * 0.5f);
    const glm::vec3 local{ndc.x * halfH * a, ndc.y * halfH, viewport.z};
    return t.position() + t.rotation() * local;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    // The z passed in is ignored; the ray starts on the near plane. Orthographic rays are all
    // parallel, while perspective ones fan out from the camera's position.
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    Ray ray;
    ray.origin = nearPoint;
    ray.direction =
        orthographic ? transform().forward() : glm::normalize(nearPoint - transform().position());
    return ray;
}

}  // namespace ec
