#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class EnvironmentController;
class PeopleScript;
class SegmentsManager;

// One stretch of the flight zone: its burnable scenery and people, what each of them pays, and
// the trigger that tells the segments manager the dragon has arrived.
class FinishSegment final : public ec::Component {
public:
    ec::Ref<SegmentsManager> segmentsManager;
    std::vector<ec::Ref<EnvironmentController>> envControllers;
    std::vector<ec::Ref<PeopleScript>> people;
    int32_t coinsPerItem = 1;
    glm::vec3 defaultLocalPos{0.f};
    bool segmentAlreadyTriggered = false;

    static constexpr const char* DRAGON_TAG = "PlayerDragon";

    // Remembers where the segment lies and sets what each of its items and people pays.
    void Initialize();
    // Back to where it lay when the finish was created.
    void ResetSegmentToNewLevel();
    // Restores its scenery and people and lets the dragon's next arrival be reported.
    void ResetSegmentForMoving();

    // Gathers the scenery and people below the segment into its lists and prepares each item
    // (content tools; the shipped prefabs carry the lists already).
    void FindChildrenAndInitializeEditor();
    void ClearRigibodies_Debug();

    void OnTriggerEnter(ec::Collider& other) override;
};
