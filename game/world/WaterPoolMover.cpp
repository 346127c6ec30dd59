#include "game/world/WaterPoolMover.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(WaterPoolMover, "WaterPoolMover") {}

void WaterPoolMover::Awake() {
    const glm::vec3 r = ec::Random::insideUnitSphere();
    // Drifts about its place in its parent: the pool stays with its segment when the segment is
    // moved ahead or the finish goes to the next level.
    const glm::vec3 p = transform().localPosition();
    const float duration = 0.1f * static_cast<float>(ec::Random::Range(kMinTenths, kMaxTenths));
    ec::Tweens::LocalMove(transform(), {p.x + r.x, p.y, p.z + r.z}, duration)
        .SetEase(ec::Ease::InOutSine)
        .SetLoops(-1, ec::LoopType::Yoyo);
}
