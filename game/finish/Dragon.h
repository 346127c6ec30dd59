#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/ParticleSystem.h"

// The dragon a nest egg hatches into. Hatching sets its level and calls Initialize; the merger
// then sizes its fire to that level. The flight itself is still to come: for now the launch only
// records the power the launch meter fixed, which the flight's length will be made of.
class Dragon final : public ec::Component {
public:
    float dragonLevel = 0.f;
    float MaxHP = 100.f;
    float CurrentHP = 100.f;
    ec::Ref<ec::ParticleSystem> flamePS;         // the fire breath
    ec::Ref<ec::CapsuleCollider> flameCollider;  // the fire's reach (tag "Flame")
    // The launch meter's power at the last launch of this dragon; 0 until it is launched.
    float launchPowerMultiplier = 0.f;

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    bool Initialized() const { return initialized_; }
    bool Launched() const { return launched_; }

private:
    void OnDragonLaunch();

    bool initialized_ = false;
    bool launched_ = false;
};
