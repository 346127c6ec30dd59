#pragma once

#include "engine/camera/CameraExtension.h"

// Keeps a virtual camera's x within ±m_ZClamp after its body has placed it, so the camera follows
// the runner sideways only so far.
class ClampCameraZ final : public ec::CameraExtension {
public:
    float m_ZClamp = 0.f;

    void PostPipelineStage(ec::VirtualCamera& camera, ec::CameraStage stage, ec::CameraState& state,
                           float deltaTime) override;
};
