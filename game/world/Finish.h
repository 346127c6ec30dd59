#pragma once

#include "engine/core/Component.h"

// The finish area: the merger, the launch meter and the flight zone travel with it from level to
// level, to where each level wants its finish.
class Finish final : public ec::Component {
public:
    // Puts the finish on the ground under the current level's finish spawner.
    void ResetFinishForNewLevel();
};
