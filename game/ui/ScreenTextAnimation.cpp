/*
 * Plays one message at a time on a single reused object. Animate turns screen fractions into
 * pixels and hands over to Initialize, which resets the object, replaces the running timeline and
 * builds a new one. The message pops until 0.2 s, rises until 1.7 s, rests, fades from 2.4 s to
 * 2.9 s, and then the object is switched off until the next call.
 */
#include "game/ui/ScreenTextAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"

EC_COMPONENT(ScreenTextAnimation, "ScreenTextAnimation") {
    type.Field("messageText", &ScreenTextAnimation::messageText);
}

void ScreenTextAnimation::Awake() {
    ComponentSingleton<ScreenTextAnimation>::Awake();
    gameObject().SetActive(false);
}

void ScreenTextAnimation::Animate(const std::string& message, float x_percentage_pos,
                                  float y_percentage_pos) {
    ScreenTextAnimation* self = Instance();
    if (!self) return;
    self->Initialize(message, {static_cast<float>(ec::Screen::width()) * x_percentage_pos,
                               static_cast<float>(ec::Screen::height()) * y_percentage_pos});
}

void ScreenTextAnimation::Initialize(const std::string& message, glm::vec2 startPosition) {
    gameObject().SetActive(true);
    ec::Text* label = messageText.get();
    if (label) label->SetText(message);
    ec::Transform& t = transform();
    t.SetPosition({startPosition.x, startPosition.y, 0.f});
    // The last message left the scale at 1 and the alpha at 0, or partway if interrupted, so both
    // are reset here.
    t.SetLocalScale(glm::vec3(0.f));
    if (label) label->SetAlpha(1.f);

    // A running message stops where it is; this one starts over from nothing.
    sequence.Kill();
    sequence = ec::Tweens::NewSequence();
    sequence.SetLink(*this);
    sequence.Insert(0.f, ec::Tweens::Scale(t, 1.f, kPopTime));
    sequence.Insert(kPopTime, ec::Tweens::MoveY(t, startPosition.y + kRise, kRiseTime));
    // Without a label the timeline has no fade and ends with the rise, at 1.7 s.
    if (label) {
        ec::Graphic& graphic = *label;
        sequence.Insert(kFadeAt, ec::Tweens::To(graphic, &ec::Graphic::GetAlpha,
                                                &ec::Graphic::SetAlpha, 0.f, kFadeTime));
    }
    sequence.OnComplete([this] { Deactivate(); });

    t.SetAsLastSibling();
}

void ScreenTextAnimation::Deactivate() {
    gameObject().SetActive(false);
}
