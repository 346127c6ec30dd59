/*
 * Registers the base component of pooled objects and its four public fields under the names given
 * here.
 */
#include "game/pools/PoolableObject.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(PoolableObject, "PoolableObject") {
    type.Field("poolCount", &PoolableObject::poolCount);
    type.Field("poolDeactivation", &PoolableObject::poolDeactivation);
    type.Field("IsDeactivated", &PoolableObject::IsDeactivated);
    type.Field("setUpCalled", &PoolableObject::setUpCalled);
}
