#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

// The result of a finished level: what the eggs earned on the track, what the fire earned in the
// flight, their sum, and one button that pays it into the main currency and starts the next
// level behind the screen transition.
//
// This is the level's panel in the HUD, opened by the game manager when the dragon lands; the
// dialog system (stacked dialogs with their shared scale animation, the coin burst and the
// balance panel) will take it over.
class LevelCompletedDialog final : public ec::Component {
public:
    bool levelCompleted = true;
    int32_t CompletedLevelNumber = 0;
    int64_t moneyEarnedRunner = 0;
    int64_t moneyEarnedFire = 0;
    int64_t moneyEarnedTotal = 0;
    ec::Ref<ec::GameObject> headerWin;
    ec::Ref<ec::GameObject> headerLose;
    ec::Ref<ec::GameObject> buttonPhase1;  // the claim button
    ec::Ref<ec::Text> coinsText_runner;
    ec::Ref<ec::Text> coinsText_fire;
    ec::Ref<ec::Text> coinsText_total;
    ec::Ref<ec::Text> coinsText_button;

    static constexpr float kInTime = 0.2f;
    static constexpr float kCountDelay = 0.3f;
    static constexpr float kCountTime = 1.f;
    static constexpr float kHideAfterClaim = 1.2f;
    static constexpr float kLoadAfterHide = 0.3f;

    void OnDestroy() override;

    // Fills in the amounts; the dialog stays closed until Show.
    void Initialize(bool completed, int64_t earnedRunner, int64_t earnedFire);
    // Opens the dialog: it scales in, then counts the amounts up.
    void Show();
    bool IsOpen() const { return open_; }
    // Whether the reward can still be claimed (the button is there and not yet pressed).
    bool ClaimAvailable() const { return open_ && !claimed_; }

    // Bound to the claim button.
    void XMoneyClicked();
    void ShowPhase1();
    void CompletePhase1();
    void HideDialog();

private:
    ec::Sequence timeline_;
    bool open_ = false;
    bool claimed_ = false;
};
