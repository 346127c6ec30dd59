/*
 * Scales the turn by the frame time, keeping the rate independent of the frame rate: 90 over 0.02
 * seconds turns 1.8 degrees.
 */
#include "game/ui/GlowRotator.h"

#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(GlowRotator, "GlowRotator") {
    type.Field("speed", &GlowRotator::speed);
}

void GlowRotator::Update() {
    transform().Rotate(speed * ec::Time::deltaTime());
}
