#pragma once

#include "engine/core/Component.h"

// A hint hand that bobs 50 units up and back, for ever.
class HandMover final : public ec::Component {
public:
    void Start() override;
};
