/*
 * Works in two steps: the landing event merely sets a flag, and the next Body stage starts the
 * turn. Nothing here clears the flag, so a camera turned away later would be turned back.
 */
#include "game/world/LockCameraX.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "game/core/GMgr.h"

EC_COMPONENT(LockCameraX, "LockCameraX") {
    type.Inherits<ec::CameraExtension>();
    type.Field("lockXPos", &LockCameraX::lockXPos);
    type.Field("landRotation", &LockCameraX::landRotation);
}

void LockCameraX::Awake() {
    GMgr::OnDragonLand.Add(this, &LockCameraX::HandleDragonLand);
}

void LockCameraX::OnDestroy() {
    // The event belongs to GMgr, not to this camera, so a handler left behind could be called on a
    // destroyed object.
    GMgr::OnDragonLand.Remove(this, &LockCameraX::HandleDragonLand);
    landTurn_.Kill();
}

void LockCameraX::HandleDragonLand() {
    dragonLanded = true;
}

void LockCameraX::PostPipelineStage(ec::VirtualCamera& /*camera*/, ec::CameraStage stage,
                                    ec::CameraState& state, float /*deltaTime*/) {
    if (stage != ec::CameraStage::Body) return;
    if (dragonLanded && !landTurn_.IsActive()) {
        // The margin of 1e-6 treats anything within about 0.16 degrees as arrived, so rounding
        // does not start one turn after another.
        const glm::quat target = ec::math::Euler(landRotation);
        // |dot| near 1: already at the landing angle (q and -q are the same turn).
        if (std::abs(glm::dot(transform().localRotation(), target)) < 1.f - 1e-6f)
            landTurn_ = ec::Tweens::LocalRotate(transform(), landRotation, kLandTurnDuration);
    }
    state.position.x = lockXPos;
}
