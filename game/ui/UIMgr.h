#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/ComponentSingleton.h"
#include "game/ui/KeyPanel.h"

// The heads-up display over the running game. It switches its panel groups on the phases of the
// run, shows the level number, and its drag-to-move button starts the run.
class UIMgr final : public ComponentSingleton<UIMgr> {
public:
    ec::Ref<ec::Canvas> mainCanvas;
    ec::Ref<ec::Canvas> inGameCanvas;
    ec::Ref<ec::GameObject> cashInHandCanvas;  // run money, during the run
    ec::Ref<ec::GameObject> beforeRunUI;
    ec::Ref<ec::GameObject> duringRunUI;
    ec::Ref<ec::GameObject> afterRunUI;                 // from the merge until the burn is over
    ec::Ref<ec::GameObject> CurrencyDuringFinishPanel;  // from the launch until the next run
    ec::Ref<ec::GameObject> dragToMoveArrow;
    ec::Ref<KeyPanel> duringBattleKeyPanel;  // where collected key bubbles fly to
    ec::Ref<ec::Text> currencyDuringGameText;
    ec::Ref<ec::Text> currencyDuringFinishText;
    ec::Ref<ec::Text> coinsText;
    ec::Ref<ec::Transform> coinsAnimationTarget;
    ec::Ref<ec::GameObject> dragToMoveButton;
    ec::Ref<ec::Text> levelText;

    static constexpr float kFastTimeScale = 5.f;
    static constexpr int64_t kDeveloperMoney = 50000;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Bound to the start button: reports the level start, announces the run and releases the
    // runner, in that order.
    void DragToMoveClicked();
    // Bound to the shop button: opens the shop dialog.
    void ShopButtonClicked();
    // Bound to the settings button: the game settings open their dialog.
    void SettingsButtonClicked();

    // MathUtils::MoneyCounter on `text`, after `delay` seconds of game time; run it with
    // StartCoroutine.
    static ec::Routine MoneyCounter(int64_t startMoneyValue, int64_t endMoneyValue,
                                    ec::Ref<ec::Text> text, float duration, float delay,
                                    std::string preString);

private:
    void OnLevelLoaded();
    void OnRunStarted();
    void OnFinish();
    void OnMergeFinish();
    void OnDragonLaunch();
    void OnDragonFinishedBurn();
    void ReadDeveloperKeys();
};
