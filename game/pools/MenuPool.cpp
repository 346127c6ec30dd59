/*
 * Supplies the menu pool's own steps to ObjectPool: idle copies wait under the pool's transform
 * and lose that parent when handed out.
 */
#include "game/pools/MenuPool.h"

#include "engine/reflect/Codec.h"
#include "game/services/DeveloperTools.h"

EC_COMPONENT(MenuPool, "MenuPool") { type.Field("expandIfNeeded", &MenuPool::expandIfNeeded); }

bool MenuPool::Admit(PoolEntry& entry, const PoolableObject&) {
    // Overrides whatever poolDeactivation the template carries, so idle menu copies are switched
    // off in Deactivate.
    entry.deactivation = true;
    return true;
}

void MenuPool::LogLoaded(int count) {
    if (DeveloperTools::DebugMode) ec::Log::Write("Loaded MenuPoolTemplates: " + std::to_string(count));
}

void MenuPool::Activate(PoolObject& po) {
    ec::GameObject* gob = po.gob.get();
    if (!gob) return;
    gob->SetActive(true);
    gob->transform().SetParent(nullptr, true);
    po.ready = false;
    if (po.poolableObject) po.poolableObject->OnSpawned();
}

void MenuPool::Deactivate(PoolObject& po) {
    ec::GameObject* gob = po.gob.get();
    if (!gob) return;
    if (!gob->activeInHierarchy()) gob->SetActive(true);
    if (po.poolableObject) po.poolableObject->OnDespawned();
    // Also undoes a parent that one of the Spawn overloads gave the copy.
    gob->transform().SetParent(&transform(), true);
    if (po.deactivation) gob->SetActive(false);
    po.ready = true;
}
