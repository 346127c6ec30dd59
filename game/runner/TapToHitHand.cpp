/*
 * Starts one endless yoyo tween, 0.1 seconds for each half of the tap.
 */
#include "game/runner/TapToHitHand.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(TapToHitHand, "TapToHitHand") {}

void TapToHitHand::Start() {
    ec::Tweens::Scale(transform(), 0.9f, 0.1f).SetEase(ec::Ease::InOutSine).SetLoops(-1, ec::LoopType::Yoyo);
}
