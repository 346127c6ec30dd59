/*
 * Eases an object's x and y scale towards one of two targets. The pointer event only sets a flag;
 * Update moves the scale, and returns early once both axes equal the target.
 */
#include "engine/ui/PressSquash.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/reflect/Codec.h"

namespace ec {

EC_COMPONENT(PressSquash, "PressSquash") {
    type.Field("pressedScale", &PressSquash::pressedScale);
    type.Field("releasedScale", &PressSquash::releasedScale);
    type.Field("speed", &PressSquash::speed);
}

void PressSquash::OnPointerEvent(PointerEventKind kind, PointerEventData&) {
    down_ = kind == PointerEventKind::Down;
}

void PressSquash::Update() {
    const float target = down_ ? pressedScale : releasedScale;
    glm::vec3 s = transform().localScale();
    if (s.x == target && s.y == target) return;
    // Exponential easing makes the result independent of frame rate: at speed 20, one 0.05 s frame
    // covers about 63% of the gap, as do two of 0.025 s.
    const float k = 1.f - std::exp(-speed * Time::unscaledDeltaTime());
    auto step = [&](float v) {
        const float next = v + (target - v) * k;
        return std::abs(next - target) < 1e-3f ? target : next;
    };
    s.x = step(s.x);
    s.y = step(s.y);
    transform().SetLocalScale(s);
}

}  // namespace ec
