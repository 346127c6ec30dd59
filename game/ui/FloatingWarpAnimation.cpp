/*
 * Starts two independent endless tweens, one per scale axis. Being relative, each adds its curve's
 * value to the starting scale: from 1.2, a curve value of 0.5 gives 1.7. Every loop restarts the
 * curve, so its end must meet its beginning for a smooth pulse.
 */
#include "game/ui/FloatingWarpAnimation.h"

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/Const.h"

EC_COMPONENT(FloatingWarpAnimation, "FloatingWarpAnimation") {
    type.Field("timeX", &FloatingWarpAnimation::timeX);
    type.Field("timeY", &FloatingWarpAnimation::timeY);
}

void FloatingWarpAnimation::Start() {
    using Corvex::Constants::Const;
    ec::Transform& t = transform();
    ec::Tweens::ScaleX(t, 1.f, timeX)
        .SetRelative()
        .SetEase(Const::Curves().warpX)
        .SetLoops(-1, ec::LoopType::Restart);
    ec::Tweens::ScaleY(t, 1.f, timeY)
        .SetRelative()
        .SetEase(Const::Curves().warpY)
        .SetLoops(-1, ec::LoopType::Restart);
}
