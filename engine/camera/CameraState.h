#pragma once

#include <cstdint>

#include "engine/camera/Lens.h"
#include "engine/core/Math.h"

namespace ec {

// The stages a virtual camera computes its state in, every frame, in this order. Extensions run
// after each one.
enum class CameraStage : uint8_t {
    Body,      // places the camera (follow target + follow offset)
    Aim,       // turns it (towards the look-at target)
    Finalize,  // last word before the brain takes the state
};

// Where a camera is, where it looks and through what lens. `position` is the raw position the
// body computed; extensions after the body stage may change it.
struct CameraState {
    glm::vec3 position{0.f};
    glm::quat orientation{1.f, 0.f, 0.f, 0.f};
    Lens lens;

    static CameraState Blend(const CameraState& a, const CameraState& b, float t) {
        CameraState out;
        out.position = a.position * (1.f - t) + b.position * t;
        out.orientation =
            t <= 0.f ? a.orientation
                     : (t >= 1.f ? b.orientation : glm::slerp(a.orientation, b.orientation, t));
        out.lens = Lens::Lerp(a.lens, b.lens, t);
        return out;
    }
};

}  // namespace ec
