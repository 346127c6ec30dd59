/*
 * Computes a camera's position and rotation from its follow and look-at targets, with the
 * extensions on its object called after each stage. UpdateState works on a local state that the
 * stages fill in turn, then writes it to the object's transform and keeps it as the start for the
 * next damped step. Enabling and disabling only register the camera with the current brain, if
 * there is one.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraExtension.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(VirtualCamera, "VirtualCamera") {
    type.Field("priority", &VirtualCamera::priority);
    type.Field("follow", &VirtualCamera::follow);
    type.Field("lookAt", &VirtualCamera::lookAt);
    type.Field("followOffset", &VirtualCamera::followOffset);
    type.Field("followSpace", &VirtualCamera::followSpace);
    type.Field("followDamping", &VirtualCamera::followDamping);
    type.Field("lens", &VirtualCamera::lens);
}

namespace {
// ln(100): after `damping` seconds 1% of a gap is left.
constexpr float kDampingRate = 4.6051702f;
}  // namespace

bool VirtualCamera::IsLive() const {
    const CameraBrain* brain = CameraBrain::Current();
    return brain && brain->IsFilmingThrough(*this);
}

void VirtualCamera::OnEnable() {
    // Room for a camera's few extensions before it first goes live in the middle of play.
    extensions_.reserve(4);
    if (CameraBrain* brain = CameraBrain::Current()) brain->Register(*this);
}

void VirtualCamera::OnDisable() {
    if (CameraBrain* brain = CameraBrain::Current()) brain->Unregister(*this);
}

const CameraState& VirtualCamera::UpdateState(float deltaTime) {
    Transform& self = transform();
    CameraState s;
    s.lens = lens;
    // Collected once: an extension may add or remove components while it runs. The list keeps
    // its room between frames, so a camera with extensions allocates nothing once running.
    std::vector<Ref<CameraExtension>>& extensions = extensions_;
    extensions.clear();
    // Held as Refs and checked again before each call, since an extension may be destroyed or
    // disabled by one that ran earlier in the same update.
    for (const auto& c : gameObject().components())
        if (auto* e = dynamic_cast<CameraExtension*>(c.get())) extensions.emplace_back(e);
    auto runExtensions = [&](CameraStage stage) {
        for (const Ref<CameraExtension>& e : extensions)
            if (CameraExtension* ext = e.get(); ext && ext->isActiveAndEnabled())
                ext->PostPipelineStage(*this, stage, s, deltaTime);
    };

    if (const Transform* target = follow.get()) {
        glm::vec3 offset = followOffset;
        if (followSpace == FollowSpace::TargetYaw) {
            glm::vec3 heading = target->forward();
            heading.y = 0.f;
            // A target facing straight up or down has no heading once y is dropped; the offset
            // then stays along the world axes.
            if (glm::length(heading) > 1e-5f) offset = math::LookRotation(heading) * offset;
        }
        const glm::vec3 wanted = target->position() + offset;
        if (hasPrevious_ && followDamping > 0.f) {
            // The exponential makes the result independent of the frame rate. With damping 1 and
            // steps of 0.5 s, k is 0.9: 10% of the gap is left after one step and 1% after two.
            const float k = 1.f - std::exp(-kDampingRate * deltaTime / followDamping);
            s.position = state_.position + (wanted - state_.position) * k;
        } else {
            s.position = wanted;
        }
    } else {
        s.position = self.position();
    }
    runExtensions(CameraStage::Body);

    s.orientation = self.rotation();
    if (const Transform* target = lookAt.get()) {
        // Measured from s.position, not the object's transform, so that the aim accounts for this
        // frame's move and for what extensions changed after the body stage.
        const glm::vec3 dir = target->position() - s.position;
        // When the camera sits on its target there is no direction to take, and the object's own
        // rotation stays.
        if (glm::length(dir) > 1e-5f) s.orientation = math::LookRotation(dir);
    }
    runExtensions(CameraStage::Aim);
    runExtensions(CameraStage::Finalize);

    self.SetPositionAndRotation(s.position, s.orientation);
    state_ = s;
    hasPrevious_ = true;
    return state_;
}

}  // namespace ec
