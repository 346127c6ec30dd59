#pragma once

#include "engine/core/Asset.h"
#include "engine/tween/AnimationCurve.h"

namespace ec {

// A curve kept as a content file of its own and found by name:
//   {"kind": "asset", "type": "AnimationCurve", "fields": {"curve": {"keys": [[0, 0], [1, 1]]}}}
// (Curves that belong to a data asset are written inline in it instead.)
class CurveAsset final : public Asset {
public:
    AnimationCurve curve;

    float Evaluate(float time) const { return curve.Evaluate(time); }
};

}  // namespace ec
