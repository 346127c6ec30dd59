#pragma once

#include <cstdint>

#include "engine/reflect/Codec.h"

namespace ec {

// The shapes a tween can follow from its start to its end value (the usual Penner set).
// A new tween takes the engine's default ease: OutQuad unless changed (Tweens::SetDefaultEase).
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

// Eased progress for a linear progress t in [0, 1]. Exactly 0 at t <= 0 and exactly 1 at t >= 1,
// so tweens land on their end values; back and elastic eases leave 0..1 in between.
float EvaluateEase(Ease ease, float t);

}  // namespace ec

EC_ENUM(ec::Ease, {"Linear", ec::Ease::Linear}, {"InSine", ec::Ease::InSine},
        {"OutSine", ec::Ease::OutSine}, {"InOutSine", ec::Ease::InOutSine},
        {"InQuad", ec::Ease::InQuad}, {"OutQuad", ec::Ease::OutQuad},
        {"InOutQuad", ec::Ease::InOutQuad}, {"InCubic", ec::Ease::InCubic},
        {"OutCubic", ec::Ease::OutCubic}, {"InOutCubic", ec::Ease::InOutCubic},
        {"InExpo", ec::Ease::InExpo}, {"OutExpo", ec::Ease::OutExpo},
        {"InOutExpo", ec::Ease::InOutExpo}, {"InCirc", ec::Ease::InCirc},
        {"OutCirc", ec::Ease::OutCirc}, {"InOutCirc", ec::Ease::InOutCirc},
        {"InBack", ec::Ease::InBack}, {"OutBack", ec::Ease::OutBack},
        {"InOutBack", ec::Ease::InOutBack}, {"InElastic", ec::Ease::InElastic},
        {"OutElastic", ec::Ease::OutElastic}, {"InOutElastic", ec::Ease::InOutElastic});
