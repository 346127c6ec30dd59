#pragma once

#include <glm/geometric.hpp>

#include "engine/core/Math.h"

namespace ec {

// A half-line from `origin` along `direction` (kept unit length by the constructor).
struct Ray {
    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o) {
        const float len = glm::length(d);
        direction = len > 0.f ? d / len : math::kForward;
    }
    glm::vec3 origin{0.f};
    glm::vec3 direction{0.f, 0.f, 1.f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ec
