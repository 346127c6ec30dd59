#pragma once

#include "game/pools/ObjectPool.h"

// The pool of user-interface objects. Idle copies wait, switched off, under the pool's object.
class MenuPool final : public ObjectPool<MenuPool> {
public:
    static constexpr const char* TARGET_DIR = "MenuPoolTemplates";

    void Activate(PoolObject& po) override;

protected:
    void Deactivate(PoolObject& po) override;
    bool Admit(PoolEntry& entry, const PoolableObject& templatePoolable) override;
    void LogLoaded(int count) override;
};
