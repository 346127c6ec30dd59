#pragma once

#include "engine/camera/CameraExtension.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

// Pins a virtual camera's x after its body has placed it and, once a dragon has landed, turns the
// camera to `landRotation` over three seconds; it keeps that angle for the rest of the game.
class LockCameraX final : public ec::CameraExtension {
public:
    float lockXPos = 0.f;
    glm::vec3 landRotation{0.f};  // Euler degrees, the camera object's local rotation
    bool dragonLanded = false;

    static constexpr float kLandTurnDuration = 3.f;

    void Awake() override;
    void OnDestroy() override;
    void PostPipelineStage(ec::VirtualCamera& camera, ec::CameraStage stage, ec::CameraState& state,
                           float deltaTime) override;

private:
    void HandleDragonLand();

    // One turn at a time: a new one starts only when none is running and the camera is not yet
    // at the landing angle.
    ec::Tween landTurn_;
};
