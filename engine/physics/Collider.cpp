/*
 * Ties a collider to the physics world while it is enabled. OnEnable registers it with the current
 * world, if there is one; after that physics_ decides whether setters and OnDisable have a world
 * to tell. The world shape is built from the transform at each call and not kept here.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(Collider, "Collider") {
    type.Field("center", &Collider::center, &Collider::SetCenter);
    type.Field("isTrigger", &Collider::isTrigger, &Collider::SetTrigger);
    // Without a setter, writing layer does not call FieldsWritten.
    type.Field("layer", &Collider::layer);
}

physics::WorldShape Collider::worldShape() const {
    return MakeShape(transform().localToWorldMatrix());
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponent<Rigidbody>();
}

bool Collider::Raycast(const Ray& ray, float maxDistance, float& distance,
                       glm::vec3& normal) const {
    return physics::RayCast(worldShape(), ray, maxDistance, distance, normal);
}

// A collider outside the world has nothing to tell: joining reads it whole.
void Collider::FieldsWritten() {
    if (physics_) physics_->FieldsWritten(*this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Register(*this);
}

void Collider::OnDisable() {
    // Leaves the world it joined, whatever PhysicsWorld::Current() returns by now.
    if (physics_) physics_->Unregister(*this);
}

}  // namespace ec
