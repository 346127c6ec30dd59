#pragma once

#include "engine/core/Component.h"

// The dragon a nest egg hatches into. Hatching sets its level and calls Initialize; the flight
// that level sets up is still to come, so for now Initialize only notes that it ran.
class Dragon final : public ec::Component {
public:
    float dragonLevel = 0.f;

    void Initialize();
    bool Initialized() const { return initialized_; }

private:
    bool initialized_ = false;
};
