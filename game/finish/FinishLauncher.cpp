/*
 * Runs the launch meter from sweep to fuel bar. OnEnable starts the arrow's endless sweep, and
 * each tween update refreshes the percentage. The button press stops the arrow, stores the power,
 * shows a rating word and raises OnDragonLaunch last, because the dragon reads the stored power
 * inside that event. The dragon later calls AnimateFuelBurn with its flight time. Level loading
 * returns the panels, word and arrow to their starting state through ResetLauncher.
 */
#include "game/finish/FinishLauncher.h"

#include <cmath>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/reflect/Codec.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UiAction.h"
#include "game/core/GMgr.h"
#include "game/core/GameEvent.h"
#include "game/persistence/MathUtils.h"
#include "game/util/SceneObjectRefs.h"

EC_COMPONENT(FinishLauncher, "FinishLauncher") {
    type.Field("arrowObject", &FinishLauncher::arrowObject);
    type.Field("percentageText", &FinishLauncher::percentageText);
    type.Field("fuelFillImage", &FinishLauncher::fuelFillImage);
    type.Field("launchButton", &FinishLauncher::launchButton);
    type.Field("fuelPanel", &FinishLauncher::fuelPanel);
    type.Field("multiplierPanel", &FinishLauncher::multiplierPanel);
    type.Field("perfectText", &FinishLauncher::perfectText);
    type.Field("perfectGreen", &FinishLauncher::perfectGreen);
    type.Field("perfectColors", &FinishLauncher::perfectColors);
}

namespace {

const bool kActions =
    ec::UiActions::Register(&FinishLauncher::LaunchButtonClicked, "LaunchButtonClicked");

constexpr float kPopTime = 0.7f;
constexpr float kPopOutTime = 0.3f;
constexpr float kPerfectPopScale = 2.f;
constexpr float kPopScale = 1.3f;
constexpr float kGreenWidenTime = 0.3f;
constexpr size_t kLogLineRoom = 64;  // the longer text and any float

using SceneObjectRefs::SetActive;

}  // namespace

void FinishLauncher::Awake() {
    logLine_.reserve(kLogLineRoom);
    GMgr::OnLevelLoaded.Add(this, &FinishLauncher::ResetLauncher);
    ResetLauncher();
}

void FinishLauncher::OnDestroy() {
    GMgr::OnLevelLoaded.Remove(this, &FinishLauncher::ResetLauncher);
}

// Puts the arrow at the right end of its scale, from which OnEnable takes the sweep's range.
// Nothing here starts the sweep.
void FinishLauncher::ResetLauncher() {
    SetActive(launchButton, true);
    SetActive(arrowObject, true);
    if (ec::GameObject* arrow = arrowObject.get()) {
        const glm::vec3 p = arrow->transform().localPosition();
        arrow->transform().SetLocalPosition({arrowMaxX_, p.y, p.z});
    }
    SetActive(fuelPanel, false);
    SetActive(multiplierPanel, true);
    if (ec::Text* word = perfectText.get()) {
        // A pop still playing would go on writing the scale after the reset, so it is killed
        // first. The same holds for the green bar's widening below.
        ec::Tweens::Kill(&word->transform());
        word->transform().SetLocalScale(glm::vec3(0.f));
    }
    if (ec::RectTransform* green = perfectGreen.get()) {
        ec::Tweens::Kill(green);
        // Only the width collapses; the height set in the scene is kept.
        green->SetSizeDelta({0.f, green->GetSizeDelta().y});
    }
}

void FinishLauncher::OnEnable() {
    ec::GameObject* arrow = arrowObject.get();
    if (!arrow) return;
    ec::Transform& t = arrow->transform();
    ec::Tweens::Kill(&t, true);
    // The target mirrors the starting x, so an arrow at 340 swings to -340 and back without end. A
    // start at 0 would give no swing at all. The easing makes the arrow fastest around the centre,
    // where the power is highest.
    ec::Tweens::LocalMoveX(t, -t.localPosition().x, kSweepTime)
        .SetEase(ec::Ease::InOutCubic)
        .SetLoops(-1, ec::LoopType::Yoyo)
        .OnUpdate([this] { UpdatePercentage(); });
}

// A missing arrow counts as standing at the centre, which yields full power and the best rating.
float FinishLauncher::ArrowX() const {
    const ec::GameObject* arrow = arrowObject.get();
    return arrow ? arrow->transform().localPosition().x : 0.f;
}

void FinishLauncher::UpdatePercentage() {
    // The distance from the centre counts, not the side: 170 of 340 gives 50 on either side. The
    // cast drops the fraction, so 100 of 340 shows 70, not 71.
    wonPercentage =
        static_cast<int32_t>(MathUtils::Map(std::fabs(ArrowX()), 0.f, arrowMaxX_, 100.f, 0.f));
    if (ec::Text* text = percentageText.get()) text->SetText(std::to_string(wonPercentage) + "%");
}

float FinishLauncher::GetLaunchPower() const {
    const float a = std::fabs(ArrowX());
    // Runs from 1 at the centre to 0.6 at the ends; an arrow at 170 of 340 gives 0.8.
    const float p = MathUtils::Map(a, 0.f, arrowMaxX_, 1.f, 0.6f);
    if (ec::Log::IsEnabled()) {
        WriteLog("Arrow XPos Abs: ", a);
        WriteLog("LaunchPowerMultiplier: ", p);
    }
    return p;
}

void FinishLauncher::WriteLog(std::string_view text, float value) const {
    // Built in a buffer kept with the launcher: the press that launches is a frame like any other.
    logLine_.assign(text);
    logLine_ += ec::FloatText(value);
    ec::Log::Write(logLine_);
}

// Each limit belongs to the worse rating: 99.9 is Perfect, 100 is Good, 190 is Normal and 280 is
// Bad.
FinishLauncher::Rating FinishLauncher::RatingAt(float absX) {
    if (absX < kGoodFrom) return Rating::Perfect;
    if (absX < kNormalFrom) return Rating::Good;
    if (absX < kBadFrom) return Rating::Normal;
    return Rating::Bad;
}

// The button is hidden first to take it out of play for this launch. The sweep must be stopped
// before the arrow is read, so that power and rating come from the same resting place.
void FinishLauncher::LaunchButtonClicked() {
    (void)kActions;
    SetActive(launchButton, false);
    if (ec::GameObject* arrow = arrowObject.get()) ec::Tweens::Kill(&arrow->transform(), true);
    launchPowerMultiplier_ = GetLaunchPower();

    // The rating prefers the anchored position and falls back to the local x when the arrow has no
    // RectTransform.
    float b = std::fabs(ArrowX());
    if (const ec::GameObject* arrow = arrowObject.get())
        if (const auto* rect = arrow->GetComponent<ec::RectTransform>())
            b = std::fabs(rect->GetAnchoredPosition().x);
    const Rating rating = RatingAt(b);
    // The rating indexes both the word lists and perfectColors, so all of them must keep the order
    // of the Rating enum.
    const auto r = static_cast<size_t>(rating);
    const std::array<std::string, 4>* lists[] = {&PERFECT_TEXTS, &GOOD_TEXTS, &NORMAL_TEXTS,
                                                 &BAD_TEXTS};
    // The index moves on with every press, whatever the rating. At 6 it picks entry 2, which is
    // "WOW!" for a perfect launch and "OK!" for a normal one.
    const std::string& word = (*lists[r])[static_cast<size_t>(TEXT_INDEX % 4)];
    ++TEXT_INDEX;

    if (ec::Text* text = perfectText.get()) {
        text->SetText(word);
        text->SetColor(perfectColors[r]);
        ec::Transform& t = text->transform();
        const float peak = rating == Rating::Perfect ? kPerfectPopScale : kPopScale;
        ec::Sequence pop = ec::Tweens::NewSequence();
        // The word's transform is the target that ResetLauncher passes to Kill, which is how a
        // reset finds this sequence.
        pop.SetTarget(t);
        pop.Append(ec::Tweens::Scale(t, peak, kPopTime).SetEase(ec::Ease::OutCirc));
        pop.Append(ec::Tweens::Scale(t, 0.f, kPopOutTime).SetEase(ec::Ease::InBack));
    }
    if (rating == Rating::Perfect)
        if (ec::RectTransform* green = perfectGreen.get()) {
            ec::RectTransform* g = green;
            // Widens from the current width, 0 after a reset, and reads the height anew on each
            // step so that only the width changes.
            ec::Tweens::To([g] { return g->GetSizeDelta().x; },
                           [g](float w) {
                               g->SetSizeDelta({w, g->GetSizeDelta().y});
                           },
                           kPerfectGreenWidth, kGreenWidenTime)
                .SetTarget(*green);
        }
    RaiseGameEvent(GMgr::OnDragonLaunch, "OnDragonLaunch");
}

void FinishLauncher::AnimateFuelBurn(float timeToBurn) {
    SetActive(multiplierPanel, false);
    SetActive(fuelPanel, true);
    if (ec::Image* fuel = fuelFillImage.get()) {
        fuel->SetFillAmount(1.f);
        // Linear easing keeps the bar equal to the share of time left: for a burn of 4.8 seconds
        // it stands at half after 2.4.
        ec::Tweens::To(*fuel, &ec::Image::GetFillAmount, &ec::Image::SetFillAmount, 0.f, timeToBurn)
            .SetEase(ec::Ease::Linear);
    }
}
