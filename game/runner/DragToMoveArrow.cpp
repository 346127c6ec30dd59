/*
 * Starts a single endless tween along the local x axis.
 */
#include "game/runner/DragToMoveArrow.h"

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(DragToMoveArrow, "DragToMoveArrow") {}

void DragToMoveArrow::Start() {
    ec::Transform& t = transform();
    // From x = -120 the target is 120; an arrow placed at 0 would stay put.
    ec::Tweens::LocalMoveX(t, -t.localPosition().x, 1.f).SetEase(ec::Ease::Linear).SetLoops(-1, ec::LoopType::Yoyo);
}
