#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

// Spins a glow behind a button or a reward: `speed` degrees per second about each axis.
class GlowRotator final : public ec::Component {
public:
    glm::vec3 speed{0.f};

    void Update() override;
};
