/*
 * A box-shaped collider that keeps a size, builds its world shape from it on request and reports
 * each write through FieldsWritten.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace ec {

// A box of `size` (local units) around `center`.
class BoxCollider final : public Collider {
public:
    ShapeField<glm::vec3, BoxCollider> size{glm::vec3(1.f)};
    void SetSize(const glm::vec3& value) {
        size.value_ = value;
        FieldsWritten();
    }
    physics::ShapeKind kind() const override { return physics::ShapeKind::Box; }

protected:
    physics::WorldShape MakeShape(const glm::mat4& m) const override {
        return physics::MakeBox(m, center, size);
    }
    // The last component stays 0, so only size can change the result.
    glm::vec4 ShapeParams() const override { return glm::vec4(size(), 0.f); }
};

}  // namespace ec
