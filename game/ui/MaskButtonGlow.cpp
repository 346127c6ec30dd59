/*
 * Loops the object's local x from its starting value to the negative of it, so 0 gives no sweep.
 */
#include "game/ui/MaskButtonGlow.h"

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(MaskButtonGlow, "MaskButtonGlow") {}

void MaskButtonGlow::Start() {
    ec::Transform& t = transform();
    leftX = t.localPosition().x;
    rightX = -leftX;
    ec::Tweens::LocalMoveX(t, rightX, kSweepTime).SetLoops(-1, ec::LoopType::Restart);
}
