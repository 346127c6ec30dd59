#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

class CorvexButtonEventTrigger;

// The dimming layer behind the shown dialog, a full-screen image under the dialog canvas. Dimmed,
// it swallows every tap meant for the game behind and hands the taps on the dimmed area to the
// dialog manager; undimmed, taps pass through it.
class DialogBackground final : public ec::Component {
public:
    ec::Ref<ec::Image> background;
    ec::Ref<CorvexButtonEventTrigger> corvexButtonEventTrigger;  // its release: OnBackgroundClicked
    ec::Color defaultColor{0.f, 0.f, 0.f, 0.f};
    ec::Color targetColor{0.f, 0.f, 0.f, 0.6f};

    void Awake() override;

    void FadeIn(float time);
    void FadeOut(float time);
    void FadeInImmediately() { FadeIn(0.f); }
    void FadeOutImmediately() { FadeOut(0.f); }
    void OnBackgroundClicked();

private:
    void FadeTo(const ec::Color& color, float time);
};
