#pragma once

#include "engine/core/Component.h"

// Keeps its object, and everything under it, alive across scene loads.
class DDOL final : public ec::Component {
public:
    void Awake() override;
};
