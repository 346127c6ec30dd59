/*
 * Asks the current physics world which 2D collider holds a point, and can wrap the answer as a
 * hit.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace ec {

GameObject* RaycastHit2D::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Collider2D* Physics2D::OverlapPoint(const glm::vec2& point) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->OverlapPoint(point) : nullptr;
}

RaycastHit2D Physics2D::Raycast(const glm::vec2& point) {
    RaycastHit2D hit;
    hit.collider = OverlapPoint(point);
    // On a miss the point stays at zero, so test the hit before reading it; distance is 0 either
    // way.
    if (hit.collider) hit.point = point;
    return hit;
}

}  // namespace ec
