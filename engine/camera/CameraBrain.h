#pragma once

#include <cstdint>
#include <vector>

#include "engine/camera/CameraState.h"
#include "engine/core/EngineSubsystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Ease.h"

namespace ec {

class VirtualCamera;

// How the brain moves from one live camera to the next.
struct CameraBlend {
    float duration = 2.f;  // 0 cuts
    Ease ease = Ease::InOutSine;
};

// Films the game through the virtual cameras. Once a frame, after LateUpdate, it picks the live
// camera (highest priority; ties go to the one enabled last), blends to it from the previous one
// when that changes, and puts the resulting pose on its output transform: the main camera's
// object. The renderer reads the pose and lens from state(). The very first camera is cut to.
class CameraBrain final : public EngineSubsystem {
public:
    explicit CameraBrain(SubsystemHost& engine);
    ~CameraBrain() override;
    CameraBrain(const CameraBrain&) = delete;
    CameraBrain& operator=(const CameraBrain&) = delete;

    static CameraBrain* Current();

    CameraBlend defaultBlend;

    // The object that carries the camera pose (usually the main camera). May be null.
    void SetOutput(Transform* output) { output_ = output; }
    Transform* output() const { return output_.get(); }

    // The pose and lens filmed through this frame.
    const CameraState& state() const { return state_; }
    const Lens& lens() const { return state_.lens; }
    float orthographicSize() const { return state_.lens.orthographicSize; }
    // Width over height of the picture, set by whoever owns the screen (portrait by default).
    float aspect() const { return aspect_; }
    void SetAspect(float aspect) { aspect_ = aspect > 0.f ? aspect : aspect_; }

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool IsBlending() const { return blend_.active; }
    bool IsFilmingThrough(const VirtualCamera& camera) const;

    // The camera-brain phase of a frame; reads ec::Time.
    void Tick();

    // Kept by the cameras as they are enabled and disabled.
    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);

private:
    VirtualCamera* Choose() const;

    struct Blend {
        bool active = false;
        Ref<VirtualCamera> from;  // null when it started from the middle of another blend
        CameraState fromState;
        float elapsed = 0.f;
        CameraBlend settings;
    };

    std::vector<VirtualCamera*> cameras_;
    uint64_t activations_ = 0;
    Ref<Transform> output_;
    Ref<VirtualCamera> live_;
    Blend blend_;
    CameraState state_;
    bool hasState_ = false;
    float aspect_ = 9.f / 16.f;
};

}  // namespace ec
