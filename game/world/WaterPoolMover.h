#pragma once

#include "engine/core/Component.h"

// Lets a water surface drift slowly back and forth around where it lies, each pool on its own
// course and pace.
class WaterPoolMover final : public ec::Component {
public:
    static constexpr int kMinTenths = 20;  // 2.0 s
    static constexpr int kMaxTenths = 40;  // exclusive: up to 3.9 s

    void Awake() override;
};
