/*
 * Starts one endless tween from the hand's own local height; nothing runs per frame.
 */
#include "game/runner/HandMover.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(HandMover, "HandMover") {}

void HandMover::Start() {
    ec::Transform& t = transform();
    ec::Tweens::LocalMoveY(t, t.localPosition().y + 50.f, 1.f).SetLoops(-1, ec::LoopType::Yoyo);
}
