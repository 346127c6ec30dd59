#pragma once

#include "engine/core/Component.h"

namespace ec {
class Camera;
class Transform;
}  // namespace ec

// A flat sign that turns to face the main camera once, when it first shows.
class Rotate2DToCamera final : public ec::Component {
public:
    void Start() override;
    void Rotate();

    // Turns `t` so that its face (its back side, as flat signs are modelled) looks along the
    // camera's view, upright in the camera's frame.
    static void FaceCamera(ec::Transform& t, const ec::Camera& camera);
};
