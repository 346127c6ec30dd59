#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace ec {

class Collider;
class PhysicsWorld;
class Transform;

enum class ForceMode {
    // A force in newtons, integrated over the next physics tick (Δv = F·tick/mass). This is what
    // the game's debris pushes mean: a force of 400 on a piece of mass 1 launches it at 8 units/s
    // with the 0.02 s tick; as an impulse the same number would throw it out of sight.
    Force,
    Impulse,         // Δv = F/mass at once
    VelocityChange,  // Δv = F at once, whatever the mass
    Acceleration,    // Δv = F·tick, whatever the mass
};

// A body the physics world moves: gravity, drag, forces and torques, collisions with the ground
// plane (y = 0) and with non-trigger box colliders that carry no moving body. Its shape is the
// first non-trigger collider on the same object (a small sphere when there is none). Debris bodies
// do not collide with one another.
//
// The world steps bodies in fixed ticks of PhysicsWorld::kTick and writes their transforms
// interpolated between the last two ticks, so motion is smooth at any frame rate. Moving the
// transform from outside teleports the body. A kinematic body is left where its transform puts it.
class Rigidbody final : public Component {
public:
    float mass = 1.f;
    float drag = 0.f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    float bounciness = 0.f;  // restitution against the ground and static boxes
    float friction = 0.6f;
    float maxAngularVelocity = 7.f;  // radians per second

    // World-space linear velocity (units/s) and angular velocity (radians/s). Setting either to a
    // non-zero value wakes the body.
    glm::vec3 velocity{0.f};
    glm::vec3 angularVelocity{0.f};

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const { return sleeping_; }
    void WakeUp();
    void Sleep();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    uint32_t bodySlot_ = 0;  // index into the world's body list while registered

    glm::vec3 force_{0.f};  // accumulated ForceMode::Force, applied on the next tick
    glm::vec3 torque_{0.f};
    glm::vec3 angularAcceleration_{0.f};  // from ForceMode::Acceleration torques
    glm::vec3 position_{0.f}, previousPosition_{0.f}, written_{0.f};
    glm::quat rotation_{1.f, 0.f, 0.f, 0.f}, previousRotation_{1.f, 0.f, 0.f, 0.f};
    glm::quat writtenRotation_{1.f, 0.f, 0.f, 0.f};
    // The collider giving the body its shape (its object's first solid one), as found when the
    // world's colliders last changed (colliderEpoch) and the object had this many components.
    Collider* shapeCollider_ = nullptr;
    std::shared_ptr<const Liveness> shapeLife_;
    uint32_t shapeEpoch_ = ~0u;
    size_t shapeComponents_ = 0;
    bool simulated_ = false;  // position_/rotation_ hold the body's state (set on first tick)
    // Whether the transform was found where the body put it at the last look, and its change
    // count then: while the count stays, there is no need to look again.
    bool inPlace_ = false;
    uint32_t inPlaceChanges_ = 0;
    // Whether the world wrote the transform at the last write-back, and the change counts of the
    // transform and its parent (which that write read, leaving it clean) just after: while
    // neither count moves, the transform is where the write put it.
    bool placed_ = false;
    uint32_t placedChanges_ = 0, placedParentChanges_ = 0;
    const Transform* placedParent_ = nullptr;
    bool StillAsPlaced() const;
    // The transform's scale, read in the frame PhysicsWorld counted as scaleFrame_.
    glm::vec3 scale_{1.f};
    uint32_t scaleFrame_ = ~0u;
    bool sleeping_ = false;
    // Whether this frame's ticks move it (worked out at the start of the frame's ticks).
    bool ticking_ = false;
    float restTime_ = 0.f;
};

}  // namespace ec
