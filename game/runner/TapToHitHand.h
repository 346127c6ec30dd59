#pragma once

#include "engine/core/Component.h"

// A hint hand that taps: its scale pulses to 0.9 and back, for ever.
class TapToHitHand final : public ec::Component {
public:
    void Start() override;
};
