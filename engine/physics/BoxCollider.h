#pragma once

#include "engine/physics/Collider.h"

namespace ec {

// A box of `size` (local units) around `center`.
class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.f};
    physics::ShapeKind kind() const override { return physics::ShapeKind::Box; }

protected:
    physics::WorldShape MakeShape(const glm::mat4& m) const override {
        return physics::MakeBox(m, center, size);
    }
    glm::vec4 ShapeParams() const override { return glm::vec4(size, 0.f); }
};

}  // namespace ec
