#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/pools/PoolableObject.h"

// The floating "$" amount shown when eggs are picked up, pass gates or hit obstacles. Callers
// that see several eggs in a row keep one pop-up and initialise it again: each Initialize adds a
// second to its life. Its two clocks run over the copy's whole life, across uses, so a fresh copy
// lives two seconds and a reused one about one.
class CashPopup final : public PoolableObject {
public:
    ec::Ref<ec::Text> cashText;
    ec::Color textColor = ec::Color::white();
    int32_t value = 0;
    float liveTime = 0.f;
    float timeToDespawn = 1.f;

    static constexpr float kSideOffset = 2.f;
    static constexpr float kRise = 4.f;
    static constexpr float kTowardsCamera = 1.f;
    static constexpr float kGrowTime = 0.7f;

    void Update() override;
    void OnDespawned() override;

    // Shows `value` in `textColor` beside `position` (a world position).
    void Initialize(const glm::vec3& position);
    void Despawn();
};
