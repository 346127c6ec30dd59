#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Follows a target at a fixed offset, closing a fraction of the gap each frame, with any of its
// coordinates optionally held where they are.
class CameraFollow final : public ec::Component {
public:
    ec::Ref<ec::Transform> target;
    float smoothSpeed = 0.1f;  // fraction of the gap closed per frame, used within 0..1
    glm::vec3 offset{0.f};
    glm::vec3 extraOffset{0.f};
    float ExtraOffsetMultiplier = 1.f;
    bool freezeX = false;
    bool freezeY = false;
    bool freezeZ = false;

    // After the target has moved this frame.
    void LateUpdate() override;
    // Jumps onto the follow position at once, frozen coordinates included.
    void LerpImmediately();

private:
    glm::vec3 Desired() const;
};
