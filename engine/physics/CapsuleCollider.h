#pragma once

#include "engine/physics/Collider.h"

namespace ec {

// A capsule around `center` along local axis `direction` (0 = x, 1 = y, 2 = z): `height` is its
// full length, caps included (never less than two radii).
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.f;
    int direction = 1;
    physics::ShapeKind kind() const override { return physics::ShapeKind::Capsule; }

protected:
    physics::WorldShape MakeShape(const glm::mat4& m) const override {
        return physics::MakeCapsule(m, center, radius, height, direction);
    }
    glm::vec4 ShapeParams() const override {
        return glm::vec4(radius, height, static_cast<float>(direction), 0.f);
    }
};

}  // namespace ec
