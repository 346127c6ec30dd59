/*
 * Supplies the game pool's own steps to ObjectPool. A template's poolDeactivation decides whether
 * its idle copies are switched off or stay active at a distant parking spot.
 */
#include "game/pools/GamePool.h"

#include "engine/reflect/Codec.h"

EC_COMPONENT(GamePool, "GamePool") { type.Field("expandIfNeeded", &GamePool::expandIfNeeded); }

void GamePool::Awake() {
    ec::Log::Write(std::string("Loading GamePoolTemplates from folder, path: ") + TARGET_DIR);
    ObjectPool<GamePool>::Awake();
}

bool GamePool::Admit(PoolEntry& entry, const PoolableObject& templatePoolable) {
    entry.deactivation = templatePoolable.poolDeactivation;
    // A template asking for no copies gets no entry, so Spawn with its name logs a failure and
    // returns null.
    return entry.preloadCount >= 1;
}

void GamePool::AfterCreate(PoolObject& po) {
    if (!po.deactivation && po.gob) po.gob->SetActive(true);
}

void GamePool::LogLoaded(int count) { ec::Log::Write("Loaded GamePoolTemplates: " + std::to_string(count)); }

void GamePool::Activate(PoolObject& po) {
    if (po.deactivation && po.gob) po.gob->SetActive(true);
    po.ready = false;
    // Comes after the activation above, so OnSpawned runs on a copy that is already switched on.
    if (po.poolableObject) po.poolableObject->OnSpawned();
}

void GamePool::Deactivate(PoolObject& po) {
    ec::GameObject* gob = po.gob.get();
    if (!gob) return;
    // OnDespawned runs on an active object.
    if (!gob->activeInHierarchy()) gob->SetActive(true);
    if (po.poolableObject) po.poolableObject->OnDespawned();
    if (po.deactivation)
        gob->SetActive(false);
    else
        gob->transform().SetPosition(kParkingSpot);
    po.ready = true;
}
