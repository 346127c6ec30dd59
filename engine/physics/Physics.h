#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Shapes.h"

namespace ec {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f};
    float distance = 0.f;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

// Scene queries against the current engine's colliders.
class Physics {
public:
    // The nearest enabled collider the ray enters within maxDistance (trigger volumes included
    // unless hitTriggers is false). A ray starting inside a collider does not hit that collider.
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                        bool hitTriggers = true);

    // The ray from a camera through a screen point in pixels, x from the left and y from the
    // bottom of a viewport of `viewportSize` pixels. It starts on the near plane.
    static Ray ScreenPointToRay(const glm::vec2& screenPoint, const glm::mat4& view,
                                const glm::mat4& projection, const glm::vec2& viewportSize);
};

}  // namespace ec
