/*
 * Draws a dragon's remaining hit points as a fill and uses the canvas group's alpha as the only
 * visibility switch, so a hidden bar still turns to the camera. Awake has to fetch the group
 * before hiding, since SetAlpha does nothing without one.
 */
#include "game/finish/HealthBar.h"

#include "engine/reflect/Codec.h"
#include "engine/render/Camera.h"
#include "game/core/GMgr.h"
#include "game/finish/Dragon.h"
#include "game/world/Rotate2DToCamera.h"

EC_COMPONENT(HealthBar, "HealthBar") {
    type.Field("dragon", &HealthBar::dragon);
    type.Field("Foreground", &HealthBar::Foreground);
}

void HealthBar::Awake() {
    canvasGroup = GetComponent<ec::CanvasGroup>();
    Hide();
}

void HealthBar::Update() {
    const GMgr* gm = GMgr::Instance();
    if (const ec::Camera* camera = gm ? gm->mainCamera.get() : nullptr)
        Rotate2DToCamera::FaceCamera(transform(), *camera);
}

void HealthBar::SetAlpha(float alpha) {
    if (ec::CanvasGroup* group = canvasGroup.get()) group->SetAlpha(alpha);
}

void HealthBar::Show() {
    SetAlpha(1.f);
}

void HealthBar::Hide() {
    SetAlpha(0.f);
}

void HealthBar::OnBattleStart() {
    SetAlpha(1.f);
    OnHealthChanged();
    // Comes after OnHealthChanged, which may have set the alpha to 0, so the bar is visible at
    // battle start whatever the ratio.
    Show();
}

void HealthBar::OnHealthChanged() {
    const Dragon* d = dragon.get();
    if (!d) return;
    // A dragon without hit points to lose reads as empty rather than as a bar of NaN.
    const float ratio = d->MaxHP > 0.f ? d->CurrentHP / d->MaxHP : 0.f;
    SetAlpha(ratio <= 0.f ? 0.f : 1.f);
    if (ec::Image* fill = Foreground.get()) fill->SetFillAmount(ratio);
}
