#pragma once

#include "game/pools/ObjectPool.h"

// The pool of gameplay objects (cash and coin pop-ups, finish flames).
class GamePool final : public ObjectPool<GamePool> {
public:
    static constexpr const char* TARGET_DIR = "GamePoolTemplates";

    void Awake() override;
    void Activate(PoolObject& po) override;

    static constexpr glm::vec3 kParkingSpot{10000.f, 10000.f, 0.f};

protected:
    void Deactivate(PoolObject& po) override;
    bool Admit(PoolEntry& entry, const PoolableObject& templatePoolable) override;
    void AfterCreate(PoolObject& po) override;
    void LogLoaded(int count) override;
};
