#pragma once

#include "engine/physics/Collider.h"

namespace ec {

// A capsule around `center` along local axis `direction` (0 = x, 1 = y, 2 = z): `height` is its
// full length, caps included (never less than two radii).
class CapsuleCollider final : public Collider {
public:
    ShapeField<float, CapsuleCollider> radius{0.5f};
    ShapeField<float, CapsuleCollider> height{2.f};
    ShapeField<int, CapsuleCollider> direction{1};
    void SetRadius(float value) {
        radius.value_ = value;
        FieldsWritten();
    }
    void SetHeight(float value) {
        height.value_ = value;
        FieldsWritten();
    }
    void SetDirection(int value) {
        direction.value_ = value;
        FieldsWritten();
    }
    physics::ShapeKind kind() const override { return physics::ShapeKind::Capsule; }

protected:
    physics::WorldShape MakeShape(const glm::mat4& m) const override {
        return physics::MakeCapsule(m, center, radius, height, direction);
    }
    glm::vec4 ShapeParams() const override {
        return glm::vec4(radius(), height(), static_cast<float>(direction()), 0.f);
    }
};

}  // namespace ec
