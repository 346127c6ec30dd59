#include "game/world/WaterPoolMover.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(WaterPoolMover, "WaterPoolMover") {}

void WaterPoolMover::Awake() {
    const glm::vec3 r = ec::Random::insideUnitSphere();
    const glm::vec3 p = transform().position();
    const float duration = 0.1f * static_cast<float>(ec::Random::Range(kMinTenths, kMaxTenths));
    ec::Tweens::Move(transform(), {p.x + r.x, p.y, p.z + r.z}, duration)
        .SetEase(ec::Ease::InOutSine)
        .SetLoops(-1, ec::LoopType::Yoyo);
}
