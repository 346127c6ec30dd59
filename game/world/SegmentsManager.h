#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class FinishSegment;

// Recycles the flight zone's segments while the dragon flies: a few are shown at a time, and each
// segment the dragon has passed is moved ahead of the last one, so a flight of any length finds
// fresh scenery.
class SegmentsManager final : public ec::Component {
public:
    std::vector<ec::Ref<FinishSegment>> segments;  // N of them, in track order
    std::vector<float> segmentsLength;             // along z, same order
    float nextSpawnZPosition = 0.f;                // local z of the next moved segment
    int32_t segmentToMove = 0;
    int32_t segmentsPassed = 0;

    void Awake() override;
    void OnDestroy() override;

    // The dragon has arrived at a segment (which one does not matter: arrivals come in order).
    void OnPlayerFinishedSegment(FinishSegment& segment);

    // Content tools: gather every segment's lists, or drop the captured pieces again.
    void InitializeChildSegments();
    void ClearRigidbodies_Debug();

private:
    void HandleLevelLoaded();
    float LengthOf(int index) const;
};
