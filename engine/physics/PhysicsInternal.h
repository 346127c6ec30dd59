#pragma once

// What the physics world's translation units share, and nothing outside them uses.

#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace ec {

namespace physics {

// A debris body's contact of one tick (the physics world keeps a buffer of them between ticks).
struct BodyContact {
    glm::vec3 point;
    glm::vec3 normal;  // from the obstacle towards the body
    float separation;  // negative when penetrating
    float normalImpulse = 0.f;
    float tangentImpulse[2] = {0.f, 0.f};
    glm::vec3 tangent[2]{};
};

// A contact's constants for the iterations of one tick.
struct SolverRow {
    glm::vec3 r;
    float target;
    float mass[3];  // along the normal, the first tangent, the second
};

}  // namespace physics

// The component as a collider, unless it is not one or is marked for destruction (what
// GetComponents<Collider> would list).
inline Collider* LiveCollider(Component* component) {
    auto* c = dynamic_cast<Collider*>(component);
    return c && !c->life().pendingDestroy ? c : nullptr;
}

}  // namespace ec
