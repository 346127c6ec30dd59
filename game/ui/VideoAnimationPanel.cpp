/*
 * Plays the panel's entrance as tweens that run side by side and are spaced only by their delays.
 * Animate kills the tweens on each object it drives before resetting it, so a second key press
 * restarts the scaling instead of competing with it. Each reference is tested by itself, and an
 * empty one skips just its own part.
 */
#include "game/ui/VideoAnimationPanel.h"

#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(VideoAnimationPanel, "VideoAnimationPanel") {
    type.Field("circle", &VideoAnimationPanel::circle);
    type.Field("button", &VideoAnimationPanel::button);
    type.Field("bg", &VideoAnimationPanel::bg);
}

void VideoAnimationPanel::Update() {
    if (ec::Input::GetKeyDown(ec::KeyCode::W)) Animate();
}

void VideoAnimationPanel::Animate() {
    if (ec::GameObject* c = circle.get()) {
        ec::Transform& t = c->transform();
        ec::Tweens::Kill(t);
        t.SetLocalScale(glm::vec3(0.f));
        ec::Tweens::LocalRotate(t, {0.f, 0.f, -360.f}, kCircleTime, ec::RotateMode::Beyond360)
            .SetRelative();
        ec::Tweens::Scale(t, 1.f, kCircleTime).SetEase(ec::Ease::OutElastic);
    }
    if (ec::GameObject* b = button.get()) {
        ec::Transform& t = b->transform();
        ec::Tweens::Kill(t);
        t.SetLocalScale(glm::vec3(0.f));
        // The scale is already zero, so the button stays hidden while it waits; it grows from 0.8
        // s to 1.0 s, after the circle ends at 0.7 s.
        ec::Tweens::Scale(t, 1.f, kButtonTime).SetEase(ec::Ease::OutBack).SetDelay(kButtonDelay);
    }
    if (ec::Image* image = bg.get()) {
        ec::Tweens::Kill(image);
        ec::Graphic& g = *image;
        ec::Tweens::To(g, &ec::Graphic::GetAlpha, &ec::Graphic::SetAlpha, kBgAlpha, kBgTime)
            .SetDelay(kBgDelay);
    }
}
