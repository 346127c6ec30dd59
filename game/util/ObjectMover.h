#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/tween/AnimationCurve.h"

// Moves its object to a target over a time, each axis eased by its own curve (progress 0..1 in,
// share of the way out). For objects set up in content.
class ObjectMover final : public ec::Component {
public:
    glm::vec3 startMovePosition{0.f};
    glm::vec3 targetMovePosition{0.f};
    float currentMoveTime = 0.f;
    float targetMoveTime = 0.f;
    float moveDelay = 0.f;
    bool moving = false;
    std::function<void()> onComplete;
    ec::AnimationCurve xCurve = ec::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    ec::AnimationCurve yCurve = ec::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    ec::AnimationCurve zCurve = ec::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);

    // A time of zero or less moves in one frame.
    void MoveTo(glm::vec3 position, float time, float delay = 0.f,
                std::function<void()> onComplete = nullptr);
    bool IsMoving() const { return moving; }
    void StopMoving() { moving = false; }

    void Update() override;
};
