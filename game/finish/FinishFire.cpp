/*
 * Registers FinishFire for reflection, taking over its poolable base's registration.
 */
#include "game/finish/FinishFire.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(FinishFire, "FinishFire") {
    type.Inherits<DespawnTimePoolableObject>();
}
