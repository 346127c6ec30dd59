#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/ComponentSingleton.h"

// The floating message over the game ("Not enough money!"): it pops up where it is asked for,
// drifts up, fades out and switches itself off. A new message replaces the one showing.
class ScreenTextAnimation final : public ComponentSingleton<ScreenTextAnimation> {
public:
    static constexpr float kPopTime = 0.2f;
    static constexpr float kRiseTime = 1.5f;
    static constexpr float kRise = 100.f;  // screen pixels
    static constexpr float kFadeAt = 2.4f;
    static constexpr float kFadeTime = 0.5f;

    ec::Ref<ec::Text> messageText;

    // Shows `message` at (screen width * x_percentage_pos, screen height * y_percentage_pos):
    // both are fractions of the screen from its lower-left corner, 0 to 1. Nothing happens
    // while there is no message object.
    static void Animate(const std::string& message, float x_percentage_pos, float y_percentage_pos);

    // Shows `message` starting at `startPosition`, in screen pixels.
    void Initialize(const std::string& message, glm::vec2 startPosition);
    void Deactivate();

    void Awake() override;

private:
    ec::Sequence sequence;
};
