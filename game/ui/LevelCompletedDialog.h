#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/CorvexButton.h"
#include "game/ui/UICoinsAnimation.h"

// The result of a finished level: what the eggs earned on the track, what the fire earned in the
// flight and their sum, counted up row by row; one button pays it into the main currency (the
// balance the run started from plus the earnings), the balance panel counts up to it, and the next
// level loads behind the screen transition. Made by the game manager when the dragon lands.
class LevelCompletedDialog final : public BaseDialog {
public:
    bool levelCompleted = true;
    int32_t CompletedLevelNumber = 0;                        // the level just finished
    ec::Ref<UICoinsAnimation> uICoinsAnimation;              // the coin burst of the claim
    ec::Ref<ec::Transform> coinsAnimationTarget;             // where it flies
    std::vector<ec::Ref<ec::GameObject>> animatedElements1;  // the rows and the claim button
    ec::Ref<CorvexButton> buttonPhase1;                      // the claim button
    ec::Ref<ec::GameObject> coinsUpperPanel;
    ec::Ref<ec::Text> coinsUpperValue;
    int64_t moneyEarnedRunner = 0;
    int64_t moneyEarnedFire = 0;
    int64_t moneyEarnedTotal = 0;
    ec::Ref<ec::GameObject> headerWin;
    ec::Ref<ec::GameObject> headerLose;
    ec::Ref<ec::Text> coinsText_runner;
    ec::Ref<ec::Text> coinsText_fire;
    ec::Ref<ec::Text> coinsText_total;
    ec::Ref<ec::Text> coinsText_button;

    static constexpr float kRowDrop = 100.f;
    static constexpr float kRowInterval = 0.3f;
    static constexpr float kRowMoveTime = 0.5f;
    static constexpr float kRowScaleTime = 0.3f;
    static constexpr float kCountDelay = 0.3f;
    static constexpr float kCountTime = 1.f;
    static constexpr float kHideRowsAt = 1.f;
    static constexpr float kHideDialogAt = 1.2f;
    static constexpr float kLoadAfterHide = 0.3f;

    void OnCreate() override {}
    void InAnimationEnded() override;
    void OnDestroy() override;

    void Initialize(bool completed, int64_t earnedRunner, int64_t earnedFire);
    // Bound to the claim button.
    void XMoneyClicked();
    void ShowPhase1();
    void CompletePhase1();
    void HidePhase1();
    void HideDialog();

    // Whether the reward has been claimed in this dialog.
    bool Claimed() const { return claimed_; }

private:
    void Count(ec::Ref<ec::Text>& label, int64_t from, int64_t to, float duration,
               const std::string& prefix);

    // Runs `fn` `at` seconds from now, as a step of the stage that `stage` keys. A stage's steps
    // are delayed calls and delayed tweens started together rather than one timeline: the same
    // clock, without a timeline's list of steps to grow in the frame that builds it.
    void Step(const void* stage, float at, std::function<void()> fn);

    // The stages' keys: the addresses are what their steps are found (and killed) by.
    char phaseSteps_ = 0, claimSteps_ = 0, leaveSteps_ = 0;
    bool claimed_ = false;
    // The balance counted up on the claim, from and to (kept here so the callback that starts the
    // count captures only the dialog).
    int64_t balanceFrom_ = 0, balanceTo_ = 0;
};
