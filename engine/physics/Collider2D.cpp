/*
 * Answers point queries for flat shapes and keeps them listed in the physics world while enabled.
 * The box test brings the point into local space, while the circle is carried out to world space
 * and tested there.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(Collider2D, "Collider2D") {
    type.Field("offset", &Collider2D::offset);
    type.Field("isTrigger", &Collider2D::isTrigger);
}

EC_COMPONENT(BoxCollider2D, "BoxCollider2D") {
    type.Inherits<Collider2D>();
    type.Field("size", &BoxCollider2D::size);
}

EC_COMPONENT(CircleCollider2D, "CircleCollider2D") {
    type.Inherits<Collider2D>();
    type.Field("radius", &CircleCollider2D::radius);
}

void Collider2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Register(*this);
}

void Collider2D::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

bool BoxCollider2D::OverlapPoint(const glm::vec2& point) const {
    // Into the object's frame, at the object's own depth, so rotation about z and scale apply.
    const glm::mat4& m = transform().localToWorldMatrix();
    const glm::vec4 local = glm::inverse(m) * glm::vec4(point, m[3].z, 1.f);
    const glm::vec2 d = glm::vec2(local) - offset;
    // Edges count as inside, and a negative size acts like its positive twin: size.x of -2 still
    // accepts d.x from -1 to 1.
    return std::fabs(d.x) <= 0.5f * std::fabs(size.x) && std::fabs(d.y) <= 0.5f * std::fabs(size.y);
}

bool CircleCollider2D::OverlapPoint(const glm::vec2& point) const {
    const glm::mat4& m = transform().localToWorldMatrix();
    const glm::vec2 c(m * glm::vec4(offset, 0.f, 1.f));
    // The first two matrix columns are as long as the x and y scales, so scales 2 and 3 turn
    // radius 0.5 into 1.5.
    const float scale = std::max(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])));
    const float r = std::fabs(radius) * scale;
    const glm::vec2 d = point - c;
    return glm::dot(d, d) <= r * r;
}

}  // namespace ec
