/*
 * Follows a press from pointer-down to release by polling Controls every frame. The trigger on the
 * same object calls EventTrigger_PointerDown, which measures the hit box, sets IsDown and starts
 * the squash. Update then either cancels the press, when a drag has left the box, or ends it when
 * the touch goes up. The click itself is not raised here: CancelClick only marks the trigger,
 * which then holds back the release.
 */
#include "game/ui/CorvexButton.h"

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiAction.h"
#include "game/runner/Controls.h"
#include "game/ui/CorvexButtonEventTrigger.h"
#include "game/ui/UIMgr.h"

EC_RECORD(CorvexButton::CustomGobToScaleToggle, "CorvexButton.CustomGobToScaleToggle") {
    type.Field("Enabled", &CorvexButton::CustomGobToScaleToggle::Enabled);
    type.Field("gobToScale", &CorvexButton::CustomGobToScaleToggle::gobToScale);
}

EC_COMPONENT(CorvexButton, "CorvexButton") {
    type.Field("ScaleCustomObject", &CorvexButton::ScaleCustomObject);
    type.Field("DontScaleOnClick", &CorvexButton::DontScaleOnClick);
}

namespace {

const bool kActions = ec::UiActions::Register(&CorvexButton::EmptyFunction, "EmptyFunction") &&
                      ec::UiActions::Register(&CorvexButton::TTT, "TTT");

// The HUD canvas's scale factor: the hit box is measured in screen pixels.
float MainCanvasScale() {
    // Without a HUD canvas the factor is 1, so rect units count as pixels.
    const UIMgr* ui = UIMgr::Instance();
    const ec::Canvas* canvas = ui ? ui->mainCanvas.get() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.f;
}

}  // namespace

void CorvexButton::Awake() {
    (void)kActions;
    rt = gameObject().GetComponent<ec::RectTransform>();
    zbEventTrigger = gameObject().GetComponent<CorvexButtonEventTrigger>();
    if (CorvexButtonEventTrigger* trigger = zbEventTrigger.get())
        trigger->AddListener(ec::EventTriggerType::PointerDown,
                             [this](ec::PointerEventData&) { EventTrigger_PointerDown(); });
    // If the custom object is enabled but unset, this stays empty and the button works without
    // squashing; the scaling code tests for that.
    gobToScale_ = ScaleCustomObject.Enabled ? ScaleCustomObject.gobToScale.get() : &gameObject();
}

void CorvexButton::OnDestroy() {
    // The squashed object may be a different one that outlives this button, so its tween is
    // stopped explicitly.
    if (ec::GameObject* g = gobToScale_.get()) ec::Tweens::Kill(g->transform());
}

void CorvexButton::EventTrigger_PointerDown() {
    const Controls* controls = Controls::Instance();
    if ((controls && controls->InputLocked) || !ButtonEnabled) return;
    const float scale = MainCanvasScale();
    const glm::vec2 size = rt ? rt->rect().size : glm::vec2(0.f);
    // The margin is added after the scaling and so stays 15 pixels at every canvas scale: a width
    // of 200 at scale 1.5 gives 300 + 30 = 330.
    widthOnTouchDownScaled = size.x * scale + 2.f * kHitMargin;
    heightOnTouchDownScaled = size.y * scale + 2.f * kHitMargin;
    IsDown = true;
    if (!DontScaleOnClick && gobToScale_) {
        // The running squash or release tween goes first; otherwise quick taps would leave two
        // tweens writing the same scale.
        ec::Tweens::Kill(gobToScale_->transform(), true);
        TweenScaleTo(minScale);
    }
}

bool CorvexButton::IsTouchInBounds() const {
    const Controls* controls = Controls::Instance();
    if (!controls) return false;
    // Only the size is kept from the press; the centre is read afresh, so the box follows a moving
    // button. A width of 330 around x = 500 accepts 335 to 665.
    const glm::vec3 c = transform().position();
    const glm::vec2 p = controls->TouchPosition();
    const float halfW = widthOnTouchDownScaled / 2.f;
    const float halfH = heightOnTouchDownScaled / 2.f;
    return c.x - halfW <= p.x && p.x <= c.x + halfW && c.y - halfH <= p.y && p.y <= c.y + halfH;
}

void CorvexButton::Update() {
    if (!IsDown) return;
    const Controls* controls = Controls::Instance();
    if (!controls) return;
    // Cancelling comes before the release test and clears IsDown, so a finger dragged out and
    // lifted in the same frame counts as cancelled, not as released.
    if (controls->IsDragging && !IsTouchInBounds()) CancelClick();
    if (IsDown && controls->TouchUp) {
        IsDown = false;
        if (!DontScaleOnClick && gobToScale_) {
            ec::Tweens::Kill(gobToScale_->transform(), true);
            TweenScaleTo(maxScale);
        }
    }
}

void CorvexButton::CancelClick() {
    IsDown = false;
    // The flag stays set until the next accepted press, so sliding back into the box does not
    // revive the click.
    if (CorvexButtonEventTrigger* trigger = zbEventTrigger.get()) trigger->ClickCancelled = true;
    if (ButtonEnabled && !DontScaleOnClick && gobToScale_) {
        ec::Transform& t = gobToScale_->transform();
        ec::Tweens::Kill(t, true);
        // The scale jumps back to 1 at once; the tween after it only shows when maxScale differs
        // from 1.
        t.SetLocalScale(glm::vec3(1.f));
        TweenScaleTo(maxScale);
    }
}

void CorvexButton::TweenScaleTo(float scale) {
    // Dereferences the target unchecked: callers test gobToScale_ first.
    ec::Transform& t = gobToScale_->transform();
    ec::Tweens::ScaleX(t, scale, kSquashTime).SetEase(ec::Ease::OutSine);
    ec::Tweens::ScaleY(t, scale, kSquashTime).SetEase(ec::Ease::OutSine);
}

void CorvexButton::EmptyFunction(ec::PointerEventData&) {
    ec::Log::Write("This is a placeholder function.");
}

void CorvexButton::TTT() {
    ec::Log::Write("TTT");
}
