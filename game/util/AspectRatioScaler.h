#pragma once

#include "engine/core/Component.h"

// Scales its object uniformly by the shape of the screen: one factor for the usual phone shapes,
// one for tablets, one for tall and other screens. Runs once, when the object first becomes active.
class AspectRatioScaler final : public ec::Component {
public:
    float RATIO_TALL = 1.f;
    float RATIO_NORMAL = 1.f;
    float RATIO_TABLETS = 1.f;

    void Start() override { Scale(); }
    void Scale();
};
