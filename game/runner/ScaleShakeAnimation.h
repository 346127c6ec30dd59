#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Makes a decoration wobble about z and swell a little, over and over, from a random start.
class ScaleShakeAnimation final : public ec::Component {
public:
    ec::Ref<ec::Transform> targetTransform;  // its own transform when not set

    void Start() override;
};
