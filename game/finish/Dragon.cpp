#include "game/finish/Dragon.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(Dragon, "Dragon") {
    type.Field("dragonLevel", &Dragon::dragonLevel);
}

void Dragon::Initialize() {
    initialized_ = true;
}
