#pragma once

#include "game/pools/PoolableObject.h"

// A pooled object that gives itself back to the game pool `despawnIn` seconds after being handed
// out.
class DespawnTimePoolableObject : public PoolableObject {
public:
    float despawnIn = 2.f;

    void OnSpawned() override;
    void OnDespawned() override;
    void Update() override;

    float timeAlive() const { return timeAlive_; }

protected:
    float timeAlive_ = 0.f;
};
