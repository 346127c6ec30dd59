#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "game/ui/BaseDialog.h"
#include "game/ui/ColorButton.h"
#include "game/ui/CorvexButton.h"
#include "game/ui/ShopPage.h"
#include "game/ui/ShopSkinButton.h"
#include "game/ui/UICoinsAnimation.h"

// The skin shop: pages of helmets side by side in a paged scroll view, the balance, a preview of
// the runner wearing the selected helmet, a button that buys a blind roll over the page's locked
// skins, and a free-coins button that comes back every quarter of an hour.
//
// A roll is paid at once; its 15 ticks light up squares of the page for 1.89 s, the button takes
// presses again at 2.19 s and the last tick's skin is unlocked and put on at 2.39 s. The roll's
// result does not depend on the shop staying open: closed mid-roll, the skin is still unlocked and
// selected on time, only what the shop would show of it is left out.
class ShopDialog final : public BaseDialog {
public:
    static constexpr float kTickSilence = 0.5f;  // s after set-up: page changes make no tick
    static constexpr int kRollTicks = 15;
    static constexpr float kTickInterval = 0.15f - 0.015f;
    static constexpr float kLastTickAt = kTickInterval * (kRollTicks - 1);
    static constexpr float kReenableAt = kLastTickAt + 0.3f;
    static constexpr float kResultAt = kLastTickAt + 0.5f;
    static constexpr int kMaxRedraws = 100;  // a tick showing the previous square again is redrawn
    static constexpr float kMoneyErrorTime = 0.2f;
    static constexpr int64_t kExtraGemsAmount = 350;
    static constexpr double kExtraGemsMinutes = 15.0;
    static constexpr float kExtraGemsCountAt = 0.6f;
    static constexpr float kExtraGemsCountTime = 0.8f;
    static constexpr int kExtraGemsPulses = 4;
    static constexpr float kExtraGemsPulseInterval = 0.2f;

    std::vector<ec::Ref<ShopPage>> shopPages;
    ec::Ref<ShopPage> currentPage;
    ec::Ref<ec::Text> title;
    ec::Ref<ec::ScrollSnap> scrollSnap;
    ec::Ref<ec::GameObject> unlockButton;
    ec::Ref<CorvexButton> unlockCorvexButton;
    ec::Ref<ColorButton> unlockButtonColor;
    float dialogInitTime = 0.f;
    ec::Ref<ec::Text> coinsText;
    ec::Ref<UICoinsAnimation> uiGemsAnimation;  // in the template for a later coin burst
    ec::Ref<ec::Transform> uiGemsAnimationTarget;
    ec::Ref<ec::GameObject> extraGemsButton;
    // One dot per page under the view; the current page's is bright.
    std::vector<ec::Ref<ec::Image>> pageDots;

    void OnCreate() override;
    void OnSetUp() override;
    void InAnimationEnded() override;
    void OutAnimationEnded() override;
    void OnDestroy() override;

    // The balance in plain digits.
    void RefreshCoins();
    // A tap on an unlocked skin puts it on; a locked one does nothing.
    void OnSkinButtonClicked(ShopSkinButton& button);
    // Bound to the unlock button: pays the page's price and rolls over its locked skins.
    void UnlockSkinClicked();
    // Lights the roll frame of the current page's square for that skin, and only that one.
    void SelectRollButton(int32_t index);
    // The balance flashes red and turns white again.
    void FadeMoneyError();
    // Bound to the free-coins button.
    void GetExtraGemsClicked();
    // Bound to the close button.
    void ContinueClicked();

    // The page the view goes to once the shop has opened.
    int TargetStartingPage() const { return targetStartingPage_; }

private:
    void OnScrollPageChanged(int screen);
    void RefreshBuyButton(int screen);
    int32_t GetCostOnCurrentPage() const;
    void RefreshButtons();
    void OnVideoReward();

    int targetStartingPage_ = 0;
    ec::Tween rewardCount_;
};
