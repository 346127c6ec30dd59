/*
 * Switches the HUD's object groups as a run moves through its phases, driven by events on GMgr
 * instead of polling its state. Awake subscribes one handler per event and OnDestroy removes the
 * same six. The start button raises the run event, and the handler for it here swaps the panels
 * and marks the game as running. Update does nothing but read the developer keys, and MoneyCounter
 * is a static coroutine that uses none of the panel state.
 */
#include "game/ui/UIMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Codec.h"
#include "engine/ui/UiAction.h"
#include "game/core/GMgr.h"
#include "game/core/GameEvent.h"
#include "game/core/GameSettings.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/pools/GamePool.h"
#include "game/runner/CoinPopup.h"
#include "game/runner/PlayerController.h"
#include "game/services/GAMgr.h"
#include "game/ui/ChestsDialog.h"
#include "game/ui/DialogMgr.h"
#include "game/ui/OfflineEarningsDialog.h"
#include "game/ui/ShopDialog.h"

EC_COMPONENT(UIMgr, "UIMgr") {
    type.Field("mainCanvas", &UIMgr::mainCanvas);
    type.Field("inGameCanvas", &UIMgr::inGameCanvas);
    type.Field("cashInHandCanvas", &UIMgr::cashInHandCanvas);
    type.Field("beforeRunUI", &UIMgr::beforeRunUI);
    type.Field("duringRunUI", &UIMgr::duringRunUI);
    type.Field("afterRunUI", &UIMgr::afterRunUI);
    type.Field("CurrencyDuringFinishPanel", &UIMgr::CurrencyDuringFinishPanel);
    type.Field("dragToMoveArrow", &UIMgr::dragToMoveArrow);
    type.Field("duringBattleKeyPanel", &UIMgr::duringBattleKeyPanel);
    type.Field("currencyDuringGameText", &UIMgr::currencyDuringGameText);
    type.Field("currencyDuringFinishText", &UIMgr::currencyDuringFinishText);
    type.Field("coinsText", &UIMgr::coinsText);
    type.Field("coinsAnimationTarget", &UIMgr::coinsAnimationTarget);
    type.Field("dragToMoveButton", &UIMgr::dragToMoveButton);
    type.Field("levelText", &UIMgr::levelText);
}

namespace {

// What developer key Y offers as an offline award.
constexpr int64_t kDeveloperOfflineAward = 1000;

// Registration happens as this constant is initialised, so no explicit set-up call is needed. The
// && chain stops at the first Register that returns false, and the names after it are then not
// registered.
const bool kActions =
    ec::UiActions::Register(&UIMgr::DragToMoveClicked, "DragToMoveClicked") &&
    ec::UiActions::Register(&UIMgr::ShopButtonClicked, "ShopButtonClicked") &&
    ec::UiActions::Register(&UIMgr::SettingsButtonClicked, "SettingsButtonClicked");

// An empty reference is skipped, so the phase handlers can list their panels without checking each
// one.
void Show(ec::Ref<ec::GameObject>& gob, bool on) {
    if (ec::GameObject* g = gob.get()) g->SetActive(on);
}

}  // namespace

void UIMgr::Awake() {
    // This override hides the base version, so the singleton's own Awake has to be called by hand.
    ComponentSingleton<UIMgr>::Awake();
    GMgr::OnLevelLoaded.Add(this, &UIMgr::OnLevelLoaded);
    GMgr::OnRunStarted.Add(this, &UIMgr::OnRunStarted);
    GMgr::OnFinishLine.Add(this, &UIMgr::OnFinish);
    GMgr::OnMergeFinish.Add(this, &UIMgr::OnMergeFinish);
    GMgr::OnDragonLaunch.Add(this, &UIMgr::OnDragonLaunch);
    GMgr::OnDragonFinishedBurn.Add(this, &UIMgr::OnDragonFinishedBurn);
}

// The events belong to the GMgr class and not to an instance, so they can outlive this component.
// A handler added in Awake but not removed here would later be called on a destroyed object.
void UIMgr::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &UIMgr::OnLevelLoaded);
    GMgr::OnRunStarted.Remove(this, &UIMgr::OnRunStarted);
    GMgr::OnFinishLine.Remove(this, &UIMgr::OnFinish);
    GMgr::OnMergeFinish.Remove(this, &UIMgr::OnMergeFinish);
    GMgr::OnDragonLaunch.Remove(this, &UIMgr::OnDragonLaunch);
    GMgr::OnDragonFinishedBurn.Remove(this, &UIMgr::OnDragonFinishedBurn);
}

void UIMgr::Update() {
    ReadDeveloperKeys();
}

void UIMgr::DragToMoveClicked() {
    (void)kActions;
    GAMgr::SendProgressionEvent(ec::ProgressionStatus::Start);
    // No panel is touched in this method: the switch is made by OnRunStarted, which Awake
    // subscribed to this event.
    RaiseGameEvent(GMgr::OnRunStarted, "OnRunStarted");
    if (PlayerController* runner = PlayerController::Instance()) runner->StartRunning();
}

void UIMgr::ShopButtonClicked() {
    (void)kActions;
    DialogMgr::Show<ShopDialog>();
}

void UIMgr::SettingsButtonClicked() {
    if (GameSettings* settings = GameSettings::Instance()) settings->OpenSettingsDialog();
}

// Leaves the after-run group and the finish money panel as they are; OnDragonFinishedBurn and
// OnRunStarted hide those.
void UIMgr::OnLevelLoaded() {
    Show(dragToMoveButton, true);
    Show(duringRunUI, false);
    Show(beforeRunUI, true);
    // The stored total counts from zero, so 0 is shown as "LEVEL 1". It is widened to 64 bits
    // before the addition, which keeps a narrower stored type from overflowing.
    if (ec::Text* t = levelText.get())
        t->SetText("LEVEL " + std::to_string(int64_t{Storage::LevelTotal().Get()} + 1));
}

void UIMgr::OnRunStarted() {
    Show(CurrencyDuringFinishPanel, false);
    Show(dragToMoveButton, false);
    Show(cashInHandCanvas, true);
    Show(beforeRunUI, false);
    Show(duringRunUI, true);
    if (GMgr* gm = GMgr::Instance()) gm->SetGameRunning(true);
}

// The after-run group is not shown yet: that waits for OnMergeFinish, so both groups can be hidden
// in between.
void UIMgr::OnFinish() {
    Show(cashInHandCanvas, false);
    Show(duringRunUI, false);
}

void UIMgr::OnMergeFinish() {
    Show(afterRunUI, true);
}

void UIMgr::OnDragonLaunch() {
    Show(CurrencyDuringFinishPanel, true);
}

void UIMgr::OnDragonFinishedBurn() {
    Show(afterRunUI, false);
}

void UIMgr::ReadDeveloperKeys() {
    // Toggles between normal and fast time. At scale 1 the difference is 0 and the scale becomes
    // 5; at 5 the difference is 4 and it returns to 1, as it does from other scales such as 0.5.
    // The tolerance avoids an exact float comparison.
    if (ec::Input::GetKeyDown(ec::KeyCode::T))
        ec::Time::SetTimeScale(std::fabs(ec::Time::timeScale() - 1.f) <= 0.01f ? kFastTimeScale
                                                                               : 1.f);
    if (ec::Input::GetKeyDown(ec::KeyCode::E)) Storage::AddCurrencyMain(kDeveloperMoney);
    if (ec::Input::GetKeyDown(ec::KeyCode::Y))
        if (OfflineEarningsDialog* dialog = DialogMgr::CreateAndWait<OfflineEarningsDialog>()) {
            // The award is handed over before the dialog is shown, so it does not appear without
            // its amount.
            dialog->Initialize(kDeveloperOfflineAward);
            dialog->Show();
        }
    // Nothing in the game opens the chests yet: this key shows them.
    if (ec::Input::GetKeyDown(ec::KeyCode::C)) DialogMgr::Show<ChestsDialog>();
    if (ec::Input::GetKeyDown(ec::KeyCode::B)) {
        GamePool* pool = GamePool::Instance();
        const GMgr* gm = GMgr::Instance();
        // A missing manager also leaves this null, so the test below covers both cases.
        const ec::Transform* player = gm ? gm->playerTransform.get() : nullptr;
        if (pool && player) {
            if (ec::GameObject* coin = pool->Spawn(
                    "CoinPopup", player->position() + glm::vec3(0.f, 2.f, 0.f), glm::vec3(0.f))) {
                coin->transform().SetLocalScale(glm::vec3(0.1f));
                if (CoinPopup* popup = coin->GetComponent<CoinPopup>()) popup->Animate();
            }
        }
    }
}

// The label handle and the prefix are taken by value because the coroutine outlives the call that
// creates it: references to the caller's objects could dangle once it resumes after the delay.
ec::Routine UIMgr::MoneyCounter(int64_t startMoneyValue, int64_t endMoneyValue,
                                ec::Ref<ec::Text> text, float duration, float delay,
                                std::string preString) {
    co_await ec::WaitForSeconds{delay};
    // The one money counter; the label may be gone by the time a step is shown. The counter is
    // built in a statement of its own: with GCC 12, the label handle captured in a temporary of
    // the co_await expression was released twice (AddressSanitizer: use after free).
    ec::Routine count = MathUtils::MoneyCounter(
        startMoneyValue, endMoneyValue,
        [text](const std::string& shown) {
            if (ec::Text* t = text.get()) t->SetText(shown);
        },
        duration, std::move(preString));
    // Awaiting the counter makes this routine finish when the count does, not as soon as the count
    // starts.
    co_await std::move(count);
}
