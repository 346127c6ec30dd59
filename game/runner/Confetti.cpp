/*
 * Plays a particle system when a battle ends with the player as winner, and stops it at every
 * level load.
 */
#include "game/runner/Confetti.h"

#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"

EC_COMPONENT(Confetti, "Confetti") {}

void Confetti::Start() {
    confettiParticle = ec::Ref<ec::ParticleSystem>(GetComponent<ec::ParticleSystem>());
    GMgr::OnLevelLoaded.Add(this, &Confetti::OnLevelLoaded);
    // Remembered so that OnDestroy removes the listener only if Start has added it.
    subscribed_ = true;
}

void Confetti::OnDestroy() {
    if (subscribed_) GMgr::OnLevelLoaded.Remove(this, &Confetti::OnLevelLoaded);
}

void Confetti::OnLevelLoaded() {
    if (ec::ParticleSystem* ps = confettiParticle.get()) ps->Stop(true);
}

void Confetti::OnBattleEnd() {
    const GMgr* gm = GMgr::Instance();
    if (!gm || !gm->playerWon) return;
    if (ec::ParticleSystem* ps = confettiParticle.get()) ps->Play(true);
}
