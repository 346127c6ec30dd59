/*
 * Pays a stored award into the main currency at most once and closes the dialog a second later.
 * Initialize has to come before the click, because the amount starts at 0 and collecting pays
 * whatever is stored. The collected flag is shared by both buttons: once it is set, neither
 * handler does anything more.
 */
#include "game/ui/OfflineEarningsDialog.h"

#include <string>

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/GameEvent.h"
#include "game/persistence/Storage.h"
#include "game/runner/IncrementalButton.h"
#include "game/ui/UIMgr.h"
#include "game/util/SceneObjectRefs.h"

EC_COMPONENT(OfflineEarningsDialog, "OfflineEarningsDialog") {
    type.Inherits<BaseDialog>();
    type.Field("amountText", &OfflineEarningsDialog::amountText);
    type.Field("collectButton", &OfflineEarningsDialog::collectButton);
    type.Field("exitButton", &OfflineEarningsDialog::exitButton);
    type.Field("uICoinsAnimation", &OfflineEarningsDialog::uICoinsAnimation);
}

namespace {

const bool kActions =
    ec::UiActions::Register(&OfflineEarningsDialog::OnCollectClicked, "OnCollectClicked") &&
    ec::UiActions::Register(&OfflineEarningsDialog::OnExitClicked, "OnExitClicked");

}  // namespace

void OfflineEarningsDialog::OnDestroy() {
    hide_.Kill();
    BaseDialog::OnDestroy();
}

void OfflineEarningsDialog::Initialize(int64_t amountToAdd) {
    amountToAdd_ = amountToAdd;
    if (ec::Text* t = amountText.get()) t->SetText(std::to_string(amountToAdd));
}

void OfflineEarningsDialog::OnCollectClicked() {
    // Paid once: the buttons go in the same step, and a second call finds it collected.
    if (collected_) return;
    collected_ = true;
    Storage::AddCurrencyMain(amountToAdd_);
    // Raised after the balance has grown, so listeners that read it see the new amount.
    RaiseGameEvent(IncrementalButton::OnAnyUpgradeBoughtEv, "OnAnyUpgradeBoughtEv");
    SceneObjectRefs::Hide(collectButton);
    SceneObjectRefs::Hide(exitButton);
    StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::MediumImpact, kCollectPulses,
                                                    kCollectPulseInterval, 0.f));
    // The burst is only decoration: without a HUD or target it is skipped, and the payment above
    // still stands.
    if (UICoinsAnimation* burst = uICoinsAnimation.get())
        if (const UIMgr* ui = UIMgr::Instance())
            if (const ec::Transform* target = ui->coinsAnimationTarget.get())
                burst->Animate(*target, kCoinBurstAmount, kCoinBurstRadius, true);
    hide_.Kill();
    // The callback holds a bare this, so the timer must not outlive the dialog; OnDestroy kills
    // it.
    hide_ = ec::Tweens::DelayedCall(kHideAfterCollect, [this] { Hide(false); });
    hide_.SetLink(*this);
}

void OfflineEarningsDialog::OnExitClicked() {
    // After collecting, the pending timer does the closing; an exit click must not cut the coin
    // burst short.
    if (collected_) return;
    Hide(false);
}
