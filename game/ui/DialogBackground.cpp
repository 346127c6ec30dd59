/*
 * Fades the dimming image between two colours and switches its tap blocking at the start of each
 * fade, not at its end. Both directions go through FadeTo, which drops the fade in progress, so
 * the latest request wins. Taps on the image go to the DialogMgr instance, which passes them to
 * its current dialog.
 */
#include "game/ui/DialogBackground.h"

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/ui/CorvexButtonEventTrigger.h"
#include "game/ui/DialogMgr.h"

EC_COMPONENT(DialogBackground, "DialogBackground") {
    type.Field("background", &DialogBackground::background);
    type.Field("corvexButtonEventTrigger", &DialogBackground::corvexButtonEventTrigger);
    type.Field("defaultColor", &DialogBackground::defaultColor);
    type.Field("targetColor", &DialogBackground::targetColor);
}

namespace {

const bool kActions =
    ec::UiActions::Register(&DialogBackground::OnBackgroundClicked, "OnBackgroundClicked");

}  // namespace

void DialogBackground::Awake() {
    (void)kActions;
    // Until the first FadeIn the image must let taps through to the game.
    if (ec::Image* image = background.get()) image->raycastTarget = false;
}

void DialogBackground::FadeIn(float time) {
    if (ec::Image* image = background.get()) image->raycastTarget = true;
    FadeTo(targetColor, time);
}

void DialogBackground::FadeOut(float time) {
    // Released before the colour has faded, so the game takes taps again without waiting for the
    // fade.
    if (ec::Image* image = background.get()) image->raycastTarget = false;
    FadeTo(defaultColor, time);
}

void DialogBackground::FadeTo(const ec::Color& color, float time) {
    ec::Image* image = background.get();
    if (!image) return;
    // A FadeOut soon after a FadeIn would otherwise leave two tweens writing one colour.
    ec::Tweens::Kill(*image);
    // A fade of no length is done here and now, not at the next tween step.
    if (time <= 0.f) {
        image->SetColor(color);
        return;
    }
    ec::Tweens::To(static_cast<ec::Graphic&>(*image), &ec::Graphic::GetColor,
                   &ec::Graphic::SetColor, color, time);
}

void DialogBackground::OnBackgroundClicked() {
    if (DialogMgr* mgr = DialogMgr::Instance()) mgr->OnDialogBackgroundClicked();
}
