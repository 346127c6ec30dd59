/*
 * Bundles the shared animation curves into one plain record. The constants asset holds it by value
 * and returns it by const reference, so callers read the same curves.
 */
#pragma once

#include "engine/tween/AnimationCurve.h"

namespace Corvex::Constants::Generated {

// Editor-drawn curves of one float over time.
struct Curves {
    ec::AnimationCurve linear;
    ec::AnimationCurve buttonXEaseLight;
    ec::AnimationCurve buttonYEaseLight;
    ec::AnimationCurve eggIncrementalLevel;
    ec::AnimationCurve expPerEgg;
    ec::AnimationCurve warpX;
    ec::AnimationCurve warpY;
    ec::AnimationCurve coinsFlyCurve;
    ec::AnimationCurve coinAnimationMoveCurve;
    ec::AnimationCurve coinAnimationScaleCurve;
};

}  // namespace Corvex::Constants::Generated
