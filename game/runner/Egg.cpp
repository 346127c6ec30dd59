#include "game/runner/Egg.h"

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"

EC_COMPONENT(Egg, "Egg") {
    type.Field("eggObject", &Egg::eggObject);
    type.Field("eggLevel", &Egg::eggLevel);
}

void Egg::Awake() {
    if (ec::GameObject* body = eggObject.get()) eggMeshRenderer = body->GetComponentInChildren<ec::MeshRenderer>(true);
    GMgr::OnLevelLoaded.Add(this, &Egg::OnLevelLoaded);
    GMgr::OnRunStarted.Add(this, &Egg::OnRunStarted);
    startYPos = 0.f;
    OnLevelLoaded();
}

void Egg::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &Egg::OnLevelLoaded);
    GMgr::OnRunStarted.Remove(this, &Egg::OnRunStarted);
}

void Egg::OnLevelLoaded() {
    eggLevel = Storage::PlayerEggLevel();
    moneyEarnedForEgg = 0;
    reachedToFinish = false;
    if (!isMainEgg) attachedToPlayer = false;
}

void Egg::OnRunStarted() { ec::Tweens::Complete(&transform()); }

// Filled in by the egg work that builds on this interface.
void Egg::Start() {}
void Egg::Update() {}
void Egg::OnTriggerEnter(ec::Collider&) {}
