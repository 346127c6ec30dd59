/*
 * Takes a person between wandering and burned. Initialize must come first, as it fills in the
 * animation state names and records the wanderer's home position. A collider with the flame tag
 * leads to Burn, which stops the walk, spawns the effects, changes the look and pays the coins.
 * ResetObject undoes the look and restarts the walk, but leaves the payment in the tally.
 */
#include "game/world/PeopleScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/Codec.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GMgr.h"
#include "game/pools/GamePool.h"
#include "game/runner/CoinPopup.h"
#include "game/world/EnvironmentController.h"
#include "game/world/FinishPeopleWander.h"

EC_COMPONENT(PeopleScript, "PeopleScript") {
    type.Field("meshRenderer", &PeopleScript::meshRenderer);
    type.Field("finishPeopleWander", &PeopleScript::finishPeopleWander);
    type.Field("animator", &PeopleScript::animator);
}

void PeopleScript::Initialize() {
    propertyBlock.Clear();
    if (ec::MeshRenderer* renderer = meshRenderer.get()) renderer->SetPropertyBlock(propertyBlock);
    if (FinishPeopleWander* wander = finishPeopleWander.get()) wander->Initialize();
    // The animator plays states by name: the names are the identifiers.
    runningStateHash = RUNNING_STATE;
    deathStateHash = DEATH_STATE;
}

void PeopleScript::Play(const char* state) {
    // Does nothing without an animator, or before Initialize, while the state names are still
    // null.
    if (ec::Animator* a = animator.get(); a && state) a->Play(state);
}

void PeopleScript::OnTriggerEnter(ec::Collider& other) {
    if (IsBurned || !other.CompareTag(EnvironmentController::FLAME_TAG)) return;
    Burn();
}

void PeopleScript::Burn() {
    // OnTriggerEnter tests this flag, so further flame contacts neither pay nor spawn effects
    // again until a reset.
    IsBurned = true;
    isBurning = true;
    if (FinishPeopleWander* wander = finishPeopleWander.get()) wander->MovementStopped = true;
    const glm::vec3 at = transform().position();
    // The effects are optional: with no pool, or when Spawn gives nothing, the death and the
    // payment still go ahead.
    if (GamePool* pool = GamePool::Instance()) {
        if (ec::GameObject* fire =
                pool->Spawn(EnvironmentController::FINISH_FIRE_GAMEPOOL_NAME,
                            at + glm::vec3(0.f, kFireHeight, 0.f), {-90.f, 0.f, 0.f}))
            fire->transform().SetLocalScale(glm::vec3(_fireScale));
        if (ec::GameObject* coin =
                pool->Spawn(EnvironmentController::FINISH_COIN_GAMEPOOL_NAME, at, glm::vec3(0.f))) {
            coin->transform().SetLocalScale(glm::vec3(kCoinScale));
            if (CoinPopup* popup = coin->GetComponent<CoinPopup>()) popup->Animate();
        }
    }
    Play(deathStateHash);
    // This is the class's own property name, _BaseColor. EnvironmentController has _Color under
    // the same constant name, although its flame tag and pool names are shared here.
    propertyBlock.SetColor(COLOR_PROPERTY_NAME, ec::Color::black());
    if (ec::MeshRenderer* renderer = meshRenderer.get()) renderer->SetPropertyBlock(propertyBlock);
    // With 12 in the tally and coins at 3, the tally becomes 15; without a GMgr nothing is paid.
    if (GMgr* gm = GMgr::Instance())
        gm->SetCollectedCurrencyDuringFinish(gm->CollectedCurrencyDuringFinish() + coins);
}

void PeopleScript::ResetObject() {
    IsBurned = false;
    isBurning = false;
    Play(runningStateHash);
    propertyBlock.SetColor(COLOR_PROPERTY_NAME, ec::Color::white());
    if (ec::MeshRenderer* renderer = meshRenderer.get()) renderer->SetPropertyBlock(propertyBlock);
    if (FinishPeopleWander* wander = finishPeopleWander.get()) wander->ResetObject();
}
