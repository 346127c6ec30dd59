/*
 * Describes BoxCollider to reflection, with size paired with its notifying setter.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(BoxCollider, "BoxCollider") {
    type.Inherits<Collider>();
    type.Field("size", &BoxCollider::size, &BoxCollider::SetSize);
}

}  // namespace ec
