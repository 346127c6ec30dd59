/*
 * Awake marks the object before a later scene switch could destroy it.
 */
#include "game/boot/DDOL.h"

#include "engine/core/World.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(DDOL, "DDOL") {}

void DDOL::Awake() {
    ec::DontDestroyOnLoad(gameObject());
}
