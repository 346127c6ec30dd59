#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/ui/CorvexButton.h"

// A wobbling bubble with a key inside. Tapped, it flies to the HUD's key panel, adds a key and
// pops the panel's newest key icon into place.
//
// With `keyLevelsOnly` it shows itself only on the start screen of the levels the level strip
// marks with a key, back in its place and tappable again; otherwise it stays where the scene
// put it until it is collected.
class KeyBubble final : public ec::Component {
public:
    static constexpr float kShakeDistance = 10.f;
    static constexpr float kShakeTime = 0.7f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeRandomness = 90.f;

    static constexpr float kPanelScaleTime = 0.3f;
    static constexpr float kFlyTime = 0.7f;
    static constexpr float kShrinkAt = 0.6f;
    static constexpr float kShrinkTime = 1.f;
    static constexpr float kKeyAt = 0.65f;

    ec::Ref<ec::Image> bubble;
    ec::Ref<ec::Image> key;
    ec::Ref<CorvexButton> corvexButton;
    bool keyLevelsOnly = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Bound to the bubble's button: collects it, once.
    void OnButtonClicked();

    const ec::Sequence& wobble() const { return wobble_; }
    const ec::Sequence& collect() const { return collect_; }
    // The wobble's peak scale and its two durations, drawn once when it was built.
    float wobbleScale() const { return wobbleScale_; }

    static bool IsKeyLevel(int32_t levelTotal);

private:
    void BuildWobble();
    void OnLevelLoaded();
    float Draw(float min, float max);

    ec::Sequence wobble_;
    ec::Sequence collect_;
    glm::vec2 home_{0.f};
    float wobbleScale_ = 1.f;
    uint32_t rng_ = 0x2545F491u;
    bool built_ = false;
};
