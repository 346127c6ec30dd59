/*
 * Describes CapsuleCollider to the reflection layer: the inherited Collider part plus its radius,
 * height and direction.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(CapsuleCollider, "CapsuleCollider") {
    type.Inherits<Collider>();
    type.Field("radius", &CapsuleCollider::radius);
    type.Field("height", &CapsuleCollider::height);
    type.Field("direction", &CapsuleCollider::direction);
}

}  // namespace ec
