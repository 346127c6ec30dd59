#include "game/finish/Dragon.h"

#include "engine/reflect/Codec.h"
#include "game/core/GMgr.h"
#include "game/finish/FinishLauncher.h"

EC_COMPONENT(Dragon, "Dragon") {
    type.Field("dragonLevel", &Dragon::dragonLevel);
    type.Field("flamePS", &Dragon::flamePS);
    type.Field("flameCollider", &Dragon::flameCollider);
}

void Dragon::Awake() {
    GMgr::OnDragonLaunch.Add(this, &Dragon::OnDragonLaunch);
}

void Dragon::OnDestroy() {
    GMgr::OnDragonLaunch.Remove(this, &Dragon::OnDragonLaunch);
}

void Dragon::Initialize() {
    initialized_ = true;
}

void Dragon::OnDragonLaunch() {
    const GMgr* gm = GMgr::Instance();
    const FinishLauncher* launcher = gm ? gm->finishLauncher.get() : nullptr;
    if (!launcher) return;
    launchPowerMultiplier = launcher->launchPowerMultiplier();
    launched_ = true;
}
