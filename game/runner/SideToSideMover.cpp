/*
 * Starts one endless yoyo tween; the fields are read only in Start.
 */
#include "game/runner/SideToSideMover.h"

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(SideToSideMover, "SideToSideMover") {
    type.Field("distance", &SideToSideMover::distance);
    type.Field("duration", &SideToSideMover::duration);
    type.Field("delay", &SideToSideMover::delay);
}

void SideToSideMover::Start() {
    ec::Transform& t = transform();
    // From local x = 1 with distance 2.5 it sweeps between 1 and 3.5.
    ec::Tweens::LocalMoveX(t, t.localPosition().x + distance, duration)
        .SetEase(ec::Ease::InOutSine)
        .SetLoops(-1, ec::LoopType::Yoyo)
        .SetDelay(delay);
}
