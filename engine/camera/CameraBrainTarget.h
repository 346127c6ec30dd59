#pragma once

#include "engine/core/Component.h"

namespace ec {

// Marks the object the camera brain puts its pose on (the main camera) while it is enabled.
class CameraBrainTarget final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ec
