#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"

// The dragon a nest egg hatches into. Hatching sets its level and calls Initialize; the merger
// sizes its fire to that level. On the launch it rises, then flies straight ahead for a time made
// of its level and the launch power while one finger steers it sideways, breathing fire, and
// lands; the landing completes the level.
class Dragon final : public ec::Component {
public:
    float MaxHP = 100.f;
    float CurrentHP = 100.f;
    ec::Ref<ec::ParticleSystem> flamePS;         // the fire breath, off except in flight
    ec::Ref<ec::CapsuleCollider> flameCollider;  // the fire's reach (tag "Flame")
    bool isFlying = false;
    float flyTime = 0.f;  // seconds of flight, fixed at the launch
    float t = 0.f;        // seconds flown so far
    ec::Ref<ec::Animator> animator;
    ec::Ref<ec::MeshRenderer> smr;  // the body; its shared material's texture shows the level
    float dragonLevel = 0.f;
    float touchCenterDistance = 0.f;
    float touchClamp = 4.f;                  // half-width of the finger's mapped range
    float touchSensitivityMultiplier = 2.f;  // scale of the finger's mapped range

    static constexpr float kForwardSpeed = 16.f;
    static constexpr float kClampingWidth = 10.f;
    static constexpr float kMinFlyTime = 2.f;
    static constexpr float kRiseHeight = 2.f;
    static constexpr float kRiseBack = 2.f;
    static constexpr float kRiseTime = 1.f;
    static constexpr float kLandAdvance = 5.f;
    static constexpr float kLandStepTime = 0.5f;
    static constexpr float kLandTime = 1.f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Initialize();
    bool Initialized() const { return initialized_; }
    // The launch power the flight was made of; 0 until the dragon is launched.
    float launchPowerMultiplier() const { return launchPowerMultiplier_; }
    bool Launched() const { return launched_; }
    bool Landed() const { return landed_; }

    // max(2, (0.8 level + 2) x power) seconds.
    static float FlyTime(float level, float power);
    // The finger's mapped x for pointer x `px` on a screen `width` pixels wide.
    float MapFinger(float px, float width) const;

    void CollectTouchCenterDistance();
    void LevelUp();
    void SetMaterial();

private:
    void OnDragonLaunch();
    void TakeOff();
    void Steer(float& x);
    void Land();

    float launchPowerMultiplier_ = 0.f;
    bool initialized_ = false;
    bool launched_ = false;
    bool landed_ = false;
    ec::Sequence landing_;
};
