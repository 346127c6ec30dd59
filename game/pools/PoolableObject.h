#pragma once

#include "engine/core/Component.h"

// Base of every pooled object: told when it is handed out and when it is taken back (the latter
// also once right after it is created).
class PoolableObject : public ec::Component {
public:
    int poolCount = 5;              // copies made at start-up
    bool poolDeactivation = true;   // idle copies are switched off (else parked far away, active)
    bool IsDeactivated = false;     // for subclasses; the pools leave it alone
    bool setUpCalled = false;       // for subclasses; the pools leave it alone

    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
};
