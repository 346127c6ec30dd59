#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Codec.h"

namespace ec {

class CameraExtension;

// Which way a follow offset points: along the world axes, or turned with the follow target's
// heading (its rotation about the vertical).
enum class FollowSpace : uint8_t { World, TargetYaw };

// A camera the brain can cut or blend to. Every frame the live camera computes its state: the
// body places it at its follow target + followOffset (or leaves it where its object is), the aim
// turns it towards its look-at target (or keeps its object's rotation), extensions on the same
// object adjust the state after each stage, and the result is written back onto its object. The
// brain films through the enabled camera with the highest priority; ties go to the camera
// enabled last.
class VirtualCamera final : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    glm::vec3 followOffset{0.f, 0.f, -10.f};  // may be changed at run time
    FollowSpace followSpace = FollowSpace::World;
    // Seconds the body takes to close nearly all (99%) of a gap to where it should be; 0 sticks
    // to the target.
    float followDamping = 0.f;
    Lens lens;

    // The state of its last update.
    const CameraState& state() const { return state_; }
    // Whether the brain is filming through it (also while blending away from it).
    bool IsLive() const;

    // Runs the pipeline once (the brain calls it for the cameras it films through).
    const CameraState& UpdateState(float deltaTime);
    // The next update places the body at once instead of damping towards it.
    void ResetDamping() { hasPrevious_ = false; }

    uint64_t activationOrder() const { return activationOrder_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraBrain;  // numbers activations

    CameraState state_;
    std::vector<Ref<CameraExtension>> extensions_;  // this frame's, see UpdateState
    bool hasPrevious_ = false;
    uint64_t activationOrder_ = 0;
};

}  // namespace ec

EC_ENUM(ec::FollowSpace, {"World", ec::FollowSpace::World},
        {"TargetYaw", ec::FollowSpace::TargetYaw});
