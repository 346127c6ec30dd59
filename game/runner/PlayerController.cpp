/*
 * Drives the runner frame by frame and reacts to the level events. Update first settles the
 * slowdown and the lock, then eases the speed, lets Steer choose x, and finally writes x and the
 * forward step together. MovementLocked stops all of that, while InputLocked and StepBack only
 * skip Steer. The level-loaded handler locks movement, StartRunning releases it, and the
 * runner-end handler takes steering away but leaves forward motion on.
 */
#include "game/runner/PlayerController.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/GMgr.h"
#include "game/runner/Controls.h"
#include "game/services/PlatformUtils.h"

EC_COMPONENT(PlayerController, "PlayerController") {
    type.Field("InputLocked", &PlayerController::InputLocked);
    type.Field("MovementLocked", &PlayerController::MovementLocked);
    type.Field("StepBack", &PlayerController::StepBack);
    type.Field("ClampingWidth", &PlayerController::ClampingWidth);
    type.Field("startingSpeed", &PlayerController::startingSpeed);
    type.Field("slowDownSpeed", &PlayerController::slowDownSpeed);
}

float PlayerController::MapToWorld(float screenX, float screenWidth) {
    // A quarter of the way across gives (0.25 * 8 - 4) * 2 = -4. A zero width counts as the left
    // edge, which avoids a division by zero.
    const float n = screenWidth > 0.f ? screenX / screenWidth : 0.f;
    if (n < 0.f) return -kHalfRange;
    return (std::min(n, 1.f) * kHalfRange - kHalfRange * 0.5f) * 2.f;
}

void PlayerController::Awake() {
    ComponentSingleton<PlayerController>::Awake();
    forwardSpeed = startingSpeed;
    GMgr::OnLevelLoaded.Add(this, &PlayerController::HandleLevelLoaded);
    GMgr::OnRunnerEnd.Add(this, &PlayerController::HandleRunnerEnd);
}

void PlayerController::OnDestroy() {
    // The events belong to the GMgr class, not to an instance, so both handlers added in Awake are
    // taken off here.
    GMgr::OnLevelLoaded.Remove(this, &PlayerController::HandleLevelLoaded);
    GMgr::OnRunnerEnd.Remove(this, &PlayerController::HandleRunnerEnd);
}

void PlayerController::Update() {
    if (slowedDown_ && ec::Time::time() > slowDownDisableTime_) slowedDown_ = false;
    ec::Transform& t = transform();
    float targetX = t.position().x;
    // Read before the lock test, so Space can release the runner as well as stop it.
    if (ec::Input::GetKeyDown(ec::KeyCode::Space)) MovementLocked = !MovementLocked;
    if (MovementLocked) return;

    // Both tests include the limit, so with the default values the speed settles one step past it:
    // 10.5 at cruise and 4.5 while slowed.
    if (slowedDown_) {
        if (forwardSpeed >= slowDownSpeed) forwardSpeed -= kSpeedStep;
    } else if (forwardSpeed <= startingSpeed) {
        forwardSpeed += kSpeedStep;
    }

    if (!InputLocked && !StepBack) Steer(targetX);

    const glm::vec3 p = t.position();
    t.SetPosition({targetX, p.y, p.z + forwardSpeed * ec::Time::deltaTime()});
}

void PlayerController::Steer(float& targetX) {
    ec::Transform& t = transform();
    const float width = static_cast<float>(ec::Screen::width());
    if (PlatformUtils::isDesktopPlatform()) {
        const Controls* controls = Controls::Instance();
        if (controls) {
            const float finger = MapToWorld(controls->TouchPosition().x, width);
            // The offset is taken before the drag is applied, so the runner does not jump to the
            // finger. With the finger at 3 and the runner at 1 the offset is 2; moving the finger
            // to 4 then puts the runner at 2.
            if (controls->TouchDown) touchCenterDistance = finger - t.position().x;
            if (controls->IsDragging) targetX = finger - touchCenterDistance;
        }
    } else if (ec::Input::touchCount() > 0) {
        const ec::Touch touch = ec::Input::GetTouch(0);
        const float finger = MapToWorld(touch.position.x, width);
        if (touch.phase == ec::TouchPhase::Began) touchCenterDistance = finger - t.position().x;
        if (touch.phase == ec::TouchPhase::Moved) targetX = finger - touchCenterDistance;
    }
    targetX = std::clamp(targetX, -ClampingWidth, ClampingWidth);
    const glm::vec3 p = t.position();
    t.SetPosition({targetX, p.y, p.z});
}

void PlayerController::StartRunning() {
    if (const GMgr* gm = GMgr::Instance()) {
        for (const auto& ref : gm->eggsOnLevel) {
            const Egg* egg = ref.get();
            ec::GameObject* body = egg ? egg->eggObject.get() : nullptr;
            if (!body) continue;
            // A tween still running on the body would write over the height set below.
            ec::Tweens::Kill(&body->transform());
            glm::vec3 p = body->transform().position();
            p.y = egg->startYPos;
            body->transform().SetPosition(p);
        }
    }
    MovementLocked = false;
}

void PlayerController::SlowDown() {
    slowedDown_ = true;
    // A second call restarts the half second rather than adding to it.
    slowDownDisableTime_ = ec::Time::time() + kSlowDownDuration;
}

void PlayerController::HandleLevelLoaded() {
    InputLocked = false;
    MovementLocked = true;
}

void PlayerController::HandleRunnerEnd() {
    // Update writes the current x back while input is locked, so it does not pull against this
    // glide.
    ec::Tweens::MoveX(transform(), 0.f, kCentreGlideTime);
    InputLocked = true;
    MovementLocked = false;
}
