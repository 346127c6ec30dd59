#pragma once

#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "engine/tween/AnimationCurve.h"

namespace ec {
class Transform;
}

// Curved motion for routines.
class TransformCurve {
public:
    // Moves `transform` from where it is to `targetPos` in `duration` seconds of game time along
    // the quadratic Bézier curve through control point `cPoint`; `curve` maps the elapsed share
    // of the duration to the progress along it (values outside 0..1 overshoot). Stops early if
    // the transform is destroyed.
    static ec::Routine Curve(ec::Transform& transform, glm::vec3 cPoint, glm::vec3 targetPos,
                             float duration, ec::AnimationCurve curve);
};
