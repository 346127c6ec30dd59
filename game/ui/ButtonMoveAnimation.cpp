/*
 * Runs one endless yoyo tween on the local y, so an object placed at 2 swings between 2 and 1.5.
 */
#include "game/ui/ButtonMoveAnimation.h"

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(ButtonMoveAnimation, "ButtonMoveAnimation") {}

void ButtonMoveAnimation::Start() {
    ec::Transform& t = transform();
    ec::Tweens::LocalMoveY(t, t.localPosition().y - kDrop, kTime).SetLoops(-1, ec::LoopType::Yoyo);
}
