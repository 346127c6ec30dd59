#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/pools/PoolableObject.h"

// One copy made by a pool.
struct PoolObject {
    PoolObject(int id, ec::GameObject* copy) : uniqueID(id), gob(copy), gobName(copy->name()) {}

    ec::Ref<PoolableObject> poolableObject;
    int uniqueID;
    ec::Ref<ec::GameObject> gob;
    bool ready = true;  // idle and available
    std::string gobName;
    bool deactivation = true;
};
