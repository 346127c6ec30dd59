#pragma once

#include "engine/core/Component.h"

namespace ec {
class Collider;
}

// A key lying on the track. Touching it does nothing: keys reach the player through the key
// bubbles and the key panel.
class KeyCollectible final : public ec::Component {
public:
    void OnTriggerEnter(ec::Collider& other) override;
};
