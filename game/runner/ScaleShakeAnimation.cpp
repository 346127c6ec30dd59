/*
 * Builds one endless sequence in Start: about a second of wobble, then a swell and a return to the
 * starting scale. The random times are drawn once, so each object keeps its own rhythm from loop
 * to loop.
 */
#include "game/runner/ScaleShakeAnimation.h"

#include "engine/core/Random.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(ScaleShakeAnimation, "ScaleShakeAnimation") {
    type.Field("targetTransform", &ScaleShakeAnimation::targetTransform);
}

void ScaleShakeAnimation::Start() {
    if (!targetTransform) targetTransform = ec::Ref<ec::Transform>(&transform());
    ec::Transform& t = *targetTransform;
    // Taken before any tween runs, so each loop ends on the original scale and the swell does not
    // add up.
    const glm::vec3 base = t.localScale();
    const float swell = ec::Random::Range(0.5f, 0.7f);
    const float settle = ec::Random::Range(0.3f, 0.5f);
    const float delay = ec::Random::Range(1.f, 2.f);
    ec::Tweens::NewSequence()
        .SetTarget(t)
        .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, -4.f}, 0.2f))
        .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, 4.f}, 0.3f))
        .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, -2.f}, 0.2f))
        .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, 2.f}, 0.2f))
        .Append(ec::Tweens::LocalRotate(t, {0.f, 0.f, 0.f}, 0.1f))
        .Append(ec::Tweens::Scale(t, base + glm::vec3(0.1f), swell))
        .Append(ec::Tweens::Scale(t, base, settle))
        .SetLoops(-1)
        .SetDelay(delay);
}
