#pragma once

#include "engine/core/Component.h"

// Sweeps its object back and forth along local x for ever (a moving bar across the track):
// from where it stands to `distance` away and back, each way in `duration` seconds.
class SideToSideMover final : public ec::Component {
public:
    float distance = 2.5f;
    float duration = 1.2f;
    float delay = 0.f;

    void Start() override;
};
