#pragma once

#include "engine/core/Component.h"

// A soft pulse of its object's width and height: each scale gains up to one more unit along the
// constants' warp curves, endlessly, x and y on their own periods.
class FloatingWarpAnimation final : public ec::Component {
public:
    float timeX = 1.f;
    float timeY = 1.f;

    void Start() override;
};
