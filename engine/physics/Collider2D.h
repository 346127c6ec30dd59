#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ec {

class PhysicsWorld;

// A flat shape in the x-y plane of its object, for point queries (Physics2D). It follows the
// object's transform; `offset` is in local units.
class Collider2D : public Component {
public:
    glm::vec2 offset{0.f};
    bool isTrigger = false;

    // Whether the world point (x, y) lies inside the shape (z is ignored).
    virtual bool OverlapPoint(const glm::vec2& point) const = 0;

protected:
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
};

// A rectangle of `size` around `offset`.
class BoxCollider2D final : public Collider2D {
public:
    glm::vec2 size{1.f};
    bool OverlapPoint(const glm::vec2& point) const override;
};

// A circle of `radius` around `offset`; the radius scales with the larger of the x and y scales.
class CircleCollider2D final : public Collider2D {
public:
    float radius = 0.5f;
    bool OverlapPoint(const glm::vec2& point) const override;
};

}  // namespace ec
