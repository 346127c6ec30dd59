/*
 * Adds up frame time from each hand-out and gives the object back to the GamePool once the total
 * passes despawnIn.
 */
#include "game/pools/DespawnTimePoolableObject.h"

#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"
#include "game/pools/GamePool.h"

EC_COMPONENT(DespawnTimePoolableObject, "DespawnTimePoolableObject") {
    type.Inherits<PoolableObject>();
    type.Field("despawnIn", &DespawnTimePoolableObject::despawnIn);
}

void DespawnTimePoolableObject::OnSpawned() {
    PoolableObject::OnSpawned();
    timeAlive_ = 0.f;
}

void DespawnTimePoolableObject::OnDespawned() {
    PoolableObject::OnDespawned();
    timeAlive_ = 0.f;
}

void DespawnTimePoolableObject::Update() {
    timeAlive_ += ec::Time::deltaTime();
    // The test is strict, so a total exactly equal to despawnIn waits one more frame.
    if (despawnIn < timeAlive_) {
        if (GamePool* pool = GamePool::Instance()) pool->Despawn(gameObject());
    }
}
