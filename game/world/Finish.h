#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FinishSegment;

// The finish area: the merger, the launch meter and the flight zone travel with it from level to
// level, to where each level wants its finish. It owns the flight zone's segments and sets them
// up once, when it is created.
class Finish final : public ec::Component {
public:
    std::vector<ec::Ref<FinishSegment>> segments;  // in track order

    // Initialises every segment, then its scenery, then its people.
    void Awake() override;
    // Puts the finish on the ground under the current level's finish spawner and lays the
    // segments out afresh: back in their places, scenery restored, the first three shown.
    void ResetFinishForNewLevel();

    static constexpr int kSegmentsShownAtStart = 3;
};
