#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/CollisionLayers.h"
#include "engine/physics/Shapes.h"

namespace ec {

class PhysicsWorld;
class Rigidbody;

// A field of a collider that anyone may read (as a plain value, or by calling it) and only its
// owner may write, through the owner's setter: the setter tells the physics world, which reads a
// collider again only when its transform or one of these has changed.
template <class T, class Owner>
class ShapeField {
public:
    explicit constexpr ShapeField(const T& value) : value_(value) {}
    ShapeField(const ShapeField&) = delete;
    ShapeField& operator=(const ShapeField&) = delete;

    operator const T&() const { return value_; }
    const T& operator()() const { return value_; }

private:
    friend Owner;
    T value_;
};

// A volume attached to a game object. It follows the object's transform (position, rotation and
// scale) and may be changed (resized, moved, switched to a trigger) at any time through its
// setters, which the physics world hears of. While enabled and active it takes part in trigger
// contacts, ray casts and, when it is not a trigger, in the rigid bodies' collisions.
//
// Trigger contacts are kept per pair of game objects: the components of both objects get
// OnTriggerEnter when the first shape pair between them starts to overlap (at least one shape of
// the pair being a trigger) and OnTriggerExit when the last such pair stops, or when the object
// loses its last overlapping collider by disabling, deactivation or destruction. The `other`
// collider handed to a handler is the other object's collider that started the contact; should
// that one stop overlapping or go away while another of its object's colliders still overlaps,
// that other one takes over (and is the one named at the exit). A pair needs at least one trigger;
// colliders of the same object never pair; no rigid body is needed on either side.
//
// Two colliders pair only if their layers meet (CollisionLayers); the layer is read when the
// collider joins the physics world, so a change takes effect when it is next enabled.
class Collider : public Component {
public:
    CollisionLayer layer;
    // Last, next to the private fields and so to the kind's own size fields after them: the
    // physics world reads them together when it reads the collider again.
    ShapeField<glm::vec3, Collider> center{glm::vec3(0.f)};
    ShapeField<bool, Collider> isTrigger{false};

    void SetCenter(const glm::vec3& value) {
        center.value_ = value;
        FieldsWritten();
    }
    void SetTrigger(bool value) {
        isTrigger.value_ = value;
        FieldsWritten();
    }

    virtual physics::ShapeKind kind() const = 0;
    // The collider's volume in world space as of now.
    physics::WorldShape worldShape() const;
    Bounds bounds() const { return worldShape().bounds; }
    // The rigid body on the same object, if any.
    Rigidbody* attachedRigidbody() const;
    // Whether the physics world currently counts this collider (enabled and active).
    bool registered() const { return physics_ != nullptr; }

    // Entry distance of the ray into this collider within maxDistance.
    bool Raycast(const Ray& ray, float maxDistance, float& distance, glm::vec3& normal) const;

protected:
    void OnEnable() final;
    void OnDisable() final;
    virtual physics::WorldShape MakeShape(const glm::mat4& localToWorld) const = 0;
    // The kind's own size fields packed together, so the world can tell when they change.
    virtual glm::vec4 ShapeParams() const = 0;
    // Every setter of a field the world reads ends here.
    void FieldsWritten();

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    int32_t proxy_ = -1;                         // index into the world's proxy array
    uint32_t layerBit_ = 1u, layerMeets_ = ~0u;  // `layer` as of joining the world
};

}  // namespace ec
