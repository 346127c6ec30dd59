/*
 * Registers the key component and gives its trigger an empty handler.
 */
#include "game/runner/KeyCollectible.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(KeyCollectible, "KeyCollectible") {}

void KeyCollectible::OnTriggerEnter(ec::Collider&) {}
