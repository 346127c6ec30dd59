#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

// A celebration burst. Quiet again at every level load; OnBattleEnd plays it when the player won
// (bound to a scene or animation event at the end of the finish).
class Confetti final : public ec::Component {
public:
    ec::Ref<ec::ParticleSystem> confettiParticle;

    void Start() override;
    void OnDestroy() override;

    void OnBattleEnd();

private:
    void OnLevelLoaded();
    bool subscribed_ = false;
};
