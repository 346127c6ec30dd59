#pragma once

#include "engine/core/Math.h"

namespace ec {

class Collider2D;
class GameObject;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.f};
    float distance = 0.f;

    explicit operator bool() const { return collider != nullptr; }
    GameObject* gameObject() const;
    Transform* transform() const;
};

// Point queries against the current engine's 2D colliders. Where several shapes hold the point,
// the one nearest the viewer (smallest world z) wins; among equals, the one enabled first.
class Physics2D {
public:
    static Collider2D* OverlapPoint(const glm::vec2& point);
    // A cast of zero length at `point`: a point query that reports in the form of a hit.
    static RaycastHit2D Raycast(const glm::vec2& point);
};

}  // namespace ec
