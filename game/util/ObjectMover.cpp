/*
 * Plays one stored move at a time: MoveTo records it, and Update waits out the delay, places the
 * object and then reports completion. The start point is read when MoveTo is called, not when the
 * delay ends. A new MoveTo replaces a running move, and neither that nor StopMoving runs the old
 * callback.
 */
#include "game/util/ObjectMover.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"

EC_COMPONENT(ObjectMover, "ObjectMover") {
    type.Field("xCurve", &ObjectMover::xCurve);
    type.Field("yCurve", &ObjectMover::yCurve);
    type.Field("zCurve", &ObjectMover::zCurve);
}

namespace {
constexpr float kShortestMove = 0.000001f;
constexpr float kDoneAt = 0.99f;
}  // namespace

void ObjectMover::MoveTo(glm::vec3 position, float time, float delay,
                         std::function<void()> onDone) {
    startMovePosition = transform().position();
    targetMovePosition = position;
    currentMoveTime = 0.f;
    // Keeps the divisor in Update above zero.
    targetMoveTime = time <= 0.f ? kShortestMove : time;
    moveDelay = delay;
    onComplete = std::move(onDone);
    moving = true;
}

void ObjectMover::Update() {
    if (!moving) return;
    if (moveDelay > 0.f) {
        moveDelay -= ec::Time::deltaTime();
        return;
    }
    currentMoveTime = std::min(currentMoveTime + ec::Time::deltaTime(), targetMoveTime);
    const float k = currentMoveTime / targetMoveTime;
    const glm::vec3 way = targetMovePosition - startMovePosition;
    transform().SetPosition({startMovePosition.x + way.x * xCurve.Evaluate(k),
                             startMovePosition.y + way.y * yCurve.Evaluate(k),
                             startMovePosition.z + way.z * zCurve.Evaluate(k)});
    if (k > kDoneAt) {
        moving = false;
        // The callback may start the next move.
        if (onComplete) {
            // A MoveTo inside the callback assigns onComplete, which would destroy the function
            // while it runs, so a copy is called.
            auto done = onComplete;
            done();
        }
    }
}
