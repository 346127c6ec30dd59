/*
 * Takes a coin through two phases once Animate is called: a rise along one curve, then a shrink
 * along another. Both phases share the clock t, while the base class's timer decides separately
 * when the coin goes back to the pool.
 */
#include "game/runner/CoinPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/core/Const.h"

using Corvex::Constants::Const;

EC_COMPONENT(CoinPopup, "CoinPopup") {
    type.Inherits<DespawnTimePoolableObject>();
    type.Field("scaleTime", &CoinPopup::scaleTime);
}

void CoinPopup::Awake() { thisTransform = &transform(); }

void CoinPopup::OnSpawned() {
    DespawnTimePoolableObject::OnSpawned();
    // Keeps a reused copy from resuming its last flight before Animate is called.
    Moving = false;
    ScalingDown = false;
}

void CoinPopup::Animate() {
    distToTravel = ec::Random::Range(3.f, 6.f);
    t = 0.f;
    flyTime = kFlyTime;
    // Height and scale are taken as they are now, so place the coin before calling Animate.
    startY = transform().position().y;
    startingScaleX = transform().localScale().x;
    Moving = true;
}

void CoinPopup::Update() {
    DespawnTimePoolableObject::Update();
    ec::Transform& tr = transform();
    tr.Rotate(glm::vec3(0.f, kSpinDegreesPerFrame, 0.f), ec::Space::Self);
    t += ec::Time::deltaTime();
    if (Moving) {
        glm::vec3 p = tr.position();
        p.y = startY + distToTravel * Const::Curves().coinAnimationMoveCurve.Evaluate(t);
        tr.SetPosition(p);
        if (t > kFlyTime) {
            Moving = false;
            ScalingDown = true;
            // The scale curve is read from its start, already in this frame by the block below.
            t = 0.f;
        }
    }
    if (ScalingDown) {
        tr.SetLocalScale(glm::vec3(startingScaleX * Const::Curves().coinAnimationScaleCurve.Evaluate(t)));
        if (t > scaleTime) ScalingDown = false;
    }
}
