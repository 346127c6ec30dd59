#pragma once

#include "game/pools/DespawnTimePoolableObject.h"

// The fire left on burned flight-zone scenery: handed out by the game pool and given back two
// seconds later.
class FinishFire final : public DespawnTimePoolableObject {
public:
    FinishFire() { despawnIn = 2.f; }
};
