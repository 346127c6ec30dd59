/*
 * Answers scene queries through the current physics world, reads a hit's object, transform and
 * body off its collider, and builds camera rays from screen points. A hit without a collider
 * yields null for all three, and a cast without a world reports a miss.
 */
#include "engine/physics/Physics.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace ec {

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, bool hitTriggers) {
    const PhysicsWorld* world = PhysicsWorld::Current();
    return world && world->Raycast(ray, maxDistance, hit, hitTriggers);
}

Ray Physics::ScreenPointToRay(const glm::vec2& screenPoint, const glm::mat4& view,
                              const glm::mat4& projection, const glm::vec2& viewportSize) {
    const glm::vec4 viewport(0.f, 0.f, viewportSize.x, viewportSize.y);
    // OpenGL depth range: -1 is the near plane, 1 the far plane.
    const glm::vec3 nearPoint =
        glm::unProject(glm::vec3(screenPoint, 0.f), view, projection, viewport);
    const glm::vec3 farPoint =
        glm::unProject(glm::vec3(screenPoint, 1.f), view, projection, viewport);
    // Taking the direction from two unprojected points, not from a camera position, makes this
    // work for perspective and orthographic projections alike.
    return Ray(nearPoint, farPoint - nearPoint);
}

}  // namespace ec
