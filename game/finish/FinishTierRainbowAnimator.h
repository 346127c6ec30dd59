#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace ec {
class Material;
}

// Blends a shared material through a list of colours, one blend every 1 / changeSpeed seconds of
// game time, each from the colour reached to the next in the list; the first starts from
// transparent black. The material asset itself changes, so everything drawn with it changes
// together.
class FinishTierRainbowAnimator final : public ec::Component {
public:
    ec::Material* rainbowCubeMaterial = nullptr;
    std::vector<ec::Color> colors;
    ec::Color currentColor = ec::Color::clear();
    ec::Color targetColor = ec::Color::clear();
    int32_t index = 0;            // next colour to visit
    float nextColorChange = 0.f;  // game time at which the next blend begins
    float t = 0.f;                // blend position, 0..1
    float changeSpeed = 1.f;      // blends per second

    void Update() override;
};
