/*
 * Drives the result screen of a finished level through three stages of delayed steps: the rows
 * rise in while their amounts count up, the claim writes the new balance and shows it, and the
 * exit covers the screen and loads the next level. Initialize has to come before the in-animation
 * ends, because ShowPhase1 uses the amounts and the zero scales it sets. Each stage is keyed by
 * the address of its own member, so one stage can be cancelled without touching the others.
 */
#include "game/ui/LevelCompletedDialog.h"

#include <algorithm>
#include <cstdio>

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
    type.Field("uICoinsAnimation", &LevelCompletedDialog::uICoinsAnimation);
    type.Field("coinsAnimationTarget", &LevelCompletedDialog::coinsAnimationTarget);
    type.Field("animatedElements1", &LevelCompletedDialog::animatedElements1);
    type.Field("buttonPhase1", &LevelCompletedDialog::buttonPhase1);
    type.Field("coinsUpperPanel", &LevelCompletedDialog::coinsUpperPanel);
    type.Field("coinsUpperValue", &LevelCompletedDialog::coinsUpperValue);
    type.Field("headerWin", &LevelCompletedDialog::headerWin);
    type.Field("headerLose", &LevelCompletedDialog::headerLose);
    type.Field("coinsText_runner", &LevelCompletedDialog::coinsText_runner);
    type.Field("coinsText_fire", &LevelCompletedDialog::coinsText_fire);
    type.Field("coinsText_total", &LevelCompletedDialog::coinsText_total);
    type.Field("coinsText_button", &LevelCompletedDialog::coinsText_button);
}

namespace {

const bool kActions =
    ec::UiActions::Register(&LevelCompletedDialog::XMoneyClicked, "XMoneyClicked");

using SceneObjectRefs::SetActive;

constexpr float kRowHaptic = 0.3f;
// Times ending in At count from the claim. The burst fires at 0.05 s, the panel grows from 0.1 to
// 0.4, the balance starts counting at 0.5, the rows start to shrink at 1.0, HideDialog runs at
// 1.2, the panel shrinks from 1.4 to 1.6, and the level loads at 1.5.
constexpr float kBurstAt = 0.05f;
constexpr int kBurstCoins = 50;
constexpr float kBurstRadius = 400.f;
constexpr float kPanelInAt = 0.1f;
constexpr float kPanelScaleTime = 0.3f;
constexpr float kBalanceCountAt = 0.5f;
constexpr float kBalanceCountTime = 0.4f;
constexpr float kPanelOutAt = 1.4f;
constexpr float kPanelOutTime = 0.2f;
constexpr float kRowHideInterval = 0.1f;
constexpr float kRowHideTime = 0.2f;

// An empty reference is skipped, so a layout may leave out a label.
void SetLabel(ec::Ref<ec::Text>& label, const std::string& text) {
    if (ec::Text* t = label.get()) t->SetText(text);
}

void SetScale(ec::Ref<ec::GameObject>& object, float scale) {
    if (ec::GameObject* go = object.get()) go->transform().SetLocalScale(glm::vec3(scale));
}

}  // namespace

// The pending steps hold a raw pointer to this dialog, so all three stages are cancelled before
// the base class does its own teardown.
void LevelCompletedDialog::OnDestroy() {
    ec::Tweens::Kill(&phaseSteps_);
    ec::Tweens::Kill(&claimSteps_);
    ec::Tweens::Kill(&leaveSteps_);
    BaseDialog::OnDestroy();
}

void LevelCompletedDialog::Initialize(bool completed, int64_t earnedRunner, int64_t earnedFire) {
    levelCompleted = completed;
    SetActive(headerWin, completed);
    SetActive(headerLose, !completed);
    moneyEarnedRunner = earnedRunner;
    moneyEarnedFire = earnedFire;
    moneyEarnedTotal = earnedRunner + earnedFire;
    // Relies on the stored total having already moved past the finished level: a total of 8 gives
    // 7.
    CompletedLevelNumber = static_cast<int32_t>(Storage::LevelTotal().Get() - 1);
    // Rows and balance panel start at zero scale, otherwise they would be visible at full size
    // before their own animations bring them in.
    for (ec::Ref<ec::GameObject>& row : animatedElements1) SetScale(row, 0.f);
    SetScale(coinsUpperPanel, 0.f);
    SetLabel(coinsText_total, "0");
    SetLabel(coinsText_fire, "0");
    SetLabel(coinsText_runner, "0");
    SetLabel(coinsText_button, "$" + std::to_string(moneyEarnedTotal));
}

void LevelCompletedDialog::InAnimationEnded() {
    BaseDialog::InAnimationEnded();
    ShowPhase1();
}

void LevelCompletedDialog::Count(ec::Ref<ec::Text>& label, int64_t from, int64_t to, float duration,
                                 const std::string& prefix) {
    // The label is one of this dialog's own fields and the counter runs on this dialog (it stops
    // with it), so a pointer to the field is enough: it keeps the callback small enough not to
    // allocate.
    const ec::Ref<ec::Text>* field = &label;
    StartCoroutine(MathUtils::MoneyCounter(
        from, to,
        [field](const std::string& s) {
            if (ec::Text* t = field->get()) t->SetText(s);
        },
        duration, prefix));
}

void LevelCompletedDialog::Step(const void* stage, float at, std::function<void()> fn) {
    ec::Tweens::DelayedCall(at, std::move(fn)).SetTarget(stage).SetLink(*this);
}

// Brings the rows in one after another and starts the counters. It runs once the dialog's own
// in-animation has ended, so the two movements do not mix.
void LevelCompletedDialog::ShowPhase1() {
    ec::Tweens::Kill(&phaseSteps_);
    for (size_t i = 0; i < animatedElements1.size(); ++i) {
        ec::GameObject* row = animatedElements1[i].get();
        if (!row) continue;
        ec::Transform& t = row->transform();
        ec::Tweens::Kill(&t);
        // The resting place is read before the row is lowered, and the move ends there, so the row
        // lands exactly where the layout had it.
        const glm::vec3 home = t.localPosition();
        t.SetLocalPosition(home - glm::vec3(0.f, kRowDrop, 0.f));
        // Each row starts 0.3 s after the one before it. Row 2 starts at 0.6 s, has its full size
        // at 0.9 s and is in place at 1.1 s.
        const float at = kRowInterval * static_cast<float>(i);
        ec::Tweens::LocalMove(t, home, kRowMoveTime).SetDelay(at).SetLink(*this);
        ec::Tweens::Scale(t, 1.f, kRowScaleTime).SetDelay(at).SetLink(*this);
        Step(&phaseSteps_, at, [] { VibrationMgr::VibrateTransient(kRowHaptic, kRowHaptic); });
    }
    // The delay does not depend on the number of rows: the counters start at 0.3 s, together with
    // row 1. All three get the same duration, so the parts and their sum finish together.
    Step(&phaseSteps_, kCountDelay, [this] {
        Count(coinsText_runner, 0, moneyEarnedRunner, kCountTime, "+");
        Count(coinsText_fire, 0, moneyEarnedFire, kCountTime, "+");
        Count(coinsText_total, 0, moneyEarnedTotal, kCountTime, "+");
        StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::LightImpact, 5, 0.2f, 0.f));
    });
}

void LevelCompletedDialog::XMoneyClicked() {
    CompletePhase1();
}

void LevelCompletedDialog::CompletePhase1() {
    // One claim per dialog: the button goes in the same step that credits the money.
    if (claimed_) return;
    claimed_ = true;
    if (CorvexButton* button = buttonPhase1.get()) {
        button->ButtonEnabled = false;
        button->gameObject().SetActive(false);
    }
    const GMgr* gm = GMgr::Instance();
    // An absolute balance, built from what the player had before the run, replaces the stored one.
    // With 500 before the run and 120 earned, 620 is stored, whatever the store held in between.
    const int64_t balance = moneyEarnedTotal + (gm ? gm->BeforeRunCurrency() : 0);
    char line[96];
    std::snprintf(line, sizeof line, "CurrencyMain before lvl: %lld and after: %lld",
                  static_cast<long long>(Storage::CurrencyMain()), static_cast<long long>(balance));
    ec::Log::Write(line);
    Storage::SetCurrencyMain(balance);
    // Read back from the store so the panel counts to what was really saved. The start is derived
    // from it, 620 - 120 = 500 in the example above, and is never shown below zero.
    const int64_t end = Storage::CurrencyMain();
    const int64_t start = std::max<int64_t>(0, end - moneyEarnedTotal);
    SetLabel(coinsUpperValue, MathUtils::FormatNumber(start));

    ec::Tweens::Kill(&claimSteps_);
    // The burst and its target are looked up when the step fires, and the burst is skipped if
    // either is missing.
    Step(&claimSteps_, kBurstAt, [this] {
        UICoinsAnimation* burst = uICoinsAnimation.get();
        const ec::Transform* target = coinsAnimationTarget.get();
        if (burst && target) burst->Animate(*target, kBurstCoins, kBurstRadius, true);
    });
    if (ec::GameObject* panel = coinsUpperPanel.get())
        ec::Tweens::Scale(panel->transform(), 1.f, kPanelScaleTime)
            .SetDelay(kPanelInAt)
            .SetLink(*this);
    balanceFrom_ = start;
    balanceTo_ = end;
    Step(&claimSteps_, kBalanceCountAt, [this] {
        Count(coinsUpperValue, balanceFrom_, balanceTo_, kBalanceCountTime, "");
        StartCoroutine(VibrationMgr::VibrateContinously(VibrationType::MediumImpact, 6, 0.2f, 0.f));
    });
    Step(&claimSteps_, kHideRowsAt, [this] { HidePhase1(); });
    Step(&claimSteps_, kHideDialogAt, [this] { HideDialog(); });
    // Both scale tweens of the panel are created now, and only their delays keep them apart: the
    // growth is over at 0.4 s, a full second before this one begins.
    if (ec::GameObject* panel = coinsUpperPanel.get())
        ec::Tweens::Scale(panel->transform(), 0.f, kPanelOutTime)
            .SetDelay(kPanelOutAt)
            .SetLink(*this);
}

// Shrinks the rows in the order they appeared, each 0.1 s after the one before. With four rows the
// last is gone 0.5 s after this call, which is 1.5 s after the claim, just as the level loads.
void LevelCompletedDialog::HidePhase1() {
    for (size_t i = 0; i < animatedElements1.size(); ++i)
        if (ec::GameObject* row = animatedElements1[i].get())
            ec::Tweens::Scale(row->transform(), 0.f, kRowHideTime)
                .SetDelay(kRowHideInterval * static_cast<float>(i));
}

// Runs inside a claim step, so it uses a key of its own and its Kill leaves the claim stage alone.
// The cover starts first and the load follows 0.3 s later, which keeps the level change behind the
// transition.
void LevelCompletedDialog::HideDialog() {
    ec::Tweens::Kill(&leaveSteps_);
    Step(&leaveSteps_, 0.f, [] {
        if (ScreenLoadTransition* fade = ScreenLoadTransition::Instance()) fade->Show();
    });
    Step(&leaveSteps_, kLoadAfterHide, [this] {
        if (GMgr* gm = GMgr::Instance()) gm->LoadLevel();
        Hide(false);
    });
}
