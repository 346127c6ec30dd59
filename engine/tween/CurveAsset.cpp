/*
 * Registers the curve asset under its content name with one field.
 */
#include "engine/tween/CurveAsset.h"

namespace ec {

EC_ASSET(CurveAsset, "AnimationCurve") {
    type.Field("curve", &CurveAsset::curve);
}

}  // namespace ec
