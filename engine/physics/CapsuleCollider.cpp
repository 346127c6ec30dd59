/*
 * Describes CapsuleCollider to reflection: Collider's fields are inherited, and its own three are
 * each paired with the setter that ends in FieldsWritten.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(CapsuleCollider, "CapsuleCollider") {
    type.Inherits<Collider>();
    type.Field("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius);
    type.Field("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight);
    type.Field("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

}  // namespace ec
