#pragma once

#include "engine/core/Component.h"

// An icon over a carried backpack that faces the main camera whenever it is told to.
class BackpackIcon final : public ec::Component {
public:
    void RotateToCamera();
};
