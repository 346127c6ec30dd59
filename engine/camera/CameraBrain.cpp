/*
 * Chooses which virtual camera to film through each frame and moves the output transform to its
 * view, blending when the choice changes. Cameras register themselves as candidates, and Tick runs
 * in the engine's CameraBrain phase. The last computed state is kept between ticks, so a blend can
 * start from the picture currently shown.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>

#include "engine/camera/VirtualCamera.h"
#include "engine/core/Time.h"

namespace ec {

namespace {
CameraBrain* g_current = nullptr;

const bool kRegistered =
    RegisterSubsystem([](SubsystemHost& engine) { return std::make_unique<CameraBrain>(engine); });
}  // namespace

CameraBrain::CameraBrain(SubsystemHost& engine) {
    g_current = this;
    engine.AddPhaseHandler(FramePhase::CameraBrain, [this] { Tick(); });
}

CameraBrain::~CameraBrain() {
    if (g_current == this) g_current = nullptr;
}

CameraBrain* CameraBrain::Current() {
    return g_current;
}

void CameraBrain::Register(VirtualCamera& camera) {
    // Removing first prevents duplicates and makes registering again count as a fresh activation.
    Unregister(camera);
    camera.activationOrder_ = ++activations_;
    cameras_.push_back(&camera);
}

void CameraBrain::Unregister(VirtualCamera& camera) {
    cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &camera), cameras_.end());
}

bool CameraBrain::IsFilmingThrough(const VirtualCamera& camera) const {
    return live_.get() == &camera || (blend_.active && blend_.from.get() == &camera);
}

VirtualCamera* CameraBrain::Choose() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_) {
        // Priority decides, then the latest activation: of two cameras at priority 10 with orders
        // 1 and 4, the second wins.
        if (!best || c->priority > best->priority ||
            (c->priority == best->priority && c->activationOrder() > best->activationOrder()))
            best = c;
    }
    return best;
}

void CameraBrain::Tick() {
    const float dt = Time::deltaTime();
    VirtualCamera* best = Choose();
    if (!best) return;  // nothing to film through: the output stays where it is

    if (best != live_.get()) {
        // The first tick has no picture to blend from, so it cuts. A duration of 0 cuts as well,
        // which keeps the division below from dividing by zero.
        if (hasState_ && defaultBlend.duration > 0.f) {
            // From the camera that was live, or from the picture as it is when a blend is cut
            // short by another change.
            blend_.from = blend_.active ? nullptr : live_.get();
            // Serves as the starting view whenever there is no outgoing camera to update.
            blend_.fromState = state_;
            blend_.elapsed = 0.f;
            blend_.settings = defaultBlend;
            blend_.active = true;
        } else {
            blend_.active = false;
        }
        live_ = best;
        // Damping starts afresh, so the new camera does not ease in from an old pose.
        best->ResetDamping();
    }

    const CameraState& target = best->UpdateState(dt);
    if (blend_.active) {
        // The outgoing camera keeps moving during the blend. Once it is gone or disabled, its last
        // state is held instead.
        if (VirtualCamera* from = blend_.from.get(); from && from->isActiveAndEnabled())
            blend_.fromState = from->UpdateState(dt);
        blend_.elapsed += dt;
        // After 0.5 of 2 seconds `t` is 0.25. The cap at 1 stops a long frame from overshooting.
        const float t = std::min(blend_.elapsed / blend_.settings.duration, 1.f);
        state_ =
            CameraState::Blend(blend_.fromState, target, EvaluateEase(blend_.settings.ease, t));
        if (t >= 1.f) {
            blend_.active = false;
            // Lets go of the outgoing camera once it no longer affects the picture.
            blend_.from = nullptr;
        }
    } else {
        state_ = target;
    }
    hasState_ = true;
    if (Transform* out = output_.get())
        out->SetPositionAndRotation(state_.position, state_.orientation);
}

}  // namespace ec
