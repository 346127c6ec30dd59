/*
 * Runs a shop button that sells one of two upgrades, chosen by buttonType. Level and price are not
 * stored here: both are worked out from the save each time they are needed. A click checks the
 * balance, takes the price, raises the saved level and then raises events. RefreshUI redraws the
 * button from those events and after each level load, so the click handler never redraws directly.
 */
#include "game/runner/IncrementalButton.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/audio/VibrationMgr.h"
#include "game/core/Const.h"
#include "game/core/GMgr.h"
#include "game/persistence/Storage.h"
#include "game/ui/ScreenTextAnimation.h"

using Corvex::Constants::Const;

EC_ENUM(IncrementalButtonType, {"EGG_LEVEL", IncrementalButtonType::EGG_LEVEL},
        {"OFFLINE_EARNINGS", IncrementalButtonType::OFFLINE_EARNINGS});

EC_COMPONENT(IncrementalButton, "IncrementalButton") {
    type.Field("buttonType", &IncrementalButton::buttonType);
    type.Field("bg", &IncrementalButton::bg);
    type.Field("priceText", &IncrementalButton::priceText);
    type.Field("levelText", &IncrementalButton::levelText);
    type.Field("buyPS", &IncrementalButton::buyPS);
    type.Field("glowPS", &IncrementalButton::glowPS);
    type.Field("OnUpgradeBought", &IncrementalButton::OnUpgradeBoughtCalls);
    type.Field("levelLabel", &IncrementalButton::levelLabel);
}

namespace {

// The registration happens while this constant is initialised at program start; its value is not
// used here.
const bool kActions =
    ec::UiActions::Register(&IncrementalButton::OnButtonClicked, "OnButtonClicked");

}  // namespace

void IncrementalButton::Awake() {
    // Never subscribed twice, whatever woke this button before.
    GMgr::OnAfterLevelLoaded.Remove(this, &IncrementalButton::RefreshUI);
    GMgr::OnAfterLevelLoaded.Add(this, &IncrementalButton::RefreshUI);
    OnAnyUpgradeBoughtEv.Remove(this, &IncrementalButton::RefreshUI);
    OnAnyUpgradeBoughtEv.Add(this, &IncrementalButton::RefreshUI);
}

void IncrementalButton::OnDestroy() {
    GMgr::OnAfterLevelLoaded.Remove(this, &IncrementalButton::RefreshUI);
    OnAnyUpgradeBoughtEv.Remove(this, &IncrementalButton::RefreshUI);
}

// A saved level of 0.24 with a step of 0.08 gives 3 purchases.
int32_t IncrementalButton::EggLevelPurchases(float eggLevel) {
    // Each purchase adds 0.08 in single precision, and the sum drifts below the exact multiple
    // (after 183 purchases a floor would already read one short). Rounding to the nearest step
    // stays exact for thousands of purchases.
    return static_cast<int32_t>(std::lround(eggLevel / kEggLevelStep));
}

int32_t IncrementalButton::GetPowerLevel() const {
    switch (buttonType) {
        case IncrementalButtonType::OFFLINE_EARNINGS:
            return Storage::OfflineEarnings().Get();
        case IncrementalButtonType::EGG_LEVEL:
            return EggLevelPurchases(Storage::PlayerEggLevel());
    }
    return 0;
}

int32_t IncrementalButton::GetPowerCost() const {
    switch (buttonType) {
        case IncrementalButtonType::OFFLINE_EARNINGS:
        case IncrementalButtonType::EGG_LEVEL: {
            // A level edited far up in the save must not wrap the price round to a bargain.
            const int64_t cost = int64_t{kPriceStep} * (int64_t{GetPowerLevel()} + 1);
            return static_cast<int32_t>(std::min<int64_t>(cost, INT32_MAX));
        }
    }
    return 0;
}

bool IncrementalButton::CanBuyUpgrade() const {
    // A balance exactly equal to the price is enough, and leaves zero.
    return Storage::CurrencyMain() >= GetPowerCost();
}

// Raises the level without checking or charging; the caller must have done both.
void IncrementalButton::IncreasePower() {
    switch (buttonType) {
        case IncrementalButtonType::EGG_LEVEL:
            Storage::SetPlayerEggLevel(Storage::PlayerEggLevel() + kEggLevelStep);
            break;
        case IncrementalButtonType::OFFLINE_EARNINGS:
            Storage::OfflineEarnings().Set(Storage::OfflineEarnings().Get() + 1);
            break;
    }
    VibrationMgr::Vibrate(VibrationType::MediumImpact);
}

void IncrementalButton::RefreshUI() {
    if (ec::Text* t = priceText.get()) t->SetText(std::to_string(GetPowerCost()));
    // The label counts from one, so a button with no purchases shows "Lv. 1".
    if (ec::Text* t = levelText.get()) t->SetText("Lv. " + std::to_string(GetPowerLevel() + 1));
    const bool affordable = CanBuyUpgrade();
    if (ec::Image* image = bg.get())
        image->sprite = affordable ? Const::Sprites().buttonGreen : Const::Sprites().buttonGrey;
    if (ec::Image* label = levelLabel.get())
        label->SetColor(affordable ? Const::Colors().buttonLevelLabelActive
                                   : Const::Colors().buttonLevelLabelInactive);
    if (ec::ParticleSystem* glow = glowPS.get()) {
        // Refreshes come often, so a glow that is already emitting is left running instead of
        // being started again.
        if (affordable && !glow->isEmitting())
            glow->Play();
        else if (!affordable)
            glow->Stop();
    }
}

void IncrementalButton::OnButtonClicked() {
    // Checked on each click, since the grey look is only a picture and does not block the press.
    if (!CanBuyUpgrade()) {
        VibrationMgr::Vibrate(VibrationType::Failure);
        ScreenTextAnimation::Animate(kNotEnoughMoney, kMessageX, kMessageY);
        return;
    }
    // The price must be taken before IncreasePower, because it follows the current level. At level
    // 2 the cost is three steps; raising the level first would charge four.
    Storage::SetCurrencyMain(Storage::CurrencyMain() - GetPowerCost());
    IncreasePower();
    if (ec::ParticleSystem* burst = buyPS.get()) burst->Emit(30);

    // Indexing with the size read afresh on each pass keeps the loop valid if a call changes the
    // list.
    for (size_t i = 0; i < OnUpgradeBoughtCalls.size(); ++i)
        OnUpgradeBoughtCalls[i].Invoke(nullptr);
    OnUpgradeBought.Raise();
    // RefreshUI listens to this event, so it redraws with the new balance and level both in place.
    // Buttons selling the other upgrade need it too, as the shared balance may no longer cover
    // their price.
    OnAnyUpgradeBoughtEv.Raise();
    if (buttonType == IncrementalButtonType::EGG_LEVEL) OnEggLevelUpgradeBoughtEv.Raise();
}
