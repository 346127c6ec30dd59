#pragma once

#include "engine/core/Component.h"

// The hint arrow before the run: swings from its side to the mirrored side and back, for ever.
class DragToMoveArrow final : public ec::Component {
public:
    void Start() override;
};
