/*
 * Collects forces and torques for a body and enters it in the physics world while it is enabled.
 * Some modes change a velocity at once, while the others add to accumulators that wait for the
 * next tick. Both push methods end in WakeUp, and Sleep drops the pending pushes along with the
 * motion.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(Rigidbody, "Rigidbody") {
    type.Field("mass", &Rigidbody::mass);
    type.Field("drag", &Rigidbody::drag);
    type.Field("angularDrag", &Rigidbody::angularDrag);
    type.Field("useGravity", &Rigidbody::useGravity);
    type.Field("isKinematic", &Rigidbody::isKinematic);
    type.Field("bounciness", &Rigidbody::bounciness);
    type.Field("friction", &Rigidbody::friction);
    type.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // A mass of zero or less counts as 1, which keeps the division below finite.
    const float m = mass > 0.f ? mass : 1.f;
    switch (mode) {
        case ForceMode::Force:
            force_ += force;
            break;
        case ForceMode::Impulse:
            velocity += force / m;
            break;
        case ForceMode::VelocityChange:
            velocity += force;
            break;
        case ForceMode::Acceleration:
            force_ += force * m;
            // Multiplied by the mass so that it cancels when the summed force is divided by mass
            // at the tick.
            break;
    }
    WakeUp();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            torque_ += torque;
            break;
        // The inertia is only known at the tick; an impulse is a torque lasting one tick.
        case ForceMode::Impulse:
            // With a tick of 0.02 s, an impulse of 1 is stored as a torque of 50.
            torque_ += torque / PhysicsWorld::kTick;
            break;
        case ForceMode::VelocityChange:
            angularVelocity += torque;
            break;
        case ForceMode::Acceleration:
            angularAcceleration_ += torque;
            break;
    }
    WakeUp();
}

void Rigidbody::WakeUp() {
    sleeping_ = false;
    restTime_ = 0.f;
}

void Rigidbody::Sleep() {
    sleeping_ = true;
    velocity = angularVelocity = glm::vec3(0.f);
    force_ = torque_ = angularAcceleration_ = glm::vec3(0.f);
}

void Rigidbody::OnEnable() {
    simulated_ = false;  // the transform is the truth until the first tick
    if (PhysicsWorld* world = PhysicsWorld::Current()) world->Register(*this);
}

void Rigidbody::OnDisable() {
    // Leaves through the stored world, not Current(); null means there is nothing to leave.
    if (physics_) physics_->Unregister(*this);
}

}  // namespace ec
