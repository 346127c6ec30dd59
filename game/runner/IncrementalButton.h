#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiAction.h"

namespace ec {
class Image;
class ParticleSystem;
class Text;
}  // namespace ec

// What an incremental button sells.
enum class IncrementalButtonType : int32_t {
    EGG_LEVEL = 0,
    OFFLINE_EARNINGS = 1,
};

// A start-screen button that sells one of the two permanent upgrades: the egg level (eggs start
// every level higher) and offline earnings (a bigger payout for time away). It shows the next
// price and level, goes green while the wallet covers the price, and buys on a click. The levels
// themselves live in the saved state; the button keeps nothing of its own.
class IncrementalButton final : public ec::Component {
public:
    IncrementalButtonType buttonType = IncrementalButtonType::EGG_LEVEL;
    ec::Ref<ec::Image> bg;               // its sprite shows whether the upgrade is affordable
    ec::Ref<ec::Text> priceText;         // the price
    ec::Ref<ec::Text> levelText;         // the next level, "Lv. N"
    ec::Ref<ec::ParticleSystem> buyPS;   // optional burst on purchase
    ec::Ref<ec::ParticleSystem> glowPS;  // glows while affordable (optional here)
    // Raised after each purchase on this button: the calls bound in content, then code handlers.
    std::vector<ec::UiCall> OnUpgradeBoughtCalls;
    ec::Event<> OnUpgradeBought;
    ec::Ref<ec::Image> levelLabel;  // behind the level text; its colour shows affordability

    // After a purchase on any button (and after the offline-earnings award).
    static inline ec::Event<> OnAnyUpgradeBoughtEv;
    // After an egg-level purchase: every gate shows its display again and draws a new skin.
    static inline ec::Event<> OnEggLevelUpgradeBoughtEv;

    static constexpr int32_t kPriceStep = 200;
    static constexpr float kEggLevelStep = 0.08f;
    static constexpr const char* kNotEnoughMoney = "Not enough money!";
    static constexpr float kMessageX = 0.5f;  // where the message floats up, screen fractions
    static constexpr float kMessageY = 0.35f;

    void Awake() override;
    void OnDestroy() override;

    // The purchase, bound to the button's click in content.
    void OnButtonClicked();
    void RefreshUI();

    // Purchases made so far of this button's upgrade.
    int32_t GetPowerLevel() const;
    // 200 for the first purchase, 400 for the second, and so on.
    int32_t GetPowerCost() const;
    bool CanBuyUpgrade() const;
    void IncreasePower();

    // The purchase count that an egg level stands for: the level is a sum of 0.08 steps in single
    // precision, so the count is read with a small margin below each whole step.
    static int32_t EggLevelPurchases(float eggLevel);
};
