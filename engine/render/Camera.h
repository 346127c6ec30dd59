#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ray.h"
#include "engine/reflect/Codec.h"

namespace ec {

class Texture;

// What a camera's view starts from: the environment's gradient sky, or its background colour
// alone (with its alpha, so a view drawn into a texture can have a see-through background).
enum class CameraClearFlags { Skybox, SolidColor };

// A view into the world from its object's transform, looking along the transform's forward (+z).
// Screen points are in pixels of the screen with (0, 0) at the bottom left; their z is the
// distance in front of the camera.
class Camera final : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view height, world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    Color backgroundColor{0.55f, 0.78f, 0.95f, 1.f};
    float depth = 0.f;  // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    // A render-target texture to draw into instead of the screen. Such cameras draw before the
    // screen's, and their aspect and pixel size are the texture's.
    Texture* targetTexture = nullptr;

    // The render target this camera draws into, or null when it draws to the screen (a texture
    // that is not a render target counts as none).
    Texture* renderTarget() const;

    // Width over height: the target texture's or the screen's unless set.
    float aspect() const;
    void SetAspect(float aspect) { aspectOverride_ = aspect; }
    void ResetAspect() { aspectOverride_ = 0.f; }

    // Pixel size the screen-point conversions assume (the target texture's, else the screen's).
    float pixelWidth() const;
    float pixelHeight() const;

    glm::mat4 viewMatrix() const;        // world to GL eye space (looking down -z)
    glm::mat4 projectionMatrix() const;  // GL clip space, depth -1..1

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Screen point to viewport (0..1 across the screen) and back.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // A ray from the near plane through the screen point.
    Ray ScreenPointToRay(const glm::vec3& screen) const;

    // The camera tagged "MainCamera" that is active and enabled, else the first active camera.
    static Camera* main();
    static const std::vector<Camera*>& EnabledCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    float aspectOverride_ = 0.f;
};

}  // namespace ec

EC_ENUM(ec::CameraClearFlags, {"Skybox", ec::CameraClearFlags::Skybox},
        {"SolidColor", ec::CameraClearFlags::SolidColor});
