#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

namespace ec {

// Squashes its object (x and y scale) while a pointer holds it down and springs back on release,
// easing towards the target scale in real time.
class PressSquash final : public Component, public PointerHandler {
public:
    float pressedScale = 0.9f;
    float releasedScale = 1.f;
    float speed = 20.f;  // per second

    bool isDown() const { return down_; }

    bool HandlesPointer(PointerEventKind kind) const override {
        return kind == PointerEventKind::Down || kind == PointerEventKind::Up;
    }
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;
    void Update() override;

private:
    bool down_ = false;
};

}  // namespace ec
