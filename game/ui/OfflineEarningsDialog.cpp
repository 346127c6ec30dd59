#include "game/ui/OfflineEarningsDialog.h"

#include <string>

#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/GameEvent.h"
#include "game/persistence/Storage.h"
#include "game/runner/IncrementalButton.h"
#include "game/util/SceneObjectRefs.h"

EC_COMPONENT(OfflineEarningsDialog, "OfflineEarningsDialog") {
    type.Inherits<BaseDialog>();
    type.Field("amountText", &OfflineEarningsDialog::amountText);
    type.Field("collectButton", &OfflineEarningsDialog::collectButton);
    type.Field("exitButton", &OfflineEarningsDialog::exitButton);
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
    RaiseGameEvent(IncrementalButton::OnAnyUpgradeBoughtEv, "OnAnyUpgradeBoughtEv");
    SceneObjectRefs::Hide(collectButton);
    SceneObjectRefs::Hide(exitButton);
    StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::MediumImpact, kCollectPulses,
                                                    kCollectPulseInterval, 0.f));
    // The HUD's coin burst (kCoinBurstAmount coins, radius kCoinBurstRadius, fast) towards
    // UIMgr::coinsAnimationTarget joins here once the coin animation exists.
    hide_.Kill();
    hide_ = ec::Tweens::DelayedCall(kHideAfterCollect, [this] { Hide(false); });
    hide_.SetLink(*this);
}

void OfflineEarningsDialog::OnExitClicked() {
    if (collected_) return;
    Hide(false);
}
