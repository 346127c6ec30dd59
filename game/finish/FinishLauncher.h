#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The launch meter: an arrow sweeps across a scale while a percentage follows it; the launch
// button fixes the launch power by how close to the centre the arrow stopped (1.0 at the centre,
// 0.6 at either end), pops up a rating word and launches the dragon (OnDragonLaunch). During the
// flight it shows the fuel bar draining over the flight time.
class FinishLauncher final : public ec::Component {
public:
    enum class Rating : uint8_t { Perfect, Good, Normal, Bad };

    ec::Ref<ec::GameObject> arrowObject;  // local x is its place on the scale, 0 at the centre
    ec::Ref<ec::Text> percentageText;
    ec::Ref<ec::Image> fuelFillImage;
    int32_t wonPercentage = 0;
    ec::Ref<ec::GameObject> launchButton;
    ec::Ref<ec::GameObject> fuelPanel;
    ec::Ref<ec::GameObject> multiplierPanel;
    ec::Ref<ec::Text> perfectText;
    ec::Ref<ec::RectTransform> perfectGreen;
    std::array<ec::Color, 4> perfectColors{};  // perfect, good, normal, bad

    // Picks the word within a rating's list; shared by all ratings, runs on for the whole game.
    static inline int32_t TEXT_INDEX = 0;
    const std::array<std::string, 4> PERFECT_TEXTS{"PERFECT!", "FANTASTIC!", "WOW!", "EXTREME!"};
    const std::array<std::string, 4> GOOD_TEXTS{"AWESOME!", "SUPER!", "GREAT!", "SWEET!"};
    const std::array<std::string, 4> NORMAL_TEXTS{"GOOD!", "NICE!", "OK!", "FAIR!"};
    const std::array<std::string, 4> BAD_TEXTS{"MEH", "BAD", "WEAK", "POOR"};

    static constexpr float kSweepTime = 1.5f;
    static constexpr float kGoodFrom = 100.f;
    static constexpr float kNormalFrom = 190.f;
    static constexpr float kBadFrom = 280.f;
    static constexpr float kPerfectGreenWidth = 735.f;

    float launchPowerMultiplier() const { return launchPowerMultiplier_; }
    void SetLaunchPowerMultiplier(float v) { launchPowerMultiplier_ = v; }
    float arrowMaxX() const { return arrowMaxX_; }

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Bound to the launch button.
    void LaunchButtonClicked();
    // The dragon took off: the fuel bar drains over its flight time.
    void AnimateFuelBurn(float timeToBurn);
    // The power of the arrow where it is now (logged).
    float GetLaunchPower() const;
    // Shows the percentage of the arrow where it is now; the sweep runs it on every step.
    void UpdatePercentage();

    // The rating of an arrow stopped `absX` from the centre.
    static Rating RatingAt(float absX);

private:
    void ResetLauncher();
    float ArrowX() const;
    void WriteLog(std::string_view text, float value) const;

    float launchPowerMultiplier_ = 0.f;
    mutable std::string logLine_;  // the power log lines are built here
    float arrowMaxX_ = 340.f;
};
