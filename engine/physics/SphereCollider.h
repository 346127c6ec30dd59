#pragma once

#include "engine/physics/Collider.h"

namespace ec {

// A sphere of `radius` around `center`; the radius scales with the largest axis scale.
class SphereCollider final : public Collider {
public:
    ShapeField<float, SphereCollider> radius{0.5f};
    void SetRadius(float value) {
        radius.value_ = value;
        FieldsWritten();
    }
    physics::ShapeKind kind() const override { return physics::ShapeKind::Sphere; }

protected:
    physics::WorldShape MakeShape(const glm::mat4& m) const override {
        return physics::MakeSphere(m, center, radius);
    }
    glm::vec4 ShapeParams() const override { return glm::vec4(radius(), 0.f, 0.f, 0.f); }
};

}  // namespace ec
