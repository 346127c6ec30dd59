/*
 * Steps a transform along a quadratic curve once per frame, as a coroutine.
 */
#include "game/util/TransformCurve.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ec::Routine TransformCurve::Curve(ec::Transform& transform, glm::vec3 cPoint, glm::vec3 targetPos,
                                  float duration, ec::AnimationCurve curve) {
    // The transform may be destroyed between frames, so the loop tests and uses this Ref, not the
    // raw parameter.
    ec::Ref<ec::Transform> moved = &transform;
    float elapsed = 0.f;
    const glm::vec3 start = transform.position();
    while (moved) {
        // Tested before the division, so a zero duration goes straight to the target.
        if (elapsed >= duration) {
            moved->SetPosition(targetPos);
            co_return;
        }
        elapsed = std::min(elapsed + ec::Time::deltaTime(), duration);
        const float k = curve.Evaluate(elapsed / duration);
        const float u = 1.f - k;
        moved->SetPosition(u * u * start + 2.f * u * k * cPoint + k * k * targetPos);
        co_await ec::NextFrame{};
    }
}
