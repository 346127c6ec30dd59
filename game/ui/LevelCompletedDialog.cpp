#include "game/ui/LevelCompletedDialog.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/audio/VibrationMgr.h"
#include "game/boot/ScreenLoadTransition.h"
#include "game/core/GMgr.h"
#include "game/persistence/MathUtils.h"
#include "game/persistence/Storage.h"
#include "game/util/SceneObjectRefs.h"

EC_COMPONENT(LevelCompletedDialog, "LevelCompletedDialog") {
    type.Field("headerWin", &LevelCompletedDialog::headerWin);
    type.Field("headerLose", &LevelCompletedDialog::headerLose);
    type.Field("buttonPhase1", &LevelCompletedDialog::buttonPhase1);
    type.Field("coinsText_runner", &LevelCompletedDialog::coinsText_runner);
    type.Field("coinsText_fire", &LevelCompletedDialog::coinsText_fire);
    type.Field("coinsText_total", &LevelCompletedDialog::coinsText_total);
    type.Field("coinsText_button", &LevelCompletedDialog::coinsText_button);
}

namespace {

const bool kActions =
    ec::UiActions::Register(&LevelCompletedDialog::XMoneyClicked, "XMoneyClicked");

using SceneObjectRefs::SetActive;

void SetLabel(ec::Ref<ec::Text>& label, const std::string& text) {
    if (ec::Text* t = label.get()) t->SetText(text);
}

}  // namespace

void LevelCompletedDialog::OnDestroy() {
    timeline_.Kill();
}

void LevelCompletedDialog::Initialize(bool completed, int64_t earnedRunner, int64_t earnedFire) {
    levelCompleted = completed;
    SetActive(headerWin, completed);
    SetActive(headerLose, !completed);
    moneyEarnedRunner = earnedRunner;
    moneyEarnedFire = earnedFire;
    moneyEarnedTotal = earnedRunner + earnedFire;
    CompletedLevelNumber = static_cast<int32_t>(Storage::LevelTotal().Get() - 1);
    SetLabel(coinsText_total, "0");
    SetLabel(coinsText_fire, "0");
    SetLabel(coinsText_runner, "0");
    SetLabel(coinsText_button, "$" + std::to_string(moneyEarnedTotal));
    claimed_ = false;
    SetActive(buttonPhase1, true);
}

void LevelCompletedDialog::Show() {
    open_ = true;
    gameObject().SetActive(true);
    ec::Transform& t = transform();
    t.SetLocalScale(glm::vec3(0.f));
    timeline_.Kill();
    timeline_ = ec::Tweens::NewSequence();
    timeline_.SetLink(*this);
    timeline_.Insert(0.f, ec::Tweens::Scale(t, 1.f, kInTime).SetEase(ec::Ease::OutBack));
    timeline_.InsertCallback(kInTime, [this] { ShowPhase1(); });
}

void LevelCompletedDialog::ShowPhase1() {
    const auto count = [this](ec::Ref<ec::Text>& label, int64_t amount) {
        ec::Ref<ec::Text> ref = label;
        StartCoroutine(MathUtils::MoneyCounter(
            0, amount,
            [ref](const std::string& s) {
                if (ec::Text* t = ref.get()) t->SetText(s);
            },
            kCountTime, "+"));
    };
    ec::Tweens::DelayedCall(kCountDelay, [this, count] {
        count(coinsText_runner, moneyEarnedRunner);
        count(coinsText_fire, moneyEarnedFire);
        count(coinsText_total, moneyEarnedTotal);
        StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::LightImpact, 5, 0.2f, 0.f));
    }).SetTarget(*this);
}

void LevelCompletedDialog::XMoneyClicked() {
    CompletePhase1();
}

void LevelCompletedDialog::CompletePhase1() {
    // One claim per dialog: the button goes in the same step that credits the money.
    if (claimed_ || !open_) return;
    claimed_ = true;
    SetActive(buttonPhase1, false);
    const int64_t before = GMgr::Instance() ? GMgr::Instance()->BeforeRunCurrency() : 0;
    const int64_t balance = moneyEarnedTotal + before;
    ec::Log::Write("CurrencyMain before lvl: " + std::to_string(Storage::CurrencyMain()) +
                   " and after: " + std::to_string(balance));
    Storage::SetCurrencyMain(balance);
    StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::MediumImpact, 6, 0.2f, 0.f));
    timeline_.Kill();
    timeline_ = ec::Tweens::NewSequence();
    timeline_.SetLink(*this);
    timeline_.InsertCallback(kHideAfterClaim, [this] { HideDialog(); });
}

void LevelCompletedDialog::HideDialog() {
    if (ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) fade->Show();
    ec::Tweens::DelayedCall(kLoadAfterHide, [this] {
        if (GMgr* gm = GMgr::Instance()) gm->LoadLevel();
        open_ = false;
        gameObject().SetActive(false);
    }).SetTarget(*this);
}
