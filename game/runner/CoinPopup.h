#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/pools/DespawnTimePoolableObject.h"

// The coin that jumps out of burned scenery in the finish area: it spins, rises along its curve,
// shrinks along another and goes back to the game pool when its lifetime is over.
class CoinPopup final : public DespawnTimePoolableObject {
public:
    ec::Ref<ec::Transform> thisTransform;
    float t = 0.f;
    float flyTime = 0.f;
    float scaleTime = 0.2f;
    bool Moving = false;
    bool ScalingDown = false;
    float startY = 0.f;
    float distToTravel = 0.f;
    float startingScaleX = 1.f;

    static constexpr float kSpinDegreesPerFrame = 20.f;
    static constexpr float kFlyTime = 0.75f;

    void Awake() override;
    void OnSpawned() override;
    void Update() override;
    void Animate();
};
