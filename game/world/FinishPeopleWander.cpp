/*
 * Picks a random target, walks straight to it in world space, then picks another. ResetObject must
 * run once the segment is in place, since it takes the person's world position as the centre for
 * later targets. Setting MovementStopped freezes the walk until the next reset.
 */
#include "game/world/FinishPeopleWander.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(FinishPeopleWander, "FinishPeopleWander") {
    type.Field("clampXValue", &FinishPeopleWander::clampXValue);
}

void FinishPeopleWander::Initialize() {
    defaultLocalPos = transform().localPosition();
}

void FinishPeopleWander::ResetObject() {
    transform().SetLocalPosition(defaultLocalPos);
    searchStartPos = transform().position();
    MovementStopped = false;
    ChangePosition();
}

void FinishPeopleWander::ChangePosition() {
    moveSpeed = ec::Random::Range(kMinSpeed, kMaxSpeed);
    // One draw serves as both speed and time limit: 4 means 4 units a second for about 4 seconds
    // at most.
    nextPositionChange = ec::Time::time() + moveSpeed;
    const glm::vec2 r = ec::Random::insideUnitCircle();
    // With the limit at 11, a start at x 6 and r.x of 0.9 gives 13.2, which is cut to 11.
    targetPos = {std::clamp(searchStartPos.x + kWanderRadius * r.x, -clampXValue, clampXValue),
                 searchStartPos.y, searchStartPos.z + kWanderRadius * r.y};
    const glm::vec3 here = transform().position();
    if (glm::length(targetPos - here) > 1e-4f) transform().LookAt(targetPos);
}

void FinishPeopleWander::Update() {
    if (MovementStopped) return;
    const float now = ec::Time::time();
    if (now >= nextPositionStuckCheck) {
        nextPositionStuckCheck = now + kArrivalCheckInterval;
        if (glm::length(transform().position() - targetPos) <= kArrivedDistance) ChangePosition();
    }
    if (now > nextPositionChange) ChangePosition();
    const glm::vec3 here = transform().position();
    const glm::vec3 toTarget = targetPos - here;
    const float distance = glm::length(toTarget);
    const float step = moveSpeed * ec::Time::deltaTime();
    // Landing exactly on the target prevents overshoot and keeps a zero distance out of the
    // division.
    transform().SetPosition(distance <= step ? targetPos : here + toTarget * (step / distance));
}
