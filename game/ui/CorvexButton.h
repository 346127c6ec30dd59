#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

class CorvexButtonEventTrigger;

// The press-and-release button of every screen. It squashes while held, keeps the hit box it
// measured at the press (15 screen pixels larger than the drawn button on every side) and
// cancels the press for good once the held finger leaves that box. Its companion trigger on the
// same object delivers the click, on release only, when the release is valid.
class CorvexButton final : public ec::Component {
public:
    // When enabled, the press squashes this object instead of the button itself.
    struct CustomGobToScaleToggle {
        bool Enabled = false;
        ec::Ref<ec::GameObject> gobToScale;
    };

    CustomGobToScaleToggle ScaleCustomObject;
    bool DontScaleOnClick = false;

    // Off: a press neither squashes nor arms the button, and its release clicks nothing.
    bool ButtonEnabled = true;
    // Between an accepted press and its release or cancellation.
    bool IsDown = false;

    ec::Ref<ec::RectTransform> rt;
    float widthOnTouchDownScaled = 0.f;  // screen pixels, measured at the last accepted press
    float heightOnTouchDownScaled = 0.f;
    float minScale = 0.9f;
    float maxScale = 1.f;
    ec::Ref<CorvexButtonEventTrigger> zbEventTrigger;

    static constexpr float kHitMargin = 15.f;  // screen pixels on every side
    static constexpr float kSquashTime = 0.1f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void EventTrigger_PointerDown();
    // Whether the pointer is inside the box of the last press (bounds included).
    bool IsTouchInBounds() const;
    ec::GameObject* gobToScale() const { return gobToScale_.get(); }

    // Do-nothing handlers for bindings in content.
    void EmptyFunction(ec::PointerEventData& eventData);
    void TTT();

private:
    void CancelClick();
    void TweenScaleTo(float scale);

    ec::Ref<ec::GameObject> gobToScale_;
};
