#pragma once

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/UICoinsAnimation.h"

// Offers the lump of main currency for the time away. Collecting pays it once, lets the upgrade
// buttons re-check what the player can afford, takes both buttons away and closes a second later;
// the exit button closes it without paying (the award is used up either way).
class OfflineEarningsDialog final : public BaseDialog {
public:
    ec::Ref<ec::Text> amountText;
    ec::Ref<ec::GameObject> collectButton;
    ec::Ref<ec::GameObject> exitButton;
    ec::Ref<UICoinsAnimation> uICoinsAnimation;  // the coins flying to the HUD's counter

    static constexpr int kCollectPulses = 6;
    static constexpr float kCollectPulseInterval = 0.2f;
    static constexpr float kHideAfterCollect = 1.f;
    static constexpr int kCoinBurstAmount = 50;
    static constexpr float kCoinBurstRadius = 200.f;

    void OnCreate() override {}
    void OnDestroy() override;

    // Stores the amount and shows it in plain digits.
    void Initialize(int64_t amountToAdd);
    // Bound to the collect button.
    void OnCollectClicked();
    // Bound to the exit button: closes without paying.
    void OnExitClicked();

    int64_t AmountToAdd() const { return amountToAdd_; }
    bool Collected() const { return collected_; }

private:
    int64_t amountToAdd_ = 0;
    bool collected_ = false;
    ec::Tween hide_;
};
