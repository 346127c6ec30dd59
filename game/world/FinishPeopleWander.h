#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Walks a flight-zone person about: to a random point within 8 units of where they started,
// never more than `clampXValue` off the centre line, choosing a new point when they get there or
// when their time for this one is up.
class FinishPeopleWander final : public ec::Component {
public:
    float clampXValue = 11.f;
    glm::vec3 targetPos{0.f};
    float nextPositionChange = 0.f;  // game time
    glm::vec3 searchStartPos{0.f};
    glm::vec3 defaultLocalPos{0.f};
    float moveSpeed = 5.f;
    float nextPositionStuckCheck = 0.f;  // game time
    bool MovementStopped = false;

    static constexpr float kWanderRadius = 8.f;
    static constexpr float kMinSpeed = 3.f;
    static constexpr float kMaxSpeed = 5.f;
    static constexpr float kArrivalCheckInterval = 0.5f;
    static constexpr float kArrivedDistance = 0.3f;

    // Remembers where the person stands in its segment.
    void Initialize();
    // Back where they stood, wandering from there.
    void ResetObject();

    void Update() override;

private:
    void ChangePosition();
};
