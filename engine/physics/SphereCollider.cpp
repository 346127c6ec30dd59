/*
 * Registers SphereCollider for reflection, pairing its radius with SetRadius, which also calls
 * FieldsWritten.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(SphereCollider, "SphereCollider") {
    type.Inherits<Collider>();
    type.Field("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

}  // namespace ec
